// The head offsets the print manager takes from the printer parameters, derived from the
// calibration tables: per nozzle row its X offsets for both directions at the current speed level
// (normal or grey tables) less the smallest of them, per head group its Y offset less the
// smallest group's, and the sum of the two smallest X offsets.
#pragma once

#include "records/PrintParam.h"

namespace zira {

// The derivation on `p`; returns the sum of the two smallest X offsets, also stored in the
// record (4,000,000 when no row names a channel). With `recompute` on a machine whose head groups
// continue each other, the groups' Y offsets from the second on keep whole 1/48 steps to the
// first group's. Channel map entries outside 0..255 name no channel and are skipped.
ZIRA_EXPORT INT32 ComputeDerivedOffsets(tag_PRINT_PARAM &p, int grey, int recompute);

} // namespace zira
