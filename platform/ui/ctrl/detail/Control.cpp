#include "platform/ui/ctrl/detail/Control.h"

#include <algorithm>

namespace plat::ctrl {

namespace {
const char kProp[] = "zira.control";
} // namespace

Control *Control::From(HWND hwnd) {
    return static_cast<Control *>(GetProp(hwnd, kProp));
}

void Control::Attach(HWND hwnd, Control *control) {
    SetProp(hwnd, kProp, control);
}

void Control::Detach(HWND hwnd) {
    RemoveProp(hwnd, kProp);
}

LRESULT Control::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        return DoPaint(wParam);
    case WM_SETTEXT:
    case WM_ENABLE: {
        LRESULT r = Default(message, wParam, lParam);
        Invalidate();
        return r;
    }
    case WM_SETFONT: {
        LRESULT r = Default(message, wParam, lParam);
        if (LOWORD(lParam)) Invalidate();
        return r;
    }
    default:
        return Default(message, wParam, lParam);
    }
}

LRESULT Control::DoPaint(WPARAM dcParam) {
    const RECT client = Client();
    if (dcParam) {
        Paint(reinterpret_cast<HDC>(dcParam), client);
        return 0;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hwnd, &ps);
    if (dc) {
        const int saved = SaveDC(dc);
        Paint(dc, client);
        RestoreDC(dc, saved);
    }
    EndPaint(m_hwnd, &ps);
    return 0;
}

LRESULT Control::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(m_hwnd, message, wParam, lParam);
}

DWORD Control::Style() const {
    return static_cast<DWORD>(GetWindowLong(m_hwnd, GWL_STYLE));
}

void Control::SetStyleBits(DWORD bits, bool on) {
    const DWORD style = Style();
    SetWindowLong(m_hwnd, GWL_STYLE, static_cast<LONG>(on ? (style | bits) : (style & ~bits)));
}

int Control::Id() const {
    return GetDlgCtrlID(m_hwnd);
}

HWND Control::Parent() const {
    return GetParent(m_hwnd);
}

std::string Control::Text() const {
    const int n = GetWindowTextLength(m_hwnd);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    const int got = GetWindowText(m_hwnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

RECT Control::Client() const {
    RECT r{};
    GetClientRect(m_hwnd, &r);
    return r;
}

bool Control::Enabled() const {
    return IsWindowEnabled(m_hwnd) != FALSE;
}

bool Control::Focused() const {
    return GetFocus() == m_hwnd;
}

void Control::Invalidate(bool erase) {
    InvalidateRect(m_hwnd, nullptr, erase ? TRUE : FALSE);
}

void Control::Command(UINT code) {
    if (HWND parent = Parent())
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(Id(), code), reinterpret_cast<LPARAM>(m_hwnd));
}

LRESULT Control::Notify(NMHDR &hdr, UINT code) {
    hdr.hwndFrom = m_hwnd;
    hdr.idFrom = static_cast<UINT_PTR>(Id());
    hdr.code = code;
    HWND parent = Parent();
    return parent ? SendMessage(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr)) : 0;
}

LRESULT Control::NotifyCode(UINT code) {
    NMHDR hdr{};
    return Notify(hdr, code);
}

HGDIOBJ Control::SelectFont(HDC dc) const {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(m_hwnd, WM_GETFONT, 0, 0));
    if (!font) font = GetStockObject(DEFAULT_GUI_FONT);
    return SelectObject(dc, font);
}

HBRUSH Control::ParentBrush(HDC dc, UINT ctlColorMessage, int fallbackColor) {
    HBRUSH brush = nullptr;
    if (HWND parent = Parent())
        brush = reinterpret_cast<HBRUSH>(SendMessage(parent, ctlColorMessage,
                                                     reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(m_hwnd)));
    if (!brush) {
        SetBkColor(dc, GetSysColor(fallbackColor));
        brush = GetSysColorBrush(fallbackColor);
    }
    return brush;
}

TextMeasure::TextMeasure(HWND hwnd, HGDIOBJ font) : m_dc(CreateCompatibleDC(nullptr)) {
    if (!font && hwnd) font = reinterpret_cast<HGDIOBJ>(SendMessage(hwnd, WM_GETFONT, 0, 0));
    m_old = SelectObject(m_dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
}

TextMeasure::~TextMeasure() {
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
}

int TextMeasure::Width(const char *text, size_t n) const {
    if (n == 0) return 0;
    SIZE size{};
    GetTextExtentPoint32(m_dc, text, static_cast<int>(n), &size);
    return size.cx;
}

int TextMeasure::Height() const {
    TEXTMETRIC tm{};
    return GetTextMetrics(m_dc, &tm) ? tm.tmHeight : 16;
}

void RegisterControlClass(const char *name, WNDPROC proc, UINT style) {
    WNDCLASS cls{};
    cls.style = style;
    cls.lpfnWndProc = proc;
    cls.lpszClassName = name;
    plat::ui::RegisterSystemClass(cls);
}

size_t PrevChar(const std::string &text, size_t pos) {
    if (pos == 0) return 0;
    pos = std::min(pos, text.size());
    do
        --pos;
    while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80);
    return pos;
}

size_t NextChar(const std::string &text, size_t pos) {
    if (pos >= text.size()) return text.size();
    do
        ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80);
    return pos;
}

} // namespace plat::ctrl
