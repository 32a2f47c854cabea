// The skinned message box: the buttons and icon of each type of box, its answers to the keys and
// buttons, and the size it takes for its text.
#include "app/core/MsgBoxDlg.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/res/CoreRes.h"
#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/display/Composition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <functional>

#include <string>
#include <vector>

namespace {

using coretest::WithDialog;

std::string TextOf(HWND window) {
    char text[256] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

// The buttons of a box, left to right: code and caption.
std::vector<std::pair<int, std::string>> Buttons(HWND box) {
    std::vector<std::pair<int, std::string>> found;
    std::vector<std::pair<LONG, std::pair<int, std::string>>> placed;
    for (int code = IDOK; code <= IDNO; ++code)
        if (HWND b = GetDlgItem(box, code)) {
            RECT r;
            GetWindowRect(b, &r);
            placed.push_back({r.left, {code, TextOf(b)}});
        }
    std::sort(placed.begin(), placed.end());
    for (auto &p : placed)
        found.push_back(p.second);
    return found;
}

TEST(MsgBox, TypeAndIconFlagsChooseTheButtonsAndTheIcon) {
    const std::string yes = "是", no = "否", ok = "确定", cancel = "取消", abort = "中止",
                      retry = "重试", ignore = "忽略";
    struct Case {
        UINT flags;
        std::vector<std::pair<int, std::string>> buttons;
        UINT icon;
    } cases[] = {
        {MB_OK, {{IDOK, ok}}, IDB_MSGBOX_INFORMATION},
        {MB_OKCANCEL | MB_ICONQUESTION, {{IDOK, ok}, {IDCANCEL, cancel}}, IDB_MSGBOX_QUESTION},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND,
         {{IDABORT, abort}, {IDRETRY, retry}, {IDIGNORE, ignore}},
         IDB_MSGBOX_HAND},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION,
         {{IDYES, yes}, {IDNO, no}, {IDCANCEL, cancel}},
         IDB_MSGBOX_EXCLAMATION},
        {MB_YESNO | MB_ICONASTERISK, {{IDYES, yes}, {IDNO, no}}, IDB_MSGBOX_INFORMATION},
        {MB_RETRYCANCEL, {{IDRETRY, retry}, {IDCANCEL, cancel}}, IDB_MSGBOX_INFORMATION},
        // Types the system does not define fall back by their bits: 0x2, then 0x1, then 0x4.
        {6, {{IDABORT, abort}, {IDRETRY, retry}, {IDIGNORE, ignore}}, IDB_MSGBOX_INFORMATION},
        {9, {{IDOK, ok}, {IDCANCEL, cancel}}, IDB_MSGBOX_INFORMATION},
        {12, {{IDYES, yes}, {IDNO, no}}, IDB_MSGBOX_INFORMATION},
        {8, {{IDOK, ok}}, IDB_MSGBOX_INFORMATION},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        CMsgBoxDlg box;
        std::vector<std::pair<int, std::string>> shown;
        std::string title;
        int answer = 0;
        WithDialog({[&](HWND d) {
                       shown = Buttons(d);
                       PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                   }},
                   [&] { answer = box.RunMessageBox("文本", "标题", c.flags); });
        EXPECT_EQ(shown, c.buttons);
        EXPECT_EQ(box.GetIconBitmapId(), c.icon);
        EXPECT_EQ(box.GetNeededWidth(), 125 * c.buttons.size() + 50);
        EXPECT_EQ(answer, IDCANCEL);
    }
}

TEST(MsgBox, EnterGivesTheFirstButtonEscCancelsAButtonGivesItsCode) {
    struct Case {
        const char *what;
        UINT flags;
        std::function<void(HWND)> act;
        int answer;
    } cases[] = {
        {"Enter, yes/no", MB_YESNO, [](HWND) { plat::ui::test::PressKey(VK_RETURN); }, IDYES},
        {"Esc, yes/no", MB_YESNO, [](HWND) { plat::ui::test::PressKey(VK_ESCAPE); }, IDCANCEL},
        {"Enter, abort/retry/ignore", MB_ABORTRETRYIGNORE,
         [](HWND) { plat::ui::test::PressKey(VK_RETURN); }, IDABORT},
        {"Enter, retry/cancel", MB_RETRYCANCEL, [](HWND) { plat::ui::test::PressKey(VK_RETURN); },
         IDRETRY},
        {"No", MB_YESNOCANCEL, [](HWND d) { plat::ui::test::Click(d, IDNO); }, IDNO},
        {"Ignore", MB_ABORTRETRYIGNORE, [](HWND d) { plat::ui::test::Click(d, IDIGNORE); },
         IDIGNORE},
        {"Cancel", MB_OKCANCEL, [](HWND d) { plat::ui::test::Click(d, IDCANCEL); }, IDCANCEL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CMsgBoxDlg box;
        int answer = 0;
        WithDialog({c.act}, [&] { answer = box.RunMessageBox("继续吗？", "ZIRA", c.flags); });
        EXPECT_EQ(answer, c.answer);
    }
}

// The box's work area and its buttons, once it has sized itself to its text.
struct Layout {
    CRect work;
    std::vector<CRect> buttons;
};

Layout LayoutOf(HWND d) {
    auto *box = static_cast<CMsgBoxDlg *>(CWnd::FromHandlePermanent(d));
    Layout out;
    box->GetWorkArea2(&out.work);
    for (int code = IDOK; code <= IDNO; ++code)
        if (CWnd *b = box->GetDlgItem(code)) {
            CRect r;
            b->GetWindowRect(&r);
            box->ScreenToClient(&r);
            out.buttons.push_back(r);
        }
    std::sort(out.buttons.begin(), out.buttons.end(),
              [](const CRect &a, const CRect &b) { return a.left < b.left; });
    return out;
}

CSize Measure(HWND d, const char *text) {
    CWnd *box = CWnd::FromHandlePermanent(d);
    CClientDC dc(box);
    CFont *old = dc.SelectObject(box->GetFont());
    CRect r(0, 0, 0, 0);
    dc.DrawText(text, -1, &r, DT_CALCRECT | DT_NOPREFIX);
    dc.SelectObject(old);
    return CSize(r.Width(), r.Height());
}

TEST(MsgBox, SizesItselfToItsTextAndCentresItsButtons) {
    const std::string longLine(90, 'W');
    struct Case {
        const char *what;
        std::string text;
        UINT flags;
    } cases[] = {
        {"one short line keeps the width the buttons need", "继续吗？", MB_YESNO},
        {"a long line widens the box", longLine, MB_OK},
        {"several lines make it taller", "第一行\n第二行\n第三行\n第四行\n第五行", MB_YESNOCANCEL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CMsgBoxDlg box;
        Layout layout;
        CSize text;
        WithDialog({[&](HWND d) {
                       plat::ui::test::PumpUntilIdle();
                       layout = LayoutOf(d);
                       text = Measure(d, c.text.c_str());
                       PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                   }},
                   [&] { box.RunMessageBox(c.text.c_str(), "ZIRA", c.flags); });
        const int needed = static_cast<int>(box.GetNeededWidth());
        // The text, 50 pixels in past the icon, ends 10 pixels before the right edge.
        const int width = std::max(text.cx + 60, needed);
        EXPECT_EQ(layout.work.Width(), width);
        EXPECT_LE(layout.work.left + 50 + text.cx, layout.work.right - 10);
        // The button row keeps clear of the text's last line (the text starts 10 pixels down).
        EXPECT_LE(layout.work.top + 10 + text.cy + 8, layout.work.bottom - 30);
        EXPECT_EQ(layout.work.Height(), std::max(static_cast<int>(text.cy) + 18, 40) + 30);
        ASSERT_EQ(layout.buttons.size(), (needed - 50) / 125u);
        for (size_t i = 0; i < layout.buttons.size(); ++i) {
            EXPECT_EQ(layout.buttons[i].left,
                      layout.work.left + 30 + (width - needed) / 2 + 125 * static_cast<int>(i));
            EXPECT_EQ(layout.buttons[i].top, layout.work.bottom - 30);
            EXPECT_EQ(layout.buttons[i].Size(), CSize(100, 25));
        }
    }
}

TEST(MsgBox, PaintsItsWholeFaceAtTheSizeItTookForItsText) {
    // The box takes its size while it paints: a box that grew (three buttons) or shrank (fewer)
    // shows its face colour in every column of its work area, not what was there before; its
    // icon is drawn on that same colour.
    plat::ui::InstallComposition();
    constexpr uint32_t kFace = 0xE8EBEC; // the box's background, as the picture holds it
    for (UINT flags :
         {MB_OK, MB_OKCANCEL, MB_YESNO, MB_RETRYCANCEL, MB_YESNOCANCEL, MB_ABORTRETRYIGNORE}) {
        SCOPED_TRACE(testing::Message() << "flags " << flags);
        CMsgBoxDlg box;
        CRect work, window;
        POINT client{};
        plat::ui::PictureCopy picture;
        WithDialog({[&](HWND d) {
                       plat::ui::test::PumpUntilIdle();
                       static_cast<CMsgBoxDlg *>(CWnd::FromHandlePermanent(d))->GetWorkArea2(&work);
                       GetWindowRect(d, &window);
                       ClientToScreen(d, &client);
                       plat::ui::CopyPicture(d, 0, &picture);
                       PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                   }},
                   [&] { box.RunMessageBox("继续吗？", "ZIRA", flags); });
        ASSERT_EQ(picture.width, window.Width());
        ASSERT_EQ(picture.height, window.Height());
        work.OffsetRect(client.x - window.left, client.y - window.top);
        std::vector<int> faceless;
        for (int x = work.left; x < work.right; ++x) {
            bool face = false;
            for (int y = work.top; y < work.bottom && !face; ++y)
                face = picture.pixels[static_cast<size_t>(y) * picture.width + x] == kFace;
            if (!face) faceless.push_back(x);
        }
        EXPECT_TRUE(faceless.empty()) << faceless.size() << " columns without the face, from x "
                                      << faceless.front() << " to " << faceless.back();
        // The icon (32 pixels square, 5 and 4 in from the work area's corner) lies on the face.
        for (const POINT corner : {POINT{0, 0}, POINT{31, 0}, POINT{0, 31}, POINT{31, 31}}) {
            const size_t at = static_cast<size_t>(work.top + 4 + corner.y) * picture.width +
                              static_cast<size_t>(work.left + 5 + corner.x);
            EXPECT_EQ(picture.pixels[at], kFace) << "icon corner " << corner.x << "," << corner.y;
        }
    }
}

// A box that remembers its frame at its first paint.
class FirstPaintBox : public CMsgBoxDlg {
public:
    using CMsgBoxDlg::CMsgBoxDlg;
    CRect firstPaint;
    void OnPaint() {
        if (firstPaint.IsRectNull()) GetWindowRect(&firstPaint);
        CMsgBoxDlg::OnPaint();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FirstPaintBox, CMsgBoxDlg)
ON_WM_PAINT()
END_MESSAGE_MAP()

// Runs open() (which shows a box owned by owner) while step acts on the box once it is up; the
// step should end it.
std::function<void(HWND)> g_boxStep;
HWND g_boxOwner = nullptr;

int g_boxTicks = 0;

void CALLBACK StepOnOwnedBox(HWND, UINT, UINT_PTR, DWORD) {
    // A box that opened elsewhere is ended, for the test to tell rather than to hang.
    if (g_boxStep && ++g_boxTicks > 2000) {
        if (HWND active = GetActiveWindow(); active && active != g_boxOwner)
            PostMessage(active, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    for (HWND w = FindWindow("#32770", nullptr); w && g_boxStep; w = GetWindow(w, GW_HWNDNEXT))
        if (IsWindowVisible(w) && GetWindow(w, GW_OWNER) == g_boxOwner) {
            auto step = std::move(g_boxStep);
            g_boxStep = nullptr;
            step(w);
            return;
        }
}

void WithBoxOver(HWND owner, std::function<void(HWND)> step, const std::function<void()> &open) {
    g_boxOwner = owner;
    g_boxTicks = 0;
    g_boxStep = std::move(step);
    const UINT_PTR timer = SetTimer(nullptr, 0, 1, StepOnOwnedBox);
    open();
    KillTimer(nullptr, timer);
    EXPECT_FALSE(g_boxStep) << "no box over the owner";
    g_boxStep = nullptr;
}

bool CentredOver(const CRect &box, const CRect &owner) {
    return std::abs(box.CenterPoint().x - owner.CenterPoint().x) <= 1 &&
           std::abs(box.CenterPoint().y - owner.CenterPoint().y) <= 1;
}

// Every button set: the box has its final size when it first paints (a box that grew while it
// painted left its right part unpainted on the screen), and it opens centred over its owner.
// ShowMsgBox's boxes are owned by the window that asked, the active one.
TEST(MsgBox, OpensAtItsFinalSizeCentredOverTheWindowThatAsked) {
    CDialog owner;
    coretest::MakeHost(owner, 900, 600);
    owner.SetWindowPos(nullptr, 200, 100, 900, 600, SWP_NOZORDER);
    CRect ownerRect;
    owner.GetWindowRect(&ownerRect);
    for (UINT flags :
         {MB_OK, MB_OKCANCEL, MB_YESNO, MB_RETRYCANCEL, MB_YESNOCANCEL, MB_ABORTRETRYIGNORE}) {
        SCOPED_TRACE(testing::Message() << "flags " << flags);
        FirstPaintBox box(&owner);
        CRect final;
        WithBoxOver(
            owner.GetSafeHwnd(),
            [&](HWND d) {
                plat::ui::test::PumpUntilIdle();
                GetWindowRect(d, &final);
                PostMessage(d, WM_COMMAND, IDCANCEL, 0);
            },
            [&] { box.RunMessageBox("读取图像文件失败。\n文件可能已损坏。", "ZIRA", flags); });
        EXPECT_EQ(box.firstPaint, final);
        EXPECT_TRUE(CentredOver(final, ownerRect));
    }
    ::SetActiveWindow(owner.GetSafeHwnd());
    CRect shown;
    WithBoxOver(
        owner.GetSafeHwnd(),
        [&](HWND d) {
            GetWindowRect(d, &shown);
            PostMessage(d, WM_COMMAND, IDCANCEL, 0);
        },
        [&] { ShowMsgBoxText("ZIRA", "继续吗？", MB_YESNOCANCEL); });
    EXPECT_TRUE(CentredOver(shown, ownerRect));
    owner.DestroyWindow();
}

TEST(MsgBox, ShowMsgBoxShowsANumberedTextUnderTheMessageTitle) {
    std::string text, title;
    int answer = 0;
    WithDialog({[&](HWND d) {
                   auto *box = static_cast<CMsgBoxDlg *>(CWnd::FromHandlePermanent(d));
                   ASSERT_NE(box, nullptr);
                   text = box->GetText().str();
                   title = box->GetTitle().str();
                   plat::ui::test::Click(d, IDNO);
               }},
               [&] { answer = ShowMsgBox(IDS_MSGBOX_RETRY, MB_YESNO | MB_ICONQUESTION); });
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(text, "重试");
    EXPECT_EQ(title, "ZIRA");
    zira::SetMsgBoxTitle("Site printer");
    WithDialog({[&](HWND d) {
                   title =
                       static_cast<CMsgBoxDlg *>(CWnd::FromHandlePermanent(d))->GetTitle().str();
                   plat::ui::test::PressKey(VK_ESCAPE);
               }},
               [&] { answer = ShowMsgBoxText("标题", "文本", MB_OK); });
    EXPECT_EQ(title, "标题");
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(zira::MsgBoxTitle().str(), "Site printer");
    zira::SetMsgBoxTitle("ZIRA");
}

} // namespace
