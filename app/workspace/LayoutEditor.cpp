/*
 * Keeps a layer layout as a row count (1..8) and eight row words, and shows it as a grid on a
 * static control. The grid has a header of five cells, then for each used row its number, three
 * check boxes drawn from bits 0..2 of the word, and an owned drop-down list whose selection lives
 * in bits 8..9. Clicks flip a check bit and list selections rewrite the number bits. SetValues and
 * SetImageCount replace the data and go through Changed to place the lists and repaint. PlaceLists
 * and OnPaint both work out the cell size again from the client rectangle, and the click test uses
 * whichever ran last.
 */
#include "app/workspace/LayoutEditor.h"

#include "app/core/AppStrings.h"
#include "app/res/PrintOptionsRes.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/ctrl/Controls.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CLayoutEditor, CStatic)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
constexpr int kColumns = 4;
constexpr int kCheckColumns = 3;
constexpr UINT32 kNumberShift = 8;
// Bits 8..9 (mask 0x300) hold a list index 0..3, shown as "1" to "4".
constexpr UINT32 kNumberMask = 3u << kNumberShift;
constexpr COLORREF kUnusedGrey = RGB(192, 192, 192);
constexpr int kListDropHeight = 100;
struct Header {
    UINT text;
    const char *fallback;
};
constexpr Header kHeaders[kColumns + 1] = {{IDS_LAYOUT_COL_LAYER, "Layer"},
                                           {IDS_LAYOUT_COL_COLOUR, "Colour"},
                                           {IDS_LAYOUT_COL_WHITE, "White"},
                                           {IDS_EXTRA_LAYER, "Varnish"},
                                           {IDS_LAYOUT_COL_NUMBER, "No."}};
} // namespace

CLayoutEditor::CLayoutEditor() {
    // Each row starts as 7: all three check bits set and list index 0.
    m_rows.fill(kNewRow);
}

CLayoutEditor::~CLayoutEditor() = default;

void CLayoutEditor::SetValues(const UINT32 *words) {
    if (!words) return;
    // A count of 0 becomes 1 and 12 becomes 8. All eight row words are still copied, so rows past
    // the count keep their values and reappear when the count grows. words must hold nine values.
    m_count = static_cast<int>(std::clamp<UINT32>(words[0], 1, kRows));
    std::copy(words + 1, words + 1 + kRows, m_rows.begin());
    Changed();
}

// Writes nine values: the count, then every row word, used or not.
void CLayoutEditor::GetValues(UINT32 *words) const {
    if (!words) return;
    words[0] = static_cast<UINT32>(m_count);
    std::copy(m_rows.begin(), m_rows.end(), words + 1);
}

void CLayoutEditor::SetImageCount(int count) {
    m_count = std::clamp(count, 1, kRows);
    Changed();
}

void CLayoutEditor::Changed() {
    // Without a window only the data changes; placing the lists and painting wait for a later
    // call.
    if (!GetSafeHwnd()) return;
    PlaceLists();
    Invalidate(FALSE);
}

bool CLayoutEditor::HitCheckCell(int x, int y, int columnWidth, int rowHeight, int count, int &row,
                                 int &column) {
    // A cell size of 0 or less, from a control smaller than the label and header, would otherwise
    // divide by zero.
    if (columnWidth <= 0 || rowHeight <= 0) return false;
    // Truncation toward zero, so up to one cell left of or above the first check cell counts
    // for it.
    column = (x - kLabelWidth) / columnWidth;
    row = (y - kHeaderHeight) / rowHeight;
    // Column 3, the list column, is no check cell. With cells of 30 by 24, a click at (75, 60)
    // gives column (75-40)/30 = 1 and row (60-25)/24 = 1.
    return column >= 0 && column < kCheckColumns && row >= 0 && row < count;
}

void CLayoutEditor::OnLButtonDown(UINT flags, CPoint point) {
    int row = 0;
    int column = 0;
    if (HitCheckCell(point.x, point.y, m_columnWidth, m_rowHeight, m_count, row, column)) {
        // Flips the clicked bit alone: column 2 turns a word of 7 into 3 and leaves the number
        // bits untouched.
        m_rows[static_cast<size_t>(row)] ^= 1u << column;
        Invalidate(FALSE);
    }
    CStatic::OnLButtonDown(flags, point);
}

BOOL CLayoutEditor::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    // Each list's control id is IDC_LAYOUT_ROW_LIST plus its row, so the row comes back by
    // subtraction.
    const int row = id - IDC_LAYOUT_ROW_LIST;
    if (HIWORD(wParam) == CBN_SELCHANGE && row >= 0 && row < kRows && m_lists[row]) {
        const int index = m_lists[row]->GetCurSel();
        // No selection (-1) leaves the word unchanged; index 2 turns 0x107 into 0x207.
        if (index >= 0 && index <= 3) {
            UINT32 &word = m_rows[static_cast<size_t>(row)];
            word = (word & ~kNumberMask) | (static_cast<UINT32>(index) << kNumberShift);
        }
        // The notice counts as handled even when nothing was stored, so it never reaches the base
        // control.
        return TRUE;
    }
    return CStatic::OnCommand(wParam, lParam);
}

void CLayoutEditor::PlaceLists() {
    CRect client;
    GetClientRect(&client);
    m_columnWidth = (client.Width() - kLabelWidth) / kColumns;
    // The height is split among all eight rows, not the used count, so a row keeps its size when
    // the count changes.
    m_rowHeight = (client.Height() - kHeaderHeight) / kRows;
    for (int row = 0; row < kRows; ++row) {
        auto &list = m_lists[static_cast<size_t>(row)];
        const bool used = row < m_count;
        // A list is made only when its row is first used; after that it is moved and hidden rather
        // than destroyed.
        if (!list && !used) continue;
        // The list fills the fourth column of its row, and its height of 100 is how far the
        // drop-down extends.
        const CRect place(kLabelWidth + kCheckColumns * m_columnWidth,
                          kHeaderHeight + row * m_rowHeight, kLabelWidth + kColumns * m_columnWidth,
                          kHeaderHeight + row * m_rowHeight + kListDropHeight);
        if (!list) {
            list = std::make_unique<CComboBox>();
            list->Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, place, this,
                         IDC_LAYOUT_ROW_LIST + row);
            list->SetFont(GetFont());
            for (const char *item : {"1", "2", "3", "4"})
                list->AddString(item);
        } else {
            list->MoveWindow(&place, FALSE);
        }
        // The selection is read back from bits 8..9, so a loaded word shows in its list.
        list->SetCurSel(
            static_cast<int>((m_rows[static_cast<size_t>(row)] & kNumberMask) >> kNumberShift));
        list->ShowWindow(used ? SW_SHOW : SW_HIDE);
    }
}

void CLayoutEditor::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    m_columnWidth = (client.Width() - kLabelWidth) / kColumns;
    m_rowHeight = (client.Height() - kHeaderHeight) / kRows;
    // Drawn into a memory bitmap first, so that the grid never flickers while it is redrawn.
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap *oldBitmap = memory.SelectObject(&bitmap);
    CFont *oldFont = GetFont() ? memory.SelectObject(GetFont()) : nullptr;
    memory.SetBkMode(TRANSPARENT);
    // Everything below the used rows is grey: with 3 rows of 24, the grey starts at 25 + 72 = 97.
    const int usedBottom = kHeaderHeight + m_count * m_rowHeight;
    memory.FillSolidRect(&client, RGB(255, 255, 255));
    memory.FillSolidRect(0, usedBottom, client.Width(), client.Height() - usedBottom, kUnusedGrey);

    for (int c = 0; c <= kColumns; ++c) {
        CRect cell = c == 0 ? CRect(0, 0, kLabelWidth, kHeaderHeight)
                            : CRect(kLabelWidth + (c - 1) * m_columnWidth, 0,
                                    kLabelWidth + c * m_columnWidth, kHeaderHeight);
        memory.DrawFrameControl(&cell, DFC_BUTTON, DFCS_BUTTONPUSH);
        memory.DrawText(zira::LoadAppString(kHeaders[c].text, kHeaders[c].fallback), &cell,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    for (int row = 0; row < m_count; ++row) {
        const int top = kHeaderHeight + row * m_rowHeight;
        CRect label(0, top, kLabelWidth, top + m_rowHeight);
        CString number;
        number.Format("%d", row + 1);
        memory.DrawText(number, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        for (int c = 0; c < kCheckColumns; ++c) {
            // The box is 8 smaller than the smaller cell side but never under 4: cells of 30 by 24
            // give a box of 16, centred in the cell.
            const int side = std::max(std::min({m_columnWidth, m_rowHeight}) - 8, 4);
            const int left = kLabelWidth + c * m_columnWidth + (m_columnWidth - side) / 2;
            CRect box(left, top + (m_rowHeight - side) / 2, left + side,
                      top + (m_rowHeight - side) / 2 + side);
            const bool set = (m_rows[static_cast<size_t>(row)] >> c) & 1u;
            memory.DrawFrameControl(&box, DFC_BUTTON, DFCS_BUTTONCHECK | (set ? DFCS_CHECKED : 0u));
        }
    }
    paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The old font and bitmap go back into the memory context so that neither is still selected
    // when they are destroyed at the end of the method.
    if (oldFont) memory.SelectObject(oldFont);
    memory.SelectObject(oldBitmap);
}
