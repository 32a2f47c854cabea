// The quick set: a whole channel and offset layout of a record from the head type's nozzle-row
// geometry and a few numbers (colours per head, head spacing, group distance, overlapping
// nozzles, mounting and channel order).
#pragma once

#include "editors/common/PrintHeadOpt.h"

namespace headcfg {

inline constexpr int kQuickSetOrderLists = 12;

struct QuickSetChoice {
    int colorsPerHead = 1;
    double headSpacingMm = 0;
    double groupDistanceMm = 0;
    int overlapNozzles = 0;
    bool reversed = false;    // heads mounted reversed in Y
    bool interleaved = false; // channel groups interleaved
    bool descending = false;  // group channel order by descending group number
    // The colour mounted at place i (lists 0..11; places from 12 on take their own colour).
    int order[kColors] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
};

// The dialog's proposal of colours per head.
int ProposedColorsPerHead(int headType, int splits);

// Lays the record out for head type `headType` with `colors`, `groups` and `jetsPerGroup`; the
// X offsets go to word 0 with the carriage home on the right, else word 1. Returns the new split
// count (rows per head / colours per head, at most the record's 16 splits). Channels stay within
// 0..255.
int ApplyQuickSet(tag_PrintHeadOpt &record, int headType, int colors, int groups, int jetsPerGroup,
                  bool homeRight, const QuickSetChoice &choice);

} // namespace headcfg
