// The information window, the number entry and the image query: how they show, hide, move and
// hand their values over.
#include "app/core/DigtalEditDlg.h"
#include "app/core/DlgImgQuery.h"
#include "app/core/RipInfoWnd.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/res/CoreRes.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ui/Backend.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/display/LayeredWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using coretest::Mouse;
using coretest::WithDialog;
using plat::ui::test::PumpUntilIdle;

// Reads the window's layered alpha; a failed read records a test failure and returns 0.
BYTE Opacity(HWND window) {
    BYTE alpha = 0;
    DWORD flags = 0;
    EXPECT_TRUE(GetLayeredWindowAttributes(window, nullptr, &alpha, &flags));
    return alpha;
}

class RipInfoWndTest : public ::testing::Test {
protected:
    // The window is created hidden and stays so until ShowInfo, which the assertion checks.
    void SetUp() override {
        ASSERT_TRUE(window.Create(nullptr));
        window.SetWindowPos(nullptr, 100, 100, 300, 150, SWP_NOZORDER | SWP_NOACTIVATE);
        PumpUntilIdle();
        ASSERT_FALSE(window.IsWindowVisible());
    }
    void TearDown() override {
        window.DestroyWindow();
        PumpUntilIdle();
    }
    // Lets the stepped clock move on by ms, then handles what became due.
    void Wait(DWORD ms) {
        Sleep(ms);
        PumpUntilIdle();
    }
    // Declared before window, so it is made first and destroyed last, around the window's whole
    // life.
    plat::SteppedClock clock;
    CRipInfoWnd window;
};

TEST_F(RipInfoWndTest, FadesInWhenShownAndOnlyRedrawsWhenVisible) {
    window.ShowInfo("文件信息", 0);
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_EQ(Opacity(window.m_hWnd), 0);
    // After 300 ms the alpha lies strictly between 100 and 160, partway through the fade; by 630
    // ms it is full.
    Wait(300);
    EXPECT_GT(Opacity(window.m_hWnd), 100);
    EXPECT_LT(Opacity(window.m_hWnd), 160);
    Wait(330);
    EXPECT_EQ(Opacity(window.m_hWnd), 255);
    EXPECT_FALSE(window.IsFading());
    // Already visible: the new text, no second fade.
    window.ShowInfo("预视完成", 1);
    EXPECT_FALSE(window.IsFading());
    EXPECT_EQ(window.GetText().str(), "预视完成");
    EXPECT_EQ(window.GetMode(), 1u);
}

TEST_F(RipInfoWndTest, APressDragsItAClickOrARightClickHidesIt) {
    window.ShowInfo("文件信息", 0);
    Wait(700);
    // A drag: press, move, release somewhere else.
    CRect before;
    window.GetWindowRect(&before);
    // The press is at client (50, 50) and the release at client (130, 90), so the window should
    // move by (80, 40).
    Mouse(window.m_hWnd, WM_LBUTTONDOWN, POINT{50, 50});
    Wait(150);
    POINT to{130, 90};
    // InjectMouse takes screen points; this one is computed once, before the window moves.
    ClientToScreen(window.m_hWnd, &to);
    plat::ui::InjectMouse(WM_MOUSEMOVE, to);
    PumpUntilIdle();
    Wait(150);
    plat::ui::InjectMouse(WM_MOUSEMOVE, to);
    PumpUntilIdle();
    plat::ui::InjectMouse(WM_LBUTTONUP, to);
    PumpUntilIdle();
    CRect after;
    window.GetWindowRect(&after);
    EXPECT_EQ(after.TopLeft(), before.TopLeft() + CSize(80, 40));
    EXPECT_TRUE(window.IsWindowVisible());
    // A click hides it.
    ASSERT_TRUE(plat::ui::test::ClickAt(window.m_hWnd, POINT{40, 40}));
    EXPECT_FALSE(window.IsWindowVisible());
    // Shown again, a right click hides it too.
    window.ShowInfo("文件信息", 0);
    Wait(700);
    // Only the right press is sent: it alone hides the window.
    Mouse(window.m_hWnd, WM_RBUTTONDOWN, POINT{40, 40});
    EXPECT_FALSE(window.IsWindowVisible());
}

TEST(DigtalEditDlg, TakesTheTypedNumber) {
    CDigtalEditDlg dialog;
    dialog.m_value = 2.5f;
    std::string shown;
    INT_PTR result = 0;
    // A single step reads what the dialog shows, types a negative number and presses OK, which
    // ends DoModal.
    WithDialog({[&](HWND d) {
                   char text[32] = {};
                   GetDlgItemText(d, IDC_DIGITAL_VALUE, text, sizeof text);
                   shown = text;
                   SetDlgItemText(d, IDC_DIGITAL_VALUE, "-12.75");
                   plat::ui::test::Click(d, IDOK);
               }},
               [&] { result = dialog.DoModal(); });
    EXPECT_EQ(result, IDOK);
    // Compared as a number since this test does not fix the format of the shown text.
    EXPECT_EQ(std::stof(shown), 2.5f);
    EXPECT_FLOAT_EQ(dialog.m_value, -12.75f);
}

// Plays the query's owner: counts WM_IMGSEARCH_APPLY and copies the query's m_query when the
// message arrives, showing that m_query was already updated from the edit box.
class QueryOwner : public CDialog {
public:
    CDlgImgQuery *query = nullptr;
    std::string seen;
    int applied = 0;
    LRESULT OnApply(WPARAM, LPARAM) {
        ++applied;
        seen = query->m_query.str();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(QueryOwner, CDialog)
ON_MESSAGE(WM_IMGSEARCH_APPLY, OnApply)
END_MESSAGE_MAP()

TEST(DlgImgQuery, ApplyHandsTheQueryToItsOwnerAndStaysOpen) {
    QueryOwner owner;
    coretest::MakeHost(owner, 200, 100);
    CDlgImgQuery query;
    owner.query = &query;
    // The owner is the parent window, yet the first click sends nothing: only m_pOwner decides who
    // is told.
    ASSERT_TRUE(query.Create(&owner));
    query.ShowWindow(SW_SHOW);
    query.SetDlgItemText(IDC_IMGQUERY_TEXT, "poster");
    // Without an owner nothing is sent.
    ASSERT_TRUE(plat::ui::test::Click(query.m_hWnd, IDC_IMGQUERY_APPLY));
    EXPECT_EQ(owner.applied, 0);
    query.m_pOwner = &owner;
    ASSERT_TRUE(plat::ui::test::Click(query.m_hWnd, IDC_IMGQUERY_APPLY));
    EXPECT_EQ(owner.applied, 1);
    EXPECT_EQ(owner.seen, "poster");
    EXPECT_TRUE(query.IsWindowVisible());
    // The query is destroyed before its parent.
    query.DestroyWindow();
    owner.DestroyWindow();
    PumpUntilIdle();
}

} // namespace
