/*
 * A static control that paints and edits a scrollable grid: a header row of colour names, then per
 * group a Y row and one row per split, beside one or two label columns. Values live in m_values,
 * loaded from and applied to m_record, except that channel mode shows and edits the record's
 * channel numbers directly. A left click on a value cell opens one lazily created CColorEdit over
 * it; the next click, a right click or Apply commits it. A header click opens the title colour
 * dialog, a right click on a value opens the head move dialog, and a click outside the cells
 * starts drag scrolling. Every change is reported through Edited; DrawGrid recomputes the overflow
 * and clamps the scroll, so each paint brings them back into range.
 */
#include "editors/headcfg/ChromaticCtrl.h"

#include "editors/ctrl/GridPicture.h"
#include "editors/ctrl/ScrollStep.h"
#include "editors/headcfg/HeadMoveDlg.h"
#include "editors/headcfg/InkColors.h"
#include "editors/headcfg/TitleClrDlg.h"
#include "platform/MessageBox.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/gdi/TextContrast.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace headcfg;

namespace {

// Child window id of the cell editor.
constexpr int kEditorId = 1;

// Output longer than 63 characters is cut short by snprintf.
std::string Format(const char *format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CChromaticCtrl, CStatic)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CChromaticCtrl::CChromaticCtrl() {
    m_font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    m_channelFont.CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
}

CChromaticCtrl::~CChromaticCtrl() = default;

void CChromaticCtrl::SetMode(int mode) {
    // Any mode other than kChannels falls back to kOffsets.
    m_mode = mode == kChannels ? kChannels : kOffsets;
    if (m_hWnd) Invalidate(FALSE);
}

void CChromaticCtrl::SetupGrid(int colors, int groups, int splits) {
    // Counts go through BoundCounts before use; values reload only when a record is attached.
    m_counts = BoundCounts(colors, groups, splits);
    if (m_record) LoadGridValues(*m_record, m_counts, m_homeRight, m_values);
    if (m_hWnd) Invalidate(FALSE);
}

void CChromaticCtrl::Apply() {
    // A visible editor is committed first, so its text reaches m_values before they are written to
    // the record.
    if (m_editor && m_editor->IsWindowVisible()) CommitEditor();
    if (m_record) ApplyGridValues(*m_record, m_counts, m_homeRight, m_values);
    if (m_hWnd) Invalidate(FALSE);
}

void CChromaticCtrl::Edited() {
    if (m_onEdited) m_onEdited();
}

// Returns grid coordinates, before scrolling. Row 0 is the header; group g starts at row (splits +
// 1) * g + 1 with its Y row, and split s sits at row (splits + 1) * g + s + 2. With 2 splits,
// group 1's Y row is row 4 and its split 0 row 5.
CRect CChromaticCtrl::GetCellRect(int color, int group, int split, bool yRow) const {
    const int x = (color + LabelColumns()) * kCellWidth;
    const int row =
        yRow ? (m_counts.splits + 1) * group + 1 : (m_counts.splits + 1) * group + split + 2;
    return CRect(x, row * kCellHeight, x + kCellWidth, (row + 1) * kCellHeight);
}

// The inverse of GetCellRect: the point is shifted by the scroll and past the label columns.
// Points in the label columns, right of the last colour or below the last group return the default
// Cell. With 2 splits, the row 5 pixels give r = 4, so g = 1, i = 1, which is split 0 of group 1.
CChromaticCtrl::Cell CChromaticCtrl::HitTest(CPoint point) const {
    Cell cell;
    const int x = point.x + m_scrollX - LabelColumns() * kCellWidth;
    const int y = point.y + m_scrollY;
    if (x < 0 || y < 0) return cell;
    const int c = x / kCellWidth;
    if (c >= m_counts.colors) return cell;
    cell.color = c;
    // The header row counts for any colour column, before groups are checked.
    if (y < kCellHeight) {
        cell.kind = kHeaderCell;
        return cell;
    }
    const int r = (y - kCellHeight) / kCellHeight;
    const int g = r / (m_counts.splits + 1), i = r % (m_counts.splits + 1);
    if (g >= m_counts.groups) return cell;
    cell.group = g;
    cell.kind = i == 0 ? kYCell : kSplitCell;
    cell.split = i == 0 ? 0 : i - 1;
    return cell;
}

COLORREF CChromaticCtrl::CellColor(int c) const {
    // Without a record, the last m_spotCount colours are white and the rest use DefaultColor.
    if (!m_record) return c >= m_counts.colors - m_spotCount ? RGB(255, 255, 255) : DefaultColor(c);
    return KindColor(m_record->colorKind[c], m_record->colorRef[c]);
}

void CChromaticCtrl::DrawGrid(CDC *target) {
    CRect client;
    GetClientRect(&client);
    // Overflow is how far the grid reaches past the client: a grid 700 wide in a client 500 wide
    // can scroll by 200. A grid that fits gets overflow and scroll of 0; otherwise the scroll is
    // cut back to the overflow, as after a resize.
    m_overflowX = Columns() * kCellWidth - client.Width();
    m_overflowY = Rows() * kCellHeight - client.Height();
    if (m_overflowY < 0) m_overflowY = m_scrollY = 0;
    if (m_overflowX < 0) m_overflowX = m_scrollX = 0;
    m_scrollX = std::min(m_scrollX, m_overflowX);
    m_scrollY = std::min(m_scrollY, m_overflowY);

    editctrl::GridPicture picture(target, client, &m_font, CPoint(m_scrollX, m_scrollY));
    picture.Lines(Columns(), Rows(), CSize(kCellWidth, kCellHeight));
    const int labels = LabelColumns();
    // Label headers use ink 0, black.
    picture.Header(CRect(0, 0, labels * kCellWidth, kCellHeight), "Color Tbl", 0);
    for (int c = 0; c < m_counts.colors; ++c) {
        std::string name;
        COLORREF ink;
        if (m_record) {
            // A colour name takes at most 16 characters, so it needs no terminating zero.
            name.assign(m_record->colorName[c], strnlen(m_record->colorName[c], 16));
            ink = m_record->colorRef[c];
        } else if (c < m_counts.colors - m_spotCount) {
            name = DefaultColorName(c);
            ink = DefaultColor(c);
        } else {
            // With fewer than two spot colours the name is "W"; otherwise spot names start at
            // DefaultColorName index 8: 6 colours with 2 spots give indices 8 and 9 for columns 4
            // and 5.
            name = m_spotCount < 2 ? "W" : DefaultColorName(m_spotCount - m_counts.colors + c + 8);
            ink = RGB(255, 255, 255);
        }
        picture.Header(
            CRect((c + labels) * kCellWidth, 0, (c + labels + 1) * kCellWidth, kCellHeight),
            name.c_str(), ink);
    }
    const int groupRows = m_counts.splits + 1;
    for (int g = 0; g < m_counts.groups; ++g) {
        // Two label columns mean the first carries a group label spanning all of that group's
        // rows.
        if (labels == 2)
            picture.Header(CRect(0, (g * groupRows + 1) * kCellHeight, kCellWidth,
                                 ((g + 1) * groupRows + 1) * kCellHeight),
                           std::string("G").append(std::to_string(g + 1)).c_str(), 0);
        // The row labels go in the last label column.
        const int x = (labels - 1) * kCellWidth;
        picture.Header(CRect(x, (g * groupRows + 1) * kCellHeight, x + kCellWidth,
                             (g * groupRows + 2) * kCellHeight),
                       "Y Jet Off", 0);
        for (int s = 0; s < m_counts.splits; ++s)
            picture.Header(CRect(x, (g * groupRows + s + 2) * kCellHeight, x + kCellWidth,
                                 (g * groupRows + s + 3) * kCellHeight),
                           std::string("S").append(std::to_string(s + 1)).c_str(), 0);
    }
    // Values fill their cells inside the grid lines.
    auto inside = [](CRect cell) {
        // Insetting only the left and top keeps those grid lines visible; the right and bottom
        // lines lie just outside the filled area anyway.
        cell.DeflateRect(1, 1, 0, 0);
        return cell;
    };
    for (int c = 0; c < m_counts.colors; ++c) {
        const COLORREF fill = CellColor(c);
        for (int g = 0; g < m_counts.groups; ++g) {
            picture.Value(inside(GetCellRect(c, g, 0, true)),
                          Format("%0.2fJ", m_values.y[c][g]).c_str(), fill);
            for (int s = 0; s < m_counts.splits; ++s) {
                const CRect cell = inside(GetCellRect(c, g, s, false));
                // Channel numbers show only in channel mode with a record, in the larger channel
                // font; otherwise the offsets show with two decimals.
                if (m_mode == kChannels && m_record)
                    picture.Value(cell, std::to_string(m_record->channel[c][g][s]).c_str(), fill,
                                  &m_channelFont);
                else
                    picture.Value(cell, Format("%0.2f", m_values.x[c][g][s]).c_str(), fill);
            }
        }
    }
    picture.Show();
    // Runs after the clamping above, so the bars match the scroll this paint used.
    editctrl::ShowScrollBars(m_hWnd, CPoint(m_overflowX, m_overflowY), CPoint(m_scrollX, m_scrollY),
                             client.Size());
}

void CChromaticCtrl::OnPaint() {
    CPaintDC dc(this);
    DrawGrid(&dc);
}

void CChromaticCtrl::CommitEditor() {
    // Does nothing without an editor or an open cell, so header cells never commit.
    if (!m_editor || m_editing.kind == kNoCell) return;
    CString text;
    m_editor->GetWindowText(text);
    const Cell cell = m_editing;
    // m_editing is cleared before the editor hides, so a commit reached again meanwhile finds no
    // cell and returns.
    m_editing = Cell{};
    m_editor->ShowWindow(SW_HIDE);
    const char *value = text.GetString();
    if (cell.kind == kSplitCell && m_mode == kChannels && m_record) {
        // Channel text is read as a base-10 integer and passed through BoundChannel; offset text
        // goes through atof, so text that is not a number stores 0.
        m_record->channel[cell.color][cell.group][cell.split] =
            static_cast<UINT32>(BoundChannel(std::strtoll(value, nullptr, 10)));
    } else if (cell.kind == kSplitCell) {
        m_values.x[cell.color][cell.group][cell.split] = static_cast<float>(std::atof(value));
    } else if (cell.kind == kYCell) {
        m_values.y[cell.color][cell.group] = static_cast<float>(std::atof(value));
    }
    Invalidate(FALSE);
    Edited();
}

void CChromaticCtrl::EditCell(const Cell &cell) {
    if (cell.kind != kYCell && cell.kind != kSplitCell) return;
    CRect r = GetCellRect(cell.color, cell.group, cell.split, cell.kind == kYCell);
    // Grid coordinates become client coordinates by removing the scroll, then the rectangle is
    // inset inside the grid lines.
    r.OffsetRect(-m_scrollX, -m_scrollY);
    r.DeflateRect(1, 1);
    if (!m_editor) {
        // The editor is made on the first edit and reused after; if Create fails, nothing is
        // edited.
        auto editor = std::make_unique<CColorEdit>(editctrl::ColorEditVariant::HeadCfg);
        if (!editor->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, r, this, kEditorId)) return;
        editor->SetFont(&m_font);
        m_editor = std::move(editor);
    }
    const COLORREF back = DefaultColor(cell.color);
    // The background is the column's DefaultColor, with TextColourOn choosing text that reads on
    // it.
    m_editor->SetColor(plat::TextColourOn(back), back);
    const bool channel = cell.kind == kSplitCell && m_mode == kChannels && m_record;
    // Channel numbers edit as integers, everything else as floats.
    m_editor->m_bFloat = channel ? FALSE : TRUE;
    std::string text;
    if (channel)
        text = std::to_string(m_record->channel[cell.color][cell.group][cell.split]);
    else if (cell.kind == kSplitCell)
        text = Format("%0.2f", m_values.x[cell.color][cell.group][cell.split]);
    else
        text = Format("%0.2f", m_values.y[cell.color][cell.group]);
    // Remembers the target cell so CommitEditor knows where the text goes.
    m_editing = cell;
    m_editor->MoveWindow(&r);
    m_editor->SetWindowText(text.c_str());
    m_editor->ShowWindow(SW_SHOW);
    m_editor->SetFocus();
    // The whole text is selected so typing replaces it.
    m_editor->SetSel(0, -1);
}

void CChromaticCtrl::OnLButtonDown(UINT flags, CPoint point) {
    const Cell cell = HitTest(point);
    if (cell.kind != kNoCell) {
        // An open edit is committed before the new cell takes the editor.
        if (m_editor && m_editor->IsWindowVisible()) CommitEditor();
        if (cell.kind == kHeaderCell) {
            // Without a record a header click does nothing.
            if (m_record) {
                CTitleClrDlg dialog(*m_record, cell.color, GetParent());
                if (dialog.DoModal() == IDOK) {
                    dialog.StoreInto(*m_record, cell.color);
                    Invalidate(FALSE);
                    Edited();
                }
            }
            return;
        }
        EditCell(cell);
    } else {
        // Outside the cells a click commits any open edit, captures the mouse and scrolls at once
        // toward the point.
        if (m_editor && m_editor->IsWindowVisible()) CommitEditor();
        m_dragging = true;
        SetCapture();
        DragScroll(point);
    }
    // The click also goes on to the static control's default handling, except for header clicks,
    // which return above.
    Default();
    (void)flags;
}

void CChromaticCtrl::OnLButtonUp(UINT, CPoint) {
    if (m_dragging) {
        m_dragging = false;
        ::ReleaseCapture();
    }
    Default();
}

void CChromaticCtrl::OnMouseMove(UINT, CPoint point) {
    if (m_dragging) DragScroll(point);
    Default();
}

void CChromaticCtrl::OnRButtonDown(UINT, CPoint point) {
    Default();
    // With an edit open, a right click only commits it.
    if (m_editing.kind != kNoCell) {
        CommitEditor();
        return;
    }
    const Cell cell = HitTest(point);
    // A value cell and a record are needed, and m_rowsPerHead below 1 is refused before it can
    // divide.
    if ((cell.kind != kYCell && cell.kind != kSplitCell) || m_rowsPerHead < 1 || !m_record) return;
    // The head is the channel divided by rows per head, rounded down: channel 130 with 64 rows per
    // head is head 2.
    const int head = static_cast<int>(m_record->channel[cell.color][cell.group][cell.split] /
                                      static_cast<UINT32>(m_rowsPerHead));
    CHeadMoveDlg dialog(head, GetParent());
    if (dialog.DoModal() != IDOK) return;
    MoveHead(head, dialog.m_head, dialog.m_offset);
}

void CChromaticCtrl::MoveHead(int fromHead, int toHead, float offsetMm) {
    if (!m_record) return;
    // The record, m_values and the counts are all handed to headcfg::MoveHead, which makes the
    // change.
    headcfg::MoveHead(*m_record, m_counts, m_rowsPerHead, fromHead, toHead, offsetMm, m_values);
    Invalidate(FALSE);
    Edited();
}

void CChromaticCtrl::DragScroll(CPoint point) {
    CRect client;
    GetClientRect(&client);
    // Within 16 pixels of either end the position moves by one pixel; between those margins the
    // pointer maps straight to the range: size 232, overflow 400 and pointer at 116 give 100 * 400
    // / 200 = 200. A client of 32 pixels or less keeps the position there.
    auto step = [](int &position, int overflow, int at, int size) {
        int next = position;
        if (at < 16)
            next = position - 1;
        else if (size - at < 16)
            next = position + 1;
        else
            next = size > 32 ? (at - 16) * overflow / (size - 32) : position;
        next = std::clamp(next, 0, std::max(overflow, 0));
        const bool changed = next != position;
        position = next;
        return changed;
    };
    bool changed = false;
    // Vertical drag scrolling works only within 20 pixels of the right edge, and horizontal only
    // within 20 pixels of the bottom edge.
    if (m_overflowY > 0 && client.right - point.x <= 20)
        changed |= step(m_scrollY, m_overflowY, point.y, client.Height());
    if (m_overflowX >= 1 && client.bottom - point.y <= 20)
        changed |= step(m_scrollX, m_overflowX, point.x, client.Width());
    // Repaints only when a position actually changed.
    if (changed) Invalidate(FALSE);
}

void CChromaticCtrl::Scroll(int bar, UINT code, UINT pos) {
    CRect client;
    GetClientRect(&client);
    int &position = bar == SB_VERT ? m_scrollY : m_scrollX;
    // The overflow comes from the last DrawGrid, so the range matches the last paint.
    const int overflow = bar == SB_VERT ? m_overflowY : m_overflowX;
    const int page = bar == SB_VERT ? client.Height() : client.Width();
    // ScrolledPosition writes the new position into the member only when the code moves something;
    // otherwise neither the bar nor the picture changes.
    if (!editctrl::ScrolledPosition(code, pos, position, page, overflow, editctrl::ScrollRules{},
                                    &position))
        return;
    ::SetScrollPos(m_hWnd, bar, position, TRUE);
    // The repaint draws the grid at the new scroll.
    Invalidate(FALSE);
}

void CChromaticCtrl::OnVScroll(UINT code, UINT pos, CScrollBar *) {
    // The scroll is applied before the message goes on to the default handler.
    Scroll(SB_VERT, code, pos);
    Default();
}

void CChromaticCtrl::OnHScroll(UINT code, UINT pos, CScrollBar *) {
    // Same as the vertical bar, on the horizontal position and the client width.
    Scroll(SB_HORZ, code, pos);
    Default();
}
