// The head-type table: per printhead type (the parameter record's head type, 0..32) the print
// channels one head occupies and the value the gray-mode set-up takes from its second column.
#pragma once

#include "platform/WinTypes.h"

namespace ktx {

inline constexpr int kHeadTypes = 33;

struct HeadTypeRow {
    INT32 channelsPerHead;
    INT32 grayColumn;
};

inline constexpr HeadTypeRow kHeadTypeTable[kHeadTypes] = {
    {1, 0},  {2, 1},  {2, 2},  {2, 2},  {1, 1},  {1, 1},  {1, 1},  {4, 2},  {2, 16},
    {2, 0},  {4, 4},  {2, 2},  {2, 1},  {4, 6},  {8, 2},  {16, 2}, {4, 1},  {32, 1},
    {4, 1},  {4, 32}, {6, 3},  {4, 3},  {4, 4},  {12, 2}, {4, 4},  {1, 1},  {8, 4},
    {4, 2},  {8, 8},  {8, 6},  {4, 4},  {1, 1},  {1, 1},
};

// The row of a head type; a type outside the table (a malformed record) reads as one channel per
// head, so no caller divides by zero or reads past the table.
inline HeadTypeRow HeadTypeInfo(INT32 headType) {
    if (headType < 0 || headType >= kHeadTypes) return {1, 0};
    return kHeadTypeTable[headType];
}

} // namespace ktx
