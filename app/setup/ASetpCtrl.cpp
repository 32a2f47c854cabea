/*
 * Shows a step-factor grid drawn over a static control for the head-option record handed to
 * SetRecord, which the control points into but does not own. The first two cells of each row hold
 * the row titles; column i sits in cell i + 1, with a title row giving its nozzle-fraction length
 * and a factor row giving standardStep through m_index. A click on the factor row opens a lazily
 * made in-place editor whose text CommitEdit later writes back. A click on the title row runs the
 * conversion dialog and tells the parent. The two arrow buttons scroll by one cell, and every
 * repaint re-reads the record and the shared highlight.
 */
#include "app/setup/ASetpCtrl.h"
#include "app/setup/InPlaceEditor.h"
#include "app/setup/OffscreenPaint.h"

#include "app/res/CalibrationRes.h"
#include "app/setup/StpValConvDlg.h"
#include "records/SharedField.h"
#include "platform/ui/WindowDC.h"
#include "platform/MessageBox.h"
#include "platform/ui/res/ResourceChain.h"
#include "platform/String.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// No-prefix drawing keeps an '&' in a title from turning into an underline.
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kEditorId = 100;

// A text the chain cannot find comes back as an empty string rather than failing.
CString Text(UINT id) {
    std::string text;
    plat::res::LoadChainString(id, text);
    return CString(text.c_str());
}

} // namespace

// Column c uses kFractions[c - 1], both for its title's length and for the nozzle count the
// conversion dialog gets.
const float CASetpCtrl::kFractions[kColumns] = {1.0f,    0.8f, 0.666f, 0.5f,
                                                0.3333f, 0.2f, 0.1f,   0.05f};

IMPLEMENT_DYNAMIC(CASetpCtrl, CStatic)

BEGIN_MESSAGE_MAP(CASetpCtrl, CStatic)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_BN_CLICKED(CASetpCtrl::kLeftButton, OnScrollLeft)
ON_BN_CLICKED(CASetpCtrl::kRightButton, OnScrollRight)
END_MESSAGE_MAP()

CASetpCtrl::CASetpCtrl() {
    m_font.CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
}

CASetpCtrl::~CASetpCtrl() = default;

// Resets the columns to the identity order and drops an open edit without writing it, so the
// editor's target pointer cannot reach into a record that has been replaced.
void CASetpCtrl::SetRecord(tag_PrintHeadOpt *record) {
    m_record = record;
    m_columns = kColumns;
    for (int i = 0; i < kColumns; ++i)
        m_index[i] = i;
    if (m_editing) {
        m_editing = false;
        m_editor->ShowWindow(SW_HIDE);
    }
    if (!GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    // Scrolling is needed only when the grid, including its two title cells, is wider than the
    // client; if it fits, both buttons are hidden and the offset is reset to 0.
    m_scrollMax = (m_columns + 2) * kCell - client.Width();
    if (m_scrollMax <= 0) {
        m_scrollMax = 0;
        m_scroll = 0;
        if (m_left.GetSafeHwnd()) m_left.ShowWindow(SW_HIDE);
        if (m_right.GetSafeHwnd()) m_right.ShowWindow(SW_HIDE);
    } else {
        if (!m_left.GetSafeHwnd()) {
            // The left button is made without WS_VISIBLE because a fresh grid starts at offset 0;
            // OnScrollRight shows it later.
            m_left.Create("<", WS_CHILD | BS_PUSHBUTTON, CRect(0, 0, 23, 46), this, kLeftButton);
            m_right.Create(">", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                           CRect(client.right - 23, 0, client.right, 46), this, kRightButton);
        }
        // A narrower grid than before can leave the old offset past the new limit.
        m_scroll = std::min(m_scroll, m_scrollMax);
    }
    Invalidate(FALSE);
}

void CASetpCtrl::CommitEdit() {
    if (!m_editing) return;
    m_editing = false;
    CString text;
    m_editor->GetWindowText(text);
    if (m_editTarget)
        *m_editTarget = std::clamp(static_cast<float>(std::atof(text.GetString())), 0.5f, 10.0f);
    m_editor->ShowWindow(SW_HIDE);
    Invalidate(FALSE);
}

CString CASetpCtrl::ColumnTitle(int column) const {
    if (column == 1) return Text(IDS_RULER_FIRST_COLUMN);
    CString s;
    if (!m_record) return s;
    const double resolution = m_record->headDpi;
    // Length in mm is jetRate × jetsPerGroup × fraction × 25.4 / headDpi, truncated. For example,
    // jetRate 2, 180 jets, column 2 (0.8) and 360 dpi give 20.32, so the title reads "2P 20mm". A
    // resolution of 0 or less shows 0mm.
    const double length = resolution > 0.0 ? double(m_record->jetRate) * m_record->jetsPerGroup *
                                                 kFractions[column - 1] * 25.4 / resolution
                                           : 0.0;
    s.Format("%dP %dmm", column, static_cast<int>(length));
    return s;
}

void CASetpCtrl::OnScrollLeft() {
    m_scroll -= kCell;
    if (m_scroll <= 0) {
        m_scroll = 0;
        m_left.ShowWindow(SW_HIDE);
    }
    m_right.ShowWindow(SW_SHOW);
    // The editor was placed at its cell's scrolled position, so after a scroll it would sit over
    // another cell; the edit is dropped rather than committed.
    if (m_editing) {
        m_editing = false;
        m_editor->ShowWindow(SW_HIDE);
    }
    Invalidate(FALSE);
}

void CASetpCtrl::OnScrollRight() {
    m_scroll += kCell;
    if (m_scroll >= m_scrollMax) {
        m_scroll = m_scrollMax;
        m_right.ShowWindow(SW_HIDE);
    }
    if (m_scroll > 128) m_left.ShowWindow(SW_SHOW);
    if (m_editing) {
        m_editing = false;
        m_editor->ShowWindow(SW_HIDE);
    }
    Invalidate(FALSE);
}

INT_PTR CASetpCtrl::RunConversion(CStpValConvDlg &dialog) {
    return dialog.DoModal();
}

void CASetpCtrl::OnLButtonDown(UINT, CPoint point) {
    // Committing first means a click anywhere saves the value being typed before another cell
    // opens.
    CommitEdit();
    if (!m_record) return;
    const int x = point.x + m_scroll;
    const int column = x / kCell - 1; // 1..8 from x = 128
    const int row = point.y / kRow;
    // Clicks on the title cells, past the last column or below the second row do nothing.
    if (column < 1 || column > m_columns || row > 1) return;
    float &factor = m_record->standardStep[m_index[column - 1]];
    if (row == 1) {
        if (!m_editor) m_editor = std::make_unique<CColorEdit>(editctrl::ColorEditVariant::Setup);
        // This is the same cell rectangle OnPaint uses for the factor, moved in by one pixel so
        // the grid lines stay visible.
        const CRect cell((column + 1) * kCell - m_scroll + 1, kRow + 1,
                         (column + 2) * kCell - m_scroll, 2 * kRow);
        if (!m_editor->GetSafeHwnd())
            m_editor->Create(WS_CHILD | ES_AUTOHSCROLL, cell, this, kEditorId);
        m_editor->m_bFloat = TRUE;
        m_editor->m_fStep = 0.001f;
        m_editor->m_fMin = 0.5f;
        m_editor->m_fMax = 10.0f;
        m_editor->SetFont(&m_font);
        zira::ShowInPlaceEditor(*m_editor, cell, plat::Printed("%f", factor).c_str());
        m_editing = true;
        // The editor writes through this pointer into the record only when CommitEdit runs.
        m_editTarget = &factor;
        return;
    }
    CStpValConvDlg dialog(GetParent());
    dialog.m_titleTag.Format("P%d", column);
    dialog.m_factor = factor;
    // The nozzle count is truncated: 180 jets × 0.666 is 119.88, which gives 119.
    dialog.m_nozzles = static_cast<int>(m_record->jetsPerGroup * kFractions[column - 1]);
    dialog.m_measured = m_handOver;
    // On Cancel the factor is left unchanged and the parent is not told.
    if (RunConversion(dialog) != IDOK) return;
    factor = dialog.m_newFactor;
    Invalidate(FALSE);
    if (CWnd *parent = GetParent()) parent->SendMessage(WM_STEP_VALUE_CHANGED, 0, 0);
}

void CASetpCtrl::OnPaint() {
    COffscreenPaint paint(this, &m_font);
    CDC &dc = paint.DC();
    CPen line(PS_SOLID, 1, RGB(0xC0, 0xC0, 0xC0));
    CPen *oldPen = dc.SelectObject(&line);
    const int right = (m_columns + 2) * kCell - m_scroll;
    for (int y : {0, kRow, 2 * kRow}) {
        dc.MoveTo(-m_scroll, y);
        dc.LineTo(right, y);
    }
    // The row titles take the first two cells: no line between them.
    for (int i = 0; i <= m_columns + 2; ++i) {
        if (i == 1) continue;
        dc.MoveTo(i * kCell - m_scroll, 0);
        dc.LineTo(i * kCell - m_scroll, 2 * kRow);
    }
    dc.SelectObject(oldPen);
    dc.SetTextColor(0);
    CRect label(-m_scroll, 0, 2 * kCell - m_scroll, kRow);
    dc.DrawText(Text(IDS_RULER_ROW0), &label, kCentred);
    label.OffsetRect(0, kRow);
    dc.DrawText(Text(IDS_RULER_ROW1), &label, kCentred);
    if (m_record)
        for (int i = 1; i <= m_columns; ++i) {
            CRect top((i + 1) * kCell - m_scroll, 0, (i + 2) * kCell - m_scroll, kRow);
            // The shared highlight holds a zero-based column, so a value of 0 marks column 1,
            // whose title is drawn in red.
            const bool current = m_highlight && ktx::SharedLoad(*m_highlight) == i - 1;
            dc.SetTextColor(current ? 0x0000FF : 0);
            dc.DrawText(ColumnTitle(i), &top, kCentred);
            CRect bottom = top;
            bottom.OffsetRect(0, kRow);
            const std::string text = plat::Printed("%f", m_record->standardStep[m_index[i - 1]]);
            dc.SetTextColor(0);
            dc.DrawText(text.c_str(), static_cast<int>(text.size()), &bottom, kCentred);
        }
}
