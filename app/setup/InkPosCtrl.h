// CInkPosCtrl: the row of ink boxes of the main window (control 118), one per ink channel in the
// channel's colour. A box in alarm blinks red and white; a channel that stays in alarm for more
// than 200 s is reported to the main window (WM_STATUS_FLAGS code 16 with the channel's bit) at
// every blink until it is normal again or the blink is reset.
//
// The timer only moves the blink and the timing on; every drawing happens in the paint.
#pragma once

#include "app/core/MainMessages.h"
#include "platform/ui/ctrl/mfc/Button.h"

#include <array>

namespace zira {
// The code of an ink alarm that lasts, sent with the main window's WM_STATUS_FLAGS.
inline constexpr WPARAM kInkAlarmCode = kStatusInkFull;
inline constexpr int kInkBoxes = 16;
inline constexpr int kInkBoxPitch = 21;
inline constexpr int kInkBoxWidth = 20;
inline constexpr int kInkBoxHeight = 30;
inline constexpr UINT_PTR kInkBlinkTimer = 11;
inline constexpr UINT kInkBlinkMs = 800;
inline constexpr DWORD kInkAlarmReportMs = 200000;
} // namespace zira

class ZIRA_EXPORT CInkPosCtrl : public CStatic {
    DECLARE_DYNAMIC(CInkPosCtrl)
public:
    CInkPosCtrl();

    // The shown count; above 16 nothing changes.
    void SetChannelCount(UINT32 count);
    UINT32 GetChannelCount() const { return m_count; }
    // right := left + 21 x count, bottom := top + 30.
    void CalcCtrlRect(RECT *rect) const;
    // Box i shows channel map[i] in colours[map[i]]; a channel outside 0..15 leaves its box grey
    // and disabled. (Re)starts the blink timer.
    void SetChannelColors(const int *map, const COLORREF *colours);
    // For each shown, enabled box whose bit is in mask: alarm when its bit in bits is set.
    void SetInkState(UINT32 bits, UINT32 mask);
    // Every box's alarm timing starts again now.
    void ResetBlink();
    // Where the lasting alarms are reported (null: the application's main window).
    void SetReportWindow(CWnd *window) { m_report = window; }

    // What a box shows, for the main window and the tests.
    struct Box {
        int channel = 0;
        COLORREF colour = RGB(0xC0, 0xC0, 0xC0);
        UINT32 state = 1; // 1 normal, 0 alarm
        UINT32 previous = 1;
        DWORD changed = 0;
    };
    const Box &GetBox(int i) const { return m_boxes[static_cast<size_t>(i)]; }
    UINT32 GetEnabledMask() const { return m_enabled; }
    bool IsLitPhase() const { return m_lit; }
    UINT32 GetLastAlarmMask() const { return m_lastMask; }

    void OnPaint();
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void Draw(CDC &dc);

    std::array<Box, zira::kInkBoxes> m_boxes;
    UINT32 m_count = 6;
    UINT32 m_enabled = 0;
    UINT32 m_lastMask = 0;
    bool m_lit = false;
    CWnd *m_report = nullptr;
};
