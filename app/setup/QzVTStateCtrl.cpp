/*
 * Draws the carriage as one box per head that a head configuration uses, and keeps those boxes'
 * readings current. SetLayout walks every colour, group and split entry of the configuration and
 * maps each entry's channel number to a head and a cell. It records each head's smallest Y offset,
 * each cell's smallest X offset, the offset ranges and the number of rows, then calls
 * RefreshValues, which copies temperatures and voltages from the printer information record it
 * keeps by pointer. Layout turns the offsets into client rectangles and a scroll range, and
 * OnPaint, both mouse handlers and SelectHead each run it again before using the boxes. A left
 * click selects a head and tells the parent; a right click shows the head's driver information in
 * a popup created on first use.
 */
#include "app/setup/QzVTStateCtrl.h"

#include "app/core/RipInfoWnd.h"
#include "app/setup/OffscreenPaint.h"
#include "app/setup/TVPlayCtrl.h"
#include "app/setup/VtLayout.h"
#include "editors/common/PrintHeadOpt.h"
#include "records/PrinterInfo.h"
#include "records/SharedField.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/gdi/TextContrast.h"
#include "records/heads/HeadTypes.h"
#include "platform/String.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <set>

IMPLEMENT_DYNAMIC(CQzVTStateCtrl, CWnd)

BEGIN_MESSAGE_MAP(CQzVTStateCtrl, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kHeadNumberColour = 0x64DCDC;
constexpr COLORREF kValueColour = 0xC80A0A;
constexpr COLORREF kSelectedFill = 0xFFC8C8;
constexpr COLORREF kWhite = RGB(255, 255, 255); // the display's background
// The window of the first two voltages a type marks (stateMarksWindow), V.
constexpr FLOAT kWindowLow = 24.0f, kWindowHigh = 28.0f;

bool IsSerialType(int type) {
    return heads::Of(type).stateShowsSerial;
}

// The boards' readings lie in three per-channel sets of the printer information: the head
// temperatures in the first (mcuVoltageWord, a float in each word), the voltages in the second
// (headTemperature) and, for the head types whose boards give two kinds of voltage, the third
// (headVoltage). The device controller names the sets after what some boards report there; a
// Ricoh board of driver type 1, for one, reports its head's temperature into the first and its
// four channels' voltages into the second.
enum class Readings { Temperatures, Voltages, SecondVoltages };

// Returns 0 for a channel outside the record's per-channel sets, so callers may ask for a head's
// first channel plus an offset without checking the end. Each read goes through ktx::SharedLoad;
// the temperature set is stored as words and reinterpreted bit for bit as a float.
FLOAT Reading(const tag_Printer_Info &info, Readings set, int channel) {
    if (channel < 0 || channel >= ktx::kInfoChannels) return 0.0f;
    switch (set) {
    case Readings::Temperatures:
        return std::bit_cast<FLOAT>(ktx::SharedLoad(info.mcuVoltageWord[channel]));
    case Readings::Voltages:
        return ktx::SharedLoad(info.headTemperature[channel]);
    case Readings::SecondVoltages:
        return ktx::SharedLoad(info.headVoltage[channel]);
    }
    return 0.0f;
}

// Voltage i of a head whose first channel is c.
FLOAT HeadVoltage(const tag_Printer_Info &info, int type, int perHead, int volts, int c, int i) {
    // The head type picks which channels give voltage i. kKmPairs: i 0 and 1 read first-set
    // channels c and c+2, i 2 to 5 read second-set channels c to c+3, and any later i reads 0.
    // kInterleaved: i 0, 1, 2, 3 read first(0), second(0), first(1), second(1). kEveryFourth reads
    // channel c+4i, and kSummed adds both sets at c+8i.
    const auto first = [&](int k) { return Reading(info, Readings::Voltages, c + k); };
    const auto second = [&](int k) { return Reading(info, Readings::SecondVoltages, c + k); };
    switch (heads::Of(type).stateVoltages) {
    case heads::StateVoltages::kKmPairs:
        return i == 0 ? first(0) : i == 1 ? first(2) : i < 6 ? second(i - 2) : 0.0f;
    case heads::StateVoltages::kInterleaved:
        return i < 4 ? (i % 2 ? second(i / 2) : first(i / 2)) : 0.0f;
    case heads::StateVoltages::kEveryFourth:
        return first(4 * i);
    case heads::StateVoltages::kSummed:
        return first(8 * i) + second(8 * i);
    case heads::StateVoltages::kSpread:
        break;
    }
    // kSpread spreads the voltages evenly over the head's channels: with 8 channels per head and 2
    // voltages, i 0 and 1 read channels c and c+4; with no voltages it reads c.
    return first(volts > 0 ? i * (perHead / volts) : 0);
}

} // namespace

CQzVTStateCtrl::CQzVTStateCtrl() {
    // Two Arial fonts, 16 and 8 units high; OnPaint hands m_font to the offscreen painter.
    m_font.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    m_smallFont.CreateFont(8, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
}

CQzVTStateCtrl::~CQzVTStateCtrl() {
    // The popup is created lazily by OnRButtonDown, so its window is destroyed here only if it
    // exists.
    if (m_popup && m_popup->GetSafeHwnd()) m_popup->DestroyWindow();
}

bool CQzVTStateCtrl::ShowsSerial() const {
    return IsSerialType(m_type);
}

int CQzVTStateCtrl::SetLayout(int headType, int selector, tag_Printer_Info *info,
                              const tag_PrintHeadOpt *config) {
    // Every call starts from scratch: heads, scroll, counts and offset ranges are reset before the
    // configuration is read, so a call without a configuration leaves an empty picture.
    m_type = headType;
    m_selector = selector;
    m_info = info;
    m_heads = {};
    m_scroll = m_scrollRange = 0;
    m_perHead = static_cast<int>(zira::HeadLayout(headType, zira::kVtChannels));
    // A head type that reports more than a box holds shows the first of them.
    m_volts = std::min<int>(zira::HeadLayout(headType, zira::kVtMeasuredVolts), kMaxVolts);
    m_temps = std::min<int>(zira::HeadLayout(headType, zira::kVtMeasuredTemps), kMaxTemps);
    m_tempLabels = zira::HeadLayout(headType, zira::kVtTempLabels);
    m_voltLabels = zira::HeadLayout(headType, zira::kVtMeasuredLabels);
    m_cells = m_columns = m_headsPerGroup = m_rows = m_extent = 1;
    m_minX = m_maxX = m_minY = m_maxY = 0;
    // Without a configuration, or with no channels per head, there is nothing to place; the
    // control still repaints and returns 1, as every path does.
    if (!config || m_perHead <= 0) {
        if (GetSafeHwnd()) Invalidate();
        return 1;
    }
    const int colours = static_cast<int>(std::min<UINT32>(config->colorCount, headcfg::kColors));
    const int groups = static_cast<int>(std::min<UINT32>(config->groupCount, headcfg::kGroups));
    const int splits =
        static_cast<int>(std::clamp<UINT32>(config->splitCount, 1, headcfg::kSplits));
    const heads::HeadTypeDesc &type = heads::Of(headType);
    // Two-cell types show two cells per head only when the configuration has a single split, and
    // count one head per four groups. Other types take one cell per split share of a head's
    // channels, so 8 channels over 2 splits give 4 cells, capped at kMaxCells.
    if (type.stateTwoCells) {
        m_cells = splits == 1 ? 2 : 1;
        m_headsPerGroup = std::max(1, groups / 4);
    } else {
        m_cells = std::clamp(m_perHead / splits, 1, kMaxCells);
        m_headsPerGroup = std::max(1, groups);
    }
    m_columns = std::max(1, colours / m_cells);
    // The height in offset units that one row of boxes covers. A jet rate of 2 and 100 jets per
    // group give 2*100*3*16 = 9600, times the type's factor. The product is formed in 64 bits and
    // clamped to 1..2^28, so later divisions by it never see zero.
    INT64 extent = INT64{static_cast<INT32>(config->jetRate)} *
                   static_cast<INT32>(config->jetsPerGroup) * 3 * 16;
    extent *= type.stateExtentFactor;
    m_extent = static_cast<int>(std::clamp<INT64>(extent, 1, 1 << 28));

    bool first = true;
    for (int g = 0; g < colours; ++g)
        for (int m = 0; m < groups; ++m)
            for (int k = 0; k < (type.stateOneSplit ? 1 : splits); ++k) {
                // Each entry names a channel, and channels beyond the control's channel count or
                // the configuration's channel table are skipped. The head is the channel divided
                // by the channels per head: channel 9 with 4 per head is head 2, part 1. For
                // stateOneSplit types only the first split of each group is read.
                const UINT32 n = config->channel[g][m][k];
                if (n >= static_cast<UINT32>(m_channels) || n >= headcfg::kChannels) continue;
                const int h = static_cast<int>(n) / m_perHead;
                const int part = static_cast<int>(n) % m_perHead;
                if (h >= kMaxHeads) continue;
                Head &head = m_heads[h];
                const int y = config->yOffset[g][m];
                // A non-zero selector takes the first X offset of the pair, zero the second.
                const int x = config->xOffset[g][m][k][selector ? 0 : 1];
                // The head keeps the smallest Y of its entries. Its identity pointer is taken from
                // the record once, on the head's first entry.
                if (!head.present || y < head.y) head.y = y;
                if (!head.present && h < ktx::kMaxDrivers && info)
                    head.id = info->driverIdentity[h];
                head.present = true;
                int cell = 0;
                // With several cells, the part's split index picks the cell, shifted by the
                // group's parity for two-cell types, and wraps at the cell count. With 8 channels
                // per head, 2 splits and 4 cells, part 5 lands in cell 2.
                if (m_cells > 1)
                    cell = (part / splits + (type.stateTwoCells ? m % 2 : 0)) % m_cells;
                Cell &c = head.cells[cell];
                // The first entry to land in a cell gives it its colour, name, group and head;
                // later entries only lower its X. The name copy stops one byte short, so the
                // zeroed last byte keeps it terminated.
                if (!c.used) {
                    c.used = true;
                    c.colour = config->colorRef[g];
                    std::memcpy(c.name, config->colorName[g], sizeof c.name - 1);
                    c.group = g;
                    c.head = m;
                    c.x = x;
                } else {
                    c.x = std::min(c.x, x);
                }
                // The Y range spans every accepted entry and starts from the first one rather than
                // from zero.
                if (first) {
                    m_minY = m_maxY = y;
                    first = false;
                }
                m_minY = std::min(m_minY, y);
                m_maxY = std::max(m_maxY, y);
            }
    // The boxes stand at their heads' smallest offsets: those span the carriage across.
    bool firstHead = true;
    for (const Head &head : m_heads) {
        if (!head.present) continue;
        int left = INT32_MAX;
        for (const Cell &c : head.cells)
            if (c.used) left = std::min(left, c.x);
        // The X range runs over each present head's leftmost cell, starting from the first present
        // head.
        m_minX = firstHead ? left : std::min(m_minX, left);
        m_maxX = firstHead ? left : std::max(m_maxX, left);
        firstHead = false;
    }
    std::set<INT64> buckets;
    for (Head &head : m_heads) {
        if (!head.present) continue;
        // The cells side by side in the order of their X offsets.
        std::stable_sort(std::begin(head.order), std::end(head.order), [&](int a, int b) {
            const Cell &ca = head.cells[a], &cb = head.cells[b];
            if (ca.used != cb.used) return ca.used;
            return ca.x < cb.x;
        });
        // Rows are counted by bucketing each head's Y by one extent, with a third of an extent as
        // tolerance. With an extent of 9000, a head 5000 above the lowest falls in bucket 0 and
        // one 6000 above falls in bucket 1. Only buckets below 8 count, and at least one row is
        // always reported.
        const INT64 bucket = (INT64{head.y} - m_minY + m_extent / 3) / m_extent;
        if (bucket < 8) buckets.insert(bucket);
    }
    m_rows = std::max<int>(1, static_cast<int>(buckets.size()));
    RefreshValues();
    return 1;
}

void CQzVTStateCtrl::RefreshValues(const tag_Printer_Info *) {
    // Without a record the values are left as they are, but the control is still repainted.
    if (m_info) {
        const tag_Printer_Info &info = *m_info;
        const heads::HeadTypeDesc &type = heads::Of(m_type);
        for (int h = 0; h < kMaxHeads; ++h) {
            Head &head = m_heads[h];
            if (!head.present) continue;
            // c is the head's first channel. Each temperature line reads its own channel from c
            // onwards, or, for stateTempByHead types, the single word at the head's own index.
            const int c = h * m_perHead;
            for (int i = 0; i < m_temps; ++i)
                head.temps[i] =
                    Reading(info, Readings::Temperatures, type.stateTempByHead ? h : c + i);
            for (int i = 0; i < m_volts; ++i) {
                FLOAT v = HeadVoltage(info, m_type, m_perHead, m_volts, c, i);
                // For stateMarksWindow types the first two voltages are marked and pinned into the
                // 24 to 28 V window. A reading of 29.3 gets mark 1 and shows as 28.0; a reading of
                // 22 gets mark 2 and shows as 24.0.
                if (type.stateMarksWindow && i < 2) {
                    head.mark[i] = v > kWindowHigh ? 1 : v < kWindowLow ? 2 : 0;
                    v = std::clamp(v, kWindowLow, kWindowHigh);
                }
                head.volts[i] = v;
            }
        }
    }
    if (GetSafeHwnd()) Invalidate();
}

void CQzVTStateCtrl::SelectHead(int head) {
    bool any = false;
    for (int h = 0; h < kMaxHeads; ++h) {
        Head &box = m_heads[h];
        any = any || box.present;
        // The named head is toggled if present and every other head is cleared, so calling this
        // twice deselects it. A head number that is out of range or absent clears all heads.
        if (h != head || !box.present) {
            box.selected = false;
            continue;
        }
        box.selected = !box.selected;
        if (box.selected && GetSafeHwnd()) {
            // Scrolled so that the box is in view.
            CRect client;
            GetClientRect(&client);
            Layout(client);
            const CRect &r = m_heads[h].box;
            // Boxes move down as m_scroll grows. A box above the top raises the scroll by its
            // overhang, capped at the range; a box below the bottom lowers it, but not below zero.
            if (r.top < 0) m_scroll = std::min(m_scrollRange, m_scroll - r.top);
            if (r.bottom > client.bottom)
                m_scroll = std::max(0, m_scroll - (r.bottom - client.bottom));
        }
    }
    // Repaints only when at least one head is present.
    if (any && GetSafeHwnd()) Invalidate();
}

int CQzVTStateCtrl::BoxHeightNeeded() const {
    // One line per temperature and voltage, the colour strip, and 20 more for the serial line: 2
    // temperatures and 4 voltages need 6*16+25 = 121.
    return (m_volts + m_temps) * kLineHeight + kStripHeight + (ShowsSerial() ? 20 : 0);
}

CSize CQzVTStateCtrl::GetPreferredSize() const {
    // The width has one column more than the colour columns, and another when a group has two or
    // more heads. The height stacks one needed box height per row.
    const int columns = m_columns + 1 + (m_headsPerGroup >= 2 ? 1 : 0);
    return CSize(columns * kBoxWidth, m_rows * BoxHeightNeeded());
}

void CQzVTStateCtrl::Layout(const CRect &client) {
    const int W = client.Width(), H = client.Height();
    const int across = m_headsPerGroup >= 2 ? m_columns + 1 : m_columns;
    // The client width, after a 10-pixel gap per column, is shared among the columns, never above
    // kBoxWidth nor below 1.
    const int w = std::clamp((W - 10 * m_columns) / std::max(1, across), 1, kBoxWidth);
    const double spanX = m_maxX - m_minX;
    // sx maps the X range onto the width minus one box and a margin, so the rightmost box still
    // fits. sy maps the Y range plus one extent onto the height, since the highest row's boxes
    // reach one extent above their offset.
    const double sx = spanX > 0 ? (W - w - 4) / spanX : 0.0;
    const double spanY = double(m_maxY) - m_minY + m_extent;
    double sy = spanY > 0 ? (H - 4) / spanY : 1.0;
    // h is the height one extent gets on screen, which is the height of every box.
    int h = static_cast<int>(m_extent * sy);
    const int need = BoxHeightNeeded();
    // When that is shorter than the text needs, the vertical scale grows until one extent equals
    // the needed height, and the overflow becomes the scroll range: an h of 60 against a need of
    // 121 about doubles sy. When h is zero or less, the scale is set from the extent directly.
    if (h < need) {
        sy *= h > 0 ? double(need) / h : 1.0;
        if (h <= 0) sy = double(need) / m_extent;
        h = need;
        m_scrollRange = std::max(0, static_cast<int>(spanY * sy) - H);
        m_strip = kStripHeight;
    } else {
        m_scrollRange = 0;
        // A box with room to spare gives the colour strip what the value lines leave, up to a
        // fifth of the box, so that the head number keeps most of it.
        h = std::max(h, kStripHeight);
        // A 200-high box with 6 value lines gets min(200-96, 200/5) = 40.
        m_strip = std::min(h - (m_temps + m_volts) * kLineHeight, h / 5);
    }
    // A scroll position kept from an earlier, larger range is brought back inside the new one.
    m_scroll = std::clamp(m_scroll, 0, m_scrollRange);
    // Heads that all stand at the same offset (a configuration not yet calibrated) stand side by
    // side in their order, not on top of each other.
    int index = 0;
    for (Head &head : m_heads) {
        if (!head.present) continue;
        int left = INT32_MAX;
        for (const Cell &c : head.cells)
            if (c.used) left = std::min(left, c.x);
        // Higher Y offsets stand higher on screen: the box's bottom is measured up from the
        // client's bottom edge, then shifted down by the scroll.
        const int bottom = H - 2 - static_cast<int>((head.y - m_minY) * sy) + m_scroll;
        const int x = spanX > 0 ? static_cast<int>((left - m_minX) * sx) + 1 : index * (w + 10) + 1;
        head.box = CRect(x, bottom - h, x + w, bottom);
        ++index;
    }
}

int CQzVTStateCtrl::HeadAtPoint(CPoint point) const {
    // Where boxes overlap, the first present head in index order wins.
    for (int h = 0; h < kMaxHeads; ++h)
        if (m_heads[h].present && m_heads[h].box.PtInRect(point)) return h;
    return -1;
}

void CQzVTStateCtrl::OnPaint() {
    COffscreenPaint paint(this, &m_font);
    CDC &dc = paint.DC();
    const CRect client = paint.Client();
    // The boxes are laid out for the current client size on every paint, before anything is drawn.
    Layout(client);
    dc.Draw3dRect(&client, 0x646464, 0xC0C0C0);
    const bool several = m_cells > 1;
    for (int h = 0; h < kMaxHeads; ++h) {
        const Head &head = m_heads[h];
        if (!head.present) continue;
        CRect box = head.box;
        if (head.selected) {
            dc.FillSolidRect(&box, kSelectedFill);
            dc.Draw3dRect(&box, 0xC864FF, RGB(200, 0, 0));
        } else {
            dc.Draw3dRect(&box, 0, 0);
        }
        // The cells: a strip at the top, one part per cell, in the order of their offsets.
        int used = 0;
        for (const Cell &c : head.cells)
            used += c.used ? 1 : 0;
        const int parts = std::max(1, used);
        // The strip is split equally among the used cells. Since SetLayout's sort put the used
        // cells first, the first used entries of order are exactly those cells, from left to
        // right. With several cells and at least two of them used, the leftmost name gets an
        // asterisk.
        for (int i = 0; i < used; ++i) {
            const Cell &c = head.cells[head.order[i]];
            CRect strip(box.left + box.Width() * i / parts, box.top,
                        box.left + box.Width() * (i + 1) / parts, box.top + m_strip);
            dc.FillSolidRect(&strip, c.colour);
            dc.SetTextColor(plat::TextColourOn(c.colour));
            CString name(c.name);
            if (i == 0 && several && used >= 2) name += "*";
            dc.DrawText(name, &strip, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        CRect body(box.left + 2, box.top + m_strip, box.right - 2, box.bottom);
        // The head's number in the body's bottom-right corner, beside the last (short) value
        // line: a large number behind the values made both hard to read.
        dc.SetTextColor(
            plat::LegibleTextColour(head.selected ? kSelectedFill : kWhite, kHeadNumberColour));
        char number[16];
        // Head numbers are shown one-based.
        std::snprintf(number, sizeof number, "%d", h + 1);
        dc.DrawText(number, -1, &body, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
        CString lines;
        char line[64];
        if (ShowsSerial()) {
            // Shows at most 15 characters of the driver identity; a head without an identity shows
            // an empty SID.
            std::snprintf(line, sizeof line, "SID:%.15s\r\n", head.id ? head.id : "");
            lines += line;
        }
        for (int i = 0; i < m_temps; ++i) {
            lines += plat::Printed("%s:%0.1fC\r\n", zira::RowLabel(m_tempLabels, i),
                                   static_cast<double>(head.temps[i]));
        }
        for (int i = 0; i < m_volts; ++i) {
            const char *mark = "";
            // Over and under marks appear only for serial-showing types, and only on the first two
            // voltages.
            if (ShowsSerial() && i < 2)
                mark = head.mark[i] == 1 ? " >" : head.mark[i] == 2 ? " <" : "";
            lines += plat::Printed("%s:%0.1fV%s\r\n", zira::RowLabel(m_voltLabels, i),
                                   static_cast<double>(head.volts[i]), mark);
        }
        dc.SetTextColor(kValueColour);
        dc.DrawText(lines, &body, DT_LEFT | DT_TOP);
    }
    if (m_scrollRange > 0) {
        // The scroll strip at the right edge: arrows at both ends, the thumb between them.
        CRect bar(client.right - kScrollZone, 0, client.right, client.bottom);
        dc.FillSolidRect(&bar, 0xE0E0E0);
        // The thumb sits at the top of the track when the scroll is at its range and at the bottom
        // when it is zero. With a track of 200, a range of 300 and a scroll of 0, the thumb is at
        // 16+192 = 208.
        const int track = std::max(1, client.Height() - 2 * kLineHeight);
        const int thumb = kLineHeight + (m_scrollRange - m_scroll) * (track - 8) / m_scrollRange;
        dc.FillSolidRect(bar.left + 2, thumb, kScrollZone - 4, 8, 0x808080);
    }
}

void CQzVTStateCtrl::OnLButtonDown(UINT, CPoint point) {
    CRect client;
    GetClientRect(&client);
    // The layout is redone first so the scroll range and the hit test match what is on screen.
    // Every left click hides an open popup.
    Layout(client);
    if (m_popup && m_popup->GetSafeHwnd()) m_popup->ShowWindow(SW_HIDE);
    if (m_scrollRange > 0 && point.x >= client.right - kScrollZone) {
        const int box = BoxHeightNeeded();
        // The top arrow zone raises the scroll by one box height and the bottom zone lowers it. A
        // click between them maps its height inversely onto the range: the track's top gives the
        // full range and its bottom gives zero.
        if (point.y < kLineHeight)
            m_scroll = std::min(m_scrollRange, m_scroll + box);
        else if (point.y >= client.bottom - kLineHeight)
            m_scroll = std::max(0, m_scroll - box);
        else
            m_scroll = m_scrollRange - (point.y - kLineHeight) * m_scrollRange /
                                           std::max(1, client.Height() - 2 * kLineHeight);
        Invalidate();
        return;
    }
    const int hit = HeadAtPoint(point);
    // Unlike SelectHead this never toggles: only the clicked head is selected, and a miss (-1)
    // clears all. The parent is told synchronously, with wParam 1 and the head index as lParam, -1
    // included.
    for (int h = 0; h < kMaxHeads; ++h)
        m_heads[h].selected = h == hit;
    Invalidate();
    if (CWnd *parent = GetParent()) parent->SendMessage(WM_TV_HEAD_SELECT, 1, hit);
}

CString CQzVTStateCtrl::HeadInfoText(int head) const {
    // Returns empty for serial-showing types, a missing record or an absent head, and
    // OnRButtonDown then shows nothing.
    if (!m_info || head < 0 || head >= kMaxHeads || !m_heads[head].present || ShowsSerial())
        return CString();
    // Heads map to drivers by the type's heads per driver, taken as at least 1: with 2 per driver,
    // head 5 belongs to driver 2.
    const int d = head / std::max(1, heads::Of(m_type).stateHeadsPerDriver);
    if (d >= ktx::kMaxDrivers) return CString();
    const tag_Printer_Info &info = *m_info;
    char text[128];
    std::snprintf(text, sizeof text, "DRV Ver:%08X\r\nMCU:%04X\r\nState:%05X\r\n",
                  static_cast<unsigned>(ktx::SharedLoad(info.driverInfo[d])),
                  static_cast<unsigned>(ktx::SharedLoad(info.driverMcuStatus[d])),
                  static_cast<unsigned>(ktx::SharedLoad(info.driverVcomState[d])));
    CString result(text);
    // The error code of the driver's last voltage adjustment: bits 12..15 of its state word.
    const UINT32 error = (static_cast<UINT32>(ktx::SharedLoad(info.channelState[d])) >> 12) & 0xF;
    // Appended only when the code is non-zero: a state word of 0x3A000 gives 0xA and the line
    // VERR:A.
    if (error) {
        std::snprintf(text, sizeof text, "VERR:%X\r\n", static_cast<unsigned>(error));
        result += text;
    }
    return result;
}

void CQzVTStateCtrl::OnRButtonDown(UINT, CPoint point) {
    CRect client;
    GetClientRect(&client);
    Layout(client);
    const CString text = HeadInfoText(HeadAtPoint(point));
    if (text.IsEmpty()) return;
    // The popup is created on first use. If creation fails the popup is dropped, so the next right
    // click tries again.
    if (!m_popup) {
        m_popup = std::make_unique<CRipInfoWnd>(this);
        if (!m_popup->Create(this)) {
            m_popup.reset();
            return;
        }
    }
    CPoint at = point;
    ClientToScreen(&at);
    CRect place;
    m_popup->GetWindowRect(&place);
    // Kept on the screen.
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // The popup keeps its size, and its top-left corner is pulled back so the whole window stays
    // on the primary screen and not past its left or top edge.
    at.x = std::max(0, std::min<int>(at.x, screenW - place.Width()));
    at.y = std::max(0, std::min<int>(at.y, screenH - place.Height()));
    m_popup->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_popup->ShowInfo(text, 0);
}
