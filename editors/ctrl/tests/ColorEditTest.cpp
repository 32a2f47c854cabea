/*
 * Drives CColorEdit through real window messages: steps from the shown text in each variant and in
 * float or integer mode, clamping to bounds, acceleration of a held arrow, wheel steps, the
 * multiplier's cap, and the colours answered to WM_CTLCOLOREDIT. Fixture makes a visible popup
 * Parent, which counts WM_COLOREDIT_TAB notifications, and a child edit with id 77 inside it. Key
 * sends a key press with an optional release, and Wheel sends one wheel message, so each test can
 * replay input one message at a time.
 */
#include "editors/ctrl/ColorEdit.h"

#include "platform/ui/MessageMap.h"
#include "platform/ui/TestKit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using editctrl::ColorEditVariant;

// A parent that counts the Tab notifications of its edit.
class Parent : public CWnd {
public:
    // A parentless visible popup gives the edit a real window to sit in and to notify.
    Parent() {
        CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0);
    }
    ~Parent() override { DestroyWindow(); }
    LRESULT OnEditTab(WPARAM wParam, LPARAM lParam) {
        ++tabs;
        // The tests expect the Tab notification to carry zero in both wParam and lParam.
        EXPECT_EQ(wParam, 0u);
        EXPECT_EQ(lParam, 0);
        return 0;
    }
    int tabs = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Parent, CWnd)
ON_MESSAGE(WM_COLOREDIT_TAB, OnEditTab)
END_MESSAGE_MAP()

struct Fixture {
    // With no argument the edit is the HeadCfg variant.
    explicit Fixture(ColorEditVariant variant = ColorEditVariant::HeadCfg) : edit(variant) {
        edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 200, 34), &parent, 77);
    }
    std::string Text() const {
        CString text;
        edit.GetWindowText(text);
        return text.GetString();
    }
    void Key(UINT key, bool release = true) {
        edit.SendMessage(WM_KEYDOWN, key, 1);
        // A key down with lParam 1 is a single press; the release's 0xC0000001 sets the
        // previous-state and transition bits with a repeat count of 1. Passing release false
        // models auto-repeat.
        if (release) edit.SendMessage(WM_KEYUP, key, 0xC0000001);
    }
    // The wheel delta rides in the high word of wParam, as Windows sends it.
    void Wheel(short delta) { edit.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0); }
    // parent is declared before edit, so it exists when edit is created and outlives it when the
    // fixture is destroyed.
    Parent parent;
    CColorEdit edit;
};

TEST(ColorEdit, OneStepFromTheShownTextInEachVariantAndMode) {
    struct Case {
        ColorEditVariant variant;
        BOOL isFloat;
        // A zero step leaves m_fStep at the variant's own value.
        FLOAT step; // 0: the variant's own
        const char *text;
        int direction;
        const char *shown;
    } cases[] = {
        {ColorEditVariant::HeadCfg, TRUE, 0, "", 1, "0.1"},
        {ColorEditVariant::HeadCfg, FALSE, 0, "abc", 1, "1"},
        {ColorEditVariant::HeadCfg, TRUE, 0, "2.3", -1, "2.2"},
        {ColorEditVariant::HeadCfg, TRUE, 0.05f, "1", 1, "1.05"},
        {ColorEditVariant::InkCfg, TRUE, 0, "1.5", 1, "1.51"},
        {ColorEditVariant::InkCfg, FALSE, 0, "7x", -1, "6"},
        // The 0.01 step of the set-up variant shows two decimals; only a smaller step shows five.
        {ColorEditVariant::Setup, TRUE, 0, "0", 1, "0.01"},
        {ColorEditVariant::Setup, TRUE, 0.001f, "0", 1, "0.00100"},
        {ColorEditVariant::Setup, TRUE, 0.1f, "0", -1, "-0.1"},
        // Clamped to the bounds, shown with the mode's decimals.
        {ColorEditVariant::HeadCfg, FALSE, 0, "100000", 1, "100000"},
        {ColorEditVariant::HeadCfg, TRUE, 0, "100000", 1, "100000.0"},
        {ColorEditVariant::HeadCfg, FALSE, 0, "-100000", -1, "-100000"},
        // Text beyond 32 bits saturates before the step.
        {ColorEditVariant::HeadCfg, FALSE, 0, "99999999999", 1, "100000"},
    };
    for (const Case &c : cases) {
        Fixture f(c.variant);
        f.edit.m_bFloat = c.isFloat;
        // Only a non-zero step overrides the variant's default.
        if (c.step != 0) f.edit.m_fStep = c.step;
        f.edit.SetWindowText(c.text);
        f.edit.StepValue(c.direction);
        EXPECT_EQ(f.Text(), c.shown) << c.text << " step " << c.step;
        // The whole text is selected after a step.
        int start = -1, end = -1;
        // After each step the selection must span the whole new text.
        f.edit.GetSel(start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, static_cast<int>(f.Text().size()));
    }
}

// InkCfg steps by one even with m_nStep set to 5, and SetColor neither invalidates it nor changes
// the colours it answers.
TEST(ColorEdit, InkConfigurationVariantStepsIntegersByOneAndKeepsItsColours) {
    Fixture f(ColorEditVariant::InkCfg);
    f.edit.m_nStep = 5;
    f.edit.SetWindowText("7");
    f.edit.StepValue(1);
    EXPECT_EQ(f.Text(), "8");
    // Paints pending from creation are cleared first, so the update rectangle checked below can
    // only come from SetColor.
    plat::ui::test::PumpUntilIdle();
    f.edit.SetColor(RGB(200, 0, 0), RGB(0, 0, 90));
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(f.edit.m_hWnd, &update, FALSE));
    HDC dc = CreateCompatibleDC(nullptr);
    // The parent answers for its child edit; the colours it leaves in the DC are the edit's.
    f.parent.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                         reinterpret_cast<LPARAM>(f.edit.m_hWnd));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 10, 10));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 220));
    DeleteDC(dc);
}

// In integer mode the float bounds act truncated: a maximum of 10.7 stops at 10 and a minimum of
// -3.9 at -3.
TEST(ColorEdit, IntegerModeClampsToTheTruncatedBound) {
    Fixture f;
    f.edit.m_fMax = 10.7f;
    f.edit.m_fMin = -3.9f;
    f.edit.SetWindowText("10");
    f.edit.StepValue(1);
    EXPECT_EQ(f.Text(), "10");
    f.edit.SetWindowText("-3");
    f.edit.StepValue(-1);
    EXPECT_EQ(f.Text(), "-3");
    f.edit.m_nStep = 5;
    f.edit.SetWindowText("0");
    f.edit.StepValue(1);
    EXPECT_EQ(f.Text(), "5");
    f.edit.StepValue(0); // no direction: nothing happens
    EXPECT_EQ(f.Text(), "5");
}

// Each step starts from the text as shown, not from the unrounded value: 0.04 plus 0.1 shows 0.1,
// and the next step gives 0.2, not 0.24.
TEST(ColorEdit, NextStepStartsFromTheRoundedText) {
    Fixture f;
    f.edit.m_bFloat = TRUE;
    f.edit.SetWindowText("0.04");
    f.edit.StepValue(1); // 0.14 shown as 0.1
    EXPECT_EQ(f.Text(), "0.1");
    f.edit.StepValue(1);
    EXPECT_EQ(f.Text(), "0.2");
}

// 150 key downs with no release in between must reach 600 with a multiplier of 10; after that a
// wheel step down moves by 10 to 590.
TEST(ColorEdit, HeldArrowAcceleratesUntilAnyKeyIsReleased) {
    Fixture f;
    f.edit.SetWindowText("0");
    for (int i = 0; i < 150; ++i)
        f.Key(VK_UP, false); // auto-repeat: no release in between
    EXPECT_EQ(f.Text(), "600");
    EXPECT_EQ(f.edit.Multiplier(), 10);
    // A wheel step counts and moves by the multiplier, but does not reset it.
    f.Wheel(-240);
    EXPECT_EQ(f.Text(), "590");
    EXPECT_EQ(f.edit.StepCount(), 51);
    // Tab makes no step and keeps the counter; the parent hears of it once.
    f.edit.SendMessage(WM_KEYDOWN, VK_TAB, 1);
    EXPECT_EQ(f.Text(), "590");
    EXPECT_EQ(f.edit.StepCount(), 51);
    EXPECT_EQ(f.parent.tabs, 1);
    // Releasing any key resets.
    f.edit.SendMessage(WM_KEYUP, 'A', 0xC0000001);
    EXPECT_EQ(f.edit.Multiplier(), 1);
    EXPECT_EQ(f.edit.StepCount(), 0);
    f.Key(VK_DOWN);
    EXPECT_EQ(f.Text(), "589");
}

// One wheel message is one step whatever its size; only the sign picks the direction: +240 gives
// 1, then -1 and -120 give -1.
TEST(ColorEdit, WheelStepsOncePerMessageWhateverTheDelta) {
    Fixture f;
    f.edit.SetWindowText("0");
    f.Wheel(240);
    EXPECT_EQ(f.Text(), "1");
    f.Wheel(-1);
    f.Wheel(-120);
    EXPECT_EQ(f.Text(), "-1");
}

// A maximum of 3e9 lies beyond 32 bits, so the multiplier must stop at 1000000000 and the value at
// 2147483647.
TEST(ColorEdit, MultiplierStopsGrowingBeforeItOverflows) {
    Fixture f;
    f.edit.m_fMax = 3e9f;
    f.edit.SetWindowText("0");
    for (int i = 0; i < 1500; ++i)
        f.edit.StepValue(1);
    EXPECT_EQ(f.edit.Multiplier(), 1000000000);
    EXPECT_EQ(f.Text(), "2147483647");
}

// Both variants start with dark text on a pale background and answer the new colours after
// SetColor; only HeadCfg also leaves a repaint pending.
TEST(ColorEdit, PaintsInItsColoursAndRepaintsOnSetColorWhereTheVariantDoes) {
    for (ColorEditVariant variant : {ColorEditVariant::HeadCfg, ColorEditVariant::Setup}) {
        Fixture f(variant);
        HDC dc = CreateCompatibleDC(nullptr);
        auto colours = [&] {
            const HBRUSH brush = reinterpret_cast<HBRUSH>(
                f.parent.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(f.edit.m_hWnd)));
            LOGBRUSH logBrush{};
            GetObject(brush, sizeof logBrush, &logBrush);
            // The brush the edit returns must match the background colour it set in the DC.
            EXPECT_EQ(logBrush.lbColor, GetBkColor(dc));
            return std::make_pair(GetTextColor(dc), GetBkColor(dc));
        };
        EXPECT_EQ(colours(), std::make_pair(RGB(0, 10, 10), RGB(255, 255, 220)));
        plat::ui::test::PumpUntilIdle();
        f.edit.SetColor(RGB(200, 0, 0), RGB(0, 0, 90));
        RECT update{};
        const BOOL pending = GetUpdateRect(f.edit.m_hWnd, &update, FALSE);
        EXPECT_EQ(pending != FALSE, variant == ColorEditVariant::HeadCfg);
        EXPECT_EQ(colours(), std::make_pair(RGB(200, 0, 0), RGB(0, 0, 90)));
        DeleteDC(dc);
    }
}

} // namespace
