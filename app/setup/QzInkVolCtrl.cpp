/*
 * Draws the ink jet volume table as a scrolled grid and edits it in place, working on the
 * control's own copy of the table. Recount derives each head's line count, each colour group's
 * line count and the total lines, and painting, hit testing, editor placement and the scroll range
 * all walk that layout the same way: groups top to bottom, and heads from the last to the first.
 * Clicks on number cells open one shared in-place editor, and CommitEdit writes its text back.
 * Scrolling, clicks and new data take any pending edit first or drop it, so the editor never sits
 * over a row that has moved. The defect and range cells open modal list dialogs whose results are
 * copied back only on IDOK.
 */
#include "app/setup/QzInkVolCtrl.h"

#include "app/core/NumberedText.h"
#include "app/res/SetupInfoRes.h"
#include "app/setup/InPlaceEditor.h"
#include "app/setup/OffscreenPaint.h"
#include "app/setup/PhInkListDlgs.h"
#include "editors/ctrl/ScrollStep.h"
#include "platform/MessageBox.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/gdi/TextContrast.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CQzInkVolCtrl, CStatic)

BEGIN_MESSAGE_MAP(CQzInkVolCtrl, CStatic)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kGridLine = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kEditorId = 1;
constexpr int kScrollZone = 20;
constexpr int kArrow = 16;

// Moves each channel halfway towards 255, rounding down: 100 becomes 100 + 77 = 177. The result
// tints every second head row of a group.
COLORREF Lighter(COLORREF c) {
    auto up = [](int v) { return std::min(255, v + (255 - v) / 2); };
    return RGB(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c)));
}

// A reference into the control's own copy, so edits change that copy and never the caller's table.
ktx::InkVolHead &Entry(tag_InkJetVolTbl &t, int group, int head) {
    return t.head[group][head];
}

} // namespace

// The table starts zeroed, so until SetData every head counts as a single line.
CQzInkVolCtrl::CQzInkVolCtrl() : m_table(std::make_unique<tag_InkJetVolTbl>()) {
    std::memset(m_table.get(), 0, sizeof *m_table);
    m_font.CreateFont(18, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
}

CQzInkVolCtrl::~CQzInkVolCtrl() = default;

// A pending edit is hidden rather than committed, so a half-typed value is dropped. The scroll
// position goes back to the top because the layout may be entirely different.
void CQzInkVolCtrl::SetData(const tag_PrintHeadOpt *record, const tag_InkJetVolTbl *table) {
    if (table)
        std::memcpy(m_table.get(), table, sizeof *m_table);
    else
        std::memset(m_table.get(), 0, sizeof *m_table);
    m_record = record;
    // Both counts are clamped to the table's dimensions, so a record that asks for more colours or
    // heads than the table holds shows only what fits.
    m_groups =
        record ? std::clamp<int>(static_cast<int>(record->colorCount), 0, ktx::kInkVolColours) : 0;
    m_heads =
        record ? std::clamp<int>(static_cast<int>(record->groupCount), 0, ktx::kInkVolHeads) : 0;
    m_editing = false;
    if (m_editor && m_editor->GetSafeHwnd()) m_editor->ShowWindow(SW_HIDE);
    m_scroll = 0;
    Recount();
}

// Every slot gets a line count, including slots beyond the record's counts, but only those inside
// the counts add to the group and total sums. The total starts at 1 for the header line. For
// example, two groups of three heads with range counts 0, 2 and 1 give 1 + 2 + 1 = 4 lines per
// group and 1 + 8 = 9 lines in all (270 pixels).
void CQzInkVolCtrl::Recount() {
    m_totalLines = 1;
    for (int g = 0; g < ktx::kInkVolColours; ++g) {
        m_groupLines[g] = 0;
        for (int h = 0; h < ktx::kInkVolHeads; ++h) {
            const int ranges = Entry(*m_table, g, h).rangeCount;
            // A head with no ranges still takes one line, so its row exists and can be clicked.
            m_headLines[g][h] = std::clamp(ranges, 1, ktx::kInkVolRanges);
            if (g < m_groups && h < m_heads) m_groupLines[g] += m_headLines[g][h];
        }
        if (g < m_groups) m_totalLines += m_groupLines[g];
    }
    if (GetSafeHwnd()) {
        UpdateScrollBar();
        Invalidate(FALSE);
    }
}

CString CQzInkVolCtrl::GroupName(int group) const {
    // Only 16 bytes are copied into a 17-byte zeroed buffer, so a name that fills all 16
    // characters still ends.
    char name[17] = {};
    if (m_record) std::memcpy(name, m_record->colorName[group], 16);
    return name;
}

int CQzInkVolCtrl::ClientHeight() const {
    CRect client;
    GetClientRect(&client);
    return client.Height();
}

void CQzInkVolCtrl::UpdateScrollBar() {
    // With 9 lines (270 pixels) in a 200-pixel client the range is 70. nMax is then 269 and nPage
    // is 200, and the largest scroll position Windows allows is 269 - 200 + 1 = 70, which matches
    // the clamp.
    const int range = std::max(0, m_totalLines * kLine - ClientHeight());
    m_scroll = std::clamp(m_scroll, 0, range);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // When everything fits, the range and page are set to 0 so the bar offers nothing to scroll.
    info.nMax = range > 0 ? m_totalLines * kLine - 1 : 0;
    info.nPage = range > 0 ? static_cast<UINT>(ClientHeight()) : 0;
    info.nPos = m_scroll;
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

void CQzInkVolCtrl::ScrollTo(int position) {
    // The editor is placed at fixed pixels, so it must be committed before the rows move under it.
    CommitEdit();
    const int range = std::max(0, m_totalLines * kLine - ClientHeight());
    m_scroll = std::clamp(position, 0, range);
    UpdateScrollBar();
    Invalidate(FALSE);
}

void CQzInkVolCtrl::OnVScroll(UINT code, UINT position, CScrollBar *) {
    const int range = std::max(0, m_totalLines * kLine - ClientHeight());
    int next;
    // The new position comes from the scroll code, the current offset, the page height and the
    // range. The view moves only when the helper reports a position.
    if (editctrl::ScrolledPosition(code, position, m_scroll, ClientHeight(), range, {}, &next))
        ScrollTo(next);
}

bool CQzInkVolCtrl::HitCell(CPoint point, int *group, int *head, int *column) const {
    int c = -1;
    for (int i = 0; i < kColumns; ++i)
        if (point.x > kEdges[i] && point.x < kEdges[i + 1]) c = i;
    if (c < 0 || point.y < kLine) return false;
    // The content line under the point, counted from the first row. With scroll 0, y = 95 gives
    // (95 - 30) / 30 = 2.
    int line = (point.y - kLine + m_scroll) / kLine;
    for (int g = 0; g < m_groups; ++g) {
        if (line >= m_groupLines[g]) {
            line -= m_groupLines[g];
            continue;
        }
        for (int h = m_heads - 1; h >= 0; --h) {
            if (line < m_headLines[g][h]) {
                *group = g;
                *head = h;
                *column = c;
                return true;
            }
            line -= m_headLines[g][h];
        }
    }
    return false;
}

void CQzInkVolCtrl::OnLButtonDown(UINT, CPoint point) {
    CommitEdit();
    CRect client;
    GetClientRect(&client);
    const int range = std::max(0, m_totalLines * kLine - client.Height());
    // The right 20 pixels act as a scroll strip, but only when there is something to scroll. The
    // arrow zones step one pixel, and elsewhere the click maps to a position in proportion: y =
    // 100 with range 70 and height 200 gives 35. The product is taken in 64 bits before dividing.
    if (point.x >= client.right - kScrollZone && range > 0) {
        if (point.y < kArrow)
            ScrollTo(m_scroll - 1);
        else if (point.y > client.bottom - kArrow)
            ScrollTo(m_scroll + 1);
        else
            ScrollTo(static_cast<int>(static_cast<long long>(point.y) * range /
                                      std::max(1, static_cast<int>(client.Height()))));
        return;
    }
    int g, h, c;
    if (!HitCell(point, &g, &h, &c)) return;
    // Columns 2 to 5 are typed in place, 6 and 7 open their list dialogs, and clicks on the group
    // or head name do nothing.
    if (c >= 2 && c <= 5)
        OpenEditor(g, h, c);
    else if (c == 6)
        EditDefects(g, h);
    else if (c == 7)
        EditRanges(g, h);
}

void CQzInkVolCtrl::OpenEditor(int group, int head, int column) {
    // The cell's top line: the lines of the groups above and of the heads drawn above this one.
    int line = 0;
    for (int g = 0; g < group; ++g)
        line += m_groupLines[g];
    for (int h = m_heads - 1; h > head; --h)
        line += m_headLines[group][h];
    // Uses the same line count as HitCell, so the editor covers the row that was clicked even when
    // scrolled.
    const int top = kLine + line * kLine - m_scroll;
    // Inset by one pixel so the grid lines stay visible around the editor.
    CRect cell(kEdges[column] + 1, top + 1, kEdges[column + 1], top + kLine);
    zira::InPlaceEditor(m_editor, this, cell, kEditorId);
    m_editor->SetColor(RGB(0x32, 0x32, 0x32), RGB(0xE6, 0xFF, 0xFF));
    m_editor->SetFont(&m_font);
    const ktx::InkVolHead &e = Entry(*m_table, group, head);
    CString text;
    // The over-jet column takes whole numbers only, and the three ratio columns take decimals.
    m_editor->m_bFloat = column != 2;
    if (column == 2)
        text.Format("%d", e.overJetNozzles);
    else {
        const float v = column == 3   ? e.headFactor
                        : column == 4 ? e.startFeatherFactor
                                      : e.endFeatherFactor;
        text.Format("%0.2f", static_cast<double>(v));
    }
    zira::ShowInPlaceEditor(*m_editor, cell, text);
    m_editing = true;
    m_editGroup = group;
    m_editHead = head;
    m_editColumn = column;
}

void CQzInkVolCtrl::CommitEdit() {
    if (!m_editing) return;
    m_editing = false;
    CString text;
    m_editor->GetWindowText(text);
    ktx::InkVolHead &e = Entry(*m_table, m_editGroup, m_editHead);
    // Typed as the operator likes: what is no number reads as 0, as it always did.
    const char *s = text.GetString();
    // Column 5, the last ratio column, is the default case.
    switch (m_editColumn) {
    case 2:
        e.overJetNozzles = std::atoi(s);
        break;
    case 3:
        e.headFactor = static_cast<float>(std::atof(s));
        break;
    case 4:
        e.startFeatherFactor = static_cast<float>(std::atof(s));
        break;
    default:
        e.endFeatherFactor = static_cast<float>(std::atof(s));
        break;
    }
    m_editor->ShowWindow(SW_HIDE);
    if (GetSafeHwnd()) Invalidate(FALSE);
}

int CQzInkVolCtrl::EditDefects(int group, int head) {
    ktx::InkVolHead &e = Entry(*m_table, group, head);
    CPhDefectCtrl dialog(head + 1, GroupName(group), e, this);
    const INT_PTR answer = dialog.DoModal();
    // Cancel leaves the table as it was and hands back the dialog's answer.
    if (answer != IDOK) return static_cast<int>(answer);
    e.defectiveJetCount = dialog.Head().defectiveJetCount;
    // The defect list does not change the row heights, so only a repaint is needed.
    std::memcpy(e.defectiveJet, dialog.Head().defectiveJet, sizeof e.defectiveJet);
    if (GetSafeHwnd()) Invalidate(FALSE);
    return IDOK;
}

int CQzInkVolCtrl::EditRanges(int group, int head) {
    ktx::InkVolHead &e = Entry(*m_table, group, head);
    CPhInkCtrlDlg dialog(head + 1, GroupName(group), e, this);
    const INT_PTR answer = dialog.DoModal();
    if (answer != IDOK) return static_cast<int>(answer);
    e.rangeCount = dialog.Head().rangeCount;
    std::memcpy(e.range, dialog.Head().range, sizeof e.range);
    // The range count sets how many lines the head takes, so the layout and scroll range are
    // rebuilt.
    Recount();
    return IDOK;
}

void CQzInkVolCtrl::OnPaint() {
    // Refreshes the scroll range first, so a change of client size is reflected before drawing.
    UpdateScrollBar();
    COffscreenPaint paint(this, &m_font);
    CDC &dc = paint.DC();
    const CRect &client = paint.Client();
    // The pixel row where the content ends, used to stop the column lines there.
    const int bottom = m_totalLines * kLine - m_scroll;

    // Body first, the header line over it.
    int y = kLine - m_scroll;
    CString text;
    for (int g = 0; g < m_groups; ++g) {
        const COLORREF colour = m_record ? m_record->colorRef[g] : RGB(0x80, 0x80, 0x80);
        CRect name(kEdges[0], y, kEdges[1], y + m_groupLines[g] * kLine);
        dc.FillSolidRect(&name, colour);
        dc.SetTextColor(plat::TextColourOn(colour));
        dc.DrawText(GroupName(g), &name, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        for (int h = m_heads - 1; h >= 0; --h) {
            const ktx::InkVolHead &e = Entry(*m_table, g, h);
            const int lines = m_headLines[g][h];
            // Heads alternate between the group colour and its lighter tint, starting from the top
            // drawn head. With 3 heads, head 2 is plain, head 1 lighter and head 0 plain. A single
            // head is always plain.
            const COLORREF fill = m_heads > 1 && (m_heads - 1 - h) % 2 ? Lighter(colour) : colour;
            dc.FillSolidRect(kEdges[1], y, kEdges[kColumns] - kEdges[1], lines * kLine, fill);
            dc.SetTextColor(plat::TextColourOn(fill));
            auto cell = [&](int column, const CString &t, int line = 0) {
                CRect r(kEdges[column] + 3, y + line * kLine, kEdges[column + 1] - 2,
                        y + (line + 1) * kLine);
                dc.DrawText(t, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            };
            text.Format("G%d", h + 1);
            cell(1, text);
            text.Format("%d", e.overJetNozzles);
            cell(2, text);
            const float ratios[3] = {e.headFactor, e.startFeatherFactor, e.endFeatherFactor};
            for (int i = 0; i < 3; ++i) {
                text.Format("%0.2f", static_cast<double>(ratios[i]));
                cell(3 + i, text);
            }
            CString jets;
            // Only as many defective jets as the array holds are listed, comma separated.
            const UINT32 defects = std::min<UINT32>(e.defectiveJetCount, ktx::kInkVolDefectiveJets);
            for (UINT32 i = 0; i < defects; ++i) {
                text.Format(i ? ",%u" : "%u", e.defectiveJet[i]);
                jets += text;
            }
            cell(6, jets);
            // Ranges are written one per line. Nozzles are shown counted from 1, and the factor as
            // a truncated percent: 0.5 shows as 50%.
            const int ranges = std::clamp<INT32>(e.rangeCount, 0, ktx::kInkVolRanges);
            for (int i = 0; i < ranges; ++i) {
                const ktx::InkVolRange &r = e.range[i];
                text.Format("%c:%d-%d %d%%", zira::RangeModeLetter(r.mode), r.firstNozzle + 1,
                            r.lastNozzle + 1, static_cast<int>(r.factor * 100.0f));
                cell(7, text, i);
            }
            y += lines * kLine;
        }
    }
    // Drawn after the body so rows scrolled up under the header are covered.
    dc.FillSolidRect(0, 0, kEdges[kColumns], kLine, kWhite);
    dc.SetTextColor(RGB(0, 0, 0));
    const UINT headers[kColumns] = {IDS_VOL_GROUP,  IDS_VOL_HEAD,  IDS_VOL_VALUE,   IDS_VOL_RATIO,
                                    IDS_VOL_SECOND, IDS_VOL_THIRD, IDS_VOL_DEFECTS, IDS_VOL_RANGES};
    for (int c = 0; c < kColumns; ++c) {
        CRect r(kEdges[c], 0, kEdges[c + 1], kLine);
        dc.DrawText(zira::LoadText(headers[c]), &r,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

    // Grid lines: the columns, the header's foot and every head's foot.
    CPen pen(PS_SOLID, 1, kGridLine);
    CPen *old = dc.SelectObject(&pen);
    // Column lines stop at the content's end or the window's foot, whichever is higher.
    const int foot = std::min(bottom, static_cast<int>(client.bottom));
    for (int c = 0; c <= kColumns; ++c) {
        dc.MoveTo(kEdges[c], 0);
        dc.LineTo(kEdges[c], foot);
    }
    dc.MoveTo(0, kLine);
    dc.LineTo(kEdges[kColumns], kLine);
    y = kLine - m_scroll;
    for (int g = 0; g < m_groups; ++g)
        for (int h = m_heads - 1; h >= 0; --h) {
            // The last head of a group (head 0) closes the group's name cell. Other heads start
            // their line at column 1, so the name cell stays one merged block.
            const int from = h == 0 ? kEdges[0] : kEdges[1];
            y += m_headLines[g][h] * kLine;
            // Lines scrolled up to or above the header's foot are skipped, so they do not cut
            // through the header.
            if (y <= kLine) continue;
            dc.MoveTo(from, y);
            dc.LineTo(kEdges[kColumns], y);
        }
    dc.SelectObject(old);
}
