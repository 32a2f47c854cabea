// Pictures of every dialog and widget of the application core for a person to look at, written
// as PNG files into the folder named by ZIRA_PNG (see CoreTestSupport.h).
#include "app/core/DigtalEditDlg.h"
#include "app/core/DigtalLED.h"
#include "app/core/DlgImgQuery.h"
#include "app/core/MsgBoxDlg.h"
#include "app/core/MsgCtrl.h"
#include "app/core/RipInfoWnd.h"
#include "app/core/RunInfoCtrl.h"
#include "app/core/SplitterWndEx.h"
#include "app/core/StaButton.h"
#include "app/core/StaticBox.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/res/CoreRes.h"
#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/display/Composition.h"
#include "testsupport/gdi/MemoryCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using coretest::MakeHost;
using coretest::Picture;
using coretest::WithDialog;
using plat::ui::test::PumpUntilIdle;

// A host dialog that paints its whole client area in fill when erased, so the widgets are pictured
// on one known colour instead of the default dialog face.
class FilledHost : public CDialog {
public:
    COLORREF fill = RGB(236, 235, 232);
    BOOL OnEraseBkgnd(CDC *dc) {
        CRect client;
        GetClientRect(&client);
        dc->FillSolidRect(&client, fill);
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FilledHost, CDialog)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

// The windows draw into their pictures (not into a test canvas) for the PNG files.
class CorePictures : public ::testing::Test {
protected:
    // The composition is installed before any window of the test is made, so every window draws
    // into a picture that Picture can copy.
    void SetUp() override { plat::ui::InstallComposition(); }
};

// Each box runs modally inside WithDialog. The step waits for idle so the box has sized itself and
// painted, writes its picture under "zira-" and its name, then presses Escape to end the box and
// return from RunMessageBox.
TEST_F(CorePictures, MessageBoxesPictured) {
    const struct {
        const char *name;
        UINT flags;
        const char *text;
    } boxes[] = {
        {"msgbox-abort-retry-ignore", MB_ABORTRETRYIGNORE | MB_ICONHAND,
         "读取图像文件失败。\n文件可能已损坏。"},
        {"msgbox-ok", MB_OK, "打印任务已加入队列。"},
        {"msgbox-ok-cancel", MB_OKCANCEL | MB_ICONQUESTION, "载入新的参数文件吗？"},
        {"msgbox-yes-no", MB_YESNO | MB_ICONQUESTION, "退出 ZIRA 吗？"},
        {"msgbox-retry-cancel", MB_RETRYCANCEL | MB_ICONEXCLAMATION,
         "打印机没有连接。请检查 USB 电缆后重试。"},
        {"msgbox-yes-no-cancel", MB_YESNOCANCEL | MB_ICONEXCLAMATION,
         "打印已停止。结束该任务吗？\n选“否”保留该任务，以后可以续打。"},
    };
    // A fresh CMsgBoxDlg for each case, so no size or icon carries over from the previous box.
    for (const auto &b : boxes) {
        CMsgBoxDlg box;
        WithDialog({[&](HWND d) {
                       PumpUntilIdle();
                       Picture(d, std::string("zira-") + b.name);
                       plat::ui::test::PressKey(VK_ESCAPE);
                   }},
                   [&] { box.RunMessageBox(b.text, "ZIRA", b.flags); });
    }
}

// One 640 by 300 host holds every status widget, so a single picture shows them side by side.
TEST_F(CorePictures, StatusWidgetsPictured) {
    FilledHost host;
    MakeHost(host, 640, 300);

    // The message strip at each level, quiet and lit.
    std::unique_ptr<CMsgCtrl> strips[4];
    const char *texts[4] = {"介质已装好", "打印任务开始", "墨水将尽", "小车急停"};
    // The strips are stacked 30 pixels apart, 24 tall each, and strip i carries level i and code
    // 100 + i. Its blink timer is killed right after the message, so the look only changes on the
    // WM_TIMER sent below and the pictures come out the same on every run.
    for (int level = 0; level < 4; ++level) {
        strips[level] = std::make_unique<CMsgCtrl>();
        ASSERT_TRUE(strips[level]->Create("", WS_CHILD | WS_VISIBLE,
                                          CRect(10, 10 + 30 * level, 510, 34 + 30 * level), &host,
                                          13002));
        strips[level]->AddMessage(level, 100 + level, texts[level]);
        strips[level]->KillTimer(CMsgCtrl::kBlinkTimer);
    }
    // The digit displays, the run-information line, the hold buttons and the lamps.
    CDigtalLED led;
    ASSERT_TRUE(led.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 140, 90, 157), &host));
    led.SetDigits("12.345");
    // The two position displays are placed right to left: i = 0 spans 540 to 620, i = 1 spans 450
    // to 530.
    CXCPosCtl positions[2];
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(positions[i].Create("", WS_CHILD | WS_VISIBLE,
                                        CRect(540 - 90 * i, 140, 620 - 90 * i, 157), &host));
    positions[0].SetDigits("00012345");
    positions[1].SetDigits("--0.50");
    CRunInfoCtrl info;
    ASSERT_TRUE(info.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 175, 630, 199), &host));
    const RECT area{0, 0, 620, 24};
    info.SetArea(&area);
    info.SetInfo(0, "当前任务:  打印(45%)", 0x1000 | 1);
    info.SetInfo(1, "输入2报警", 2);
    CStaButton up, down;
    ASSERT_TRUE(up.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 210, 70, 260), &host, 1126));
    up.SetTextAndId("上升", 1126);
    ASSERT_TRUE(down.Create("", WS_CHILD | WS_VISIBLE, CRect(80, 210, 140, 260), &host, 1127));
    down.SetTextAndId("下降", 1127);
    CStaticBox lamps[3];
    const char *lampTexts[3] = {"就绪", "故障", "等待"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(lamps[i].Create(lampTexts[i], WS_CHILD | WS_VISIBLE,
                                    CRect(160 + 110 * i, 215, 260 + 110 * i, 240), &host));
        lamps[i].SetState(i, 0, 0);
    }
    PumpUntilIdle();
    // The button is held down only for the first picture and released before the blink pictures,
    // so those show it up.
    coretest::Mouse(down.m_hWnd, WM_LBUTTONDOWN, POINT{10, 10}); // shown pressed
    Picture(host.m_hWnd, "zira-status-widgets");
    coretest::Mouse(down.m_hWnd, WM_LBUTTONUP, POINT{10, 10});
    // Two blink ticks: the strips' lit look and their quiet one, in either order.
    for (int tick = 1; tick <= 2; ++tick) {
        // The tick is sent straight to each strip rather than waited for, and the level 0 strip,
        // which does not blink, keeps its look.
        for (auto &s : strips)
            s->SendMessage(WM_TIMER, CMsgCtrl::kBlinkTimer);
        Picture(host.m_hWnd, "zira-status-widgets-blink" + std::to_string(tick));
    }
    host.DestroyWindow();
    PumpUntilIdle();
}

// A static 2 by 2 splitter fills the 300 by 200 host, with the first column 150 wide and the first
// row 100 tall (minimum 10 each); RecalcLayout applies those sizes before the picture.
TEST_F(CorePictures, SplitterPictured) {
    FilledHost host;
    MakeHost(host, 300, 200);
    CSplitterWndEx splitter;
    ASSERT_TRUE(splitter.CreateStatic(&host, 2, 2));
    splitter.MoveWindow(0, 0, 300, 200);
    splitter.SetColumnInfo(0, 150, 10);
    splitter.SetRowInfo(0, 100, 10);
    splitter.RecalcLayout();
    PumpUntilIdle();
    Picture(host.m_hWnd, "zira-splitter");
    host.DestroyWindow();
    PumpUntilIdle();
}

TEST_F(CorePictures, InformationWindowPictured) {
    CRipInfoWnd window;
    ASSERT_TRUE(window.Create(nullptr));
    window.SetWindowPos(nullptr, 0, 0, 320, 160, SWP_NOZORDER | SWP_NOACTIVATE);
    window.ShowInfo("文件: poster.prn\n尺寸: 1200 x 800 mm\n分辨率: 720 x 1200 dpi\n通道: 6", 0);
    // The fade timer is killed after the first ShowInfo so the window cannot change between the
    // text being set and the pictures being taken.
    window.KillTimer(CRipInfoWnd::kFadeTimer);
    PumpUntilIdle();
    Picture(window.m_hWnd, "zira-ripinfo-body");
    window.ShowInfo("正在生成预视...", 1);
    PumpUntilIdle();
    Picture(window.m_hWnd, "zira-ripinfo-headline");
    window.DestroyWindow();
    PumpUntilIdle();
}

TEST_F(CorePictures, NumberAndQueryDialogsPictured) {
    CDigtalEditDlg edit;
    // m_value is set before DoModal so the dialog opens showing 12.5.
    edit.m_value = 12.5f;
    WithDialog({[&](HWND d) {
                   PumpUntilIdle();
                   Picture(d, "zira-digital-edit");
                   plat::ui::test::PressKey(VK_ESCAPE);
               }},
               [&] { edit.DoModal(); });
    // The query dialog is modeless: it is created, given its text and shown, then pictured without
    // a modal loop.
    CDlgImgQuery query;
    ASSERT_TRUE(query.Create(nullptr));
    query.SetDlgItemText(IDC_IMGQUERY_TEXT, "poster");
    query.ShowWindow(SW_SHOW);
    PumpUntilIdle();
    Picture(query.m_hWnd, "zira-image-query");
    query.DestroyWindow();
    PumpUntilIdle();
}

// Bitmaps are laid out left to right on a white 1000 by 760 sheet. Each cell is at least 30 wide
// with its id printed in the 14 pixels above the bitmap. A cell that would pass x = 996 starts a
// new row 6 pixels below the tallest cell of the old one; a 40-wide bitmap at x = 960 needs 1000,
// so it wraps to x = 4.
TEST_F(CorePictures, LanguageModulePicturesPictured) {
    // Every bitmap of the language module on one sheet, each under its id.
    std::vector<UINT> ids = {1,   130, 133, 134, 137, 140, 141, 143, 145, 146, 152, 155, 156,
                             157, 158, 165, 167, 168, 169, 196, 197, 198, 200, 205, 206, 207,
                             208, 209, 210, 214, 215, 216, 217, 219, 221, 224, 225, 226, 228,
                             229, 230, 231, 232, 233, 259, 260, 263, 264, 292, 305, 306, 340};
    for (UINT id = 234; id <= 255; ++id)
        ids.push_back(id);
    // Sorting puts the added range 234 to 255 between 233 and 259, so the sheet runs in ascending
    // id.
    std::sort(ids.begin(), ids.end());
    plat::test::MemoryCanvas sheet(1000, 760);
    sheet.Fill(RGB(255, 255, 255));
    int x = 4, y = 4, rowHeight = 0;
    for (UINT id : ids) {
        CBitmap picture;
        // The assertion stops at the first id that does not load and reports it.
        ASSERT_TRUE(picture.LoadBitmap(id)) << id;
        BITMAP info{};
        picture.GetBitmap(&info);
        const int w = std::max<int>(info.bmWidth, 30), h = info.bmHeight + 14;
        if (x + w > 996) {
            x = 4;
            y += rowHeight + 6;
            rowHeight = 0;
        }
        const std::string label = std::to_string(id);
        TextOut(sheet.dc(), x, y, label.c_str(), static_cast<int>(label.size()));
        // The bitmap is copied from a memory DC, and the old object is restored before DeleteDC so
        // the bitmap is no longer selected into any DC when CBitmap deletes it.
        HDC source = CreateCompatibleDC(sheet.dc());
        HGDIOBJ old = SelectObject(source, picture);
        BitBlt(sheet.dc(), x, y + 14, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
        x += w + 8;
        rowHeight = std::max(rowHeight, h);
    }
    Picture(sheet.bitmap(), "zira-language-module-pictures");
}

} // namespace
