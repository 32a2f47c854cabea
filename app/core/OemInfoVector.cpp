/*
 * Holds the OEM texts, numbers and colours: first the tables' defaults, then the values read from
 * an INI file. kTexts and kNumbers give each value's section, key and default in the order of the
 * oem::Str and oem::Num indexes, so a value's place in its list is its index. The colours come
 * from the OEMSET keys CLR1..CLR8. LoadOemIni rebuilds both lists from the tables, and each getter
 * checks its index before reading.
 */
#include "app/core/OemInfoVector.h"

#include "platform/Profile.h"

#include <cstdlib>

namespace {

struct TextKey {
    const char *section;
    const char *key;
    const char *fallback;
};

struct NumberKey {
    const char *section;
    const char *key;
    INT32 fallback;
};

// In oem::Str order: entry i gives the text at index i.
const TextKey kTexts[oem::kStrCount] = {
    {"VEK", "AppTitle", "VEK Printer Control Software"},
    {"VEK", "AppDes", "VEK Printer Control Software"},
    {"VEK", "MachType", ""},
    {"UIOPT", "TitleFont", "Arial"},
    {"VEK", "MsgTitle", "ZIRA"},
    {"VEK", "InkCfg", "Torvi"},
};

// Number 0 (TitleColor) is read as a text; the others as integers.
const NumberKey kNumbers[oem::kNumCount] = {
    {"UIOPT", "TitleColor", 0x101010},
    {"UIOPT", "TitlePos", 0},
    {"UIOPT", "TitleSize", 16},
    {"UIOPT", "TitleWeight", 700},
    {"UIOPT", "MBtnOffset", 0},
    {"UIOPT", "MBtnTxtColor", 0},
    {"UIOPT", "MTabTxtColor", 0},
    {"UIOPT", "MaitTxtColor", 0},
    {"UIOPT", "DlgBkColor", 0xFFFFFF},
    {"UIOPT", "InfoNTColor", 0},
    {"UIOPT", "InfoWTColor", 0x7800},
    {"UIOPT", "InfoETColor", 255},
    {"OEMSET", "EnablePassDouble", 1},
    {"OEMSET", "EnableSpdModify", 0},
    {"OEMSET", "MachineType", 0},
    {"OEMSET", "AdjXDPI", 0},
    {"OEMSET", "CapTimer", 120000},
    {"CLNSET", "ClnScpSpd", 3},
    {"CLNSET", "ClnScpPlsFactor", 1000},
    {"CLNSET", "ClnScraperWidth", 200},
    {"CLNSET", "CapMovSpd", 3},
    {"CLNSET", "CapPlsFactor", 1000},
    {"CLNSET", "MIOCFG", 0},
    {"OEMSET", "FunMask", 255},
    {"CLNSET", "ClnLifterSpd", 5},
    {"CLNSET", "ClnLifterPlsFactor", 1000},
    {"CLNSET", "UVShadePlateSpd", 1000},
    {"CLNSET", "UVShadePlatePluseLength", 10000},
    {"CLNSET", "PurgeInkSatckRange", 100},
    {"CLNSET", "CapLifterAcc", 10},
    {"CLNSET", "ClnSCAcc", 10},
    {"CLNSET", "ClnLifterAcc", 10},
    {"CLNSET", "UVPlateAcc", 10},
    {"OEMSET", "InkTimer", 5},
    {"OEMSET", "InkPumpVT", 2},
    {"OEMSET", "DrvRefreshMask", 0},
    {"OEMSET", "MultiTaskCycle", 0},
    {"OEMSET", "HotQuick", 0},
};

const char *const kColourKeys[oem::kColours] = {"CLR1", "CLR2", "CLR3", "CLR4",
                                                "CLR5", "CLR6", "CLR7", "CLR8"};
// The defaults of CLR1..CLR8, in the order of kColourKeys.
const COLORREF kColourDefaults[oem::kColours] = {0xEFAE00, 0x8C00EC, 0x00F2FF, 0,
                                                 0xF6CF6D, 0xC19AF4, 0xFFFFFF, 0xC0C0C0};

constexpr DWORD kTextSize = 1024;

// The buffer is zero-filled and one byte longer than the size passed, so the text stays
// terminated. A missing key or file gives the fallback.
CString ReadText(const char *section, const char *key, const char *fallback, LPCTSTR path) {
    char text[kTextSize + 1] = {};
    GetPrivateProfileString(section, key, fallback, text, kTextSize, path);
    return CString(text);
}

} // namespace

// These defaults stand until LoadOemIni runs, so the getters give the table values when no file is
// read.
COemInfoVector::COemInfoVector() {
    for (const TextKey &t : kTexts)
        m_strings.emplace_back(t.fallback);
    for (const NumberKey &n : kNumbers)
        m_numbers.push_back(n.fallback);
    for (int i = 0; i < oem::kColours; ++i)
        m_colours[size_t(i)] = kColourDefaults[i];
}

BOOL COemInfoVector::LoadOemIni(LPCTSTR path) {
    // Cleared first so that a second load rebuilds the lists instead of appending to them.
    m_strings.clear();
    m_numbers.clear();
    for (const TextKey &t : kTexts)
        m_strings.push_back(ReadText(t.section, t.key, t.fallback, path));
    // The title colour is kept as a decimal text.
    const CString colour = ReadText("UIOPT", "TitleColor", "1052688", path);
    // Number 0 is read as text; its fallback "1052688" is the table's 0x101010 in decimal. strtoll
    // gives 0 for a text that holds no number.
    m_numbers.push_back(static_cast<INT32>(std::strtoll(colour, nullptr, 10)));
    // Starts at 1 because entry 0 was read above as a text; the rest follow the table's order.
    for (int i = 1; i < oem::kNumCount; ++i)
        m_numbers.push_back(static_cast<INT32>(GetPrivateProfileInt(
            kNumbers[i].section, kNumbers[i].key, kNumbers[i].fallback, path)));
    // Each default passes through INT for the call and is cast back to COLORREF.
    for (int i = 0; i < oem::kColours; ++i)
        m_colours[size_t(i)] = static_cast<COLORREF>(GetPrivateProfileInt(
            "OEMSET", kColourKeys[i], static_cast<INT>(kColourDefaults[i]), path));
    return TRUE;
}

// A negative or past-the-end index gives an empty text, and the list is not touched.
CString COemInfoVector::GetStrValue(int index) const {
    if (index < 0 || size_t(index) >= m_strings.size()) return CString();
    return m_strings[size_t(index)];
}

INT32 COemInfoVector::GetNumValue(int index) const {
    if (index < 0 || size_t(index) >= m_numbers.size()) return 0;
    return m_numbers[size_t(index)];
}

// n is 1-based: for example, n = 8 reads m_colours[7], the CLR8 value.
COLORREF COemInfoVector::GetColour(int n) const {
    if (n < 1 || n > oem::kColours) return 0;
    return m_colours[size_t(n - 1)];
}
