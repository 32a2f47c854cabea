/*
 * Shows up to 16 ink boxes and tracks how long each one has been in alarm. SetChannelColors maps
 * boxes to channels and starts the blink timer, and SetInkState sets the alarms. Each 800 ms tick
 * records state changes, reports alarms older than 200 s and flips the blink phase. Painting reads
 * only the boxes and the phase.
 */
#include "app/setup/InkPosCtrl.h"

#include "platform/Clock.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/gdi/TextContrast.h"

IMPLEMENT_DYNAMIC(CInkPosCtrl, CStatic)

BEGIN_MESSAGE_MAP(CInkPosCtrl, CStatic)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

using namespace zira;

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
} // namespace

// Each box starts out showing its own channel, with its alarm timing starting now.
CInkPosCtrl::CInkPosCtrl() {
    const DWORD now = GetTickCount();
    for (int i = 0; i < kInkBoxes; ++i) {
        m_boxes[static_cast<size_t>(i)].channel = i;
        m_boxes[static_cast<size_t>(i)].changed = now;
    }
}

void CInkPosCtrl::SetChannelCount(UINT32 count) {
    if (count > static_cast<UINT32>(kInkBoxes)) return;
    m_count = count;
    if (m_hWnd) Invalidate(FALSE);
}

void CInkPosCtrl::CalcCtrlRect(RECT *rect) const {
    if (!rect) return;
    // Boxes are 20 pixels wide at a 21-pixel pitch, so 6 channels give 126 pixels.
    rect->right = rect->left + kInkBoxPitch * static_cast<LONG>(m_count);
    rect->bottom = rect->top + kInkBoxHeight;
}

void CInkPosCtrl::SetChannelColors(const int *map, const COLORREF *colours) {
    // The enabled mask is rebuilt from nothing. Without a map or colours, every box ends up
    // disabled and keeps its old channel and colour.
    m_enabled = 0;
    if (map && colours)
        for (int i = 0; i < kInkBoxes; ++i) {
            Box &box = m_boxes[static_cast<size_t>(i)];
            box.channel = map[i];
            if (map[i] >= 0 && map[i] < kInkBoxes) {
                box.colour = colours[map[i]];
                m_enabled |= 1u << i;
            } else {
                box.colour = RGB(0xC0, 0xC0, 0xC0);
            }
        }
    if (m_hWnd) {
        SetTimer(kInkBlinkTimer, kInkBlinkMs, nullptr);
        Invalidate(FALSE);
    }
}

void CInkPosCtrl::SetInkState(UINT32 bits, UINT32 mask) {
    for (UINT32 i = 0; i < m_count; ++i) {
        const UINT32 bit = 1u << i;
        if (!(mask & bit) || !(m_enabled & bit)) continue;
        // A set bit means alarm, stored as state 0. Disabled boxes and boxes beyond the shown
        // count keep their state.
        m_boxes[i].state = (bits & bit) ? 0 : 1;
    }
    if (m_hWnd) Invalidate(FALSE);
}

void CInkPosCtrl::ResetBlink() {
    const DWORD now = GetTickCount();
    for (Box &box : m_boxes)
        box.changed = now;
}

void CInkPosCtrl::Draw(CDC &dc) {
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(0xF0, 0xF0, 0xF0));
    dc.SetBkMode(TRANSPARENT);
    if (CWnd *parent = GetParent())
        if (CFont *font = parent->GetFont()) dc.SelectObject(font);
    for (UINT32 i = 0; i < m_count; ++i) {
        const Box &box = m_boxes[i];
        const int x = kInkBoxPitch * static_cast<int>(i);
        if (box.state != 0) {
            dc.FillSolidRect(x, 1, kInkBoxWidth, kInkBoxHeight - 1, box.colour);
        } else {
            // An alarm box: its colour below, its upper part blinking red and white.
            dc.FillSolidRect(x, 1, kInkBoxWidth, 14, m_lit ? kRed : kWhite);
            dc.FillSolidRect(x, 15, kInkBoxWidth, 15, box.colour);
        }
        CRect cell(x, 0, x + kInkBoxWidth, kInkBoxHeight);
        CString number;
        number.Format("%d", static_cast<int>(i) + 1);
        // The number's colour is chosen to contrast with the box colour.
        dc.SetTextColor(plat::TextColourOn(box.colour));
        dc.DrawText(number, &cell, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        dc.Draw3dRect(&cell, RGB(0xC0, 0xC0, 0xC0), RGB(0x78, 0x78, 0x78));
    }
}

void CInkPosCtrl::OnPaint() {
    CPaintDC dc(this);
    Draw(dc);
}

void CInkPosCtrl::OnTimer(UINT_PTR id) {
    if (id != kInkBlinkTimer) {
        CStatic::OnTimer(id);
        return;
    }
    const DWORD now = GetTickCount();
    // Bits are set by channel, not by box, and the & 31 keeps the shift below 32.
    UINT32 mask = 0;
    for (UINT32 i = 0; i < m_count; ++i) {
        Box &box = m_boxes[i];
        // A change first seen at this tick restarts the timing. An alarm is therefore reported
        // only after it has stayed unchanged for more than 200000 ms.
        if (box.state != box.previous) {
            box.previous = box.state;
            box.changed = now;
        } else if (box.state == 0 && static_cast<DWORD>(now - box.changed) > kInkAlarmReportMs) {
            // Unsigned difference: right across the wrap of the tick count.
            mask |= 1u << (static_cast<UINT32>(box.channel) & 31);
        }
    }
    if (mask) {
        CWnd *target = m_report ? m_report : AfxGetMainWnd();
        if (target && target->GetSafeHwnd())
            target->PostMessage(WM_STATUS_FLAGS, kInkAlarmCode, static_cast<LPARAM>(mask));
    }
    // The phase flips on every tick, so red and white each last 800 ms. The last mask is stored
    // even when it is empty.
    m_lit = !m_lit;
    m_lastMask = mask;
    Invalidate(FALSE);
}

void CInkPosCtrl::OnDestroy() {
    // Stops the blink timer before the window goes.
    KillTimer(kInkBlinkTimer);
    CStatic::OnDestroy();
}
