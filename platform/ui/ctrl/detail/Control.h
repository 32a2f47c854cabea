// The common ground of the controls: one C++ object per control window, made at WM_NCCREATE and
// deleted at WM_NCDESTROY, reached through a window property so that a subclassing procedure
// (which replaces GWLP_WNDPROC and calls the old one) still finds it. A control only runs on its
// window's thread, so its state needs no lock.
#pragma once

#include "platform/ui/Backend.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/gdi/Rect.h"

#include <string>

namespace plat::ctrl {

class Control {
public:
    explicit Control(HWND hwnd) : m_hwnd(hwnd) {}
    virtual ~Control() = default;
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    virtual LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam);

    static Control *From(HWND hwnd);
    static void Attach(HWND hwnd, Control *control);
    static void Detach(HWND hwnd);

protected:
    // Paints the client area into dc (WM_PAINT with BeginPaint, or with a DC in wParam).
    virtual void Paint(HDC dc, const RECT &client) = 0;
    LRESULT DoPaint(WPARAM dcParam);

    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
    DWORD Style() const;
    void SetStyleBits(DWORD bits, bool on);
    int Id() const;
    HWND Parent() const;
    std::string Text() const;
    RECT Client() const;
    bool Enabled() const;
    bool Focused() const;
    void Invalidate(bool erase = true);
    // WM_COMMAND with the code to the parent.
    void Command(UINT code);
    // WM_NOTIFY to the parent: hdr's sender fields are filled in.
    LRESULT Notify(NMHDR &hdr, UINT code);
    // WM_NOTIFY with a bare header.
    LRESULT NotifyCode(UINT code);
    // The window's font selected into dc; restore with the returned previous font.
    HGDIOBJ SelectFont(HDC dc) const;
    // Asks the parent for the background brush through the WM_CTLCOLOR message, falling back to
    // the system colour.
    HBRUSH ParentBrush(HDC dc, UINT ctlColorMessage, int fallbackColor);

    HWND m_hwnd;
};

template <class T>
LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Control *control = Control::From(hwnd);
    if (!control) {
        if (message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
        control = new T(hwnd);
        Control::Attach(hwnd, control);
    }
    if (message == WM_NCDESTROY) {
        Control::Detach(hwnd);
        control->Proc(message, wParam, lParam);
        delete control;
        return 0;
    }
    return control->Proc(message, wParam, lParam);
}

// A memory DC with a window's font, for measuring text whether or not the window has a screen.
class TextMeasure {
public:
    explicit TextMeasure(HWND hwnd, HGDIOBJ font = nullptr);
    ~TextMeasure();
    TextMeasure(const TextMeasure &) = delete;
    TextMeasure &operator=(const TextMeasure &) = delete;
    int Width(const char *text, size_t n) const;
    int Width(const std::string &text) const { return Width(text.data(), text.size()); }
    int Height() const; // the font's line height
    HDC Dc() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// Registers a control class as a system class.
void RegisterControlClass(const char *name, WNDPROC proc, UINT style);

// UTF-8 steps: the byte offset of the code point before / after pos.
size_t PrevChar(const std::string &text, size_t pos);
size_t NextChar(const std::string &text, size_t pos);

} // namespace plat::ctrl
