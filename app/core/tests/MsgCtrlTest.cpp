// The message strip: what adding, showing and clearing messages do to it, its blinking colours,
// and the length of its list.
#include "app/core/MsgCtrl.h"
#include "app/core/Notice.h"
#include "app/core/tests/CoreTestSupport.h"
#include "platform/ui/TestKit.h"
#include "testsupport/gdi/TextContrastIn.h"
#include "testsupport/ui/WindowCanvas.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using coretest::MakeHost;
using plat::test::WindowCanvas;
using plat::ui::test::PumpUntilIdle;

bool EndsWith(const CString &text, const std::string &end) {
    const std::string &t = text.str();
    return t.size() >= end.size() && t.compare(t.size() - end.size(), end.size(), end) == 0;
}

bool KnownTitle(int code, CString &title) {
    if (code != 1999) return false;
    title = "喷头温度过高";
    return true;
}

class MsgCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeHost(host, 700, 60);
        ASSERT_TRUE(strip.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 610, 34), &host, 13002));
        PumpUntilIdle();
    }
    void TearDown() override {
        zira::SetErrorTitleSource(nullptr);
        strip.DestroyWindow();
        host.DestroyWindow();
        PumpUntilIdle();
    }
    // The strip's fill, away from its icon and texts.
    COLORREF Fill() const { return canvas.Pixel(600, 14); }
    // Whether the prefix area shows a pixel of this colour.
    bool PrefixHas(COLORREF colour) const {
        for (int y = 12; y < 32; ++y)
            for (int x = 31; x < 151; ++x)
                if (canvas.Pixel(x, y) == colour) return true;
        return false;
    }
    // The blink runs on the ticks the test gives, not on the clock.
    void HoldTheTimer() { strip.KillTimer(CMsgCtrl::kBlinkTimer); }
    void Tick() {
        strip.SendMessage(WM_TIMER, CMsgCtrl::kBlinkTimer);
        PumpUntilIdle();
    }

    WindowCanvas canvas{700, 60};
    CDialog host;
    CMsgCtrl strip;
};

TEST_F(MsgCtrlTest, AddShowAndClearChangeTheStripAsTheyShould) {
    strip.AddMessage(0, 5, "介质已装好");
    EXPECT_EQ(strip.GetLevel(), 0u);
    EXPECT_FALSE(strip.IsBlinking()); // level 0 is quiet
    EXPECT_TRUE(EndsWith(strip.GetPrefixText(), " 提示 5")) << strip.GetPrefixText().str();
    EXPECT_EQ(strip.GetMessageText().str(), "介质已装好");
    EXPECT_EQ(strip.GetLastCode(), 5);

    // Without a text: the error text's title of the code, or string 51611 with the code.
    strip.AddMessage(3, 350, nullptr);
    EXPECT_EQ(strip.GetMessageText().str(), "未知错误（代码 350）");
    zira::SetErrorTitleSource(KnownTitle);
    strip.AddMessage(3, 1999, nullptr);
    EXPECT_EQ(strip.GetMessageText().str(), "喷头温度过高");
    EXPECT_EQ(strip.GetLevel(), 3u);
    EXPECT_TRUE(strip.IsBlinking());
    EXPECT_TRUE(EndsWith(strip.GetPrefixText(), " 错误 1999"));
    ASSERT_EQ(strip.GetMessageCount(), 3u);
    const zira::MessageRecord *newest = strip.GetLastMessage();
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->code, 1999);
    EXPECT_EQ(newest->level, 3u);
    ASSERT_NE(newest->previous, nullptr);
    EXPECT_EQ(newest->previous->code, 350);

    // Clear empties the strip but keeps the list.
    strip.Clear();
    EXPECT_EQ(strip.GetLevel(), 0u);
    EXPECT_TRUE(strip.GetPrefixText().IsEmpty());
    EXPECT_TRUE(strip.GetMessageText().IsEmpty());
    EXPECT_FALSE(strip.IsBlinking());
    EXPECT_EQ(strip.GetLastCode(), -1);
    EXPECT_EQ(strip.GetMessageCount(), 3u);
    EXPECT_EQ(strip.GetLastMessage(), newest);

    // ShowMessage records nothing and keeps the level; a level above 0 blinks.
    strip.ShowMessage(2, -333, "正在重新连接打印机...");
    EXPECT_EQ(strip.GetMessageCount(), 3u);
    EXPECT_EQ(strip.GetLevel(), 0u);
    EXPECT_TRUE(EndsWith(strip.GetPrefixText(), " 警告 -333   "));
    EXPECT_EQ(strip.GetLastCode(), -333);
    EXPECT_TRUE(strip.IsBlinking());

    // A click on the strip acknowledges: it clears.
    ASSERT_TRUE(plat::ui::test::ClickAt(strip.m_hWnd, POINT{300, 12}));
    EXPECT_TRUE(strip.GetMessageText().IsEmpty());
    EXPECT_FALSE(strip.IsBlinking());
}

TEST_F(MsgCtrlTest, ALevelThreeMessageBlinksBetweenRedAndWhite) {
    strip.AddMessage(3, 7, "急停");
    HoldTheTimer();
    PumpUntilIdle();
    EXPECT_EQ(Fill(), RGB(255, 255, 255)); // painted quiet
    std::set<COLORREF> fills;
    Tick();
    const COLORREF first = Fill();
    fills.insert(first);
    Tick();
    fills.insert(Fill());
    EXPECT_EQ(fills, (std::set<COLORREF>{RGB(255, 0, 0), RGB(255, 255, 255)}));
    Tick();
    EXPECT_EQ(Fill(), first);
    strip.StopBlink();
    EXPECT_EQ(Fill(), RGB(255, 255, 255));
}

TEST_F(MsgCtrlTest, AShownMessageAfterClearBlinksInTheLevelZeroColours) {
    strip.AddMessage(2, 9, "warning");
    strip.Clear();
    strip.ShowMessage(3, 1, "Ink Full!");
    HoldTheTimer();
    PumpUntilIdle();
    for (int tick = 0; tick < 2; ++tick) {
        Tick();
        EXPECT_EQ(Fill(), RGB(255, 255, 255));
    }
    // The prefix shows dark red in the quiet look and black in the lit one.
    bool darkRed = false, black = false;
    for (int tick = 0; tick < 2; ++tick) {
        Tick();
        darkRed = darkRed || PrefixHas(RGB(0xC8, 0, 0));
        black = black || PrefixHas(RGB(0, 0, 0));
    }
    EXPECT_TRUE(darkRed);
    EXPECT_TRUE(black);
}

// At every level, quiet and lit, the prefix and the message read on the strip's fill (a warning's
// yellow prefix on white did not, nor the inverse colours on the lit fills).
TEST_F(MsgCtrlTest, TextsReadAtEveryLevelQuietAndLit) {
    const auto pixel = [&](int x, int y) { return canvas.Pixel(x, y); };
    for (UINT32 level = 0; level < 4; ++level) {
        strip.AddMessage(level, 100 + static_cast<int>(level), "介质已装好");
        HoldTheTimer();
        PumpUntilIdle();
        for (int tick = 0; tick < 2; ++tick) {
            if (level > 0) Tick(); // level 0 does not blink
            const COLORREF fill = Fill();
            EXPECT_GE(plat::test::TextContrastIn(pixel, RECT{31, 12, 151, 32}, fill),
                      plat::kLegibleContrast)
                << "prefix, level " << level << " on " << std::hex << fill;
            EXPECT_GE(plat::test::TextContrastIn(pixel, RECT{151, 12, 590, 32}, fill),
                      plat::kLegibleContrast)
                << "message, level " << level << " on " << std::hex << fill;
        }
        strip.Clear();
    }
}

TEST(MsgCtrlList, KeepsTheLastTenThousandMessages) {
    CMsgCtrl strip;
    for (int i = 1; i <= 10001; ++i)
        strip.AddMessage(1, i, "m");
    EXPECT_EQ(strip.GetMessageCount(), CMsgCtrl::kMaxMessages);
    EXPECT_EQ(strip.FindMessage(1), nullptr); // the first one dropped
    const zira::MessageRecord *oldest = strip.FindMessage(2);
    ASSERT_NE(oldest, nullptr);
    EXPECT_EQ(oldest->code, 2);
    EXPECT_EQ(oldest->previous, nullptr);
    EXPECT_EQ(strip.GetLastMessage()->code, 10001);
    EXPECT_EQ(strip.GetLastMessage()->serial, 10001u);
}

TEST(MsgCtrlFormat, PutsTheCodeInPlaceOfTheFirstNumberOnly) {
    const struct {
        const char *pattern;
        int code;
        const char *text;
    } cases[] = {
        {"错误 %d", 350, "错误 350"},
        {"%d%% done", -4, "-4% done"},
        {"%s and %d and %d", 1, "%s and 1 and %d"}, // nothing else is taken as a conversion
        {"no number", 2, "no number"},
        {"", 3, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zira::FormatWithCode(c.pattern, c.code).str(), c.text) << c.pattern;
}

// The screen's text of a notice: the facts in place of "%s" in order, nothing else of the
// module's text taken as a conversion; without the module's text, the log line.
TEST(MsgCtrlFormat, NoticesTakeTheirFactsInOrderAndFallBackToTheLogLine) {
    const struct {
        const char *pattern;
        std::vector<std::string> facts;
        const char *text;
    } cases[] = {
        {"作业 %s 已中止：%s", {"7", "连接已断开"}, "作业 7 已中止：连接已断开"},
        {"%s%s", {"a"}, "a"},                // a fact missing: nothing
        {"%s", {"a", "b"}, "a"},             // a fact too many: left out
        {"%d %n %% %", {"a"}, "%d %n %% %"}, // no other conversion
        {"%s", {"%s %n"}, "%s %n"},          // a fact is never read again
    };
    for (const auto &c : cases)
        EXPECT_EQ(zira::FillFacts(c.pattern, c.facts).str(), c.text) << c.pattern;
    EXPECT_EQ(zira::ScreenText({"English line", 0, {"x"}}).str(), "English line");
    EXPECT_EQ(zira::ScreenText({"English line", 64999, {}}).str(), "English line")
        << "no such text";
}

} // namespace
