#include "app/workspace/SettingWords.h"

#include "app/core/AppStrings.h"
#include "app/res/TextIds.h"

namespace zira {

std::vector<CString> SpeedLevelWords() {
    return {LoadAppString(IDS_PD_SPEED_LOW, "Low"), LoadAppString(IDS_PD_SPEED_MIDDLE, "Middle"),
            LoadAppString(IDS_PD_SPEED_HIGH, "High")};
}

std::vector<CString> DirectionWords() {
    return {"双向", "单向 1", "单向 2"};
}

std::vector<CString> OriginModeWords() {
    return {LoadAppString(IDS_WV_FIXED_ORIGIN, "Fixed origin"),
            LoadAppString(IDS_WV_CURRENT_ORIGIN, "Current origin"),
            LoadAppString(IDS_MODE_AUTO_ORIGIN, "Automatic origin")};
}

// White: none, a solid layer, under every coloured pixel, where no colour is, from the white-layer
// file made beside the image, per pass (5 and 6; 7 with a plane of its own for the return
// passes). 8 to 10 have no meaning of their own: their numbers name them.
std::vector<CString> WhiteSourceWords() {
    return {"无",          "满版白",        "图像处白", "空白处白", "白层文件", "逐遍白",
            "逐遍白 (二)", "逐遍白 (分向)", "方式 8",   "方式 9",   "方式 10"};
}

// Varnish: none, a solid layer, or (3) under every coloured pixel; the other levels print it
// solid too.
std::vector<CString> VarnishSourceWords() {
    return {"无", "满版", "满版 2", "图像处", "满版 4", "满版 5"};
}

CString NoneWord() {
    return "无";
}

} // namespace zira
