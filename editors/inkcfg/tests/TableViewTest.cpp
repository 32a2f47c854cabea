// The coefficient table driven with the mouse and keys: cells edited in place and stepped, whole
// rows, columns and the table set through the value dialog, the chart following, and scrolling.
#include "editors/inkcfg/tests/PelvorTestSupport.h"

#include "editors/inkcfg/res/resource.h"
#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"

#include <cmath>

namespace pelvortest {

namespace {

namespace kit = plat::ui::test;

using TableView = EditorTest;

std::string EditorText(CLeftView *table) {
    CString text;
    table->GetEditor()->GetWindowText(text);
    return text.GetString();
}

// The value dialog answered with a value (or cancelled when value is null).
void AnswerValue(const char *value, const std::function<void()> &click) {
    WithDialog({[=](HWND d) {
                   if (value) SetDlgItemText(d, IDC_VALUE, value);
                   SendMessage(d, WM_COMMAND, value ? IDOK : IDCANCEL, 0);
               }},
               click);
}

TEST_F(TableView, HitTestFindsCellsAndHeaders) {
    int column = 0, row = 0;
    struct Case {
        int x, y, column, row;
    } const cases[] = {
        {10, 10, CLeftView::kNone, CLeftView::kNone}, // corner
        {50, 20, CLeftView::kNone, CLeftView::kNone}, // the corner's far lines
        {51, 21, 0, 0},
        {75, 45, 0, 1},
        {10, 45, CLeftView::kNone, 1},  // row header
        {120, 10, 1, CLeftView::kNone}, // column header
        {349, 439, 5, 20},
    };
    for (const Case &c : cases) {
        table->HitTest(CPoint(c.x, c.y), &column, &row);
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
}

TEST_F(TableView, ATypedValueIsStoredByTheNextClick) {
    ClickCell(1, 2);
    ASSERT_TRUE(table->IsEditing());
    EXPECT_TRUE(table->GetEditor()->IsWindowVisible());
    EXPECT_EQ(EditorText(table), "1.00");
    EXPECT_EQ(chart->HighlightedRow(), 1);
    EXPECT_FALSE(doc->IsModified());
    kit::TypeText("2.5");
    ClickCell(4, 8); // elsewhere: stores, and opens that cell
    EXPECT_EQ(Record().coefficient[1][2], 2.5f);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(chart->HighlightedRow(), 4);
    EXPECT_FLOAT_EQ(chart->Scale().upper, 2.56f);
    // A click outside the table's cells closes the edit and the chart shows every channel.
    ASSERT_TRUE(kit::ClickAt(table->m_hWnd, CPoint(340, 600)));
    EXPECT_FALSE(table->IsEditing());
    EXPECT_FALSE(chart->IsHighlighted());
}

TEST_F(TableView, EnterStoresTheTypedValue) {
    ClickCell(1, 2);
    kit::TypeText("2.5");
    kit::PressKey(VK_RETURN);
    EXPECT_FALSE(table->IsEditing());
    EXPECT_FALSE(table->GetEditor()->IsWindowVisible());
    EXPECT_EQ(Record().coefficient[1][2], 2.5f);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(GetFocus(), table->m_hWnd); // the keys go on to the table
}

TEST_F(TableView, ArrowKeysStepTheCellWithinItsRange) {
    ClickCell(0, 0);
    kit::PressKey(VK_UP);
    EXPECT_EQ(EditorText(table), "1.01");
    kit::PressKey(VK_DOWN);
    kit::PressKey(VK_DOWN);
    EXPECT_EQ(EditorText(table), "0.99");
    table->GetEditor()->SetWindowText("99.99");
    kit::PressKey(VK_UP);
    kit::PressKey(VK_UP);
    EXPECT_EQ(EditorText(table), "100.00");
    table->GetEditor()->SetWindowText("-99.995");
    kit::PressKey(VK_DOWN);
    EXPECT_EQ(EditorText(table), "-100.00");
    EXPECT_TRUE(table->CommitEdit());
    EXPECT_EQ(Record().coefficient[0][0], -100.0f);
}

TEST_F(TableView, TextThatIsNoFiniteNumberKeepsTheValue) {
    struct Case {
        const char *typed;
        float stored;
    } const cases[] = {
        {"abc", 0.0f}, {"1.5xyz", 1.5f}, {"inf", 0.7f}, {"1e50", 0.7f}, {"nan", 0.7f}};
    for (const Case &c : cases) {
        Record().coefficient[3][3] = 0.7f;
        ClickCell(3, 3);
        table->GetEditor()->SetWindowText(c.typed);
        EXPECT_TRUE(table->CommitEdit());
        EXPECT_EQ(Record().coefficient[3][3], c.stored) << c.typed;
    }
}

TEST_F(TableView, HeadersSetTheirAreaThroughTheValueDialog) {
    AnswerValue("0.8", [&] { ClickCell(2, CLeftView::kNone); });
    AnswerValue("1.2", [&] { ClickCell(CLeftView::kNone, 4); });
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 21; ++r) {
            const float expected = r == 4 ? 1.2f : c == 2 ? 0.8f : 1.0f;
            ASSERT_EQ(Record().coefficient[c][r], expected) << c << " " << r;
        }
    EXPECT_EQ(Record().coefficient[6][4], 1.0f);  // channels not in use stay
    EXPECT_EQ(Record().coefficient[2][21], 1.0f); // points beyond the range stay
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FLOAT_EQ(chart->Scale().lower, 0.74f);

    AnswerValue("0.9", [&] { ClickCell(CLeftView::kNone, CLeftView::kNone); });
    EXPECT_EQ(Record().coefficient[5][20], 0.9f);
    EXPECT_EQ(Record().coefficient[0][0], 0.9f);

    // Cancelled, nothing changes; the headers of channels or points not in use do nothing.
    doc->SetModifiedFlag(FALSE);
    AnswerValue(nullptr, [&] { ClickCell(0, CLeftView::kNone); });
    EXPECT_EQ(Record().coefficient[0][0], 0.9f);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(TableView, AHeaderClickWhileEditingOnlyStoresTheEdit) {
    ClickCell(1, 1);
    kit::TypeText("3");
    bool dialogShown = false;
    WithDialog({[&](HWND d) {
                   if (!GetDlgItem(d, IDC_VALUE)) return; // no dialog: the steps meet the frame
                   dialogShown = true;
                   SendMessage(d, WM_COMMAND, IDCANCEL, 0);
               }},
               [&] { ClickCell(1, CLeftView::kNone); });
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(Record().coefficient[1][1], 3.0f);
    EXPECT_FALSE(table->IsEditing());
    AnswerValue("0.5", [&] { ClickCell(1, CLeftView::kNone); });
    EXPECT_EQ(Record().coefficient[1][1], 0.5f);
}

TEST_F(TableView, ScrollingMovesTheCellsAndAVerticalScrollStoresTheEdit) {
    doc->ApplyTempRange(10.0f, 59.0f, 1.0f, 8);
    kit::PumpUntilIdle();
    ASSERT_GT(table->ScrollRange().y, 0);
    table->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    kit::PumpUntilIdle();
    EXPECT_EQ(table->ScrollPosition().y, table->ScrollRange().y);
    // The last point's cell is where the scrolled table shows it.
    ClickCell(0, 49);
    ASSERT_TRUE(table->IsEditing());
    kit::TypeText("1.3");
    // A horizontal scroll leaves the edit open, a vertical one stores it.
    table->SendMessage(WM_HSCROLL, SB_LINEDOWN, 0);
    EXPECT_TRUE(table->IsEditing());
    table->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_FALSE(table->IsEditing());
    EXPECT_EQ(Record().coefficient[0][49], 1.3f);
    EXPECT_EQ(table->ScrollPosition().y, table->ScrollRange().y - 1);
    table->SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(table->ScrollPosition().y, 0);
    table->SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(table->ScrollPosition().y, 0); // held to the range
}

} // namespace

} // namespace pelvortest
