/*
 * Draws and edits a grid of print-head voltages, temperatures and pulse widths. It has a label
 * column and one column per head that the colour configuration uses, with a row per voltage,
 * temperature and pulse entry. SetData reads the values from a word block into m_values, edits
 * change m_values only, and StoreValues writes them back into the same block, so that block must
 * stay valid from SetData until StoreValues. Clicks open an in-place editor on a cell, a number
 * dialog on a row label, or the serial-number dialog on a head title. Each change repaints and
 * sends WM_TV_VALUE_CHANGED to the parent, and a scroll bar shifts the head columns when not all
 * fit.
 */
#include "app/setup/TVPlayCtrl.h"

#include "app/core/AppStrings.h"
#include "app/core/DigtalEditDlg.h"
#include "app/res/SetupVoltageRes.h"
#include "app/setup/InPlaceEditor.h"
#include "app/setup/PHSIDDlg.h"
#include "app/setup/VtLayout.h"
#include "editors/common/PrintHeadOpt.h"
#include "editors/ctrl/ScrollStep.h"
#include "platform/MessageBox.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/res/ImageResources.h"
#include "records/heads/HeadTypes.h"
#include "platform/String.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CTVPlayCtrl, CWnd)

BEGIN_MESSAGE_MAP(CTVPlayCtrl, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_HSCROLL()
ON_MESSAGE(WM_INPLACE_EDIT_END, OnEditEnd)
END_MESSAGE_MAP()

using zira::VtKind;

namespace {

// Word offsets into the block: the limit float, then the per-channel arrays of the first voltage
// set, the temperatures, the second voltage set and the pulses. Each array is indexed by head
// times channels per head plus channel.
constexpr int kLimitWord = 3, kV1Word = 5, kTempWord = 2565, kV2Word = 2821, kPulseWord = 3077;
// Upper bound for the last pulse row, which is drawn as a whole number instead of microseconds.
constexpr FLOAT kLastPulseCap = 3.0f;
constexpr UINT kEditorId = 1, kBarId = 2;

// Block words hold floats bit for bit; memcpy reads them without breaking strict aliasing.
FLOAT WordFloat(const UINT32 *block, int word) {
    FLOAT f;
    std::memcpy(&f, &block[word], sizeof f);
    return f;
}

void SetWordFloat(UINT32 *block, int word, FLOAT f) {
    std::memcpy(&block[word], &f, sizeof f);
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The byte of the hexadecimal pair at pos, pos + 1; -1 when either is no hexadecimal digit.
int Pair(const char *s, int pos) {
    const int hi = Hex(s[pos]), lo = Hex(s[pos + 1]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// Maps a serial byte to volts at 0.1 V a step from 14.9 V. Byte 100 gives 24.9 V, and 191, the
// highest accepted, gives 34.0 V.
FLOAT PairVolts(int b) {
    return static_cast<FLOAT>(b * 0.1 + 14.9);
}

} // namespace

CTVPlayCtrl::CTVPlayCtrl() {
    m_font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
}

CTVPlayCtrl::~CTVPlayCtrl() = default;

// Offset of a kind's rows within a head's entry of m_values: voltages at 0 for set 0 and at 16 for
// set 1, temperatures at 32, pulses at 36.
int CTVPlayCtrl::Base(VtKind kind, int set) {
    switch (kind) {
    case VtKind::Voltage:
        return set ? 16 : 0;
    case VtKind::Temperature:
        return 32;
    case VtKind::Pulse:
        return 36;
    }
    return 0;
}

int CTVPlayCtrl::Rows(VtKind kind) const {
    return m_rows[static_cast<int>(kind)];
}

// With a block, this is the limit that SetData wrote into it; before that, it is the head type's
// own limit.
FLOAT CTVPlayCtrl::Limit() const {
    return m_block ? WordFloat(m_block, kLimitWord) : zira::VoltageLimit(m_type);
}

void CTVPlayCtrl::RowChannels(int rows, int row, int &first, int &count) const {
    first = count = 0;
    if (rows <= 0 || m_perHead <= 0) return;
    // When the rows divide the channels evenly, each row takes channels / rows of them. With 8
    // channels in 4 rows, row 2 covers channels 4 and 5.
    if (m_perHead % rows == 0) {
        const int step = m_perHead / rows;
        first = row * step;
        count = step;
        return;
    }
    // Rows that do not divide over the channels: one channel a row (rows beyond the channels
    // share the last), the last row also covering the channels no row names.
    first = std::min(row, m_perHead - 1);
    // With 8 channels in 3 rows, rows 0 and 1 take channels 0 and 1, and row 2 takes channels 2 to
    // 7.
    count = row == rows - 1 && rows < m_perHead ? m_perHead - first : 1;
}

int CTVPlayCtrl::SetData(int headType, int set, UINT32 *block, const tag_PrintHeadOpt *config) {
    m_type = headType;
    m_set = set ? 1 : 0;
    m_block = block;
    m_count = 0;
    // An open edit is dropped, not committed, because its column may not exist in the new data.
    CancelEdit();
    m_perHead = static_cast<int>(zira::HeadLayout(headType, zira::kVtChannels));
    m_rows[0] = std::min<int>(zira::HeadLayout(headType, zira::kVtVoltageRows), kVoltageRows);
    m_rows[1] = std::min<int>(zira::HeadLayout(headType, zira::kVtTempRows), kTempRows);
    m_rows[2] = std::min<int>(zira::HeadLayout(headType, zira::kVtPulseRows), kPulseRows);
    m_labels[0] = zira::HeadLayout(headType, zira::kVtVoltageLabels);
    m_labels[1] = zira::HeadLayout(headType, zira::kVtTempLabels);
    m_labels[2] = zira::HeadLayout(headType, zira::kVtPulseLabels);
    // Without a config, a block or channels, the grid keeps its layout rows but has no head
    // columns (m_count 0). The return is 0 only when config is null.
    if (!config || !block || m_perHead <= 0) {
        ScrollToColumn(0);
        if (GetSafeHwnd()) Invalidate();
        return config ? 1 : 0;
    }
    // A head is shown when any channel in the colour × group × split table falls in it. Counts are
    // capped at the table sizes, and channel numbers at or past m_channels or 256 are skipped.
    // With 8 channels per head, channel 19 marks head 2.
    bool present[kMaxHeads] = {};
    const UINT32 colours = std::min<UINT32>(config->colorCount, headcfg::kColors);
    const UINT32 groups = std::min<UINT32>(config->groupCount, headcfg::kGroups);
    const UINT32 splits = std::min<UINT32>(config->splitCount, headcfg::kSplits);
    for (UINT32 g = 0; g < colours; ++g)
        for (UINT32 m = 0; m < groups; ++m)
            for (UINT32 k = 0; k < splits; ++k) {
                const UINT32 n = config->channel[g][m][k];
                if (n >= static_cast<UINT32>(m_channels) || n >= 256) continue;
                const UINT32 head = n / static_cast<UINT32>(m_perHead);
                if (head < kMaxHeads) present[head] = true;
            }
    // Heads are listed once each, in ascending order, however many channels use them.
    for (int h = 0; h < kMaxHeads; ++h)
        if (present[h]) m_heads[m_count++] = h;
    // Keeps the scroll position, clamped to the new column count.
    ScrollToColumn(m_first);
    // The limit word is overwritten with the head type's limit, so Limit() then follows the type.
    SetWordFloat(block, kLimitWord, zira::VoltageLimit(headType));
    for (int i = 0; i < m_count; ++i) {
        const int c = m_heads[i] * m_perHead;
        auto &v = m_values[i];
        v.fill(0);
        // The kKm family uses a fixed layout instead of the row map. Voltage rows 0 and 1 come
        // from set-one channels 0 and 2, rows 2 to 5 from set-two channels 0 to 3, and the
        // temperature from channel 0. StoreValues writes rows 0 and 1 back to channel pairs and
        // the temperature to channels 0 to 3.
        if (heads::Of(headType).voltage == heads::VoltageFamily::kKm) {
            v[0] = WordFloat(block, kV1Word + c);
            v[1] = WordFloat(block, kV1Word + c + 2);
            for (int r = 2; r < 6; ++r)
                v[r] = WordFloat(block, kV2Word + c + r - 2);
            v[32] = WordFloat(block, kTempWord + c);
            continue;
        }
        // Each row reads the first channel of its span; StoreValues later writes the row's value
        // to the whole span.
        int first = 0, count = 0;
        for (int r = 0; r < m_rows[0]; ++r) {
            RowChannels(m_rows[0], r, first, count);
            v[r] = WordFloat(block, kV1Word + c + first);
            v[16 + r] = WordFloat(block, kV2Word + c + first);
        }
        for (int r = 0; r < m_rows[1]; ++r) {
            RowChannels(m_rows[1], r, first, count);
            v[32 + r] = WordFloat(block, kTempWord + c + first);
        }
        for (int r = 0; r < m_rows[2]; ++r) {
            RowChannels(m_rows[2], r, first, count);
            // Pulse words are signed integers in thousandths, so 2500 reads as 2.5 and shows as
            // 2.5us.
            v[36 + r] =
                static_cast<FLOAT>(static_cast<INT32>(block[kPulseWord + c + first]) / 1000.0);
        }
    }
    if (GetSafeHwnd()) Invalidate();
    return 1;
}

void CTVPlayCtrl::StoreValues() {
    // Does nothing without a block. Channels of heads not shown are left as they are.
    if (!m_block) return;
    for (int i = 0; i < m_count; ++i) {
        const int c = m_heads[i] * m_perHead;
        const auto &v = m_values[i];
        if (heads::Of(m_type).voltage == heads::VoltageFamily::kKm) {
            SetWordFloat(m_block, kV1Word + c, v[0]);
            SetWordFloat(m_block, kV1Word + c + 1, v[0]);
            SetWordFloat(m_block, kV1Word + c + 2, v[1]);
            SetWordFloat(m_block, kV1Word + c + 3, v[1]);
            for (int r = 2; r < 6; ++r)
                SetWordFloat(m_block, kV2Word + c + r - 2, v[r]);
            for (int k = 0; k < 4; ++k)
                SetWordFloat(m_block, kTempWord + c + k, v[32]);
            continue;
        }
        int first = 0, count = 0;
        for (int r = 0; r < m_rows[0]; ++r) {
            RowChannels(m_rows[0], r, first, count);
            for (int k = first; k < first + count; ++k) {
                SetWordFloat(m_block, kV1Word + c + k, v[r]);
                SetWordFloat(m_block, kV2Word + c + k, v[16 + r]);
            }
        }
        for (int r = 0; r < m_rows[1]; ++r) {
            RowChannels(m_rows[1], r, first, count);
            for (int k = first; k < first + count; ++k)
                SetWordFloat(m_block, kTempWord + c + k, v[32 + r]);
        }
        for (int r = 0; r < m_rows[2]; ++r) {
            RowChannels(m_rows[2], r, first, count);
            for (int k = first; k < first + count; ++k)
                m_block[kPulseWord + c + k] =
                    static_cast<UINT32>(static_cast<INT32>(v[36 + r] * 1000.0f + 0.5f));
        }
    }
}

FLOAT CTVPlayCtrl::Value(int column, VtKind kind, int row) const {
    // Out-of-range cells read as 0. Voltage rows read from the set being displayed.
    if (column < 0 || column >= m_count || row < 0 || row >= Rows(kind)) return 0;
    return m_values[column][Base(kind, m_set) + row];
}

FLOAT CTVPlayCtrl::Cap(VtKind kind, int row, FLOAT value) const {
    // Negative values become 0. Voltages are held to Limit() and the last pulse row to
    // kLastPulseCap, so 4.2 there becomes 3.0.
    value = std::max(value, 0.0f);
    if (kind == VtKind::Voltage) return std::min(value, Limit());
    if (kind == VtKind::Pulse && row == m_rows[2] - 1) return std::min(value, kLastPulseCap);
    return value;
}

void CTVPlayCtrl::Changed() {
    // Before the window exists nothing is repainted and the parent is not told.
    if (GetSafeHwnd()) {
        Invalidate();
        if (CWnd *parent = GetParent()) parent->SendMessage(WM_TV_VALUE_CHANGED, 0, 0);
    }
}

void CTVPlayCtrl::EditValue(int column, VtKind kind, int row, FLOAT value) {
    if (column < 0 || column >= m_count || row < 0 || row >= Rows(kind)) return;
    // Only the displayed voltage set changes; the other set keeps its values.
    m_values[column][Base(kind, m_set) + row] = Cap(kind, row, value);
    MarkChanged(kind);
    Changed();
}

void CTVPlayCtrl::EditRow(VtKind kind, int row, FLOAT value) {
    if (row < 0 || row >= Rows(kind)) return;
    // Gives one row of every shown head the same capped value.
    for (int i = 0; i < m_count; ++i)
        m_values[i][Base(kind, m_set) + row] = Cap(kind, row, value);
    MarkChanged(kind);
    Changed();
}

void CTVPlayCtrl::SetDisplaySet(int set) {
    // An open edit is committed to the set it was opened on, because EditValue still sees the old
    // m_set.
    CommitEdit();
    m_set = set ? 1 : 0;
    if (GetSafeHwnd()) Invalidate();
}

void CTVPlayCtrl::HighlightHead(int head) {
    m_highlight = head;
    if (GetSafeHwnd()) Invalidate();
}

CSize CTVPlayCtrl::GetPreferredSize() const {
    // One cell per head plus the label column, one row per entry plus the title row, and 2 pixels
    // for the border lines.
    const int rows = m_rows[0] + m_rows[1] + m_rows[2] + 1;
    return CSize((m_count + 1) * kCellWidth + 2, rows * kCellHeight + 2);
}

// Reads the voltages coded as hexadecimal pairs in a head serial into that head's set-one rows,
// whatever set is displayed. It returns 1 when any voltage was taken; a serial shorter than its
// layout needs shows a message and returns 0.
int CTVPlayCtrl::ApplyHeadSN(int column, const char *serial) {
    if (column < 0 || column >= m_count || !serial) return 0;
    const int length = static_cast<int>(std::strlen(serial));
    const heads::SerialVoltages layout = heads::Of(m_type).serialVoltages;
    const bool sixPairs = layout == heads::SerialVoltages::kSixPairs;
    const int need = sixPairs ? 38 : 24;
    if (length < need) {
        AfxMessageBox("SN too short", MB_OK);
        return 0;
    }
    auto &v = m_values[column];
    // A pair counts when both characters are hexadecimal and its byte lies from 1 to top.
    auto valid = [&](int pos, int top) {
        const int b = Pair(serial, pos);
        return b >= 1 && b <= top ? b : -1;
    };
    if (layout != heads::SerialVoltages::kTwoPairs) {
        const int eightPairs[8] = {1, 3, 5, 7, 9, 11, 13, 15};
        const int sixPairsAt[6] = {5, 11, 17, 23, 29, 35};
        const int *pos = sixPairs ? sixPairsAt : eightPairs;
        const int n = sixPairs ? 6 : 8;
        FLOAT volts[8] = {};
        int good = 0;
        // Good pairs are packed to the front of volts, so volts[0] and volts[1] are the first two
        // good pairs wherever they sit.
        for (int i = 0; i < n; ++i) {
            const int b = valid(pos[i], 191);
            if (b >= 0) volts[good++] = PairVolts(b);
        }
        // When every pair is good, each goes to its own row. On six-pair heads with exactly two
        // good pairs, the first fills rows 0 to 4 and the second row 5. Any other nonzero count
        // leaves the rows unchanged but still reports a change and returns 1.
        if (good == n) {
            for (int i = 0; i < n; ++i)
                v[i] = volts[i];
        } else if (sixPairs && good == 2) {
            for (int i = 0; i < 5; ++i)
                v[i] = volts[0];
            v[5] = volts[1];
        }
        if (good > 0) {
            MarkChanged(VtKind::Voltage);
            Changed();
        }
        return good > 0 ? 1 : 0;
    }
    FLOAT volts[2] = {};
    int good = 0;
    // Here a byte of 0 is accepted. Row 0 takes the first good pair and row 1 the average of both:
    // bytes 100 and 102 give 24.9 V and an average of 25.0 V.
    for (int pos : {17, 19}) {
        const int b = Pair(serial, pos);
        if (b >= 0 && b <= 191) volts[good++] = PairVolts(b);
    }
    if (good == 0) return 0;
    const FLOAT first = volts[0];
    const FLOAT average = good == 2 ? (volts[0] + volts[1]) / 2 : volts[0];
    if (first < 10.0f || first > 35.0f || average < 10.0f || average > 35.0f) return 0;
    // Character 21 codes row 3 in 0.1 V steps: A to H from 5.3, J to N from 6.1, P to Z from 6.6,
    // digits from 7.7, so 'C' gives 5.5. I, O or any other character rejects the serial and
    // changes nothing.
    const char c = serial[21];
    FLOAT third;
    if (c >= 'A' && c <= 'H')
        third = 5.3f + 0.1f * (c - 'A');
    else if (c >= 'J' && c <= 'N')
        third = 6.1f + 0.1f * (c - 'J');
    else if (c >= 'P' && c <= 'Z')
        third = 6.6f + 0.1f * (c - 'P');
    else if (c >= '0' && c <= '9')
        third = 7.7f + 0.1f * (c - '0');
    else
        return 0;
    v[0] = first;
    v[1] = average;
    v[3] = third;
    MarkChanged(VtKind::Voltage);
    Changed();
    return 1;
}

INT_PTR CTVPlayCtrl::AskNumber(FLOAT &value) {
    CDigtalEditDlg dialog(this);
    dialog.m_value = value;
    const INT_PTR answer = dialog.DoModal();
    // value changes only on OK.
    if (answer == IDOK) value = dialog.m_value;
    return answer;
}

BOOL CTVPlayCtrl::AskHeadSerial(int column) {
    if (column < 0 || column >= m_count) return FALSE;
    // Asks again until a serial applies or the dialog is cancelled; TRUE means a serial was
    // applied.
    for (;;) {
        CPHSIDDlg dialog(this);
        dialog.m_head = m_heads[column];
        if (dialog.DoModal() != IDOK) return FALSE;
        if (ApplyHeadSN(column, dialog.m_serial)) return TRUE;
    }
}

bool CTVPlayCtrl::LineRow(int line, VtKind &kind, int &row) const {
    kind = VtKind::Voltage;
    row = line;
    if (row < 0) return false;
    if (row >= m_rows[0]) {
        row -= m_rows[0];
        kind = VtKind::Temperature;
        if (row >= m_rows[1]) {
            row -= m_rows[1];
            kind = VtKind::Pulse;
            if (row >= m_rows[2]) return false;
        }
    }
    return true;
}

int CTVPlayCtrl::VisibleColumns() const {
    if (!GetSafeHwnd()) return m_count;
    CRect client;
    GetClientRect(&client);
    // Counts the head columns that fit beside the label column, at least 1 and at most m_count. A
    // client 8.5 cells wide fits 7. Before the window exists, every column counts as shown.
    return std::clamp(static_cast<int>(client.Width() - kCellWidth) / kCellWidth, 1,
                      std::max(1, m_count));
}

void CTVPlayCtrl::UpdateScrollBar() {
    if (!m_bar.GetSafeHwnd()) return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // nMax is the last column index and nPage the shown count, so the thumb spans the visible
    // columns.
    info.nMax = std::max(0, m_count - 1);
    info.nPage = static_cast<UINT>(VisibleColumns());
    info.nPos = m_first;
    m_bar.SetScrollInfo(&info, TRUE);
}

void CTVPlayCtrl::ShowColumnBar(bool show) {
    if (!GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    const CRect strip(0, client.bottom - kBarHeight, client.right, client.bottom);
    // The bar is made on the first show and lies along the bottom kBarHeight pixels. Hiding it
    // before it exists does nothing.
    if (show && !m_bar.GetSafeHwnd()) m_bar.Create(WS_CHILD | SBS_HORZ, strip, this, kBarId);
    if (!m_bar.GetSafeHwnd()) return;
    m_bar.MoveWindow(&strip);
    m_bar.ShowWindow(show ? SW_SHOW : SW_HIDE);
    UpdateScrollBar();
}

void CTVPlayCtrl::ScrollToColumn(int column) {
    // Commits any open edit first, because the editor covers a cell whose column is about to move.
    CommitEdit();
    // The first column is held so that the last page stays full: 10 heads with 4 shown allow first
    // columns 0 to 6.
    m_first = std::clamp(column, 0, std::max(0, m_count - VisibleColumns()));
    UpdateScrollBar();
    if (GetSafeHwnd()) Invalidate();
}

void CTVPlayCtrl::OnHScroll(UINT code, UINT position, CScrollBar *) {
    // Whole head columns: a line is one column, a page the columns shown.
    const int shown = VisibleColumns();
    int next;
    // The scroll limit, m_count - shown, matches the clamp in ScrollToColumn.
    if (editctrl::ScrolledPosition(code, position, m_first, shown, std::max(0, m_count - shown), {},
                                   &next))
        ScrollToColumn(next);
}

void CTVPlayCtrl::OnMouseMove(UINT, CPoint point) {
    // The row labels set a row of every head: the hand says they can be clicked.
    const bool label = point.x < kCellWidth && point.y >= kCellHeight;
    ::SetCursor(::LoadCursor(nullptr, label ? IDC_HAND : IDC_ARROW));
}

void CTVPlayCtrl::OpenEditor(int column, VtKind kind, int row) {
    // The cell's x skips the label column; its line counts the rows of the kinds above it plus the
    // title row.
    const int x = (column - m_first + 1) * kCellWidth;
    int line = row;
    if (kind != VtKind::Voltage) line += m_rows[0];
    if (kind == VtKind::Pulse) line += m_rows[1];
    const int y = (line + 1) * kCellHeight;
    const CRect cell(x + 1, y + 1, x + kCellWidth, y + kCellHeight);
    // One editor is made on the first open and reused for each later cell.
    if (!m_editor) m_editor = std::make_unique<CInPlaceEdit>();
    zira::InPlaceEditor(m_editor, this, cell, kEditorId, ES_CENTER | WS_BORDER);
    m_editor->SetFont(&m_font);
    m_editor->m_bFloat = TRUE;
    m_editor->m_fStep = 0.1f;
    // The arrow keys step within what the cell takes.
    m_editor->m_fMin = 0.0f;
    m_editor->m_fMax = 100000.0f;
    // The arrow-key range matches Cap: voltages up to Limit(), the last pulse row up to
    // kLastPulseCap.
    if (kind == VtKind::Voltage) m_editor->m_fMax = Limit();
    if (kind == VtKind::Pulse && row == m_rows[2] - 1) m_editor->m_fMax = kLastPulseCap;
    const std::string text = plat::Printed("%0.1f", static_cast<double>(Value(column, kind, row)));
    // The cell is recorded so that CommitEdit writes to it even after the display set or the
    // scroll changes.
    m_editing = true;
    m_editColumn = column;
    m_editKind = kind;
    m_editRow = row;
    zira::ShowInPlaceEditor(*m_editor, cell, text.c_str());
}

int CTVPlayCtrl::CommitEdit() {
    if (!m_editing) return 0;
    // m_editing is cleared before EditValue, so a CommitEdit reached again from the change it
    // reports finds nothing open.
    m_editing = false;
    CString text;
    m_editor->GetWindowText(text);
    m_editor->ShowWindow(SW_HIDE);
    // What is no number reads as 0 (and is then held to the cell's range).
    EditValue(m_editColumn, m_editKind, m_editRow, static_cast<FLOAT>(std::atof(text.GetString())));
    return 1;
}

void CTVPlayCtrl::CancelEdit() {
    // Discards the typed text; m_values stays as it was.
    if (!m_editing) return;
    m_editing = false;
    m_editor->ShowWindow(SW_HIDE);
    if (GetSafeHwnd()) Invalidate();
}

LRESULT CTVPlayCtrl::OnEditEnd(WPARAM take, LPARAM) {
    if (take)
        CommitEdit();
    else
        CancelEdit();
    // Either way, focus goes back to the grid from the hidden editor.
    SetFocus();
    return 0;
}

void CTVPlayCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
    // A quick second click opens the next cell as the first did.
    OnLButtonDown(flags, point);
}

void CTVPlayCtrl::OnLButtonDown(UINT, CPoint point) {
    CommitEdit();
    // Clicks do nothing without an access level or when it is below 1, but any open edit is still
    // committed first.
    if (!m_level || *m_level < 1) return;
    if (point.y < kCellHeight) {
        // A title click past the last head is refused by AskHeadSerial.
        if (point.x >= kCellWidth) AskHeadSerial(m_first + (point.x - kCellWidth) / kCellWidth);
        return;
    }
    VtKind kind;
    int row;
    if (!LineRow((point.y - kCellHeight) / kCellHeight, kind, row)) return;
    if (point.x < kCellWidth) {
        // The number dialog opens with the first head's value, and OK applies it to that row of
        // every head.
        FLOAT value = m_count ? Value(0, kind, row) : 0;
        if (AskNumber(value) == IDOK) EditRow(kind, row, value);
        return;
    }
    const int shown = (point.x - kCellWidth) / kCellWidth;
    const int column = m_first + shown;
    if (shown >= VisibleColumns() || column >= m_count) return;
    // The parent is sent the head number, not the column index.
    if (CWnd *parent = GetParent()) parent->SendMessage(WM_TV_HEAD_SELECT, 0, m_heads[column]);
    HighlightHead(m_heads[column]);
    OpenEditor(column, kind, row);
}

void CTVPlayCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, 0xDCFFFF);
    CFont *oldFont = dc.SelectObject(&m_font);
    const int rows = m_rows[0] + m_rows[1] + m_rows[2] + 1;
    // The label column stays; the head columns from the first one shown.
    const int shown = std::min(VisibleColumns(), m_count - m_first);
    dc.SetBkMode(TRANSPARENT);
    const CString corner = zira::LoadAppString(IDS_VT_CORNER, "");
    const CString header = zira::LoadAppString(IDS_VT_HEAD_COLUMN, "PH%d");
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int at = 0; at <= shown; ++at) {
            const int column = at > 0 ? m_first + at - 1 : -1;
            CRect cell(at * kCellWidth, r * kCellHeight, (at + 1) * kCellWidth,
                       (r + 1) * kCellHeight);
            if (r == 0) {
                // Head titles number the heads from 1.
                const CString title =
                    column >= 0 ? zira::FormatNumber(header, m_heads[column] + 1) : corner;
                text = title.GetString();
                dc.SetTextColor(column >= 0 && m_heads[column] == m_highlight ? RGB(250, 0, 0) : 0);
            } else {
                VtKind kind;
                int row;
                LineRow(r - 1, kind, row);
                if (column < 0) {
                    text = zira::RowLabel(m_labels[static_cast<int>(kind)], row);
                    // Voltage labels take a different red for each displayed set; pulse labels are
                    // red and temperature labels black.
                    dc.SetTextColor(kind == VtKind::Voltage
                                        ? (m_set ? 0xFF0000 : RGB(200, 0, 0))
                                        : (kind == VtKind::Pulse ? 0xFF0000 : 0));
                } else {
                    const FLOAT v = Value(column, kind, row);
                    COLORREF fill = kind == VtKind::Temperature ? 0xB4E6E6 : 0xB4FAFA;
                    if (kind == VtKind::Voltage) {
                        // Columns alternate; the highlighted head's are darker.
                        const int dim = m_heads[column] == m_highlight ? 40 : 0;
                        fill = RGB(220 - dim, 240 - dim, ((column % 2) ? 150 : 100) - dim);
                    }
                    dc.FillSolidRect(&cell, fill);
                    if (kind == VtKind::Voltage)
                        text = plat::Printed("%0.1fV", static_cast<double>(v));
                    else if (kind == VtKind::Temperature)
                        text = plat::Printed("%0.1fC", static_cast<double>(v));
                    else if (row == m_rows[2] - 1)
                        text = std::to_string(static_cast<int>(v + 0.1f));
                    else
                        text = plat::Printed("%0.1fus", static_cast<double>(v));
                    dc.SetTextColor(0);
                }
            }
            dc.DrawText(text.c_str(), -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    // One-pixel grid lines are drawn over the cells, only as wide and as tall as the drawn columns
    // and rows.
    for (int r = 0; r <= rows; ++r)
        dc.FillSolidRect(0, r * kCellHeight, (shown + 1) * kCellWidth, 1, 0xC0C0C0);
    for (int at = 0; at <= shown + 1; ++at)
        dc.FillSolidRect(at * kCellWidth, 0, 1, rows * kCellHeight, 0xC0C0C0);
    dc.SelectObject(oldFont);
}
