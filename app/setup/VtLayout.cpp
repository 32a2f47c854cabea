#include "app/setup/VtLayout.h"

namespace zira {

const UINT32 HeadTypeLayout[kHeadTypes][10] = {
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0},     // 0
    {2, 1, 2, 1, 0, 0, 0, 0, 0, 0},     // 1
    {2, 2, 4, 1, 0, 0, 0, 0, 0, 11},    // 2
    {2, 2, 4, 1, 0, 0, 0, 0, 0, 0},     // 3
    {1, 1, 1, 1, 0, 0, 0, 0, 0, 0},     // 4
    {1, 1, 1, 1, 0, 0, 0, 0, 0, 0},     // 5
    {1, 1, 1, 1, 0, 0, 0, 0, 0, 0},     // 6
    {4, 2, 2, 2, 2, 0, 0, 0, 0, 0},     // 7
    {2, 16, 16, 0, 0, 0, 0, 0, 0, 0},   // 8
    {2, 0, 0, 0, 0, 0, 0, 0, 0, 0},     // 9
    {4, 4, 4, 1, 1, 0, 1, 5, 0, 1},     // 10
    {2, 2, 2, 1, 1, 0, 3, 5, 0, 3},     // 11
    {2, 1, 1, 0, 0, 0, 4, 0, 0, 3},     // 12
    {4, 6, 6, 1, 1, 0, 0, 5, 0, 0},     // 13
    {8, 2, 1, 3, 1, 0, 2, 14, 10, 4},   // 14
    {16, 2, 2, 1, 1, 0, 8, 5, 0, 8},    // 15
    {4, 1, 1, 2, 0, 0, 4, 6, 0, 4},     // 16
    {32, 1, 2, 3, 0, 0, 4, 15, 0, 13},  // 17
    {4, 1, 1, 2, 0, 0, 4, 6, 0, 4},     // 18
    {4, 32, 32, 2, 0, 0, 0, 0, 0, 0},   // 19
    {6, 3, 3, 4, 0, 5, 16, 17, 18, 16}, // 20
    {4, 3, 3, 4, 0, 5, 16, 17, 18, 16}, // 21
    {4, 4, 4, 1, 0, 0, 0, 0, 0, 0},     // 22
    {12, 2, 1, 2, 1, 0, 22, 6, 0, 4},   // 23
    {4, 4, 0, 1, 1, 0, 19, 5, 0, 0},    // 24
    {1, 1, 1, 1, 1, 0, 21, 5, 0, 20},   // 25
    {8, 4, 0, 2, 0, 0, 20, 5, 0, 0},    // 26
    {4, 2, 0, 2, 0, 0, 20, 5, 10, 0},   // 27
    {8, 8, 1, 3, 0, 0, 23, 5, 0, 4},    // 28
    {8, 6, 5, 3, 0, 0, 24, 5, 0, 25},   // 29
    {4, 4, 4, 1, 0, 0, 1, 5, 0, 0},     // 30
    {1, 1, 1, 1, 1, 0, 21, 5, 0, 20},   // 31
    {1, 1, 1, 1, 1, 0, 21, 5, 0, 20},   // 32
};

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
    if (headType < 0 || headType >= kHeadTypes) return 0;
    return HeadTypeLayout[headType][column];
}

const char *RowLabel(UINT32 group, int row) {
    if (group >= kLabelGroups || row < 0 || row >= 8) return "";
    return VtRowLabels[group][row];
}

FLOAT VoltageLimit(int headType) {
    switch (headType) {
    case 7:
    case 12:
    case 14:
    case 23:
        return 105.0f;
    case 10:
        return 23.0f;
    case 15:
        return 28.5f;
    case 16:
    case 26:
    case 27:
    case 28:
    case 29:
        return 32.0f;
    case 17:
    case 18:
        return 36.0f;
    case 22:
        return 80.0f;
    case 24:
        return 28.0f;
    default:
        return 20.0f;
    }
}

} // namespace zira
