// Offsets of the printer parameter record's fields that the processor reads.
#pragma once

#include <cstddef>

namespace tarnix {

enum : size_t {
    PRM_XRES = 0,                 // float, dpi
    PRM_YRES = 4,                 // float, dpi
    PRM_FEATHER_MODE = 40,        // int
    PRM_DOUBLE_SHIFT = 152,       // float, mm
    PRM_CARDS = 164,              // int
    PRM_FIX_DIR = 17348,          // int: the direction is fixed
    PRM_DIR_VALUE = 17352,        // int: the fixed (and initial) direction
    PRM_TRIM = 17356,             // int: column trimming
    PRM_COLOURS = 17400,          // int
    PRM_NOZZLES = 17408,          // int, nozzles per row
    PRM_ROWS = 17412,             // int, rows per head
    PRM_COLUMN_BITS = 17424,      // int, bits of a print-channel column
    PRM_OPTIONS2 = 34860,         // uint32
    PRM_VARNISH_LEVEL = 34892,    // byte
    PRM_MACHINE_KIND = 34896,     // int
    PRM_CHANNELS = 34916,         // int
    PRM_GROUP_SPLIT = 57696,      // int
    PRM_HEAD15_BITS = 57700,      // uint32
    PRM_DROP_WEIGHTS = 57824,     // byte[4]
    PRM_HEAD15_MARGIN = 57856,    // int
    PRM_DOUBLE_NOZZLE = 59292,    // int: 2 doubles the nozzles
    PRM_HEAD_TYPE = 76320,        // int
    PRM_FEATHER_LINES = 76336,    // int
    PRM_WHITE_MODE = 76348,       // int
    PRM_SPOT_COLOURS = 76360,     // int
    PRM_HEADS_PER_COLOUR = 17404, // int
    PRM_STAGES = 76448,           // int, then eight stage masks
    PRM_INK_TABLE = 132112,       // pointer to the ink volume table
};

// Option bits of PRM_OPTIONS2.
enum : unsigned {
    OPT2_SPLIT_DIR = 1u << 27,
    OPT2_X_INTERLEAVE = 1u << 29,
    OPT2_TRIM_KEEP_DIR = 0xF00000u,
};

} // namespace tarnix
