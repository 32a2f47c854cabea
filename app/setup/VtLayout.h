// What the voltage page knows of each head type (0..32), from the head-type table: channels per
// head, the rows of set voltages, temperatures and pulse widths it edits, what the head drivers
// report, and the labels of those rows; and the highest set voltage the type takes.
#pragma once

#include "records/heads/HeadTypes.h"
#include "platform/WinTypes.h"

namespace zira {

inline constexpr int kHeadTypes = heads::kHeadTypes;
// Columns of a head type's row.
enum VtColumn {
    kVtChannels,      // channels per head
    kVtVoltageRows,   // set-voltage rows per head
    kVtMeasuredVolts, // measured voltages per head
    kVtMeasuredTemps, // measured temperatures per head
    kVtTempRows,      // temperature set-point rows per head
    kVtPulseRows,     // pulse-width rows per head
    kVtVoltageLabels, // label group of the set-voltage rows
    kVtTempLabels,    // label group of the temperature rows
    kVtPulseLabels,   // label group of the pulse-width rows
    kVtMeasuredLabels // label group of the measured voltages
};

inline constexpr int kLabelGroups = 26;
extern ZIRA_EXPORT const char VtRowLabels[kLabelGroups][8][8];

// The layout word of a head type; 0 for a type outside 0..32.
ZIRA_EXPORT UINT32 HeadLayout(int headType, VtColumn column);
// Label `row` of a group ("" beyond it).
ZIRA_EXPORT const char *RowLabel(UINT32 group, int row);
// The highest set voltage of a head type, V.
ZIRA_EXPORT FLOAT VoltageLimit(int headType);

} // namespace zira
