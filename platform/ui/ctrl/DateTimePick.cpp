// The date and time picker ("SysDateTimePick32"): a date ("YYYY-MM-DD") or a time ("HH:MM:SS")
// edited field by field: left and right choose the field, up and down step it, digits type it.
// Every change by the operator is reported with DTN_DATETIMECHANGE; the value stays a real date
// inside the range the program set.
#include "platform/ui/ctrl/CommCtrl.h"
#include "platform/ui/ctrl/detail/Control.h"
#include "platform/ui/ctrl/detail/Look.h"
#include "platform/Time.h"

#include <algorithm>
#include <cstdio>

namespace plat::ctrl {

namespace {

int DaysIn(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[(month - 1) % 12];
}

// Day of the week (0 = Sunday) by Zeller's congruence.
WORD DayOfWeek(int y, int m, int d) {
    if (m < 3) {
        m += 12;
        --y;
    }
    const int k = y % 100, j = y / 100;
    const int h = (d + 13 * (m + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7; // 0 = Saturday
    return static_cast<WORD>((h + 6) % 7);
}

long long Key(const SYSTEMTIME &t) {
    return ((((static_cast<long long>(t.wYear) * 13 + t.wMonth) * 32 + t.wDay) * 24 + t.wHour) *
                60 +
            t.wMinute) *
               60 +
           t.wSecond;
}

bool ValidTime(const SYSTEMTIME &t) {
    return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= DaysIn(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}

class DateTimePick : public Control {
public:
    using Control::Control;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Paint(HDC dc, const RECT &client) override;

private:
    bool TimeFormat() const { return (Style() & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }
    std::string Shown() const;
    void Change(int field, int delta, bool absolute);
    SYSTEMTIME Clamp(SYSTEMTIME t) const;

    SYSTEMTIME m_value{};
    bool m_none = false;
    SYSTEMTIME m_min{1752, 9, 0, 14, 0, 0, 0, 0}, m_max{9999, 12, 0, 31, 23, 59, 59, 0};
    int m_field = 0;
    int m_typed = 0; // digits typed into the current field so far
};

SYSTEMTIME DateTimePick::Clamp(SYSTEMTIME t) const {
    if (Key(t) < Key(m_min)) t = m_min;
    if (Key(t) > Key(m_max)) t = m_max;
    t.wDayOfWeek = DayOfWeek(t.wYear, t.wMonth, t.wDay);
    return t;
}

std::string DateTimePick::Shown() const {
    char text[32];
    if (TimeFormat())
        snprintf(text, sizeof text, "%02u:%02u:%02u", m_value.wHour, m_value.wMinute,
                 m_value.wSecond);
    else
        snprintf(text, sizeof text, "%04u-%02u-%02u", m_value.wYear, m_value.wMonth, m_value.wDay);
    return text;
}

// Steps a field by delta, or sets it to delta; the day follows a shorter month.
void DateTimePick::Change(int field, int delta, bool absolute) {
    SYSTEMTIME t = m_value;
    auto apply = [&](WORD &v, int low, int high) {
        const int next = absolute ? delta : v + delta;
        const int span = high - low + 1;
        v = static_cast<WORD>(absolute ? std::clamp(next, low, high)
                                       : low + ((next - low) % span + span) % span);
    };
    if (TimeFormat()) {
        if (field == 0) apply(t.wHour, 0, 23);
        if (field == 1) apply(t.wMinute, 0, 59);
        if (field == 2) apply(t.wSecond, 0, 59);
    } else {
        if (field == 0) apply(t.wYear, 1601, 9999);
        if (field == 1) apply(t.wMonth, 1, 12);
        if (field == 2) apply(t.wDay, 1, DaysIn(t.wYear, t.wMonth));
        t.wDay = static_cast<WORD>(std::min<int>(t.wDay, DaysIn(t.wYear, t.wMonth)));
    }
    t = Clamp(t);
    if (Key(t) == Key(m_value) && !m_none) return;
    m_value = t;
    m_none = false;
    Invalidate();
    NMDATETIMECHANGE nm{};
    nm.dwFlags = GDT_VALID;
    nm.st = m_value;
    Notify(nm.nmhdr, DTN_DATETIMECHANGE);
}

LRESULT DateTimePick::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        GetLocalTime(&m_value);
        m_value.wMilliseconds = 0;
        return Default(message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case DTM_GETSYSTEMTIME:
        if (m_none) return GDT_NONE;
        if (!lParam) return GDT_ERROR;
        *reinterpret_cast<SYSTEMTIME *>(lParam) = m_value;
        return GDT_VALID;
    case DTM_SETSYSTEMTIME: {
        if (wParam == GDT_NONE) {
            if (!(Style() & DTS_SHOWNONE)) return FALSE;
            m_none = true;
            Invalidate();
            return TRUE;
        }
        const auto *t = reinterpret_cast<const SYSTEMTIME *>(lParam);
        if (!t || !ValidTime(*t)) return FALSE; // a date that does not exist is refused
        m_value = Clamp(*t);
        m_value.wMilliseconds = 0;
        m_none = false;
        Invalidate();
        return TRUE;
    }
    case DTM_GETRANGE: {
        auto *range = reinterpret_cast<SYSTEMTIME *>(lParam);
        if (range) {
            range[0] = m_min;
            range[1] = m_max;
        }
        return GDTR_MIN | GDTR_MAX;
    }
    case DTM_SETRANGE: {
        const auto *range = reinterpret_cast<const SYSTEMTIME *>(lParam);
        if (!range) return FALSE;
        if ((wParam & GDTR_MIN) && !ValidTime(range[0])) return FALSE;
        if ((wParam & GDTR_MAX) && !ValidTime(range[1])) return FALSE;
        if (wParam & GDTR_MIN) m_min = range[0];
        if (wParam & GDTR_MAX) m_max = range[1];
        m_value = Clamp(m_value);
        Invalidate();
        return TRUE;
    }
    case DTM_SETFORMAT:
        return TRUE; // one fixed format per kind
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_LEFT:
        case VK_RIGHT:
            m_field = std::clamp(m_field + (wParam == VK_LEFT ? -1 : 1), 0, 2);
            m_typed = 0;
            Invalidate();
            break;
        case VK_UP:
        case VK_DOWN:
            Change(m_field, wParam == VK_UP ? 1 : -1, false);
            m_typed = 0;
            break;
        default:
            break;
        }
        return 0;
    case WM_CHAR:
        if (wParam >= '0' && wParam <= '9') {
            const int digits = (!TimeFormat() && m_field == 0) ? 4 : 2;
            m_typed = m_typed * 10 + static_cast<int>(wParam - '0');
            Change(m_field, m_typed, true);
            int typedDigits = 0;
            for (int v = m_typed; v > 0; v /= 10)
                ++typedDigits;
            if (typedDigits >= digits) {
                m_typed = 0;
                m_field = std::min(m_field + 1, 2);
                Invalidate();
            }
        }
        return 0;
    case WM_LBUTTONDOWN:
        if (!Focused()) SetFocus(m_hwnd);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        m_typed = 0;
        Invalidate(false);
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    default:
        return Control::Proc(message, wParam, lParam);
    }
}

void DateTimePick::Paint(HDC dc, const RECT &client) {
    const bool enabled = Enabled();
    look::Fill(dc, client, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    look::Frame(dc, client, GetSysColor(COLOR_BTNSHADOW));
    if (m_none) return;
    HGDIOBJ old = SelectFont(dc);
    const std::string text = Shown();
    const TextMeasure measure(m_hwnd);
    // Fields start at 0, 5 and 8 (date) or 0, 3 and 6 (time).
    const size_t starts[3] = {0, TimeFormat() ? 3u : 5u, TimeFormat() ? 6u : 8u};
    const size_t lengths[3] = {TimeFormat() ? 2u : 4u, 2, 2};
    const int x0 = client.left + 4;
    RECT all{x0, client.top, client.right - 2, client.bottom};
    look::Label(dc, text, all, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, enabled,
                GetSysColor(COLOR_WINDOWTEXT));
    if (Focused()) {
        const int a = x0 + measure.Width(text.data(), starts[m_field]);
        const int b = x0 + measure.Width(text.data(), starts[m_field] + lengths[m_field]);
        const int h = measure.Height();
        const int top = (client.top + client.bottom - h) / 2;
        look::Fill(dc, RECT{a, top, b, top + h}, GetSysColor(COLOR_HIGHLIGHT));
        RECT field{a, client.top, b + 4, client.bottom};
        look::Label(dc, text.substr(starts[m_field], lengths[m_field]), field,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, true,
                    GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    SelectObject(dc, old);
}

} // namespace

void RegisterDateTimePickClass() {
    RegisterControlClass(DATETIMEPICK_CLASS, ControlProc<DateTimePick>, CS_DBLCLKS);
}

} // namespace plat::ctrl
