/*
 * A scrollable grid control for the X offsets and head Y positions of a head configuration record.
 * It has one column per colour group after the label columns, and for each head a head row
 * followed by one row per block of m_k channels. Bind points it at a record and fills working
 * arrays: X offsets as dots relative to a reference record, Y positions as they are. Painting,
 * editing and the correction adders work on these arrays, and WriteBack (through Commit or
 * SetComponent) copies them back into the record. One in-place editor opens on a left click; its
 * text is taken before other clicks, scrolling, commits and derivations, while Bind hides it
 * without taking the text. Right clicks toggle channels' in-use flags in the record directly.
 */
#include "app/setup/ChromaticCtrl.h"
#include "app/setup/InPlaceEditor.h"
#include "app/setup/OffscreenPaint.h"

#include "app/core/MachineParameters.h"
#include "app/core/OemInfoVector.h"
#include "app/res/CalibrationRes.h"
#include "app/res/MainRes.h"
#include "editors/ctrl/GridPicture.h"
#include "editors/ctrl/ScrollStep.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/res/ResourceChain.h"
#include "platform/ui/gdi/TextContrast.h"
#include "platform/String.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kW = CChromaticCtrl::kCellWidth;
constexpr int kH = CChromaticCtrl::kCellHeight;
constexpr COLORREF kGridLine = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kLabelFrame = 0xBEBEBE;
// What a label's text stands on when its picture is missing.
constexpr COLORREF kLabelBack = RGB(0xF0, 0xF0, 0xF0);
constexpr COLORREF kLocked = 0xBEBEBE;
// COLORREF is 0x00bbggrr, so 0x0000FF is pure red, the same as RGB(0xFF, 0, 0).
constexpr COLORREF kRed = 0x0000FF;
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kEditorId = 100;
// These are the group colours used until OEM settings or SetGroupColours replace them, indexed by
// group.
constexpr COLORREF kOemDefaults[8] = {0xEFAE00, 0x8C00EC, 0x00F2FF, 0x000000,
                                      0xF6CF6D, 0xC19AF4, 0xFFFFFF, 0xC0C0C0};
// Ink names for the first eight colour groups, indexed the same way as kOemDefaults.
constexpr UINT kGroupTexts[8] = {IDS_INK_C,  IDS_INK_M,  IDS_INK_Y, IDS_INK_K,
                                 IDS_INK_LC, IDS_INK_LM, IDS_INK_W, IDS_INK_V};

CString Text(UINT id) {
    std::string text;
    plat::res::LoadChainString(id, text);
    return CString(text.c_str());
}

int Clamp(int v, int low, int high) {
    // With low above high the result is high.
    return std::min(std::max(v, low), high);
}

// The label of head h (0-based) in the head column.
CString HeadLabel(int h) {
    // The string ids come in two blocks of four, so h = 5 loads IDS_HEAD_4 + 1.
    if (h < 4) return Text(IDS_HEAD_0 + h);
    if (h < 8) return Text(IDS_HEAD_4 + h - 4);
    CString s;
    s.Format("G%d", h + 1);
    return s;
}

} // namespace

IMPLEMENT_DYNAMIC(CChromaticCtrl, CStatic)

BEGIN_MESSAGE_MAP(CChromaticCtrl, CStatic)
ON_WM_PAINT()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CChromaticCtrl::CChromaticCtrl(const zira::MachineParameters *params) {
    // Labels, values and the editor all use this font, 15 units high.
    m_font.CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    std::copy(std::begin(kOemDefaults), std::end(kOemDefaults), m_oem);
    // Without parameters the built-in colours stay. OEM colour numbers are 1-based, so slot i
    // takes colour i + 1.
    if (params)
        for (int i = 0; i < 8; ++i)
            m_oem[i] = params->OemSettings().GetColour(i + 1);
}

CChromaticCtrl::~CChromaticCtrl() = default;

// The reference is what shown X values are measured from. It takes effect at the next Bind, which
// recomputes the shown dots.
void CChromaticCtrl::SetReference(const tag_PrintHeadOpt &record) {
    std::memcpy(m_reference, record.xOffset, sizeof m_reference);
    std::memcpy(m_referenceY, record.yOffset, sizeof m_referenceY);
}

void CChromaticCtrl::Bind(int groups, int heads, int channels, int, tag_PrintHeadOpt *record,
                          int spotGroups, float spacing) {
    // The counts are held to the record arrays' bounds: 16 groups, 8 heads and 16 channels.
    m_groups = Clamp(groups, 0, 16);
    m_heads = Clamp(heads, 0, 8);
    m_channels = Clamp(channels, 0, 16);
    m_record = record;
    m_spotGroups = std::max(spotGroups, 0);
    m_spacing = spacing;
    // An open edit is hidden here without its text being taken.
    if (m_editing) {
        m_editing = false;
        m_editKind = EditKind::None;
        if (m_editor && m_editor->GetSafeHwnd()) m_editor->ShowWindow(SW_HIDE);
    }
    ComputeShown();
    ComputeLayout();
    if (GetSafeHwnd()) {
        UpdateScrollBars();
        Invalidate(FALSE);
    }
}

void CChromaticCtrl::ComputeShown() {
    // Cleared first, so cells outside the bound counts read 0, and so does everything when there
    // is no record.
    std::memset(m_dots, 0, sizeof m_dots);
    std::memset(m_y, 0, sizeof m_y);
    if (!m_record) return;
    for (int g = 0; g < m_groups; ++g)
        for (int h = 0; h < m_heads; ++h) {
            for (int c = 0; c < m_channels; ++c)
                for (int v = 0; v < 2; ++v)
                    m_dots[g][h][c][v] = m_record->xOffset2[g][h][c][v] - m_reference[g][h][c][v];
            m_y[g][h] = m_record->yOffset2[g][h];
        }
    ComputeHeadValues();
}

// Head values are in units of 48 Y steps. The first head shows its own position, so 96 gives 2.0.
// A later head shows the spacing minus its distance from the head before: with spacing 5.0 and
// positions 96 and 288, the second head shows 5.0 - 4.0 = 1.0.
void CChromaticCtrl::ComputeHeadValues() {
    for (int g = 0; g < m_groups; ++g)
        for (int h = 0; h < m_heads; ++h)
            m_headValue[g][h] = h == 0 ? float(m_y[g][0] / 48.0)
                                       : float(m_spacing - (m_y[g][h] - m_y[g][h - 1]) / 48.0);
}

void CChromaticCtrl::ComputeLayout() {
    m_columns = LabelColumns() + m_groups;
    // One header row, plus for each head its head row and RowsPerHead channel rows.
    m_rows = (RowsPerHead() + 1) * m_heads + 1;
}

int CChromaticCtrl::Shown(int group, int head, int channel, int component) const {
    // Integer division truncates toward zero, so 7 dots with divisor 2 shows 3 and -7 shows -3.
    // Masking with 1 keeps the component index at 0 or 1.
    return m_dots[group][head][channel][component & 1] / m_divisor;
}

void CChromaticCtrl::SetComponent(int component) {
    // Any nonzero value selects component 1. Commit then writes the working values back into the
    // record.
    m_component = component ? 1 : 0;
    Commit();
}

void CChromaticCtrl::SetEditable(BOOL channels, BOOL heads) {
    m_editChannels = channels;
    m_editHeads = heads;
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CChromaticCtrl::Commit() {
    TakeEdit();
    WriteBack();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

// Each shown row stands for m_k channels. The row's first channel value goes to all of them, each
// plus its own reference: with m_k = 2, row j = 1 writes channels 2 and 3 from channel 2's dots.
// Head Y is written unchanged.
void CChromaticCtrl::WriteBack() {
    if (!m_record) return;
    const int rows = RowsPerHead();
    for (int g = 0; g < m_groups; ++g)
        for (int h = 0; h < m_heads; ++h) {
            m_record->yOffset2[g][h] = m_y[g][h];
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < m_k; ++i) {
                    const int c = m_k * j + i;
                    for (int v = 0; v < 2; ++v)
                        m_record->xOffset2[g][h][c][v] =
                            m_dots[g][h][m_k * j][v] + m_reference[g][h][c][v];
                }
        }
}

// Channel text is parsed as an integer and scaled back by the divisor, so a typed 3 with divisor 2
// stores 6. Head text is parsed as a decimal in head-value units. Text that does not parse reads
// as 0.
void CChromaticCtrl::TakeEdit() {
    if (!m_editing) return;
    m_editing = false;
    CString text;
    m_editor->GetWindowText(text);
    if (m_editKind == EditKind::Channel) {
        const int v = std::atoi(text.GetString());
        m_dots[m_editGroup][m_editHead][m_editChannel][m_component] = v * m_divisor;
    } else if (m_editKind == EditKind::Head) {
        const double v = std::atof(text.GetString());
        const int g = m_editGroup, h = m_editHead;
        const INT32 old = m_y[g][h];
        // This inverts ComputeHeadValues. The first head takes v × 48; a later head takes its
        // predecessor's position plus (spacing - v) × 48. With spacing 5.0, the predecessor at 96
        // and v = 1.0, the head goes to 288.
        const INT32 now = h == 0 ? static_cast<INT32>(v * 48.0)
                                 : static_cast<INT32>((m_spacing - v) * 48.0 + m_y[g][h - 1]);
        // The heads after it keep their spacing: they move with it.
        for (int k = h; k < m_heads; ++k)
            m_y[g][k] += now - old;
        ComputeHeadValues();
    }
    m_editKind = EditKind::None;
    m_editor->ShowWindow(SW_HIDE);
}

void CChromaticCtrl::AddChannelCorrections(const std::vector<float> &values, BOOL perHead) {
    // values is laid out [group][head][channel], and a vector shorter than the grid is ignored
    // entirely. With perHead, each head's first entry is used for all of its channels.
    const size_t need = size_t(m_groups) * m_heads * m_channels;
    if (values.size() < need) return;
    for (int g = 0; g < m_groups; ++g)
        for (int h = 0; h < m_heads; ++h)
            for (int c = 0; c < m_channels; ++c) {
                const size_t at = (size_t(g) * m_heads + h) * m_channels + (perHead ? 0 : c);
                // Each value is truncated to whole dots before scaling, so 2.7 adds 2 × divisor.
                // Only the shown component changes; the record waits for WriteBack.
                m_dots[g][h][c][m_component] += static_cast<INT32>(values[at]) * m_divisor;
            }
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CChromaticCtrl::AddHeadYCorrections(const std::vector<float> &values) {
    if (values.size() < size_t(m_groups) * m_heads) return;
    for (int g = 0; g < m_groups; ++g)
        for (int h = 0; h < m_heads; ++h)
            m_y[g][h] = static_cast<INT32>(values[size_t(g) * m_heads + h] * 48.0 + m_y[g][h]);
    ComputeHeadValues();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

// First makes the shown component exactly what the divisor lets the operator see, and writes it
// into the record. Then each cell's other component becomes the largest shown offset minus that
// cell's own: offsets 10, 25 and 40 give 30, 15 and 0.
void CChromaticCtrl::DeriveOtherComponent() {
    TakeEdit();
    if (!m_record) return;
    const int shown = m_component, other = 1 - m_component;
    INT32 largest = -100000;
    bool any = false;
    for (int g = 0; g < m_groups; ++g)
        for (int h = 0; h < m_heads; ++h)
            for (int c = 0; c < m_channels; ++c) {
                // The shown value in dots, as the operator sees it.
                const INT32 dots = Shown(g, h, c, shown) * m_divisor;
                m_dots[g][h][c][shown] = dots;
                const INT32 current = dots + m_reference[g][h][c][shown];
                m_record->xOffset2[g][h][c][shown] = current;
                // The first cell sets the maximum whatever the starting value is.
                largest = any ? std::max(largest, current) : current;
                any = true;
            }
    for (int g = 0; g < m_groups; ++g)
        for (int h = 0; h < m_heads; ++h)
            for (int c = 0; c < m_channels; ++c) {
                const INT32 current = largest - m_record->xOffset2[g][h][c][shown];
                m_record->xOffset2[g][h][c][other] = current;
                m_dots[g][h][c][other] = current - m_reference[g][h][c][other];
            }
    if (GetSafeHwnd()) Invalidate(FALSE);
}

CRect CChromaticCtrl::GetPreferredSize() const {
    // The size adds 4 pixels to the grid's width and height.
    return CRect(0, 0, m_columns * kW + 4, m_rows * kH + 4);
}

void CChromaticCtrl::SetInstalledChannels(int count) {
    // Channels numbered at or above this count paint as off and open no editor.
    m_installed = count;
}

void CChromaticCtrl::SetDivisor(int divisor) {
    // Held to at least 1, since Shown divides by it.
    m_divisor = std::max(divisor, 1);
}

void CChromaticCtrl::SetRowChannels(int k) {
    // m_k channels share one row, at least 1. The layout is recomputed here; the scroll range
    // follows at the next paint, which calls UpdateScrollBars.
    m_k = std::max(k, 1);
    ComputeLayout();
}

void CChromaticCtrl::SetNameRecord(const tag_PrintHeadOpt *record) {
    // A record to take group names and colours from instead of the OEM colours and ink texts. Only
    // the pointer is kept, and null goes back to those defaults.
    m_names = record;
}

void CChromaticCtrl::SetGroupColours(const COLORREF (&colours)[8]) {
    std::copy(std::begin(colours), std::end(colours), m_oem);
}

bool CChromaticCtrl::ChannelEnabled(int group, int head, int channel) const {
    if (!m_record) return false;
    const UINT32 ch = m_record->channel[group][head][channel];
    // A channel the map does not name, or one not installed, is not there to print.
    if (ch >= 256u || static_cast<int>(ch) >= m_installed) return false;
    return m_record->channelInUse[ch] != 0;
}

void CChromaticCtrl::ToggleChannel(int group, int head, int channel) {
    if (!m_record) return;
    const UINT32 ch = m_record->channel[group][head][channel];
    if (ch >= 256u) return;
    // Every channel in the first channel's block takes its new flag: with m_k = 3 and ch = 7,
    // channels 6, 7 and 8 are all set.
    const UINT32 flag = m_record->channelInUse[ch] ? 0 : 1;
    m_record->channelInUse[ch] = flag;
    if (m_k > 1) {
        const UINT32 first = ch / m_k * m_k;
        for (UINT32 i = first; i < first + m_k && i < 256u; ++i)
            m_record->channelInUse[i] = flag;
    }
}

std::optional<CChromaticCtrl::Cell> CChromaticCtrl::HitCell(CPoint point) const {
    // Client coordinates become grid coordinates by adding the scroll position and removing the
    // label columns and the header row. Points left of or above the cells, or past the last group
    // or head, hit nothing.
    const int x = point.x + m_scroll.x - LabelColumns() * kW;
    const int y = point.y + m_scroll.y - kH;
    if (x < 0 || y < 0) return std::nullopt;
    const int perHead = RowsPerHead() + 1;
    const int g = x / kW, block = y / kH;
    const int h = block / perHead;
    if (g >= m_groups || h >= m_heads) return std::nullopt;
    // Within a head's block, row 0 is the head row and rows 1 onward are its channel rows.
    return Cell{g, h, block % perHead};
}

int CChromaticCtrl::HitGroupHeader(CPoint point) const {
    const int x = point.x + m_scroll.x - LabelColumns() * kW;
    // Only the header row to the right of the label columns counts; anywhere else gives -1.
    if (x < 0 || point.y + m_scroll.y >= kH) return -1;
    const int g = x / kW;
    return g < m_groups ? g : -1;
}

CRect CChromaticCtrl::CellRect(int group, int head, int row) const {
    const int x = (LabelColumns() + group) * kW - m_scroll.x;
    const int y = (1 + head * (RowsPerHead() + 1) + row) * kH - m_scroll.y;
    return CRect(x, y, x + kW, y + kH);
}

COLORREF CChromaticCtrl::GroupColour(int group) const {
    // A name record supplies each group's colour by index. Without one, colour groups take OEM
    // colours and spot groups (the last m_spotGroups) take slot 6.
    if (m_names) return m_names->colorRef[group];
    if (group < m_groups - m_spotGroups && group < 8) return m_oem[group];
    return m_oem[6];
}

CString CChromaticCtrl::GroupName(int group) const {
    if (m_names) {
        // The record's 16-byte name need not end in a zero, so the 17th byte ends it.
        char name[17] = {};
        std::memcpy(name, m_names->colorName[group], 16);
        return CString(name);
    }
    const int colours = m_groups - m_spotGroups;
    // Spot groups come after the colour groups. A single one is named as white, several are named
    // as numbered spot groups up to four, and groups beyond those get no name.
    if (group < colours) return group < 8 ? Text(kGroupTexts[group]) : CString();
    if (m_spotGroups == 1) return Text(IDS_INK_W);
    const int spot = group - colours;
    return spot < 4 ? Text(IDS_SPOT_GROUP_0 + spot) : CString();
}

void CChromaticCtrl::OpenEditor(int group, int head, int row) {
    const bool headRow = row == 0;
    // Row r ≥ 1 edits channel (r - 1) × m_k, the first of its block, which is the value WriteBack
    // spreads over the block.
    const int channel = headRow ? 0 : (row - 1) * m_k;
    if (headRow ? !m_editHeads : !m_editChannels) return;
    if (!headRow) {
        // The first channel is where every other is measured from.
        if (group == 0 && head == 0 && row == 1) return;
        if (!ChannelEnabled(group, head, channel)) return;
    }
    CRect cell = CellRect(group, head, row);
    cell.DeflateRect(1, 1);
    zira::InPlaceEditor(m_editor, this, cell, kEditorId);
    const COLORREF fill = GroupColour(group);
    // The editor is filled with the group's colour and given a text colour that contrasts with it.
    m_editor->SetColor(plat::TextColourOn(fill), fill);
    m_editor->SetFont(&m_font);
    m_editor->m_bFloat = headRow ? TRUE : FALSE;
    m_editor->m_nStep = headRow ? 48 : 1;
    m_editor->m_fStep = headRow ? 48.0f : 1.0f;
    const std::string text = headRow ? plat::Printed("%0.1f", m_headValue[group][head])
                                     : std::to_string(Shown(group, head, channel, m_component));
    zira::ShowInPlaceEditor(*m_editor, cell, text.c_str());
    m_editing = true;
    m_editKind = headRow ? EditKind::Head : EditKind::Channel;
    m_editGroup = group;
    m_editHead = head;
    m_editChannel = channel;
}

void CChromaticCtrl::OnLButtonDown(UINT, CPoint point) {
    // A pending edit is taken before anything else, so clicking another cell keeps the first
    // cell's value.
    TakeEdit();
    const std::optional<Cell> cell = HitCell(point);
    if (!cell) {
        // Off the cells: the drag scrolls the grid.
        m_dragging = true;
        SetCapture();
        DragScroll(point);
        return;
    }
    if (m_record) OpenEditor(cell->group, cell->head, cell->row);
    Invalidate(FALSE);
}

void CChromaticCtrl::OnLButtonUp(UINT, CPoint) {
    if (!m_dragging) return;
    m_dragging = false;
    ReleaseCapture();
}

void CChromaticCtrl::OnMouseMove(UINT, CPoint point) {
    if (m_dragging) DragScroll(point);
}

void CChromaticCtrl::DragScroll(CPoint point) {
    CRect client;
    GetClientRect(&client);
    // Drag scrolling is vertical only and needs a vertical range and the pointer within 20 pixels
    // of the right edge. The top and bottom 16 pixels step by one, and positions between map
    // linearly: with client height 232 and range 400, y = 116 scrolls to 200.
    if (m_range.y <= 0 || point.x < client.right - 20) return;
    CPoint to = m_scroll;
    if (point.y < 16)
        to.y -= 1;
    else if (point.y > client.bottom - 16)
        to.y += 1;
    else if (client.Height() > 32)
        to.y = (point.y - 16) * m_range.y / (client.Height() - 32);
    ScrollTo(to);
}

void CChromaticCtrl::OnRButtonDown(UINT, CPoint point) {
    TakeEdit();
    if (!m_record) return;
    int g;
    if (const std::optional<Cell> cell = HitCell(point)) {
        // A channel cell toggles its block, and a head row does nothing.
        if (cell->row >= 1) ToggleChannel(cell->group, cell->head, (cell->row - 1) * m_k);
    } else if ((g = HitGroupHeader(point)) >= 0) {
        // A group header toggles every channel row of every head in that group, each one on its
        // own.
        for (int head = 0; head < m_heads; ++head)
            for (int r = 0; r < RowsPerHead(); ++r)
                ToggleChannel(g, head, r * m_k);
    }
    Invalidate(FALSE);
}

void CChromaticCtrl::ScrollTo(CPoint position) {
    // The position is held to 0..range, and a range of zero or less pins it to 0. An unchanged
    // position returns without a repaint.
    position.x = Clamp(position.x, 0, std::max<int>(m_range.x, 0));
    position.y = Clamp(position.y, 0, std::max<int>(m_range.y, 0));
    if (position.x == m_scroll.x && position.y == m_scroll.y) return;
    m_scroll = position;
    UpdateScrollBars();
    // An open edit is taken and its editor hidden, because the editor would otherwise stay where
    // the old cell was.
    if (m_editing) TakeEdit();
    Invalidate(FALSE);
}

void CChromaticCtrl::UpdateScrollBars() {
    CRect client;
    GetClientRect(&client);
    // The range is how far the grid overhangs the client area. Zero or less means it fits, and
    // that axis's scroll is reset to 0.
    m_range = CPoint(m_columns * kW - client.Width(), m_rows * kH - client.Height());
    if (m_range.x <= 0) m_scroll.x = 0;
    if (m_range.y <= 0) m_scroll.y = 0;
    editctrl::ShowScrollBars(m_hWnd, m_range, m_scroll, client.Size());
}

void CChromaticCtrl::OnHScroll(UINT code, UINT position, CScrollBar *) {
    CRect client;
    GetClientRect(&client);
    int next;
    if (editctrl::ScrolledPosition(code, position, m_scroll.x, client.Height(), m_range.x, {},
                                   &next))
        ScrollTo(CPoint(next, m_scroll.y));
}

void CChromaticCtrl::OnVScroll(UINT code, UINT position, CScrollBar *) {
    CRect client;
    GetClientRect(&client);
    int next;
    if (editctrl::ScrolledPosition(code, position, m_scroll.y, client.Height(), m_range.y, {},
                                   &next))
        ScrollTo(CPoint(m_scroll.x, next));
}

CBitmap *CChromaticCtrl::LabelBitmap(int height) {
    // The picture is chosen by cell height: a height of 100 uses IDB_LABEL_91, and 40 or less uses
    // the tab picture.
    const UINT id = height > 130   ? IDB_LABEL_131
                    : height > 110 ? IDB_LABEL_111
                    : height > 90  ? IDB_LABEL_91
                    : height > 60  ? IDB_LABEL_61
                    : height > 40  ? IDB_LABEL_41
                                   : IDB_TAB_INACTIVE;
    // Each bitmap is loaded once and kept by id. A failed load empties the slot, so the next call
    // tries again and the label meanwhile draws without a picture.
    auto &slot = m_labels[id];
    if (!slot) {
        slot = std::make_unique<CBitmap>();
        if (!slot->LoadBitmap(id)) slot.reset();
    }
    return slot.get();
}

void CChromaticCtrl::DrawLabel(CDC &dc, const CRect &cell, const char *text, COLORREF ink) {
    if (CBitmap *picture = LabelBitmap(cell.Height())) {
        BITMAP info{};
        picture->GetBitmap(&info);
        CDC source;
        source.CreateCompatibleDC(&dc);
        CBitmap *old = source.SelectObject(picture);
        dc.SetStretchBltMode(COLORONCOLOR);
        dc.StretchBlt(cell.left, cell.top, cell.Width(), cell.Height(), &source, 0, 0, info.bmWidth,
                      info.bmHeight, SRCCOPY);
        source.SelectObject(old);
    }
    CPen frame(PS_SOLID, 1, kLabelFrame);
    CPen *oldPen = dc.SelectObject(&frame);
    HGDIOBJ oldBrush = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(NULL_BRUSH));
    dc.Rectangle(&cell);
    ::SelectObject(dc.GetSafeHdc(), oldBrush);
    dc.SelectObject(oldPen);
    // The label keeps its colour (a group's ink), made dark enough to read on the label's picture.
    const COLORREF behind = dc.GetPixel(cell.CenterPoint());
    dc.SetTextColor(plat::LegibleTextColour(behind != CLR_INVALID ? behind : kLabelBack, ink));
    CRect place = cell;
    dc.DrawText(text, static_cast<int>(std::strlen(text)), &place, kCentred);
}

void CChromaticCtrl::ShowTheValue(CDC &dc, const CRect &cell, const char *text, COLORREF fill) {
    CRect inner = cell;
    inner.DeflateRect(1, 1);
    dc.FillSolidRect(&inner, fill);
    dc.SetTextColor(plat::TextColourOn(fill));
    dc.DrawText(text, static_cast<int>(std::strlen(text)), &inner, kCentred);
}

void CChromaticCtrl::OnPaint() {
    // The scroll range is recomputed first, since the client size or the layout may have changed
    // since the last paint.
    UpdateScrollBars();
    COffscreenPaint paint(this, &m_font);
    CDC &dc = paint.DC();

    // Grid lines.
    CPen line(PS_SOLID, 1, kGridLine);
    CPen *oldPen = dc.SelectObject(&line);
    for (int r = 0; r <= m_rows; ++r) {
        // All drawing is offset by the scroll position, so grid line r lies at r × kH - scroll.y.
        dc.MoveTo(-m_scroll.x, r * kH - m_scroll.y);
        dc.LineTo(m_columns * kW - m_scroll.x, r * kH - m_scroll.y);
    }
    for (int c = 0; c <= m_columns; ++c) {
        dc.MoveTo(c * kW - m_scroll.x, -m_scroll.y);
        dc.LineTo(c * kW - m_scroll.x, m_rows * kH - m_scroll.y);
    }
    dc.SelectObject(oldPen);

    const int labels = LabelColumns();
    const int perHead = RowsPerHead() + 1;
    DrawLabel(dc, CRect(-m_scroll.x, -m_scroll.y, labels * kW - m_scroll.x, kH - m_scroll.y),
              Text(IDS_GRID_CORNER).GetString(), 0);
    for (int g = 0; g < m_groups; ++g) {
        const CRect header((labels + g) * kW - m_scroll.x, -m_scroll.y,
                           (labels + g + 1) * kW - m_scroll.x, kH - m_scroll.y);
        DrawLabel(dc, header, GroupName(g).GetString(), GroupColour(g));
    }
    for (int h = 0; h < m_heads; ++h) {
        const int top = (1 + h * perHead) * kH - m_scroll.y;
        // Head names are drawn only with two or more heads, each spanning its head's whole block
        // of rows.
        if (m_heads >= 2)
            DrawLabel(dc, CRect(-m_scroll.x, top, kW - m_scroll.x, top + perHead * kH),
                      HeadLabel(h).GetString(), 0);
        const int x = (labels - 1) * kW - m_scroll.x;
        DrawLabel(dc, CRect(x, top, x + kW, top + kH),
                  Text(h == 0 ? IDS_HEAD_ROW_FIRST : IDS_HEAD_ROW_OTHER).GetString(),
                  h == 0 ? 0 : kRed);
        for (int r = 1; r < perHead; ++r) {
            char name[16];
            std::snprintf(name, sizeof name, "R%d", r);
            DrawLabel(dc, CRect(x, top + r * kH, x + kW, top + (r + 1) * kH), name, 0);
        }
    }

    if (m_record) {
        for (int g = 0; g < m_groups; ++g) {
            const COLORREF colour = GroupColour(g);
            for (int h = 0; h < m_heads; ++h) {
                ShowTheValue(dc, CellRect(g, h, 0),
                             plat::Printed("%0.1f", m_headValue[g][h]).c_str(),
                             m_editHeads ? colour : kLocked);
                for (int r = 1; r < perHead; ++r) {
                    const int channel = (r - 1) * m_k;
                    const CRect cell = CellRect(g, h, r);
                    // A channel that is not enabled shows a button face with the off text instead
                    // of a value, and OpenEditor refuses to edit it.
                    if (!ChannelEnabled(g, h, channel)) {
                        CRect inner = cell;
                        inner.DeflateRect(1, 1);
                        // A flat face with its text only: a caption frame control would draw
                        // its close glyph across the text.
                        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
                        dc.FillSolidRect(&inner, GetSysColor(COLOR_BTNFACE));
                        dc.Draw3dRect(&inner, shadow, shadow);
                        dc.SetTextColor(
                            plat::LegibleTextColour(GetSysColor(COLOR_BTNFACE), colour));
                        const CString off = Text(IDS_CHANNEL_OFF);
                        // At the bottom, clear of the frame.
                        CRect textRect = inner;
                        textRect.DeflateRect(2, 2);
                        dc.DrawText(off.GetString(), off.GetLength(), &textRect,
                                    DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
                        continue;
                    }
                    ShowTheValue(dc, cell,
                                 std::to_string(Shown(g, h, channel, m_component)).c_str(),
                                 m_editChannels ? colour : kLocked);
                }
            }
        }
    }
}
