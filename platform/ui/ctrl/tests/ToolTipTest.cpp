#include "platform/ui/ctrl/mfc/ToolTipCtrl.h"
#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include <gtest/gtest.h>

using ctrltest::Parent;

namespace {

MSG Mouse(HWND hwnd, UINT message, int x, int y) {
    return MSG{hwnd, message, 0, MAKELPARAM(x, y), 0, POINT{x, y}};
}

TEST(ToolTip, RestingOnAToolShowsItsTextUntilAClick) {
    Parent parent;
    HWND button = parent.Make(WC_BUTTON, "Open", BS_PUSHBUTTON, 1020, RECT{10, 10, 40, 40});
    HWND tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0,
                              parent.hwnd, nullptr, nullptr, nullptr);
    TOOLINFO info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND;
    info.hwnd = parent.hwnd;
    info.uId = reinterpret_cast<UINT_PTR>(button);
    info.lpszText = const_cast<LPSTR>("Open a file");
    EXPECT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
    // A second tool, a rectangle of the parent whose text is asked for.
    TOOLINFO area{};
    area.cbSize = sizeof area;
    area.hwnd = parent.hwnd;
    area.uId = 7;
    area.rect = RECT{100, 100, 150, 150};
    area.lpszText = LPSTR_TEXTCALLBACK;
    SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 2);

    MSG move = Mouse(button, WM_MOUSEMOVE, 5, 5);
    SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
    EXPECT_FALSE(IsWindowVisible(tip)); // not before the initial delay
    SendMessage(tip, WM_TIMER, 1, 0);
    EXPECT_TRUE(IsWindowVisible(tip));
    std::vector<UINT> codes;
    parent.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT *) {
        if (message != WM_NOTIFY) return false;
        auto *display = reinterpret_cast<NMTTDISPINFO *>(lParam);
        codes.push_back(display->hdr.code);
        if (display->hdr.code == TTN_GETDISPINFO)
            snprintf(display->szText, sizeof display->szText, "area %d",
                     static_cast<int>(display->hdr.idFrom));
        return true;
    };
    MSG click = Mouse(button, WM_LBUTTONDOWN, 5, 5);
    SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&click));
    EXPECT_FALSE(IsWindowVisible(tip));
    MSG over = Mouse(parent.hwnd, WM_MOUSEMOVE, 120, 120);
    SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&over));
    SendMessage(tip, WM_TIMER, 1, 0);
    EXPECT_TRUE(IsWindowVisible(tip));
    MSG away = Mouse(parent.hwnd, WM_MOUSEMOVE, 300, 300);
    SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&away));
    EXPECT_FALSE(IsWindowVisible(tip));
    parent.answer = nullptr;
    EXPECT_EQ(codes, (std::vector<UINT>{TTN_POP, TTN_GETDISPINFO, TTN_SHOW, TTN_POP}));
    DestroyWindow(tip);
}

TEST(ToolTip, WrapperNamesWindowToolsByHandle) {
    Parent parent;
    CWnd *owner = CWnd::FromHandle(parent.hwnd);
    HWND button = parent.Make(WC_BUTTON, "Save", BS_PUSHBUTTON, 1021, RECT{10, 10, 40, 40});
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(owner));
    ASSERT_TRUE(tip.AddTool(CWnd::FromHandle(button), "Save"));
    tip.UpdateTipText("Save the record", CWnd::FromHandle(button));
    CString text;
    tip.GetText(text, CWnd::FromHandle(button));
    EXPECT_STREQ(text, "Save the record");
    tip.DelTool(CWnd::FromHandle(button));
    EXPECT_EQ(tip.GetToolCount(), 0);
}

} // namespace
