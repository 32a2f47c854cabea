// The language module as the application finds it: by name in the program folder, unscrambled,
// holding every template, menu, picture and numbered text the application asks for by number.
#include "app/res/CoreRes.h"
#include "app/res/MainRes.h"
#include "app/res/WorkspaceRes.h"
#include "platform/Module.h"
#include "platform/Path.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ctrl/Menu.h"
#include "platform/ui/res/ResourceChain.h"
#include "platform/ui/res/ScrambledModule.h"
#include "platform/ui/res/WinRes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Each test gets the module freshly loaded the way the application loads it, through the
// unscrambling loader, and frees it afterwards. The export and the menu are read from this handle
// directly; templates, pictures and texts are looked up through the resource chain.
class LanguageModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The way the application names it: its folder and a backslash.
        m_module =
            plat::res::LoadScrambledModule((plat::ProgramFolder() + "\\Orvatel.dll").c_str());
        // A failed load ends the test here; m_module stays null, so TearDown frees nothing.
        ASSERT_NE(m_module, nullptr);
    }
    void TearDown() override {
        if (m_module) plat::res::FreeResourceModule(m_module);
    }
    HMODULE m_module = nullptr;
};

TEST_F(LanguageModuleTest, LoadsByNameFromTheProgramFolder) {
    auto getLanguageId = reinterpret_cast<INT (*)()>(GetProcAddress(m_module, "GetLanguageID"));
    ASSERT_NE(getLanguageId, nullptr);
    EXPECT_EQ(getLanguageId(), 2);

    plat::ui::DialogTemplate dialog;
    // The lookups go through the chain, so this template and the "是" text show that the loaded
    // module answers requests made by number.
    EXPECT_TRUE(plat::ui::LoadChainDialogTemplate(212, dialog));
    std::string text;
    ASSERT_TRUE(plat::res::LoadChainString(51622, text));
    EXPECT_EQ(text, "是");
}

// Both ends are included: Range(315, 320) gives the six ids 315 to 320, and a first id past the
// last gives none.
std::vector<UINT> Range(UINT first, UINT last) {
    std::vector<UINT> ids;
    for (UINT id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

TEST_F(LanguageModuleTest, HoldsEveryTemplatePictureAndTextAskedForByNumber) {
    // A missing template is reported with its id and the loop goes on, so one run lists every
    // template that is absent.
    for (UINT id :
         {100, 103, 154, 160, 212, 223, 284, 285, 302, 307, 309, 313, 317, 318, 329, 332, 352}) {
        plat::ui::DialogTemplate dialog;
        EXPECT_TRUE(plat::ui::LoadChainDialogTemplate(id, dialog)) << "template " << id;
    }
    std::vector<UINT> bitmaps = {1,   130, 133, 134, 137, 140, 141, 143, 145, 146, 152, 155, 156,
                                 157, 158, 165, 167, 168, 169, 196, 197, 198, 200, 205, 206, 207,
                                 208, 209, 210, 214, 215, 216, 217, 219, 221, 224, 225, 226, 228,
                                 229, 230, 231, 232, 233, 259, 260, 263, 264, 292, 305, 306, 340,
                                 191, 192, 193, 194, 265, 266, 267, 313, 321, 299};
    for (UINT id : Range(315, 320))
        bitmaps.push_back(id);
    for (UINT id : Range(234, 255))
        bitmaps.push_back(id);
    // Each lookup fills size, but only whether the result is null is checked.
    DWORD size = 0;
    for (UINT id : bitmaps)
        EXPECT_NE(plat::res::FindChainResource(MAKEINTRESOURCE(id), RT_BITMAP, &size), nullptr)
            << "bitmap " << id;
    for (UINT id : {129, 3007, 3010})
        EXPECT_NE(plat::res::FindChainResource(MAKEINTRESOURCE(id), RT_GROUP_ICON, &size), nullptr)
            << "icon " << id;

    std::vector<UINT> texts = {
        101,   104,   105,   106,   107,   108,   118,   125,   127,   131,   132,   136,
        138,   401,   402,   403,   51459, 51460, 51461, 51592, 51594, 51595, 51596, 51609,
        51610, 51611, 51612, 51621, 51629, 51630, 51638, 51639, 51640, 51646, 51647, 51648,
        51692, 51694, 51702, 51754, 51756, 51775, 51777, 51778, 51787, 51788, 51790, 51791,
        51799, 51809, 51810, 51814, 51835, 51836, 51933, 143,   152,   153,   51503, 51504,
        51505, 51506, 51536, 51567, 51617, 51741, 51753, 51758, 51759, 51813, 51819, 51990,
        51541, 51548};
    // These inclusive ranges are appended to the loose ids, so the check below covers both in one
    // pass.
    for (const auto &range :
         {Range(51507, 51514), Range(51519, 51522), Range(51597, 51607), Range(51622, 51628),
          Range(51660, 51665), Range(51667, 51671), Range(51673, 51676), Range(51683, 51690),
          Range(51745, 51749), Range(51820, 51823), Range(51515, 51518), Range(51717, 51720),
          Range(51824, 51827)})
        texts.insert(texts.end(), range.begin(), range.end());
    for (UINT id : texts) {
        std::string text;
        // A text that loads but is empty also fails, since it would show a blank caption.
        EXPECT_TRUE(plat::res::LoadChainString(id, text) && !text.empty()) << "text " << id;
    }
}

// Because the buffer starts zeroed, a position with no text reads as an empty string; longer texts
// are cut to 127 bytes.
std::string MenuText(HMENU menu, int position) {
    char text[128] = {};
    GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

TEST_F(LanguageModuleTest, MenuHoldsTheFivePopupsAndTheSystemMenu) {
    // The menu is loaded from the module handle rather than through the chain, so only this
    // module's menu can pass.
    HMENU menu = LoadMenu(m_module, MAKEINTRESOURCE(142));
    ASSERT_NE(menu, nullptr);
    const char *popups[] = {"IMGLIST", "LIST_OPT", "ADJUST_MENU", "ADJ_RETDIV", "SYSMENU"};
    // Each of the five top-level positions must carry exactly its name and open a submenu.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(MenuText(menu, i), popups[i]);
        EXPECT_NE(GetSubMenu(menu, i), nullptr);
    }
    // The system menu by position: command (0 for a separator or a submenu) and text.
    HMENU system = GetSubMenu(menu, 4);
    const struct {
        UINT id;
        const char *text;
    } items[] = {
        {32776, "机器维护口令"},  {32777, "任务ID清零"},    {32797, "系统重复位"},      {0, ""},
        {0xFFFFFFFF, "参数操作"}, {0xFFFFFFFF, "最近打印"}, {0xFFFFFFFF, "打印校正图"}, {0, ""},
        {32794, "软件说明"}};
    // A position that opens a submenu expects 0xFFFFFFFF, which is what GetMenuItemID returns for
    // such an item; a separator expects 0 and empty text.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(GetMenuItemID(system, i), items[i].id) << "position " << i;
        EXPECT_EQ(MenuText(system, i), items[i].text) << "position " << i;
    }
    // Positions 4 and 6 are the two submenus marked 0xFFFFFFFF in the table above; the parameters
    // submenu holds load and back-up.
    HMENU parameters = GetSubMenu(system, 4);
    EXPECT_EQ(GetMenuItemID(parameters, 0), 32790u);
    EXPECT_EQ(MenuText(parameters, 0), "载入参数");
    EXPECT_EQ(GetMenuItemID(parameters, 1), 32791u);
    EXPECT_EQ(MenuText(parameters, 1), "参数备份");
    HMENU charts = GetSubMenu(system, 6);
    const char *chartTexts[] = {"平行度校准", "喷头状态", "步进调整", "喷头校色", "往返差调整"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(MenuText(charts, i), chartTexts[i]);
    // The third chart entry is itself a submenu, and its first command must be 32772.
    EXPECT_EQ(GetMenuItemID(GetSubMenu(charts, 2), 0), 32772u);
    HMENU bidir = GetSubMenu(charts, 4);
    const char *speeds[] = {"低速", "中速", "高速"};
    for (int i = 0; i < 3; ++i) {
        // The three speeds take the consecutive commands 32809, 32810 and 32811, in the order low,
        // medium, high.
        EXPECT_EQ(GetMenuItemID(bidir, i), 32809u + i);
        EXPECT_EQ(MenuText(bidir, i), speeds[i]);
    }
    DestroyMenu(menu);
}

} // namespace

// The print status panel's buttons take the place holder's height in both of its templates: the
// place is as tall as the buttons' pictures, whose captions run to a few pixels above their bottom
// edge.
TEST_F(LanguageModuleTest, PanelButtonPlaceIsAsTallAsTheButtonPictures) {
    DWORD size = 0;
    const BYTE *dib =
        plat::res::FindChainResource(MAKEINTRESOURCE(IDB_ADD_FILES), RT_BITMAP, &size);
    ASSERT_NE(dib, nullptr);
    ASSERT_GE(size, 12u);
    // Bytes 8 to 11 of the header are the bitmap's height (BITMAPINFOHEADER's biHeight), read
    // little-endian; the 12-byte check above keeps the read inside the resource.
    const int pictureHeight = dib[8] | dib[9] << 8 | dib[10] << 16 | dib[11] << 24;
    for (UINT id : {IDD_WORK_VIEW, IDD_WORK_VIEW_XY}) {
        SCOPED_TRACE(id);
        plat::ui::DialogTemplate dialog;
        ASSERT_TRUE(plat::ui::LoadChainDialogTemplate(id, dialog));
        const auto place = std::find_if(
            dialog.items.begin(), dialog.items.end(),
            [](const plat::ui::DialogItem &item) { return item.id == IDC_WV_BUTTONS; });
        ASSERT_NE(place, dialog.items.end());
        // The holder's rectangle is in dialog units, and MapDialogRect turns it into pixels so it
        // can be compared with the picture's pixel height.
        RECT r{place->x, place->y, place->x + place->cx, place->y + place->cy};
        MapDialogRect(nullptr, &r);
        EXPECT_GE(r.bottom - r.top, pictureHeight);
    }
}

// Pictures drawn over a key colour (magenta) that turns transparent: a shape's edge must be the
// shape's colour or the key itself, never a blend of the two, or the icon shows a magenta rim.
TEST_F(LanguageModuleTest, KeyedPicturesHaveNoEdgeBlendedWithTheKey) {
    for (UINT id : {207, 208, 209, 210, 219}) {
        DWORD size = 0;
        const BYTE *dib = plat::res::FindChainResource(MAKEINTRESOURCE(id), RT_BITMAP, &size);
        ASSERT_NE(dib, nullptr) << "bitmap " << id;
        auto field = [&](size_t at, size_t bytes) {
            UINT32 value = 0;
            for (size_t i = 0; i < bytes; ++i)
                value |= UINT32{dib[at + i]} << (8 * i);
            return value;
        };
        const UINT32 header = field(0, 4), width = field(4, 4), height = field(8, 4);
        // Offset 14 is the bit count; only 24-bit pictures are accepted, because the scan reads
        // three bytes per pixel.
        ASSERT_EQ(field(14, 2), 24u) << "bitmap " << id;
        // Each row is padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, padded to 16.
        const UINT32 stride = (width * 3 + 3) & ~3u;
        // The pixels must lie inside the resource, or the scan would read past its end.
        ASSERT_LE(header + stride * height, size) << "bitmap " << id;
        int fringe = 0;
        for (UINT32 y = 0; y < height; ++y)
            for (UINT32 x = 0; x < width; ++x) {
                const BYTE *p = dib + header + y * stride + x * 3; // blue, green, red
                const int b = p[0], g = p[1], r = p[2];
                const bool key = r == 255 && g == 0 && b == 255;
                // A fringe pixel leans toward magenta without being the key: red and blue both
                // exceed green by more than 60, as in (200, 100, 200). Exact magenta (255, 0, 255)
                // is the key and is not counted.
                if (!key && r - g > 60 && b - g > 60) ++fringe;
            }
        EXPECT_EQ(fringe, 0) << "bitmap " << id;
    }
}
