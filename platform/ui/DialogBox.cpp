// Dialog boxes: the "#32770" class with its default behaviour, creation from an in-memory
// template, the modal loop, keyboard navigation (Tab, Enter, Esc) and EndDialog.
#include "platform/ui/Backend.h"
#include "platform/Lifelong.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/StandardControls.h"
#include "platform/ui/detail/Core.h"
#include "platform/ui/detail/Hooks.h"
#include "platform/ui/gdi/WinGdi.h"

#include "platform/MessageBox.h"

#include <algorithm>
#include <map>
#include <strings.h>

namespace plat::ui {

namespace {

struct DialogState {
    bool ended = false;
    INT_PTR result = 0;
    int defId = 0;
    HWND focus = nullptr; // the control that had the focus when the dialog was deactivated
};

struct Dialogs {
    std::mutex lock;
    std::map<HWND, DialogState> states;
    int baseX = 6;
    int baseY = 13;
};

Dialogs &D() {
    return plat::Lifelong<Dialogs>();
}

bool IsClass(HWND hwnd, const char *name) {
    char buffer[64];
    return GetClassName(hwnd, buffer, sizeof buffer) && strcasecmp(buffer, name) == 0;
}

bool IsPushButton(HWND hwnd) {
    if (!IsClass(hwnd, "Button")) return false;
    DWORD type = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & 0x0F;
    return type == 0 /* BS_PUSHBUTTON */ || type == 1 /* BS_DEFPUSHBUTTON */;
}

bool CanTakeFocus(HWND hwnd) {
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

int DefaultId(HWND dialog) {
    {
        std::lock_guard<std::mutex> guard(D().lock);
        auto it = D().states.find(dialog);
        if (it != D().states.end() && it->second.defId) return it->second.defId;
    }
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsClass(child, "Button") && (GetWindowLong(child, GWL_STYLE) & 0x0F) == 1)
            return GetDlgCtrlID(child);
    return IDOK;
}

// Tabbing into a group of radio buttons lands on the one that is checked, if any.
HWND CheckedRadioOf(HWND dialog, HWND control) {
    if (!control || !(SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) ||
        SendMessage(control, BM_GETCHECK, 0, 0) == BST_CHECKED)
        return control;
    for (HWND other = GetNextDlgGroupItem(dialog, control, FALSE); other && other != control;
         other = GetNextDlgGroupItem(dialog, other, FALSE))
        if ((SendMessage(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
            SendMessage(other, BM_GETCHECK, 0, 0) == BST_CHECKED)
            return other;
    return control;
}

void FocusFirst(HWND dialog) {
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (first) SetFocus(first);
}

LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(hwnd, message, wParam, lParam);
}

} // namespace

void RegisterDialogClass() {
    WNDCLASS cls{};
    cls.style = CS_DBLCLKS | CS_SAVEBITS;
    cls.lpfnWndProc = DialogClassProc;
    cls.cbWndExtra = DLGWINDOWEXTRA;
    cls.lpszClassName = "#32770";
    RegisterSystemClass(cls);
}

void SetDialogBaseUnits(int cx, int cy) {
    std::lock_guard<std::mutex> guard(D().lock);
    if (cx > 0) D().baseX = cx;
    if (cy > 0) D().baseY = cy;
}

bool DialogEnded(HWND dialog, INT_PTR *result) {
    std::lock_guard<std::mutex> guard(D().lock);
    auto it = D().states.find(dialog);
    if (it == D().states.end()) return true; // gone: nothing to wait for
    if (result) *result = it->second.result;
    return it->second.ended;
}

} // namespace plat::ui

using namespace plat::ui;

LONG GetDialogBaseUnits() {
    std::lock_guard<std::mutex> guard(D().lock);
    return MAKELONG(D().baseX, D().baseY);
}

BOOL MapDialogRect(HWND, LPRECT rect) {
    if (!rect) return FALSE;
    LONG units = GetDialogBaseUnits();
    const int bx = LOWORD(units), by = HIWORD(units);
    rect->left = rect->left * bx / 4;
    rect->right = rect->right * bx / 4;
    rect->top = rect->top * by / 8;
    rect->bottom = rect->bottom * by / 8;
    return TRUE;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC));
    if (proc) {
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(dialog, message, wParam, lParam);
        if (handled) {
            switch (message) {
            case WM_INITDIALOG:
            case WM_CTLCOLORMSGBOX:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORDLG:
            case WM_CTLCOLORSCROLLBAR:
            case WM_CTLCOLORSTATIC:
                return handled;
            default:
                return IsWindow(dialog) ? GetWindowLongPtr(dialog, DWLP_MSGRESULT) : 0;
            }
        }
        if (!IsWindow(dialog)) return 0;
    }
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_CLOSE:
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case WM_ERASEBKGND: {
        // The dialog's own colour when it answers WM_CTLCOLORDLG, else the face colour.
        HDC dc = reinterpret_cast<HDC>(wParam);
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessage(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
        RECT client;
        GetClientRect(dialog, &client);
        FillRect(dc, &client, brush);
        return TRUE;
    }
    case WM_ACTIVATE: {
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(dialog, focus)) {
                std::lock_guard<std::mutex> guard(D().lock);
                D().states[dialog].focus = focus;
            }
            return 0;
        }
        HWND saved = nullptr;
        {
            std::lock_guard<std::mutex> guard(D().lock);
            auto it = D().states.find(dialog);
            if (it != D().states.end()) saved = it->second.focus;
        }
        HWND focus = GetFocus();
        if (focus && IsChild(dialog, focus)) return 0;
        if (saved && IsWindow(saved) && IsChild(dialog, saved))
            SetFocus(saved);
        else
            FocusFirst(dialog);
        return 0;
    }
    case WM_SETFOCUS:
        FocusFirst(dialog);
        return 0;
    case DM_GETDEFID:
        return MAKELRESULT(DefaultId(dialog), DC_HASDEFID);
    case DM_SETDEFID: {
        std::lock_guard<std::mutex> guard(D().lock);
        D().states[dialog].defId = static_cast<int>(wParam);
        return TRUE;
    }
    case WM_NEXTDLGCTL: {
        HWND next =
            LOWORD(lParam)
                ? reinterpret_cast<HWND>(wParam)
                : CheckedRadioOf(dialog, GetNextDlgTabItem(dialog, GetFocus(), wParam != 0));
        if (next) SetFocus(next);
        return 0;
    }
    case WM_NCDESTROY: {
        std::lock_guard<std::mutex> guard(D().lock);
        D().states.erase(dialog);
        return 0;
    }
    default:
        return DefWindowProc(dialog, message, wParam, lParam);
    }
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate *t, HWND owner,
                               DLGPROC dialogProc, LPARAM initParam) {
    if (!t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    RECT r{t->x, t->y, t->x + t->cx, t->y + t->cy};
    MapDialogRect(nullptr, &r);
    const DWORD visible = t->style & WS_VISIBLE;
    DWORD style = t->style & ~WS_VISIBLE;
    // The template gives the client area's size; a caption and frame go around it.
    RECT frame = r;
    AdjustWindowRectEx(&frame, style, FALSE, t->exStyle);
    r.right = r.left + (frame.right - frame.left);
    r.bottom = r.top + (frame.bottom - frame.top);
    if (!(style & WS_CHILD) && owner) {
        // Relative to the owner, as the original platform places dialogs.
        RECT ownerRect;
        if (GetWindowRect(owner, &ownerRect)) {
            if (t->style & DS_CENTER) {
                const int w = r.right - r.left, h = r.bottom - r.top;
                r.left = ownerRect.left + ((ownerRect.right - ownerRect.left) - w) / 2;
                r.top = ownerRect.top + ((ownerRect.bottom - ownerRect.top) - h) / 2;
                r.right = r.left + w;
                r.bottom = r.top + h;
            } else {
                r.left += ownerRect.left;
                r.right += ownerRect.left;
                r.top += ownerRect.top;
                r.bottom += ownerRect.top;
            }
        }
    }
    HWND dialog =
        CreateWindowEx(t->exStyle, "#32770", t->caption.c_str(), style, r.left, r.top,
                       r.right - r.left, r.bottom - r.top, owner, nullptr, instance, nullptr);
    if (!dialog) return NULL;
    {
        std::lock_guard<std::mutex> guard(D().lock);
        D().states[dialog] = DialogState{};
    }
    SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(dialogProc));
    HFONT font = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
    for (const DialogItem &item : t->items) {
        RECT ir{item.x, item.y, item.x + item.cx, item.y + item.cy};
        MapDialogRect(dialog, &ir);
        HWND control = CreateWindowEx(
            item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD, ir.left,
            ir.top, ir.right - ir.left, ir.bottom - ir.top, dialog,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance, nullptr);
        if (!control) { // a control that cannot be made fails the whole dialog
            DestroyWindow(dialog);
            return NULL;
        }
        if (font) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    LRESULT setFocus =
        SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    if (!IsWindow(dialog)) return NULL;
    if (visible) ShowWindow(dialog, SW_SHOW);
    if (setFocus) {
        HWND target = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (target && !(GetWindowLong(dialog, GWL_STYLE) & WS_CHILD) && visible) SetFocus(target);
    }
    return dialog;
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate *t, HWND owner,
                               DLGPROC dialogProc, LPARAM initParam) {
    if (owner) owner = GetAncestor(owner, GA_ROOT);
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    HWND dialog = CreateDialogIndirectParam(instance, t, owner, dialogProc, initParam);
    INT_PTR result = -1;
    if (dialog) {
        if (!IsWindowVisible(dialog) && !DialogEnded(dialog, nullptr)) ShowWindow(dialog, SW_SHOW);
        MSG msg;
        while (!DialogEnded(dialog, &result)) {
            BOOL got = GetMessage(&msg, nullptr, 0, 0);
            if (got == 0) { // WM_QUIT ends the dialog and is left for the outer loop
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (got < 0) break;
            if (!IsDialogMessage(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        DialogEnded(dialog, &result);
    }
    if (ownerWasEnabled) {
        EnableWindow(owner, TRUE);
        if (IsWindow(owner)) SetActiveWindow(owner);
    }
    if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
    return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    {
        std::lock_guard<std::mutex> guard(D().lock);
        auto it = D().states.find(dialog);
        if (it == D().states.end()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        it->second.ended = true;
        it->second.result = result;
    }
    ShowWindow(dialog, SW_HIDE);
    PostMessage(dialog, WM_NULL, 0, 0); // wakes the modal loop
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    // The next tab stop in z-order from the control, which need not be one itself (a radio
    // button of a group that was reached by the arrows).
    std::vector<HWND> all;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        all.push_back(child);
    if (all.empty()) return NULL;
    if (previous) std::reverse(all.begin(), all.end());
    auto it = std::find(all.begin(), all.end(), control);
    // Backwards from inside a group (a control that is no tab stop, reached by the arrows), the
    // search starts at the group's first control, so the group's own tab stop is passed over.
    if (previous && it != all.end() && !(GetWindowLong(control, GWL_STYLE) & WS_TABSTOP))
        while (it + 1 != all.end() && !(GetWindowLong(*it, GWL_STYLE) & WS_GROUP))
            ++it;
    const size_t from = it == all.end() ? all.size() - 1 : static_cast<size_t>(it - all.begin());
    for (size_t step = 1; step <= all.size(); ++step) {
        HWND candidate = all[(from + step) % all.size()];
        if ((GetWindowLong(candidate, GWL_STYLE) & WS_TABSTOP) && CanTakeFocus(candidate))
            return candidate;
    }
    return NULL;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    // The group: from the nearest WS_GROUP control at or before this one up to the next.
    std::vector<HWND> all;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        all.push_back(child);
    auto it = std::find(all.begin(), all.end(), control);
    if (it == all.end()) return NULL;
    size_t start = static_cast<size_t>(it - all.begin());
    while (start > 0 && !(GetWindowLong(all[start], GWL_STYLE) & WS_GROUP))
        --start;
    size_t end = start + 1;
    while (end < all.size() && !(GetWindowLong(all[end], GWL_STYLE) & WS_GROUP))
        ++end;
    std::vector<HWND> group;
    for (size_t i = start; i < end; ++i)
        if (CanTakeFocus(all[i]) || all[i] == control) group.push_back(all[i]);
    auto pos = std::find(group.begin(), group.end(), control);
    size_t i = static_cast<size_t>(pos - group.begin());
    return previous ? group[(i + group.size() - 1) % group.size()] : group[(i + 1) % group.size()];
}

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
    if (!msg || !dialog || !IsWindow(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    if (msg->message == WM_KEYDOWN) {
        LRESULT code = msg->hwnd == dialog ? 0
                                           : SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam,
                                                         reinterpret_cast<LPARAM>(msg));
        const bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
        switch (msg->wParam) {
        case VK_TAB:
            if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
            {
                HWND next = CheckedRadioOf(
                    dialog,
                    GetNextDlgTabItem(dialog, GetFocus(), (GetKeyState(VK_SHIFT) & 0x8000) != 0));
                if (next) SetFocus(next);
            }
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            // Arrows move within the focused control's group; an auto radio button reached this
            // way is checked (clicked, so its owner hears of it).
            if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) break;
            HWND focus = GetFocus();
            if (!focus || !IsChild(dialog, focus)) break;
            HWND next =
                GetNextDlgGroupItem(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
            if (!next || next == focus) return TRUE;
            SetFocus(next);
            if ((GetWindowLong(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
                SendMessage(next, BM_GETCHECK, 0, 0) != BST_CHECKED)
                SendMessage(next, BM_CLICK, 0, 0);
            return TRUE;
        }
        case VK_RETURN: {
            if (wantsAll) break;
            HWND focus = GetFocus();
            int id = (focus && IsChild(dialog, focus) && IsPushButton(focus))
                         ? GetDlgCtrlID(focus)
                         : LOWORD(SendMessage(dialog, DM_GETDEFID, 0, 0));
            HWND button = GetDlgItem(dialog, id);
            if (button && !IsWindowEnabled(button)) return TRUE;
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, 0 /* BN_CLICKED */),
                        reinterpret_cast<LPARAM>(button));
            return TRUE;
        }
        case VK_ESCAPE: {
            if (wantsAll) break;
            HWND button = GetDlgItem(dialog, IDCANCEL);
            if (button && !IsWindowEnabled(button)) return TRUE;
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0),
                        reinterpret_cast<LPARAM>(button));
            return TRUE;
        }
        default:
            break;
        }
    }
    if (msg->message == WM_CHAR && (msg->wParam == '\r' || msg->wParam == 0x1B) &&
        msg->hwnd != dialog) {
        LRESULT code =
            SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        if (!(code & (DLGC_WANTALLKEYS | DLGC_WANTCHARS))) return TRUE;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
