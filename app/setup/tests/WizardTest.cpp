// The calibration wizard on the small layout: its steps and what each shows, the chart each step
// prints, the step page's reference length, correction and merge into the base step, a refused
// factor, and its end (what OK stores, its report posted and the wizard deleted by the page, the
// page's own store waiting meanwhile, the page's edits not stored yet kept unless the wizard
// stored).
#include "app/setup/AdjWinzardDlg.h"
#include "app/setup/tests/CalibFixture.h"
#include "app/setup/tests/LabelsOnWhite.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/display/Composition.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace calibtest {
namespace {

class Wizard : public CalibApp {
protected:
    // The wizard opened from the page, after what `before` does on the page.
    CAdjWinzardDlg &Open(const std::function<void(CAdjustPage &)> &before = {}) {
        CAdjustPage &pg = OpenPage();
        if (before) before(pg);
        pg.SendMessage(WM_COMMAND, IDC_OPEN_WIZARD, 0);
        plat::ui::test::PumpUntilIdle();
        EXPECT_NE(pg.Wizard(), nullptr);
        return *pg.Wizard();
    }
    static bool Visible(CWnd &w) { return w.GetSafeHwnd() && w.IsWindowVisible(); }
    static bool Enabled(CAdjWinzardDlg &w, int id) { return w.GetDlgItem(id)->IsWindowEnabled(); }
};

TEST_F(Wizard, StepsShowTheirPages) {
    std::memset(Current().passRow, 0, sizeof Current().passRow);
    Current().passRow[0] = 0x101;
    Current().passRow[3] = 0x401; // 1 and 4 passes offered, 2 not
    CAdjWinzardDlg &w = Open();
    EXPECT_EQ(w.Step(), -1);
    EXPECT_FALSE(Enabled(w, IDC_WIZ_BACK));
    EXPECT_FALSE(Enabled(w, IDC_WIZ_PRINT));
    EXPECT_TRUE(Visible(*w.GetDlgItem(IDC_WIZ_INTRO)));
    coretest::Picture(w.GetSafeHwnd(), "wizard_start");
    struct Shown {
        bool picture, step, colour, bidir;
    };
    const Shown pages[6] = {{true, false, false, false}, {false, true, false, false},
                            {false, false, true, false}, {false, false, true, false},
                            {false, false, true, false}, {false, false, false, true}};
    for (int step = 0; step <= 6; ++step) {
        w.Next();
        plat::ui::test::PumpUntilIdle();
        const int now = std::min(step, 5);
        ASSERT_EQ(w.Step(), now);
        EXPECT_FALSE(Visible(*w.GetDlgItem(IDC_WIZ_INTRO)));
        EXPECT_EQ(Visible(*w.GetDlgItem(IDC_WIZ_PICTURE)), pages[now].picture) << now;
        EXPECT_EQ(Visible(w.m_stepPage), pages[now].step) << now;
        EXPECT_EQ(Visible(w.m_colourPage), pages[now].colour) << now;
        EXPECT_EQ(Visible(w.m_bidirPage), pages[now].bidir) << now;
        EXPECT_EQ(Enabled(w, IDC_WIZ_NEXT), now < 5);
        EXPECT_EQ(Enabled(w, IDC_WIZ_BACK), now > 0);
        if (step <= 5) coretest::Picture(w.GetSafeHwnd(), "wizard_step" + std::to_string(now));
    }
    // The colour page edits one direction at steps 2 and 3 and the head rows at step 4.
    for (int back = 0; back < 7; ++back)
        w.Back();
    EXPECT_EQ(w.Step(), 0);
    EXPECT_FALSE(Enabled(w, IDC_WIZ_BACK));
    // Pass count 2 is always offered, marked and selected.
    ASSERT_EQ(w.m_stepPage.EntryCount(), 3);
    EXPECT_EQ(w.m_stepPage.EntryPass(1), 2);
    EXPECT_EQ(w.m_stepPage.CurrentPass(), 2);
    CString text;
    static_cast<CComboBox *>(w.m_stepPage.GetDlgItem(IDC_AW_PASS))->GetLBText(1, text);
    EXPECT_EQ(text.Left(1), "*");
}

// The pages are white: their labels lie on that white, not on grey boxes of their own, and the
// introduction keeps off the window's edges.
TEST_F(Wizard, LabelsLieOnTheWhitePagesAndTheIntroductionKeepsOffTheEdges) {
    CAdjWinzardDlg &w = Open();
    RECT intro;
    ::GetWindowRect(w.GetDlgItem(IDC_WIZ_INTRO)->GetSafeHwnd(), &intro);
    ::MapWindowPoints(nullptr, w.GetSafeHwnd(), reinterpret_cast<POINT *>(&intro), 2);
    RECT client;
    ::GetClientRect(w.GetSafeHwnd(), &client);
    EXPECT_GE(intro.left, CAdjWinzardDlg::kIntroInset);
    EXPECT_GE(client.right - intro.right, CAdjWinzardDlg::kIntroInset);
    for (int step = 0; step <= 5; ++step) {
        w.Next();
        plat::ui::test::PumpUntilIdle();
        if (step != 1 && step != 5) continue; // the step page and the bidirectional page
        CAdjPageDlg &shown = step == 1 ? static_cast<CAdjPageDlg &>(w.m_stepPage)
                                       : static_cast<CAdjPageDlg &>(w.m_bidirPage);
        const int labels = setuptest::ExpectLabelsOnWhite(w.GetSafeHwnd(), shown.GetSafeHwnd(),
                                                          "step " + std::to_string(step));
        EXPECT_GT(labels, 0) << step;
    }
}

TEST_F(Wizard, EachStepPrintsItsChart) {
    for (int swapped : {0, 1}) {
        P().headOption = swapped;
        CAdjWinzardDlg &w = Open();
        const std::vector<std::vector<std::string>> expected = {
            {"parallel 0 -1 0"},
            {"step calibration 2"},
            {swapped ? "colour 1 1 0 0" : "colour 0 1 0 0"},
            {swapped ? "colour 0 1 0 0" : "colour 1 1 0 0"},
            {"head y 0"},
            {"bidir 1 0 0"}};
        for (int step = 0; step < 6; ++step) {
            w.Next();
            calls.calls.clear();
            w.PrintStep();
            EXPECT_EQ(calls.calls, expected[step]) << "step " << step << " swapped " << swapped;
            if (step >= 2 && step <= 4) {
                EXPECT_EQ(w.m_colourPage.m_grid.GetComponent(), step == 3 ? 1 : 0);
                CChromaticCtrl &grid = w.m_colourPage.m_grid;
                EXPECT_EQ(w.m_colourPage.GetDlgItem(IDC_AW_SPEED)->IsWindowEnabled(), step != 4);
                (void)grid;
            }
        }
        calls.calls.clear();
        w.PrintNozzleStatus();
        EXPECT_EQ(calls.calls, std::vector<std::string>{"status 0 1 0"});
        w.OnCancel();
        plat::ui::test::PumpUntilIdle();
        page->DestroyWindow();
        host.DestroyWindow();
    }
}

TEST_F(Wizard, StepPageCorrectsAndMergesIntoTheBaseStep) {
    Current().passRow[3] = 0x401;
    CAdjWinzardDlg &w = Open();
    CAWStepPage &s = w.m_stepPage;
    struct Case {
        int reference, perRow, flag, heads, passes, length;
    };
    for (const Case &c :
         {Case{512, 512, 0, 1, 1, 480}, Case{512, 512, 1, 2, 2, 240}, Case{512, 512, 0, 1, 4, 240},
          Case{512, 512, 1, 2, 8, 96}, Case{20, 512, 0, 1, 1, 24}, Case{512, 64, 0, 1, 1, 48}}) {
        s.m_referenceNozzles = c.reference;
        s.m_nozzlesPerRow = c.perRow;
        s.m_stepFlag = c.flag;
        w.Record().groupCount = c.heads;
        EXPECT_EQ(s.ReferenceLength(c.passes), c.length)
            << c.reference << "/" << c.perRow << " passes " << c.passes;
    }
    // Pass count 2 with heads 2 and the step flag: L = 240; an error of 16 is ignored.
    s.m_referenceNozzles = 512;
    s.m_nozzlesPerRow = 512;
    s.m_stepFlag = 1;
    w.Record().groupCount = 2;
    w.Next();
    w.Next();
    s.SetDlgItemText(IDC_AW_FACTOR, "1.0");
    s.SetDlgItemText(IDC_AW_ERROR, "16");
    s.Compute();
    EXPECT_FLOAT_EQ(s.m_factors[1], P().colourFactor[1]);
    s.SetDlgItemText(IDC_AW_ERROR, "-16");
    s.Compute();
    EXPECT_FLOAT_EQ(s.m_factors[1], float(1.0 / (1.0 + 16.0 / 240)));

    // Merging: factors 1.0, 1.02 and 0.98 for 2, 4 and 8 passes, 4 current.
    s.m_factors[1] = 1.0f;
    s.m_factors[3] = 1.02f;
    s.m_factors[7] = 0.98f;
    s.m_factors[0] = 1.0f;
    CComboBox *passes = static_cast<CComboBox *>(s.GetDlgItem(IDC_AW_PASS));
    for (int i = 0; i < s.EntryCount(); ++i)
        if (s.EntryPass(i) == 4) passes->SetCurSel(i);
    s.m_shownFactor = 1.02f;
    s.ShowFactor();
    s.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_AW_PASS, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(passes->GetSafeHwnd()));
    ASSERT_EQ(s.CurrentPass(), 4);
    const float base = P().yAccelFactor;
    calls.answers = {IDNO};
    s.ApplyToBase();
    EXPECT_FLOAT_EQ(P().yAccelFactor, base);
    calls.answers = {IDYES};
    s.ApplyToBase();
    EXPECT_FLOAT_EQ(P().yAccelFactor, base * 1.02f);
    EXPECT_FLOAT_EQ(s.m_factors[3], 1.0f);
    EXPECT_FLOAT_EQ(s.m_factors[7], 0.98f / 1.02f);
    EXPECT_FLOAT_EQ(s.m_factors[1], 1.0f);
    EXPECT_EQ(calls.Count("step value"), 1);
}

TEST_F(Wizard, AFactorOfZeroOrNoNumberIsRefused) {
    CAdjWinzardDlg &w = Open();
    w.Next();
    w.Next();
    CAWStepPage &s = w.m_stepPage;
    const tag_PRINT_PARAM before = P();
    for (const char *typed : {"0", "abc", ""}) {
        s.SetDlgItemText(IDC_AW_FACTOR, typed);
        calls.calls.clear();
        w.PrintStep();
        EXPECT_TRUE(calls.calls.empty()) << typed;
        calls.answers = {IDYES};
        s.ApplyToBase();
        w.SendMessage(WM_COMMAND, IDOK, 0);
        plat::ui::test::PumpUntilIdle();
        ASSERT_NE(page->Wizard(), nullptr) << typed; // OK refused: still open
    }
    EXPECT_EQ(0, std::memcmp(&before, &P(), sizeof before));
    s.SetDlgItemText(IDC_AW_FACTOR, "20");
    EXPECT_TRUE(s.Store());
    EXPECT_FLOAT_EQ(P().colourFactor[1], 10.0f);
}

TEST_F(Wizard, EndsReportedToThePageWhichDeletesIt) {
    struct Case {
        int steps;
        int button;
        bool stored;
    };
    for (const Case &c : {Case{1, IDOK, false}, Case{3, IDOK, true}, Case{4, IDCANCEL, false}}) {
        // The operator's edits on the page, not stored yet: a cell and a correction.
        int cellStored = 0;
        CAdjWinzardDlg &w = Open([&](CAdjustPage &pg) {
            cellStored = pg.m_grid.Shown(0, 0, 1, pg.m_grid.GetComponent());
            EditSecondChannelCell(pg.m_grid, "-9");
            pg.SetDlgItemText(IDC_BIDIR_LEVEL2, "7");
        });
        CAdjustPage &pg = *page;
        EXPECT_FALSE(pg.GetDlgItem(IDC_STORE)->IsWindowEnabled());
        EXPECT_FALSE(pg.GetDlgItem(IDC_PRINT_SPEED)->IsWindowEnabled());
        calls.calls.clear();
        pg.SaveToParam(); // waits for the wizard
        EXPECT_EQ(calls.Count("apply"), 0);
        for (int i = 0; i < c.steps; ++i)
            w.Next();
        w.m_bidirPage.SetDlgItemText(IDC_BIDIR_LEVEL1, "5");
        w.m_stepPage.SetDlgItemText(IDC_AW_FACTOR, "1.5");
        const tag_PRINT_PARAM before = P();
        w.SendMessage(WM_COMMAND, c.button, 0);
        plat::ui::test::PumpUntilIdle();
        EXPECT_EQ(pg.Wizard(), nullptr); // deleted after its window went
        EXPECT_TRUE(pg.GetDlgItem(IDC_STORE)->IsWindowEnabled());
        EXPECT_EQ(P().xPassValue[1], c.stored ? 5 : before.xPassValue[1]);
        EXPECT_FLOAT_EQ(P().colourFactor[1], c.stored ? 1.5f : before.colourFactor[1]);
        // The page shows what the parameters hold now, or keeps the edits when nothing was
        // stored.
        EXPECT_FLOAT_EQ(pg.m_shown[1], float(P().xPassValue[1]));
        CString correction;
        pg.GetDlgItemText(IDC_BIDIR_LEVEL2, correction);
        EXPECT_EQ(std::atof(correction.GetString()), c.stored ? P().xPassValue[2] : 7.0);
        EXPECT_EQ(pg.m_grid.Shown(0, 0, 1, pg.m_grid.GetComponent()), c.stored ? cellStored : -9);
        EXPECT_EQ(calls.Count("apply") + calls.Count("save"), 0); // the wizard never saves
        page->DestroyWindow();
        host.DestroyWindow();
    }
}

} // namespace
} // namespace calibtest
