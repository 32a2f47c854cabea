// The fields of the task's print-mode record that the job start reads, by their offset in the
// processing record (the print-mode block starts at 2096; its word at 2100 says whether the task
// has one), and the bits of its flag word.
#pragma once

#include <cstddef>

#include "platform/WinTypes.h"

namespace tarnix {

enum PrintModeField : size_t {
    PM_PRESENT = 2100,
    PM_FLAGS = 2104,
    PM_GROUPS = 2128,
    PM_YRATIO = 2132,
    PM_FEATHER_MODE = 2136,
    PM_FEATHER_LINES = 2140,
    PM_WHITE_MODE = 2144,
    PM_SPLIT_DIR = 2156,
    PM_X_INTERLEAVE = 2160,
    PM_VARNISH_LEVEL = 2172,
    // Meaning otherwise unknown: 0 makes the cycle mode's micro step a fixed 16, any other value
    // lets it follow the nozzles of a head.
    PM_MICRO_BY_NOZZLES = 2176,
    PM_SPLIT_NOZZLES = 2196,
    PM_STAGES = 2212, // the stage count, then the eight stage masks
    PM_FEATHER_SHAPE = 2360,
    PM_FEATHER_EXPANSION = 2368,
    PM_FEATHER_STRENGTH = 2372,
    PM_WHITE_SHRINK = 2376,
    PM_MICRO_STEP = 2380,
};

// Bits of the flag word at PM_FLAGS.
enum : UINT32 {
    PMF_CYCLE = 1u << 0,
    PMF_STEPPED = 1u << 5,
    PMF_NO_GROUP_SPLIT = 1u << 7,
    PMF_CARD_GROUPING = 1u << 8,
};

} // namespace tarnix
