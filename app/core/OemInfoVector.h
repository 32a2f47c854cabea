// The OEM settings of the installation ("oem\printer.ini"): six texts, thirty-eight numbers and
// eight colours, read once at start. Missing keys (or a missing file) take the defaults.
#pragma once

#include "platform/String.h"
#include "platform/WinTypes.h"

#include <array>
#include <vector>

// Indexes of the texts and numbers (their place in the lists).
namespace oem {
enum Str { kAppTitle, kAppDes, kMachType, kTitleFont, kMsgTitle, kInkCfg, kStrCount };
enum Num {
    kTitleColor,
    kTitlePos,
    kTitleSize,
    kTitleWeight,
    kMBtnOffset,
    kMBtnTxtColor,
    kMTabTxtColor,
    kMaitTxtColor,
    kDlgBkColor,
    kInfoNTColor,
    kInfoWTColor,
    kInfoETColor,
    kEnablePassDouble,
    kEnableSpdModify,
    kMachineType,
    kAdjXDPI,
    kCapTimer,
    kClnScpSpd,
    kClnScpPlsFactor,
    kClnScraperWidth,
    kCapMovSpd,
    kCapPlsFactor,
    kMIOCFG,
    kFunMask,
    kClnLifterSpd,
    kClnLifterPlsFactor,
    kUVShadePlateSpd,
    kUVShadePlatePluseLength,
    kPurgeInkSatckRange,
    kCapLifterAcc,
    kClnSCAcc,
    kClnLifterAcc,
    kUVPlateAcc,
    kInkTimer,
    kInkPumpVT,
    kDrvRefreshMask,
    kMultiTaskCycle,
    kHotQuick,
    kNumCount
};
inline constexpr int kColours = 8;
} // namespace oem

class ZIRA_EXPORT COemInfoVector {
public:
    COemInfoVector();

    // Reads every value from the INI file at the path (the defaults for what is missing); TRUE.
    BOOL LoadOemIni(LPCTSTR path);
    // The text or number at an index; empty or 0 past the end of its list.
    CString GetStrValue(int index) const;
    INT32 GetNumValue(int index) const;
    // Colour 1..8 (CLR1..CLR8); 0 outside.
    COLORREF GetColour(int n) const;

private:
    std::vector<CString> m_strings;
    std::vector<INT32> m_numbers;
    std::array<COLORREF, oem::kColours> m_colours;
};
