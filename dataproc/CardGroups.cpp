/*
 * Turns a print record's colour, head and row channel map into a per-card layout.
 * BuildCardGrouping marks the channels that map entries actually name, numbers them in channel
 * order and gives each one of four card groups by dividing its channel number by the channels per
 * card. CardColumnBytes and CardChannelPlace read that result to size a card's column and to place
 * a channel inside it. CardColumnGroup works on the column size alone.
 */
#include "dataproc/CardGroups.h"

#include <algorithm>

namespace tarnix {

bool BuildCardGrouping(const tag_PRINT_PARAM &P, CardGrouping &out) {
    out = CardGrouping{};
    const int channels = std::clamp(P.channelCount, 0, ktx::kMaxChannels);
    const int divisor = std::max(P.printCardCount, 1);
    // For example, 12 channels on 3 cards give 4 per group. 2 channels on 4 cards give 0, which
    // becomes 1.
    out.channelsPerGroup = std::max(channels / divisor, 1);
    bool used[ktx::kMaxChannels] = {};
    const int colours = std::clamp(P.colourCount, 0, ktx::kMaxColours);
    const int heads = std::clamp(P.headsPerColour, 0, ktx::kMaxHeadsPerColour);
    const int rows = std::clamp(P.rowsPerHead, 0, ktx::kMaxRowsPerHead);
    for (int c = 0; c < colours; ++c)
        for (int h = 0; h < heads; ++h)
            for (int r = 0; r < rows; ++r) {
                const UINT32 ch = UINT32(P.channelMap[c][h][r]);
                // Entries at or above the unset marker, or past the clamped channel count, count
                // nowhere.
                if (ch >= UINT32(ktx::kChannelUnset) || ch >= UINT32(channels)) continue;
                used[ch] = true;
                ++out.usedEntries;
                // A head counts as used only through a colour whose flag has bit 0 set, even when
                // its channel counts.
                if (P.colourFlags[c] & 1) out.headUsed[h] = true;
            }
    int number = 0;
    for (int h = 0; h < ktx::kMaxHeadsPerColour; ++h)
        out.headNumber[h] = out.headUsed[h] ? number++ : 0;
    out.headsInUse = std::max(number, 1);
    for (int ch = 0; ch < ktx::kMaxChannels; ++ch) {
        out.index[ch] = -1;
        out.group[ch] = 0;
        if (!used[ch]) continue;
        int g = ch / out.channelsPerGroup;
        // Channels past the fourth group fold into group 0, so the group arrays never overflow.
        if (g >= 4) g = 0;
        out.index[ch] = out.usedChannels++;
        out.group[ch] = g;
        if (out.groupCount[g]++ == 0) {
            out.groupFirstIndex[g] = out.index[ch];
            out.groupFirstChannel[g] = ch;
        }
        out.groupLastChannel[g] = std::max(out.groupLastChannel[g], ch);
        out.groupMask |= 1u << g;
    }
    for (int g = 0; g < 4; ++g)
        out.groups += (out.groupMask >> g) & 1;
    // A map with no counting entry still leaves a filled-in grouping, with every index at -1.
    return out.usedEntries > 0;
}

int CardColumnBytes(const CardGrouping &groups, int card, int channelBytes) {
    if (card < 0 || card >= 4) return 0;
    return groups.groupCount[card] * std::max(channelBytes, 0);
}

int CardChannelPlace(const CardGrouping &groups, int channel) {
    if (channel < 0 || channel >= ktx::kMaxChannels || groups.index[channel] < 0) return -1;
    return groups.index[channel] - groups.groupFirstIndex[groups.group[channel]];
}

int CardColumnGroup(int cardColumnBytes) {
    for (int m = 1; m <= 128; ++m)
        if (cardColumnBytes > 0 && (INT64(m) * cardColumnBytes) % 128 == 0) return m;
    return 1;
}

} // namespace tarnix
