/*
 * Converts between the head record's integer tables and the grid's display values, and moves heads
 * between channel blocks. LoadGridValues turns micrometres and 1/48 jets into mm and jets.
 * ApplyGridValues writes the display values back and normalises them, then reloads the display
 * values from the record, so the grid shows what was stored. MoveHead edits the record's channels
 * and the display X values together, and the caller must apply the values afterwards.
 */
#include "editors/headcfg/HeadGrid.h"

#include <algorithm>

namespace headcfg {

GridCounts BoundCounts(long long colors, long long groups, long long splits) {
    return GridCounts{static_cast<int>(std::clamp(colors, 0LL, static_cast<long long>(kColors))),
                      static_cast<int>(std::clamp(groups, 0LL, static_cast<long long>(kGroups))),
                      static_cast<int>(std::clamp(splits, 0LL, static_cast<long long>(kSplits)))};
}

int BoundChannel(long long channel) {
    return static_cast<int>(std::clamp(channel, 0LL, static_cast<long long>(kChannels - 1)));
}

void LoadGridValues(const tag_PrintHeadOpt &record, GridCounts counts, bool homeRight,
                    GridValues &values) {
    // Only the word the grid shows is read; ApplyGridValues derives the other word from it.
    const int word = ShownWord(homeRight);
    for (int c = 0; c < counts.colors; ++c)
        for (int g = 0; g < counts.groups; ++g) {
            for (int s = 0; s < counts.splits; ++s)
                values.x[c][g][s] = static_cast<float>(record.xOffset[c][g][s][word]) / 1000.0f;
            values.y[c][g] = static_cast<float>(record.yOffset[c][g]) / 48.0f;
        }
}

void ApplyGridValues(tag_PrintHeadOpt &record, GridCounts counts, bool homeRight,
                     GridValues &values) {
    // Channels a split does not name keep position 0. A channel named by several cells takes the
    // last one's X value, in colour, group and split order.
    float position[kChannels] = {};
    for (int c = 0; c < counts.colors; ++c)
        for (int g = 0; g < counts.groups; ++g)
            for (int s = 0; s < counts.splits; ++s) {
                const int ch = BoundChannel(record.channel[c][g][s]);
                record.channel[c][g][s] = static_cast<UINT32>(ch);
                position[ch] = values.x[c][g][s];
            }
    INT32 ymin = 10000, xmin = 10000, xmax = -10000;
    for (int c = 0; c < counts.colors; ++c)
        for (int g = 0; g < counts.groups; ++g) {
            // Adding 0.4 before truncation rounds the value. For example, 2.0 jets gives 96.4,
            // which is stored as 96.
            record.yOffset[c][g] =
                static_cast<INT32>(static_cast<double>(values.y[c][g] * 48.0f) + 0.4);
            ymin = std::min(ymin, record.yOffset[c][g]);
            for (int s = 0; s < counts.splits; ++s) {
                const UINT32 ch = record.channel[c][g][s];
                record.channelInUse[ch] = 1;
                // Both words first get the same value; the normalisation below makes one of them
                // the mirror of the other.
                const INT32 x = static_cast<INT32>(position[ch] * 1000.0f);
                record.xOffset[c][g][s][0] = x;
                record.xOffset[c][g][s][1] = x;
                xmin = std::min(xmin, x);
                xmax = std::max(xmax, x);
            }
        }
    // The range is measured before any pair is rewritten, because the mirror word is computed from
    // it.
    const INT32 range = xmax - xmin;
    for (int c = 0; c < counts.colors; ++c)
        for (int g = 0; g < counts.groups; ++g) {
            record.yOffset[c][g] -= ymin;
            for (int s = 0; s < counts.splits; ++s) {
                INT32 *pair = record.xOffset[c][g][s];
                if (homeRight) {
                    // For example, with home on the right and X values of 2000 and 5000
                    // micrometres, xmin is 2000 and the range is 3000. Word 0 becomes 0 and 3000,
                    // and word 1 becomes 3000 and 0.
                    pair[0] -= xmin;
                    pair[1] = range - pair[0];
                } else {
                    pair[1] -= xmin;
                    pair[0] = range - pair[1];
                }
            }
        }
    LoadGridValues(record, counts, homeRight, values);
}

void MoveHead(tag_PrintHeadOpt &record, GridCounts counts, int rowsPerHead, int from, int to,
              float offsetMm, GridValues &values) {
    // A row count below 1 would make the divisions below undefined, so nothing is moved.
    if (rowsPerHead < 1) return;
    for (int c = 0; c < counts.colors; ++c)
        for (int g = 0; g < counts.groups; ++g)
            for (int s = 0; s < counts.splits; ++s) {
                const long long ch = record.channel[c][g][s];
                // For example, with 4 rows per head, moving head 2 to head 5 turns channel 9 (9 /
                // 4 = 2, row 1) into 5 * 4 + 1 = 21.
                if (ch / rowsPerHead != from) continue;
                record.channel[c][g][s] = static_cast<UINT32>(
                    BoundChannel(static_cast<long long>(rowsPerHead) * to + ch % rowsPerHead));
                values.x[c][g][s] += offsetMm;
            }
}

} // namespace headcfg
