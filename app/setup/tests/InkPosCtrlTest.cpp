// The ink boxes on the stepped clock: colours and disabled boxes, states, the blink, the report of
// an alarm that lasts more than 200 s at every tick after, its reset, and the tick count's wrap.
#include "app/core/tests/CoreTestSupport.h"
#include "app/setup/InkPosCtrl.h"
#include "platform/Clock.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/TestKit.h"
#include "testsupport/gdi/TextContrastIn.h"
#include "testsupport/ui/WindowCanvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using plat::test::WindowCanvas;
using plat::ui::test::PumpUntilIdle;

// The main window's side: what the row reports.
class Reports : public CDialog {
public:
    LRESULT OnStatusFlags(WPARAM code, LPARAM mask) {
        told.push_back({code, static_cast<UINT32>(mask)});
        return 0;
    }
    std::vector<std::pair<WPARAM, UINT32>> told;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Reports, CDialog)
ON_MESSAGE(WM_STATUS_FLAGS, OnStatusFlags)
END_MESSAGE_MAP()

constexpr COLORREF kColours[16] = {
    RGB(0, 255, 255),   RGB(255, 0, 255), RGB(255, 255, 0), RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(10, 20, 30),  RGB(40, 50, 60),  RGB(70, 80, 90),
    RGB(1, 1, 1),       RGB(2, 2, 2),     RGB(3, 3, 3),     RGB(4, 4, 4),
    RGB(5, 5, 5),       RGB(6, 6, 6),     RGB(7, 7, 7),     RGB(8, 8, 8),
};

class InkPosCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        coretest::MakeHost(host, 400, 60);
        CRect r(0, 0, 0, 0);
        ink.SetChannelCount(8);
        ink.CalcCtrlRect(&r);
        ASSERT_TRUE(ink.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, r, &host, 118));
        ink.SetReportWindow(&host);
        // Box 2 has no channel; box 3 shows channel 7.
        const int map[16] = {0, 1, -1, 7, 4, 5, 6, 3, 8, 9, 10, 11, 12, 13, 14, 15};
        ink.SetChannelColors(map, kColours);
        PumpUntilIdle();
    }
    void TearDown() override {
        ink.DestroyWindow();
        host.DestroyWindow();
        PumpUntilIdle();
    }
    // One blink: the clock moves 800 ms and the timer's message is handled.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            Sleep(zira::kInkBlinkMs);
            PumpUntilIdle();
        }
    }
    plat::SteppedClock clock;
    Reports host;
    CInkPosCtrl ink;
};

TEST_F(InkPosCtrlTest, SizeCountColoursAndStates) {
    CRect r(5, 7, 0, 0);
    ink.CalcCtrlRect(&r);
    EXPECT_EQ(CRect(5, 7, 5 + 21 * 8, 37), r);
    ink.SetChannelCount(17);
    EXPECT_EQ(8u, ink.GetChannelCount());

    EXPECT_EQ(kColours[7], ink.GetBox(3).colour);
    EXPECT_EQ(7, ink.GetBox(3).channel);
    EXPECT_EQ(RGB(0xC0, 0xC0, 0xC0), ink.GetBox(2).colour);
    EXPECT_EQ(0xFFFFu & ~4u, ink.GetEnabledMask());

    // Only shown, enabled boxes in the mask change; a set bit is an alarm.
    ink.SetInkState(0xFFFF, 0x0F);
    EXPECT_EQ(0u, ink.GetBox(0).state);
    EXPECT_EQ(1u, ink.GetBox(2).state); // disabled
    EXPECT_EQ(0u, ink.GetBox(3).state);
    EXPECT_EQ(1u, ink.GetBox(4).state); // not in the mask
    ink.SetInkState(0x0, 0x1);
    EXPECT_EQ(1u, ink.GetBox(0).state);
    ink.SetInkState(0x100, 0x100); // box 8 is not shown
    EXPECT_EQ(1u, ink.GetBox(8).state);

    // Without a map every box is disabled and grey.
    CInkPosCtrl bare;
    bare.SetChannelColors(nullptr, nullptr);
    EXPECT_EQ(0u, bare.GetEnabledMask());
}

TEST_F(InkPosCtrlTest, AnAlarmBoxBlinksRedAndWhiteInThePaint) {
    WindowCanvas canvas(400, 60);
    ink.SetInkState(0x2, 0x2);
    // Box 1 at x 21..40: upper part red or white by phase, lower part its colour; box 0 filled.
    std::vector<COLORREF> upper;
    for (int i = 0; i < 2; ++i) {
        Tick();
        WindowCanvas::Repaint(ink.m_hWnd);
        upper.push_back(canvas.Pixel(23, 3));
        EXPECT_EQ(kColours[1], canvas.Pixel(23, 27));
        EXPECT_EQ(kColours[0], canvas.Pixel(2, 3));
    }
    EXPECT_NE(upper[0], upper[1]);
    for (COLORREF c : upper)
        EXPECT_TRUE(c == RGB(255, 0, 0) || c == RGB(255, 255, 255)) << std::hex << c;
    coretest::Picture(host.m_hWnd, "setup_ink_boxes");
}

TEST_F(InkPosCtrlTest, AnAlarmOverTwoHundredSecondsIsReportedAtEveryTickUntilReset) {
    ink.SetInkState(0x8, 0x8); // box 3, channel 7
    // 250 ticks are 200 s: not yet more than 200 s after the change seen at the first tick.
    Tick(251);
    EXPECT_TRUE(host.told.empty());
    Tick(3);
    ASSERT_EQ(3u, host.told.size());
    for (const auto &t : host.told)
        EXPECT_EQ((std::pair<WPARAM, UINT32>{16, 1u << 7}), t);
    // The main window resets the blink when it handles the report: quiet for 200 s again.
    ink.ResetBlink();
    host.told.clear();
    Tick(10);
    EXPECT_TRUE(host.told.empty());
    // Normal again: no report.
    ink.SetInkState(0x0, 0x8);
    Tick(300);
    EXPECT_TRUE(host.told.empty());
    EXPECT_EQ(0u, ink.GetLastAlarmMask());
}

TEST_F(InkPosCtrlTest, TheTimingHoldsAcrossTheWrapOfTheTickCount) {
    // Move the clock to 100 s before the tick count wraps, then enter the alarm.
    Sleep(0xFFFFFFFFu - GetTickCount() - 100000u);
    ink.ResetBlink();
    ink.SetInkState(0x1, 0x1);
    Tick(251);
    EXPECT_TRUE(host.told.empty());
    EXPECT_LT(GetTickCount(), 0x80000000u); // wrapped
    Tick(2);
    EXPECT_EQ(2u, host.told.size());
}

} // namespace

namespace {

// Each box's number reads on its ink, light or dark (the number once took the inverse colour:
// red on cyan, green on magenta, grey on grey).
TEST_F(InkPosCtrlTest, EveryBoxNumberReadsOnItsInk) {
    WindowCanvas canvas(400, 60);
    ink.SetInkState(0, 0xFFFF);
    WindowCanvas::Repaint(host.m_hWnd);
    CRect place;
    ink.GetWindowRect(&place);
    host.ScreenToClient(&place);
    for (UINT32 i = 0; i < ink.GetChannelCount(); ++i) {
        const int x = place.left + zira::kInkBoxPitch * static_cast<int>(i);
        const RECT inside{x + 2, place.top + 2, x + zira::kInkBoxWidth - 2,
                          place.top + zira::kInkBoxHeight - 2};
        EXPECT_GE(plat::test::TextContrastIn([&](int px, int py) { return canvas.Pixel(px, py); },
                                             inside, ink.GetBox(i).colour),
                  plat::kLegibleContrast)
            << "box " << i << " ink " << std::hex << ink.GetBox(i).colour;
    }
}

} // namespace
