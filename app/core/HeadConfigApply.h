// How a head configuration (its header and its current record) sets the printer parameters: the
// resolutions, the machine kind and option words, the channel map and offsets, and with defaults
// also the speed-level offset tables and the group Y offsets.
#pragma once

#include "app/core/CalibPatternSettings.h"
#include "editors/common/PrintHeadCfg.h"
#include "editors/common/PrintHeadOpt.h"
#include "records/PrintParam.h"

namespace zira {

// What the head configuration says about the machine beyond the record.
struct HeadConfigFlags {
    bool rollCapable = false;          // the machine prints on rolls and on the flatbed
    bool thicknessCheckBefore = false; // the media thickness is checked before a nozzle print
    bool headReverse = false;
};

// Copies header `h` and, when there is one, record `r` into `p` (with `applyDefaults` also the
// starting values of the speed-level offset tables and group Y offsets), and updates the
// calibration settings; the record's jet rate is held to 1..2 in both. `hotQuick` is the OEM
// HotQuick number. Channel map entries outside 0..255 name no channel and are skipped.
ZIRA_EXPORT HeadConfigFlags ApplyHeadConfigTo(tag_PRINT_PARAM &p, const tag_PrintHeadCfg &h,
                                              tag_PrintHeadOpt *r, bool applyDefaults,
                                              INT32 hotQuick, CalibPatternSettings &calib);

} // namespace zira
