// Minimal behaviour of the standard controls, so that dialogs built on the window core can be
// clicked, typed into and read back: buttons check and notify, edits take characters, combo
// boxes hold items and a selection. They draw nothing; the controls layer replaces them.
#include "platform/ui/Backend.h"
#include "platform/Lifelong.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/StandardControls.h"
#include "platform/ui/detail/Hooks.h"
#include "platform/String.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

namespace plat::ui {

namespace {

// Per-window state shared by every standard control class; each class uses only its own group of
// fields, and the defaults (limit 30000, no combo selection) apply the first time a window's state
// is reached.
struct ControlState {
    // Button check value as reported by BM_GETCHECK: 0 and 1 for two-state buttons, 0 to 2 for
    // three-state ones.
    LRESULT check = 0;
    // True between a left-button press (or BM_SETSTATE) and its release or loss of capture;
    // reported as BST_PUSHED.
    bool pushed = false;
    // Edits.
    size_t selStart = 0, selEnd = 0;
    // Byte limit on the edit's text, checked before every replacement; EM_LIMITTEXT changes it.
    size_t limit = 30000;
    // Combo boxes.
    std::vector<std::pair<std::string, LPARAM>> items;
    // Index into items of the selected entry, or -1 for none; kept pointing at the same item when
    // items are inserted or deleted before it.
    int current = -1;
    bool dropped = false;
};

struct StatesLockTag;
std::mutex &StatesLock() {
    return plat::Lifelong<std::mutex, StatesLockTag>();
}

struct StatesTag;
std::map<HWND, ControlState> &States() {
    return plat::Lifelong<std::map<HWND, ControlState>, StatesTag>();
}

// Runs f on the control's state under the lock and returns its result.
template <class F> auto WithState(HWND hwnd, F f) {
    // The mutex is not recursive, so f must never send a message to a control or call Notify;
    // every caller does its messaging after WithState returns.
    std::lock_guard<std::mutex> guard(StatesLock());
    // operator[] creates a default ControlState for a window seen for the first time, so any
    // message can add an entry; only Forget on WM_NCDESTROY removes it.
    return f(States()[hwnd]);
}

void Forget(HWND hwnd) {
    std::lock_guard<std::mutex> guard(StatesLock());
    States().erase(hwnd);
}

void Notify(HWND hwnd, UINT code) {
    // Controls without a parent change state silently; with one, the parent gets WM_COMMAND
    // carrying the control's ID, the code and the control's handle.
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code),
                    reinterpret_cast<LPARAM>(hwnd));
}

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

std::string TextOf(HWND hwnd) {
    int n = GetWindowTextLength(hwnd);
    // One extra byte leaves room for the terminator GetWindowText writes; the resize then drops it
    // so size() is the text length.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    GetWindowText(hwnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(n));
    return text;
}

// Buttons.

bool IsType(HWND hwnd, DWORD type) {
    return (StyleOf(hwnd) & BS_TYPEMASK) == type;
}

void ButtonClicked(HWND hwnd) {
    // Only the automatic types change their own check here; plain checkboxes, radio buttons and
    // push buttons just notify, leaving the check to the parent.
    const DWORD type = StyleOf(hwnd) & BS_TYPEMASK;
    // The lambdas in this file return the assigned value only because WithState needs a return
    // type; callers drop it.
    if (type == BS_AUTOCHECKBOX)
        WithState(hwnd, [](ControlState &s) { return s.check = s.check ? 0 : 1; });
    else if (type == BS_AUTO3STATE)
        WithState(hwnd, [](ControlState &s) { return s.check = (s.check + 1) % 3; });
    else if (type == BS_AUTORADIOBUTTON) {
        HWND parent = GetParent(hwnd);
        // Walks the dialog group from this button and stops when it wraps back to it or the walk
        // yields null; only other automatic radio buttons are cleared.
        for (HWND other = GetNextDlgGroupItem(parent, hwnd, FALSE); other && other != hwnd;
             other = GetNextDlgGroupItem(parent, other, FALSE))
            if (IsType(other, BS_AUTORADIOBUTTON))
                SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
        // Checking through BM_SETCHECK, rather than setting the state directly, also repaints the
        // button.
        SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    }
    // Every button type, push buttons included, reports BN_CLICKED once per click.
    Notify(hwnd, BN_CLICKED);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Tells the dialog manager how to treat the button: which push button is the default, which
    // ones take part in radio arrow-key movement, and that group boxes act as statics.
    case WM_GETDLGCODE: {
        const DWORD type = StyleOf(hwnd) & BS_TYPEMASK;
        if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (type == BS_GROUPBOX) return DLGC_STATIC;
        return DLGC_BUTTON;
    }
    case BM_GETCHECK:
        return WithState(hwnd, [](ControlState &s) { return s.check; });
    case BM_SETCHECK: {
        const DWORD type = StyleOf(hwnd) & BS_TYPEMASK;
        // Push buttons and group boxes have no check, so the request is ignored and BM_GETCHECK
        // keeps returning 0 for them.
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_GROUPBOX) return 0;
        LRESULT value = static_cast<LRESULT>(wParam);
        // A two-state button cannot show indeterminate, so a request for it is stored as checked.
        if (value == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE)
            value = BST_CHECKED;
        WithState(hwnd, [&](ControlState &s) { return s.check = value; });
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    // The check value fills the low bits; the pushed and focus flags are added on top of it.
    case BM_GETSTATE:
        return WithState(hwnd,
                         [](ControlState &s) { return s.check | (s.pushed ? BST_PUSHED : 0); }) |
               (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
        WithState(hwnd, [&](ControlState &s) { return s.pushed = wParam != 0; });
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case BM_SETSTYLE:
        // Only the low 16 bits of the style, the button type and its flags, are replaced; the high
        // word of the window style is kept.
        SetWindowLong(hwnd, GWL_STYLE,
                      static_cast<LONG>((StyleOf(hwnd) & ~0xFFFFu) | (wParam & 0xFFFF)));
        // A nonzero low word of lParam asks for a repaint with the new style.
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case BM_CLICK:
        // Disabled buttons ignore BM_CLICK, so no check change and no BN_CLICKED.
        if (IsWindowEnabled(hwnd)) ButtonClicked(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Group boxes do not react to the mouse; WM_NCHITTEST below also lets clicks pass through
        // them.
        if (IsType(hwnd, BS_GROUPBOX)) return 0;
        // Capture ensures the button sees the release even when the mouse leaves it, so it can
        // decide whether the press became a click.
        SetCapture(hwnd);
        if (GetFocus() != hwnd) SetFocus(hwnd);
        WithState(hwnd, [](ControlState &s) { return s.pushed = true; });
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP: {
        // Reading and clearing the flag in one locked step makes each press produce at most one
        // click.
        bool pushed = WithState(hwnd, [](ControlState &s) {
            bool was = s.pushed;
            s.pushed = false;
            return was;
        });
        const bool captured = GetCapture() == hwnd;
        if (captured) ReleaseCapture();
        RECT r;
        GetClientRect(hwnd, &r);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Clicks only when the release ends this button's own press with capture still held and
        // lands inside the client area; edges are exclusive, so in an 80x24 button a release at x
        // 80 does not click.
        if (pushed && captured && p.x >= 0 && p.y >= 0 && p.x < r.right && p.y < r.bottom)
            ButtonClicked(hwnd);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing capture in mid-press cancels the press, so the later WM_LBUTTONUP finds pushed
        // false and does not click.
        WithState(hwnd, [](ControlState &s) { return s.pushed = false; });
        return 0;
    case WM_KEYUP:
        // Space clicks on key release, like the mouse; unlike BM_CLICK this does not check whether
        // the window is enabled.
        if (wParam == VK_SPACE) ButtonClicked(hwnd);
        return 0;
    case WM_NCHITTEST:
        if (IsType(hwnd, BS_GROUPBOX)) return HTTRANSPARENT;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        // Drops the window's entry so a later window given the same handle starts from default
        // state.
        Forget(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Edits.

// Replaces the selection with the text; false when nothing changed.
bool ReplaceSelection(HWND hwnd, const std::string &insert, bool backspace) {
    // Positions are byte offsets into the UTF-8 text; a stale selection from before a text change
    // is clamped to the current length.
    std::string text = TextOf(hwnd);
    size_t start, end, limit;
    {
        std::lock_guard<std::mutex> guard(StatesLock());
        ControlState &s = States()[hwnd];
        start = std::min({s.selStart, s.selEnd, text.size()});
        end = std::min(std::max(s.selStart, s.selEnd), text.size());
        limit = s.limit;
    }
    if (backspace && start == end) {
        if (start == 0) return false;
        // Backspace with no selection steps back over continuation bytes (10xxxxxx) to remove a
        // whole code point: for "a" followed by the two-byte e-acute, a caret at 3 moves start to
        // 1 and both bytes go.
        do
            --start;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80);
    }
    // Size after the edit is current size minus selection plus insertion; with limit 5 and
    // "abcde", typing one more character gives 6, so nothing changes and the parent gets
    // EN_MAXTEXT.
    if (text.size() - (end - start) + insert.size() > limit) {
        Notify(hwnd, EN_MAXTEXT);
        return false;
    }
    text.replace(start, end - start, insert);
    // Calls DefWindowProc directly because EditProc's own WM_SETTEXT would move the caret to 0 and
    // send only EN_CHANGE.
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Leaves the caret collapsed just after the inserted text.
    WithState(hwnd, [&](ControlState &s) { return s.selStart = s.selEnd = start + insert.size(); });
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(hwnd, EN_UPDATE);
    Notify(hwnd, EN_CHANGE);
    return true;
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const DWORD style = StyleOf(hwnd);
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // Multiline edits claim every key so the dialog does not take Enter or Tab from them.
        if (style & ES_MULTILINE) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_CHAR: {
        if (style & ES_READONLY) return 0;
        UINT ch = static_cast<UINT>(wParam);
        if (ch == '\b') {
            ReplaceSelection(hwnd, std::string(), true);
            return 0;
        }
        // Enter inserts CR LF only in a multiline edit with ES_WANTRETURN; otherwise it is dropped
        // here.
        if (ch == '\r') {
            if ((style & ES_MULTILINE) && (style & ES_WANTRETURN))
                ReplaceSelection(hwnd, "\r\n", false);
            return 0;
        }
        // Remaining control characters (below space) are never inserted.
        if (ch < 0x20) return 0;
        if ((style & ES_NUMBER) && (ch < '0' || ch > '9')) return 0;
        // Case forcing applies only to ASCII letters; other characters are inserted as typed.
        if ((style & ES_UPPERCASE) && ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
        if ((style & ES_LOWERCASE) && ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
        std::string insert;
        plat::AppendUtf8(insert, ch);
        ReplaceSelection(hwnd, insert, false);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_DELETE && !(style & ES_READONLY)) {
            size_t size = TextOf(hwnd).size();
            bool empty = WithState(hwnd, [&](ControlState &s) {
                // Delete with an empty selection first extends it one position forward; at the end
                // of the text it stays empty and nothing is replaced.
                if (s.selStart == s.selEnd && s.selEnd < size) ++s.selEnd;
                return s.selStart == s.selEnd;
            });
            if (!empty) ReplaceSelection(hwnd, std::string(), false);
        }
        return 0;
    case WM_SETTEXT: {
        DefWindowProc(hwnd, message, wParam, lParam);
        // Any new text resets the caret to the start with no selection.
        WithState(hwnd, [](ControlState &s) { return s.selStart = s.selEnd = 0; });
        InvalidateRect(hwnd, nullptr, TRUE);
        Notify(hwnd, EN_CHANGE);
        return TRUE;
    }
    case EM_GETSEL: {
        auto [a, b] = WithState(hwnd, [](ControlState &s) {
            // The anchor may lie after the caret, so the pair is put in order before it is
            // reported.
            return std::pair<size_t, size_t>(std::min(s.selStart, s.selEnd),
                                             std::max(s.selStart, s.selEnd));
        });
        if (wParam) *reinterpret_cast<DWORD *>(wParam) = static_cast<DWORD>(a);
        if (lParam) *reinterpret_cast<DWORD *>(lParam) = static_cast<DWORD>(b);
        // Both positions are also packed into the result as 16-bit halves.
        return MAKELRESULT(a, b);
    }
    case EM_SETSEL: {
        const size_t size = TextOf(hwnd).size();
        auto clampPos = [&](INT_PTR v) {
            // A negative position means the end of the text and larger values are clamped: with
            // "hello", (0, -1) selects 0 to 5 and (2, 99) selects 2 to 5.
            return v < 0 ? size : std::min<size_t>(static_cast<size_t>(v), size);
        };
        INT_PTR start = static_cast<INT_PTR>(wParam), end = static_cast<INT_PTR>(lParam);
        WithState(hwnd, [&](ControlState &s) {
            if (start == -1) {
                // A start of -1 collapses the selection onto its lower end.
                s.selStart = s.selEnd = std::min(s.selStart, s.selEnd); // no selection
            } else {
                s.selStart = clampPos(start);
                s.selEnd = clampPos(end);
            }
            return 0;
        });
        return 0;
    }
    case EM_REPLACESEL:
        ReplaceSelection(hwnd, lParam ? reinterpret_cast<const char *>(lParam) : "", false);
        return 0;
    case EM_LIMITTEXT:
        // Zero asks for the largest limit, stored as 0x7FFFFFFE.
        WithState(hwnd, [&](ControlState &s) { return s.limit = wParam ? wParam : 0x7FFFFFFE; });
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(WithState(hwnd, [](ControlState &s) { return s.limit; }));
    case EM_SETREADONLY:
        // Builds on the style read when the message arrived, so only the read-only bit changes.
        SetWindowLong(hwnd, GWL_STYLE,
                      static_cast<LONG>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
        return TRUE;
    case WM_LBUTTONDOWN:
        if (GetFocus() != hwnd) SetFocus(hwnd);
        return 0;
    case WM_SETFOCUS: {
        const size_t size = TextOf(hwnd).size();
        // A single-line edit selects all its text on gaining focus; a multiline one keeps its
        // selection.
        if (!(style & ES_MULTILINE))
            WithState(hwnd, [&](ControlState &s) {
                s.selStart = 0;
                return s.selEnd = size;
            });
        Notify(hwnd, EN_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS:
        Notify(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_NCDESTROY:
        Forget(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Statics.

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCHITTEST:
        // Statics without SS_NOTIFY are transparent to the mouse, so clicks reach the window
        // beneath them.
        if (!(StyleOf(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_LBUTTONUP:
        if (StyleOf(hwnd) & SS_NOTIFY) Notify(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (StyleOf(hwnd) & SS_NOTIFY) Notify(hwnd, STN_DBLCLK);
        return 0;
    case WM_SETTEXT:
        DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Combo boxes.

int FindItem(const ControlState &s, WPARAM after, const char *text, bool exact) {
    // A null text or an empty list never matches.
    if (!text) return CB_ERR;
    const int count = static_cast<int>(s.items.size());
    if (count == 0) return CB_ERR;
    int start = static_cast<int>(static_cast<INT_PTR>(after));
    // Searching starts after the item at index after and wraps; -1 or any out-of-range value
    // starts at item 0.
    if (start < -1 || start >= count) start = -1;
    const size_t len = strlen(text);
    for (int k = 1; k <= count; ++k) {
        // With 3 items and after 1, the order checked is 2, 0, 1.
        int i = (start + k) % count;
        const std::string &item = s.items[static_cast<size_t>(i)].first;
        // Both tests ignore case; the prefix test compares only the search text's length, so an
        // empty search text matches the first item checked.
        if (exact ? strcasecmp(item.c_str(), text) == 0 : strncasecmp(item.c_str(), text, len) == 0)
            return i;
    }
    return CB_ERR;
}

void ShowSelection(HWND hwnd) {
    std::string text = WithState(hwnd, [](ControlState &s) {
        // Shows the selected item's text, or empty text when nothing is selected.
        return s.current >= 0 ? s.items[static_cast<size_t>(s.current)].first : std::string();
    });
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT CALLBACK ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const DWORD style = StyleOf(hwnd);
    // Items carry text unless the combo is owner-drawn without CBS_HASSTRINGS; then lParam is kept
    // as item data and the text stays empty.
    const bool hasStrings =
        (style & CBS_HASSTRINGS) || !(style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE));
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        std::string text = hasStrings && lParam ? reinterpret_cast<const char *>(lParam) : "";
        LPARAM data = hasStrings ? 0 : lParam;
        return WithState(hwnd, [&](ControlState &s) -> LRESULT {
            auto &items = s.items;
            size_t at = items.size();
            if (message == CB_INSERTSTRING) {
                INT_PTR index = static_cast<INT_PTR>(wParam);
                // An index past the end fails; a negative index such as -1 appends.
                if (index > static_cast<INT_PTR>(items.size())) return CB_ERR;
                if (index >= 0) at = static_cast<size_t>(index);
            } else if (style & CBS_SORT) {
                // A sorted combo inserts before the first item that compares greater ignoring
                // case, so an item equal to existing ones goes after them: adding "banana" to
                // "apple", "Cherry" puts it at 1.
                at = static_cast<size_t>(std::find_if(items.begin(), items.end(),
                                                      [&](auto &item) {
                                                          return strcasecmp(item.first.c_str(),
                                                                            text.c_str()) > 0;
                                                      }) -
                                         items.begin());
            }
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), {text, data});
            // Keeps current on the same item when the new one goes at or before it.
            if (s.current >= static_cast<int>(at)) ++s.current;
            return static_cast<LRESULT>(at);
        });
    }
    case CB_DELETESTRING: {
        LRESULT r = WithState(hwnd, [&](ControlState &s) -> LRESULT {
            // wParam is unsigned, so a negative index becomes huge and fails here too.
            if (wParam >= s.items.size()) return CB_ERR;
            s.items.erase(s.items.begin() + static_cast<std::ptrdiff_t>(wParam));
            // Deleting the selected item clears the selection; deleting one before it shifts the
            // selection down by one.
            if (s.current == static_cast<int>(wParam))
                s.current = -1;
            else if (s.current > static_cast<int>(wParam))
                --s.current;
            // Returns the count of items left.
            return static_cast<LRESULT>(s.items.size());
        });
        // Refreshes the text outside the lock, since the selection may have gone.
        ShowSelection(hwnd);
        return r;
    }
    case CB_RESETCONTENT:
        WithState(hwnd, [](ControlState &s) {
            s.items.clear();
            return s.current = -1;
        });
        ShowSelection(hwnd);
        return CB_ERR + 1;
    case CB_GETCOUNT:
        return WithState(hwnd,
                         [](ControlState &s) { return static_cast<LRESULT>(s.items.size()); });
    case CB_GETCURSEL:
        return WithState(hwnd, [](ControlState &s) { return static_cast<LRESULT>(s.current); });
    case CB_SETCURSEL: {
        LRESULT r = WithState(hwnd, [&](ControlState &s) -> LRESULT {
            INT_PTR index = static_cast<INT_PTR>(wParam);
            // Any out-of-range index, -1 included, clears the selection and reports CB_ERR.
            if (index < 0 || index >= static_cast<INT_PTR>(s.items.size())) {
                s.current = -1;
                return CB_ERR;
            }
            return s.current = static_cast<int>(index);
        });
        ShowSelection(hwnd);
        return r;
    }
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN: {
        std::string text;
        bool ok = WithState(hwnd, [&](ControlState &s) {
            if (wParam >= s.items.size()) return false;
            text = s.items[wParam].first;
            return true;
        });
        if (!ok) return CB_ERR;
        // Copies the text with its terminator; both messages return the length without it.
        if (message == CB_GETLBTEXT && lParam)
            memcpy(reinterpret_cast<char *>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    case CB_GETITEMDATA:
    case CB_SETITEMDATA:
        return WithState(hwnd, [&](ControlState &s) -> LRESULT {
            if (wParam >= s.items.size()) return CB_ERR;
            if (message == CB_SETITEMDATA) {
                s.items[wParam].second = lParam;
                return TRUE;
            }
            return s.items[wParam].second;
        });
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return WithState(hwnd, [&](ControlState &s) {
            return static_cast<LRESULT>(FindItem(s, wParam, reinterpret_cast<const char *>(lParam),
                                                 message == CB_FINDSTRINGEXACT));
        });
    case CB_SELECTSTRING: {
        LRESULT r = WithState(hwnd, [&](ControlState &s) -> LRESULT {
            int i = FindItem(s, wParam, reinterpret_cast<const char *>(lParam), false);
            // Only a match changes the selection and the shown text; no CBN_SELCHANGE is sent.
            if (i >= 0) s.current = i;
            return i;
        });
        if (r >= 0) ShowSelection(hwnd);
        return r;
    }
    case CB_SHOWDROPDOWN:
        // Only records the flag and tells the parent; no list is shown.
        WithState(hwnd, [&](ControlState &s) { return s.dropped = wParam != 0; });
        Notify(hwnd, wParam ? CBN_DROPDOWN : CBN_CLOSEUP);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return WithState(hwnd, [](ControlState &s) { return s.dropped ? 1 : 0; });
    case WM_KEYDOWN: {
        if (wParam != VK_DOWN && wParam != VK_UP) return 0;
        bool changed = WithState(hwnd, [&](ControlState &s) {
            // Moves one item and stops at either end; with no selection, Down selects item 0 and
            // Up does nothing.
            int next = s.current + (wParam == VK_DOWN ? 1 : -1);
            if (next < 0 || next >= static_cast<int>(s.items.size())) return false;
            s.current = next;
            return true;
        });
        if (changed) {
            ShowSelection(hwnd);
            Notify(hwnd, CBN_SELCHANGE);
        }
        return 0;
    }
    case WM_CHAR:
        // Drop-down lists take no typing, and control characters are ignored.
        if ((style & 0x3) == CBS_DROPDOWNLIST || wParam < 0x20) return 0;
        {
            std::string text = TextOf(hwnd);
            plat::AppendUtf8(text, static_cast<UINT>(wParam));
            // Appends the typed character to the shown text; the selection and items stay as they
            // were.
            DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
            Notify(hwnd, CBN_EDITCHANGE);
        }
        return 0;
    case WM_LBUTTONDOWN:
        if (GetFocus() != hwnd) SetFocus(hwnd);
        return 0;
    case WM_NCDESTROY:
        Forget(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Only the procedure, name and class style are set; every other WNDCLASS field stays zero.
void Register(const char *name, WNDPROC proc, UINT style) {
    WNDCLASS cls{};
    cls.style = style;
    cls.lpfnWndProc = proc;
    cls.lpszClassName = name;
    RegisterSystemClass(cls);
}

} // namespace

void RegisterStandardClasses() {
    // Buttons and combo boxes also repaint fully when resized.
    Register("Button", ButtonProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    Register("Edit", EditProc, CS_DBLCLKS);
    Register("Static", StaticProc, CS_DBLCLKS);
    Register("ComboBox", ComboProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

} // namespace plat::ui

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND button = GetDlgItem(dialog, id);
    // Returns FALSE only when the dialog has no control with that ID.
    if (!button) return FALSE;
    SendMessage(button, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    // A missing control reads as unchecked (0).
    return button ? static_cast<UINT>(SendMessage(button, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    // Sets every existing control in the inclusive ID range, skipping missing IDs, and returns
    // TRUE even when none exist or firstId exceeds lastId.
    for (int id = firstId; id <= lastId; ++id)
        if (HWND button = GetDlgItem(dialog, id))
            SendMessage(button, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}
