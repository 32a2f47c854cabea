/*
 * Answers the voltage page's questions about a head type from the head-type table. Some layout
 * words it returns are label group numbers, which RowLabel turns into the row label strings kept
 * here.
 */
#include "app/setup/VtLayout.h"
#include "records/heads/HeadTypes.h"

namespace zira {

// Each group holds up to 8 labels of at most 7 characters; unlisted slots are zero-filled, so
// RowLabel gives "" for them, for example group 4 row 1.
const char VtRowLabels[kLabelGroups][8][8] = {
    {"VH2-L", "VH2-R", "LA", "LB", "RA", "RB"},
    {"A", "B", "C", "D"},
    {"VR1-4", "VR5-8"},
    {"VR", "VL"},
    {"VH"},
    {"Temp", "WT", "DT"},
    {"T1", "T2"},
    {"PW(ns)"},
    {"CHA", "CHB"},
    {"WF A", "WF B"},
    {"PW1", "PW2"},
    {"LVH", "LVL", "RVH", "RVL"},
    {"T1", "T2", "T3"},
    {"VH", "VI"},
    {"PHT", "HBT", "AIB"},
    {"DT", "PHA", "PHB"},
    {"VH1", "VH2", "VH3"},
    {"PT1", "PT2", "PT3", "CT"},
    {"PW1", "GAP1", "PW2", "GAP2", "PW3", "CNT", "PW4", "CNT"},
    {"LB", "LA", "RB", "RA"},
    {"VhNRT", "VhSRT", "Vk", "Tc"},
    {"A-VOL"},
    {"V1-6", "V7-12"},
    {"LRT1", "SRT1", "LRT2", "SRT2", "LRT3", "SRT3", "LRT4", "SRT4"},
    {"VhN1AB", "VhN1CD", "VhN1EF", "VhN1GH", "VhN2", "VhSRT"},
    {"VIN", "Vab", "Vcd", "Vef", "Vgh"},
};

UINT32 HeadLayout(int headType, VtColumn column) {
    // A type outside the table, or a column not handled by the switch, gives 0.
    if (headType < 0 || headType >= kHeadTypes) return 0;
    const heads::HeadTypeDesc &type = heads::Of(headType);
    const heads::VoltageLayout &l = type.voltageLayout;
    switch (column) {
    case kVtChannels:
        return static_cast<UINT32>(type.channelsPerHead);
    case kVtVoltageRows:
        // The set-voltage row count comes from the type's grayColumn field.
        return static_cast<UINT32>(type.grayColumn);
    case kVtMeasuredVolts:
        return l.measuredVolts;
    case kVtMeasuredTemps:
        return l.measuredTemps;
    case kVtTempRows:
        return l.tempRows;
    case kVtPulseRows:
        return l.pulseRows;
    case kVtVoltageLabels:
        return l.voltageLabels;
    case kVtTempLabels:
        return l.tempLabels;
    case kVtPulseLabels:
        return l.pulseLabels;
    case kVtMeasuredLabels:
        return l.measuredLabels;
    }
    return 0;
}

const char *RowLabel(UINT32 group, int row) {
    if (group >= kLabelGroups || row < 0 || row >= 8) return "";
    return VtRowLabels[group][row];
}

// Unlike HeadLayout there is no range check, so headType must already lie in 0..kHeadTypes-1.
FLOAT VoltageLimit(int headType) {
    return heads::Of(headType).voltageLimit;
}

} // namespace zira
