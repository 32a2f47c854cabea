/*
 * Edits a grid of per-colour values for the heads of a head configuration: a header row of colour
 * groups, a label column, and one row per head, or per head and channel in mode 0. SetData takes
 * only the counts, names and colours from the record and zeroes the control's own value arrays.
 * Those arrays hold integers per group, head and channel in modes 0 and 1, and one float per group
 * and head in mode 2. Left clicks open an in-place editor on a cell, a dialog for a whole row from
 * the label column, or a head-picking dialog from the header, and CommitEdit writes an open edit
 * back before any click or scroll moves the grid. Painting and hit testing both use fixed kW by kH
 * cells offset by the scroll position.
 */
#include "app/setup/QzXChEditCtrl.h"

#include "app/core/DigtalEditDlg.h"
#include "app/core/NumberedText.h"
#include "app/res/SetupInfoRes.h"
#include "app/setup/InPlaceEditor.h"
#include "app/setup/OffscreenPaint.h"
#include "app/setup/XOffArrayEditDlg.h"
#include "editors/ctrl/ScrollStep.h"
#include "platform/MessageBox.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/gdi/TextContrast.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CQzXChEditCtrl, CStatic)

BEGIN_MESSAGE_MAP(CQzXChEditCtrl, CStatic)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kGridLine = RGB(0xC0, 0xC0, 0xC0);
constexpr int kEditorId = 1;

// Raises each channel by 30, capped at 255, to shade alternate rows: RGB(240,100,0) becomes
// RGB(255,130,30).
COLORREF Lighter(COLORREF c) {
    auto up = [](int v) { return std::min(255, v + 30); };
    return RGB(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c)));
}
} // namespace

CQzXChEditCtrl::CQzXChEditCtrl() {
    m_font.CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
}

CQzXChEditCtrl::~CQzXChEditCtrl() = default;

void CQzXChEditCtrl::SetData(const tag_PrintHeadOpt *record, int mode) {
    m_record = record;
    // The mode is clamped to 0..2. Without a record there are no groups and no heads, so the grid
    // is only the corner cell. Only mode 0 splits a head into splitCount rows, at least 1.
    m_mode = std::clamp(mode, 0, 2);
    m_groups = record ? std::clamp<int>(static_cast<int>(record->colorCount), 0, kGroups) : 0;
    m_heads = record ? std::clamp<int>(static_cast<int>(record->groupCount), 0, kHeads) : 0;
    m_cells = m_mode == 0 && record
                  ? std::clamp<int>(static_cast<int>(record->splitCount), 1, kChannels)
                  : 1;
    // The values are zeroed on every call rather than read from the record, and an open edit is
    // dropped without being written back.
    std::memset(m_y, 0, sizeof m_y);
    std::memset(m_ch, 0, sizeof m_ch);
    // The column and row counts include the label column and the header row.
    m_columns = 1 + m_groups;
    m_rows = 1 + m_heads * m_cells;
    m_scroll = CPoint(0, 0);
    m_editing = false;
    if (m_editor && m_editor->GetSafeHwnd()) m_editor->ShowWindow(SW_HIDE);
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CQzXChEditCtrl::RowToCell(int row, int *head, int *channel) const {
    // Rows run backwards, so row 0 is the last head's last channel. With 2 heads of 3 channels,
    // row 4 gives r 1 and j 1, which is head 0, channel 1.
    const int r = row / m_cells, j = row % m_cells;
    *head = m_heads - 1 - r;
    *channel = m_cells - 1 - j;
}

CString CQzXChEditCtrl::RowLabel(int row) const {
    int head, channel;
    RowToCell(row, &head, &channel);
    CString text;
    // Labels are one-based: Y and the head in mode 2, head-channel with several heads (row 4 above
    // reads 1-2), otherwise the channel alone.
    if (m_mode == 2)
        text.Format("Y%d", head + 1);
    else if (m_heads > 1)
        text.Format("%d-%d", head + 1, channel + 1);
    else
        text.Format("%d", channel + 1);
    return text;
}

CString CQzXChEditCtrl::GroupName(int group) const {
    CString text;
    if (!m_record) {
        text.Format("C%d", group + 1);
        return text;
    }
    // Sixteen bytes go into a zeroed 17-byte buffer, so a name that fills all sixteen is still
    // terminated.
    char name[17] = {};
    std::memcpy(name, m_record->colorName[group], 16);
    return name;
}

COLORREF CQzXChEditCtrl::GroupColour(int group) const {
    return m_record ? m_record->colorRef[group] : RGB(255, 255, 255);
}

CString CQzXChEditCtrl::CellText(int group, int row) const {
    int head, channel;
    RowToCell(row, &head, &channel);
    CString text;
    if (m_mode != 2)
        text.Format("%d", m_ch[group][head][channel]);
    else if (m_y[group][head] == 0.0f)
        text = "0";
    else
        text.Format("%0.1f", static_cast<double>(m_y[group][head]));
    return text;
}

void CQzXChEditCtrl::SetRowValue(int row, float value) {
    int head, channel;
    RowToCell(row, &head, &channel);
    // A row value goes into every group. Outside mode 2 it is truncated to an integer, so 3.7
    // becomes 3.
    for (int g = 0; g < m_groups; ++g) {
        if (m_mode == 2)
            m_y[g][head] = value;
        else
            m_ch[g][head][channel] = static_cast<INT32>(value);
    }
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CQzXChEditCtrl::SetGroupHeads(int group, unsigned displayHeads, int value) {
    if (group < 0 || group >= m_groups) return;
    // Bit r of the mask is display head r counted from the top, which is head m_heads-1-r, and
    // only the first four bits are read: with 3 heads, mask 0b101 sets heads 2 and 0. Outside mode
    // 2 every channel slot of a head is set, not only the shown ones.
    for (int r = 0; r < m_heads && r < 4; ++r) {
        if (!(displayHeads & (1u << r))) continue;
        const int head = m_heads - 1 - r;
        if (m_mode == 2) {
            m_y[group][head] = static_cast<float>(value);
            continue;
        }
        for (int c = 0; c < kChannels; ++c)
            m_ch[group][head][c] = value;
    }
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CQzXChEditCtrl::UpdateScrollBars() {
    CRect client;
    GetClientRect(&client);
    const CSize want = GetPreferredSize();
    // The scroll range is the amount by which the preferred size exceeds the client area; the
    // position is clamped into it first.
    const CPoint range(std::max(0, want.cx - client.Width()),
                       std::max(0, want.cy - client.Height()));
    m_scroll.x = std::clamp(static_cast<int>(m_scroll.x), 0, static_cast<int>(range.x));
    m_scroll.y = std::clamp(static_cast<int>(m_scroll.y), 0, static_cast<int>(range.y));
    for (int bar : {SB_HORZ, SB_VERT}) {
        const bool h = bar == SB_HORZ;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        const int r = h ? range.x : range.y;
        // With nMax at the full size minus one and the page at the client size, the largest
        // position equals the range; when there is nothing to scroll, both are zero.
        info.nMax = r > 0 ? (h ? want.cx : want.cy) - 1 : 0;
        info.nPage = r > 0 ? static_cast<UINT>(h ? client.Width() : client.Height()) : 0;
        info.nPos = h ? m_scroll.x : m_scroll.y;
        ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
    }
}

void CQzXChEditCtrl::OnHScroll(UINT code, UINT position, CScrollBar *) {
    // An open edit is written back first, since its editor sits over a cell at the old scroll
    // position.
    CommitEdit();
    CRect client;
    GetClientRect(&client);
    int next;
    const int range = std::max(0, static_cast<int>(GetPreferredSize().cx - client.Width()));
    // The position and the bars change only when ScrolledPosition reports a new position from the
    // current one, the page size and the range.
    if (editctrl::ScrolledPosition(code, position, m_scroll.x, client.Width(), range, {}, &next)) {
        m_scroll.x = next;
        UpdateScrollBars();
        Invalidate(FALSE);
    }
}

void CQzXChEditCtrl::OnVScroll(UINT code, UINT position, CScrollBar *) {
    // An open edit is written back first, as in the horizontal case.
    CommitEdit();
    CRect client;
    GetClientRect(&client);
    int next;
    const int range = std::max(0, static_cast<int>(GetPreferredSize().cy - client.Height()));
    if (editctrl::ScrolledPosition(code, position, m_scroll.y, client.Height(), range, {}, &next)) {
        m_scroll.y = next;
        UpdateScrollBars();
        Invalidate(FALSE);
    }
}

void CQzXChEditCtrl::OnLButtonDown(UINT, CPoint point) {
    CommitEdit();
    // x and y are grid coordinates: row is -1 for the header row, and column 0 is the label
    // column.
    const int x = point.x + m_scroll.x, y = point.y + m_scroll.y;
    const int column = x / kW, row = y / kH - 1;
    // A label-column click below the control's top kH pixels opens the number dialog and, on OK,
    // applies its value to that whole row.
    if (x < kW && point.y >= kH) {
        if (row < 0 || row >= m_heads * m_cells) return;
        CDigtalEditDlg number(this);
        if (number.DoModal() == IDOK) SetRowValue(row, number.m_value);
        return;
    }
    // A click within the top kH pixels is a header click. The corner is ignored; a group column
    // opens the head dialog and, on OK, writes its value to the ticked heads of that group.
    if (point.y < kH) {
        const int group = column - 1;
        if (group < 0 || group >= m_groups) return;
        CXOffArrayEditDlg heads(m_heads, this);
        if (heads.DoModal() != IDOK) return;
        CommitEdit();
        SetGroupHeads(group, heads.TickedHeads(), heads.m_value);
        return;
    }
    // Any other click inside the value cells opens the in-place editor there.
    if (column - 1 < m_groups && row >= 0 && row < m_heads * m_cells) OpenEditor(column - 1, row);
}

void CQzXChEditCtrl::OpenEditor(int group, int row) {
    int head, channel;
    RowToCell(row, &head, &channel);
    // The cell's grid rectangle is shifted by the scroll and inset by one pixel, so the grid lines
    // stay visible.
    const CRect cell((group + 1) * kW - m_scroll.x + 1, (row + 1) * kH - m_scroll.y + 1,
                     (group + 2) * kW - m_scroll.x, (row + 2) * kH - m_scroll.y);
    zira::InPlaceEditor(m_editor, this, cell, kEditorId);
    // Editor colours alternate with the head's parity.
    if (head % 2)
        m_editor->SetColor(RGB(255, 255, 255), RGB(0x32, 0x32, 0x32));
    else
        m_editor->SetColor(RGB(0, 0, 0), RGB(255, 255, 255));
    m_editor->SetFont(&m_font);
    m_editor->m_bFloat = m_mode == 2;
    zira::ShowInPlaceEditor(*m_editor, cell, CellText(group, row));
    // The group and row are kept so CommitEdit writes to the cell that was opened, even after the
    // grid scrolls.
    m_editing = true;
    m_editGroup = group;
    m_editRow = row;
}

void CQzXChEditCtrl::CommitEdit() {
    if (!m_editing) return;
    // The flag is cleared first, so a second call does nothing. Text that is not a number is
    // stored as 0 by atof and atoi.
    m_editing = false;
    CString text;
    m_editor->GetWindowText(text);
    int head, channel;
    RowToCell(m_editRow, &head, &channel);
    if (m_mode == 2)
        m_y[m_editGroup][head] = static_cast<float>(std::atof(text.GetString()));
    else
        m_ch[m_editGroup][head][channel] = std::atoi(text.GetString());
    m_editor->ShowWindow(SW_HIDE);
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CQzXChEditCtrl::OnPaint() {
    // The scroll bars are recomputed at each paint so they follow the client size.
    UpdateScrollBars();
    COffscreenPaint paint(this, &m_font);
    CDC &dc = paint.DC();
    const int dx = -m_scroll.x, dy = -m_scroll.y;
    const int rows = m_heads * m_cells;
    for (int g = 0; g < m_groups; ++g) {
        const COLORREF colour = GroupColour(g);
        const int x = (g + 1) * kW + dx;
        CRect header(x, dy, x + kW, kH + dy);
        dc.FillSolidRect(&header, colour);
        dc.SetTextColor(plat::TextColourOn(colour));
        dc.DrawText(GroupName(g), &header, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        for (int r = 0; r < rows; ++r) {
            CRect cell(x, (r + 1) * kH + dy, x + kW, (r + 2) * kH + dy);
            // Odd rows take the lighter shade, and the text colour is chosen against each fill.
            const COLORREF fill = r % 2 ? Lighter(colour) : colour;
            dc.FillSolidRect(&cell, fill);
            dc.SetTextColor(plat::TextColourOn(fill));
            dc.DrawText(CellText(g, r), &cell,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    dc.SetTextColor(RGB(0, 0, 0));
    CRect corner(dx, dy, kW + dx, kH + dy);
    dc.DrawText(zira::LoadText(IDS_CLR_CORNER), &corner,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    for (int r = 0; r < rows; ++r) {
        CRect label(dx, (r + 1) * kH + dy, kW + dx, (r + 2) * kH + dy);
        const int displayHead = r / m_cells;
        // With several heads the labels alternate two colours by display head; with one head they
        // are black.
        dc.SetTextColor(m_heads > 1 ? (displayHead % 2 ? RGB(255, 0, 0) : RGB(0, 0, 255))
                                    : RGB(0, 0, 0));
        dc.DrawText(RowLabel(r), &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    CPen pen(PS_SOLID, 1, kGridLine);
    CPen *old = dc.SelectObject(&pen);
    // m_columns+1 vertical and m_rows+1 horizontal lines frame every cell.
    for (int c = 0; c <= m_columns; ++c) {
        dc.MoveTo(c * kW + dx, dy);
        dc.LineTo(c * kW + dx, m_rows * kH + dy);
    }
    for (int r = 0; r <= m_rows; ++r) {
        dc.MoveTo(dx, r * kH + dy);
        dc.LineTo(m_columns * kW + dx, r * kH + dy);
    }
    dc.SelectObject(old);
}
