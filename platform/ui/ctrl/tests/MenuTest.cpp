#include "platform/ui/ctrl/detail/MenuData.h"
#include "platform/ui/ctrl/mfc/Menu.h"
#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using ctrltest::Parent;

namespace {

// A standard menu template: "&File" with Open (101), a separator, a grayed Close (102) and
// "&Recent" holding One (201); then "&Help" (301) at the top level.
std::vector<BYTE> Template() {
    std::vector<BYTE> out{0, 0, 0, 0};
    auto word = [&](WORD w) {
        out.push_back(static_cast<BYTE>(w));
        out.push_back(static_cast<BYTE>(w >> 8));
    };
    auto text = [&](const char *s) {
        for (; *s; ++s)
            word(static_cast<BYTE>(*s));
        word(0);
    };
    word(MF_POPUP);
    text("&File");
    word(0);
    word(101);
    text("&Open\tCtrl+O");
    word(0);
    word(0);
    text(""); // separator
    word(MF_GRAYED);
    word(102);
    text("&Close");
    word(MF_POPUP | MF_END);
    text("&Recent");
    word(MF_END);
    word(201);
    text("One");
    word(MF_END);
    word(301);
    text("&Help");
    return out;
}

TEST(Menu, TemplatesBuildItemsThatCanBeFoundAndChanged) {
    const std::vector<BYTE> bytes = Template();
    HMENU bar = LoadMenuIndirect(bytes.data());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuItemID(file, 0), 101u);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, UINT{MF_SEPARATOR});
    EXPECT_EQ(GetMenuItemID(file, 3), 0xFFFFFFFFu); // a pop-up
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) >> 8, 4u);
    char text[32];
    EXPECT_EQ(GetMenuString(bar, 201, text, sizeof text, MF_BYCOMMAND), 3); // found in a submenu
    EXPECT_STREQ(text, "One");
    EXPECT_EQ(CheckMenuItem(bar, 201, MF_BYCOMMAND | MF_CHECKED), DWORD{MF_UNCHECKED});
    EXPECT_EQ(GetMenuState(bar, 201, MF_BYCOMMAND) & MF_CHECKED, UINT{MF_CHECKED});
    EXPECT_EQ(EnableMenuItem(bar, 102, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(CheckMenuItem(bar, 999, MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION)); // with its submenus
    EXPECT_FALSE(IsMenu(file));
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(DestroyMenu(bar));
    // A damaged template gives no menu.
    std::vector<BYTE> cut(bytes.begin(), bytes.begin() + 20);
    EXPECT_EQ(plat::ctrl::detail::FromTemplate(cut.data(), cut.size()), nullptr);
}

TEST(Menu, PopupLoopChoosesWithTheKeys) {
    Parent parent;
    const std::vector<BYTE> bytes = Template();
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenuIndirect(bytes.data()));
    CMenu *file = bar.GetSubMenu(0);
    std::vector<UINT> seen;
    parent.answer = [&](UINT message, WPARAM wParam, LPARAM, LRESULT *) {
        if (message == WM_INITMENUPOPUP || message == WM_ENTERMENULOOP ||
            message == WM_EXITMENULOOP)
            seen.push_back(message);
        if (message == WM_MENUSELECT && HIWORD(wParam) != 0xFFFF) seen.push_back(LOWORD(wParam));
        return false;
    };
    struct Case {
        std::vector<WPARAM> keys;
        UINT chosen;
    } cases[] = {
        {{VK_DOWN, VK_RETURN}, 101},
        {{VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}, 0}, // the grayed item cannot be chosen
        {{VK_UP, VK_RIGHT, VK_RETURN}, 201},           // into the submenu
        {{VK_UP, VK_RIGHT, VK_LEFT, VK_ESCAPE}, 0},
    };
    for (const Case &c : cases) {
        for (WPARAM key : c.keys)
            PostMessage(parent.hwnd, WM_KEYDOWN, key, 0);
        EXPECT_EQ(static_cast<UINT>(
                      file->TrackPopupMenu(TPM_RETURNCMD, 10, 10, CWnd::FromHandle(parent.hwnd))),
                  c.chosen);
    }
    seen.clear();
    // Without TPM_RETURNCMD the choice is posted; a typed mnemonic chooses.
    PostMessage(parent.hwnd, WM_CHAR, 'o', 0);
    EXPECT_TRUE(::TrackPopupMenu(file->m_hMenu, 0, 10, 10, 0, parent.hwnd, nullptr));
    parent.answer = nullptr;
    EXPECT_EQ(seen, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, 101, WM_EXITMENULOOP}));
    parent.Clear();
    ctrltest::Pump();
    ASSERT_EQ(parent.commands.size(), 1u);
    EXPECT_EQ(parent.commands[0].id, 101);
    EXPECT_EQ(FindWindow("#32768", nullptr), nullptr); // the pop-ups are gone
}

TEST(Menu, AClickOnAnItemChoosesItAndOneOutsideCancels) {
    Parent parent;
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 11, "First");
    AppendMenu(menu, MF_STRING, 12, "Second");
    // The pop-up shows at (50, 60) on the screen; rows start 2 pixels in.
    PostMessage(parent.hwnd, WM_USER, 0, 0);
    int second = 0;
    parent.answer = [&](UINT message, WPARAM, LPARAM, LRESULT *) {
        if (message != WM_USER) return false;
        HWND popup = FindWindow("#32768", nullptr);
        RECT r;
        GetWindowRect(popup, &r);
        second = (r.bottom - r.top - 4) / 2 + 2 + 3; // inside the second row
        PostMessage(popup, WM_LBUTTONUP, 0, MAKELPARAM(10, second));
        return true;
    };
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 60, 0, parent.hwnd, nullptr), 12);
    parent.answer = nullptr;
    HWND other = parent.Make(WC_STATIC, "", 0, 1, RECT{300, 300, 320, 320});
    PostMessage(other, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 60, 0, parent.hwnd, nullptr), 0);
    DestroyMenu(menu);
}

} // namespace
