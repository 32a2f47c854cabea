// Bits of the printer parameter record's second option word that the processor reads.
#pragma once

namespace tarnix {

enum : unsigned {
    OPT2_TRIM_KEEP_DIR = 0xF00000u, // any of them: a trimmed pass without spread still alternates
    OPT2_SPLIT_DIR = 1u << 27,      // split-direction mode of jobs without a print mode
    OPT2_X_INTERLEAVE = 1u << 29,   // X interleave wish of jobs without a print mode
};

} // namespace tarnix
