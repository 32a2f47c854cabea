// The print-card grouping of a job: which print channels the head layout uses, which print card
// (card group) each belongs to, and which heads of a colour are in use.
#pragma once

#include "records/PrintParam.h"
#include "platform/WinTypes.h"

namespace tarnix {

struct CardGrouping {
    int channelsPerGroup = 1;
    int index[ktx::kMaxChannels]; // running index among the used channels, -1 when unused
    int group[ktx::kMaxChannels]; // card group of a used channel
    int groupFirstIndex[4] = {};  // running index of each group's first channel
    int groupCount[4] = {};       // used channels of each group
    int groupFirstChannel[4] = {-1, -1, -1, -1};
    int groupLastChannel[4] = {-1, -1, -1, -1};
    UINT32 groupMask = 0;
    int groups = 0;
    int usedChannels = 0;
    int usedEntries = 0; // channel map entries that count
    int headNumber[ktx::kMaxHeadsPerColour] = {}; // running number of a head in use, else 0
    bool headUsed[ktx::kMaxHeadsPerColour] = {};
    int headsInUse = 1;
};

// Builds the grouping from the record's channel map; true when at least one channel is used.
// A divisor or group size of 0 counts as 1. Exported: the print manager lays out each card's
// columns by it.
ZIRA_EXPORT bool BuildCardGrouping(const tag_PRINT_PARAM &P, CardGrouping &out);

// Bytes of one column of a print card's data: the columns of the card's used channels, one after
// the other in channel order, each `channelBytes`; 0 for a card not in use. The card is told
// this column length (the device controller counts the channels in use on each card), so the
// pass buffer's layout, the column groups and the print manager's firing of a card all count by
// it: a channel that no head uses takes no place.
ZIRA_EXPORT int CardColumnBytes(const CardGrouping &groups, int card, int channelBytes);

// A used channel's place in its card's column (the card's used channels before it); -1 for a
// channel not in use.
int CardChannelPlace(const CardGrouping &groups, int channel);

// A card's column group: the fewest columns (1..128) of its data that fill whole 128-byte units,
// so that the card's data sent from a group boundary starts aligned; 1 for a card without data.
int CardColumnGroup(int cardColumnBytes);

} // namespace tarnix
