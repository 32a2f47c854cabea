// The values behind the head layout grid: per colour, group and split the X offset in mm and the
// physical channel, per colour and group the Y offset in jets, and the step that writes them back
// into the record, normalised so that the smallest offsets become 0. Counts from a file larger
// than the record's tables are held to them, and channels to the tables' 0..255.
#pragma once

#include "editors/common/PrintHeadOpt.h"

namespace headcfg {

struct GridCounts {
    int colors = 1;
    int groups = 1;
    int splits = 1;
};

// Counts held to 0..16 colours, 0..8 groups and 0..16 splits.
GridCounts BoundCounts(long long colors, long long groups, long long splits);
int BoundChannel(long long channel);

struct GridValues {
    float x[kColors][kGroups][kSplits] = {}; // mm
    float y[kColors][kGroups] = {};          // jets
};

// The word of an X offset pair the grid shows: word 0 with the carriage home on the right.
inline int ShownWord(bool homeRight) {
    return homeRight ? 0 : 1;
}

// Display values from the record's X offset table (micrometres) and Y offsets (1/48 jet).
void LoadGridValues(const tag_PrintHeadOpt &record, GridCounts counts, bool homeRight,
                    GridValues &values);
// Writes the display values back: every split's channel takes the X position of the last cell
// naming it; Y offsets are rounded to 1/48 jet; each channel is marked in use; then the smallest
// offsets (sought from 10000, as files written before rely on) are subtracted and the other word
// of each pair becomes the mirror image within the range. The display values are reloaded.
void ApplyGridValues(tag_PrintHeadOpt &record, GridCounts counts, bool homeRight,
                     GridValues &values);
// Moves head `from` (channels from x rowsPerHead ...) to head `to`, keeping each channel's row,
// and shifts its cells' X values by offsetMm. Channels that would leave 0..255 stay at the edge.
void MoveHead(tag_PrintHeadOpt &record, GridCounts counts, int rowsPerHead, int from, int to,
              float offsetMm, GridValues &values);

} // namespace headcfg
