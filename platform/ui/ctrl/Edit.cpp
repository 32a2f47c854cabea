// The "Edit" class: single-line edits that scroll sideways, multi-line edits (hard breaks at
// "\r\n", soft wrapping unless they scroll sideways), read-only, password, number and case
// styles, a text limit, a selection moved by keys and the mouse, one level of undo, and the
// EN_ notifications. Positions are byte offsets into the UTF-8 text that never split a character.
#include "platform/ui/ctrl/detail/Control.h"
#include "platform/ui/ctrl/detail/Look.h"
#include "platform/ui/dnd/Clipboard.h"
#include "platform/String.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

namespace plat::ctrl {

namespace {

constexpr size_t kDefaultLimit = 30000;
constexpr int kMargin = 2;

struct Line {
    size_t start = 0; // first byte
    size_t end = 0;   // one past the last shown byte (before the break)
};

class Edit : public Control {
public:
    using Control::Control;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Paint(HDC dc, const RECT &client) override;

private:
    bool Multi() const { return (Style() & ES_MULTILINE) != 0; }
    bool Wraps() const { return Multi() && !(Style() & (ES_AUTOHSCROLL | WS_HSCROLL)); }
    RECT TextRect() const;
    std::vector<Line> Layout(const std::string &text, const TextMeasure &m) const;
    size_t LineOf(const std::vector<Line> &lines, size_t pos) const;
    // What is shown for bytes [from, to) of text: the text, or one password character each.
    std::string Shown(const std::string &text, size_t from, size_t to) const;
    int XOf(const std::string &text, const Line &line, size_t pos, const TextMeasure &m) const;
    size_t PosAtX(const std::string &text, const Line &line, int x, const TextMeasure &m) const;
    size_t PosAtPoint(POINT p);
    void Select(size_t anchor, size_t caret);
    void MoveCaret(size_t caret, bool extend);
    void ScrollToCaret();
    bool Replace(const std::string &insert, bool byUser);
    bool CopySelection();
    void Paste();
    void SetText(const char *text);
    void OnKey(WPARAM key);
    bool InCombo() const;
    void OnChar(UINT ch);
    LRESULT GetLine(WPARAM line, LPARAM buffer);

    size_t m_anchor = 0, m_caret = 0;
    size_t m_limit = kDefaultLimit;
    bool m_modified = false;
    char m_passwordChar = 0; // set from ES_PASSWORD at creation
    size_t m_firstLine = 0;  // multi-line: first visible line
    int m_scrollX = 0;       // single-line: pixels scrolled to the left
    bool m_canUndo = false;
    std::string m_undoText;
    size_t m_undoAnchor = 0, m_undoCaret = 0;
    bool m_selecting = false;
};

RECT Edit::TextRect() const {
    RECT r = Client();
    int inset = kMargin;
    if ((Style() & WS_BORDER) || (GetWindowLong(m_hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
        inset += 1;
    InflateRect(&r, -inset, -inset);
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

std::vector<Line> Edit::Layout(const std::string &text, const TextMeasure &m) const {
    std::vector<Line> lines;
    if (!Multi()) {
        lines.push_back(Line{0, text.size()});
        return lines;
    }
    const bool wrap = Wraps();
    const RECT tr = TextRect();
    const int width = std::max<int>(1, tr.right - tr.left);
    size_t start = 0;
    while (true) {
        size_t brk = text.find('\n', start);
        size_t hardEnd = brk == std::string::npos ? text.size() : brk;
        size_t shownEnd = hardEnd > start && text[hardEnd - 1] == '\r' && brk != std::string::npos
                              ? hardEnd - 1
                              : hardEnd;
        // Soft breaks after the last space that fits, or inside a word longer than the line.
        size_t s = start;
        while (wrap && s < shownEnd && XOf(text, Line{s, shownEnd}, shownEnd, m) > width) {
            size_t fit = s;
            for (size_t p = NextChar(text, s); p <= shownEnd; p = NextChar(text, p)) {
                if (m.Width(text.data() + s, p - s) > width) break;
                fit = p;
                if (p == shownEnd) break;
            }
            if (fit == s) fit = NextChar(text, s);
            size_t cut = fit;
            for (size_t p = fit; p > s; --p)
                if (text[p - 1] == ' ') {
                    cut = p;
                    break;
                }
            lines.push_back(Line{s, cut});
            s = cut;
        }
        lines.push_back(Line{s, shownEnd});
        if (brk == std::string::npos) break;
        start = brk + 1;
    }
    return lines;
}

size_t Edit::LineOf(const std::vector<Line> &lines, size_t pos) const {
    for (size_t i = lines.size(); i-- > 0;)
        if (pos >= lines[i].start) return i;
    return 0;
}

std::string Edit::Shown(const std::string &text, size_t from, size_t to) const {
    if (!m_passwordChar) return text.substr(from, to - from);
    std::string shown;
    for (size_t p = from; p < to; p = NextChar(text, p))
        shown += m_passwordChar;
    return shown;
}

int Edit::XOf(const std::string &text, const Line &line, size_t pos, const TextMeasure &m) const {
    pos = std::clamp(pos, line.start, line.end);
    const std::string shown = Shown(text, line.start, pos);
    return m.Width(shown.data(), shown.size());
}

size_t Edit::PosAtX(const std::string &text, const Line &line, int x, const TextMeasure &m) const {
    size_t best = line.start;
    int previous = 0;
    for (size_t p = line.start; p < line.end;) {
        const size_t next = NextChar(text, p);
        const int w = XOf(text, line, next, m);
        if (x < (previous + w) / 2) break;
        best = next;
        previous = w;
        p = next;
    }
    return best;
}

size_t Edit::PosAtPoint(POINT p) {
    const std::string text = Text();
    TextMeasure m(m_hwnd);
    const auto lines = Layout(text, m);
    const RECT tr = TextRect();
    size_t line = 0;
    if (Multi()) {
        const int row = (p.y - tr.top) / std::max(1, m.Height());
        line = p.y < tr.top ? m_firstLine : m_firstLine + static_cast<size_t>(std::max(0, row));
        line = std::min(line, lines.size() - 1);
    }
    return PosAtX(text, lines[line], p.x - tr.left + m_scrollX, m);
}

void Edit::Select(size_t anchor, size_t caret) {
    const size_t size = static_cast<size_t>(GetWindowTextLength(m_hwnd));
    m_anchor = std::min(anchor, size);
    m_caret = std::min(caret, size);
    ScrollToCaret();
    Invalidate(false);
}

void Edit::MoveCaret(size_t caret, bool extend) {
    Select(extend ? m_anchor : caret, caret);
}

void Edit::ScrollToCaret() {
    const std::string text = Text();
    TextMeasure m(m_hwnd);
    const auto lines = Layout(text, m);
    const RECT tr = TextRect();
    const size_t line = LineOf(lines, m_caret);
    if (Multi()) {
        const size_t visible =
            static_cast<size_t>(std::max(1, (tr.bottom - tr.top) / std::max(1, m.Height())));
        if (line < m_firstLine)
            m_firstLine = line;
        else if (line >= m_firstLine + visible)
            m_firstLine = line - visible + 1;
        m_firstLine = std::min(m_firstLine, lines.size() - 1);
    }
    if (Wraps()) {
        m_scrollX = 0;
        return;
    }
    const int x = XOf(text, lines[line], m_caret, m);
    const int width = tr.right - tr.left;
    if (x < m_scrollX)
        m_scrollX = std::max(0, x - width / 4);
    else if (x > m_scrollX + width - 1)
        m_scrollX = x - width + 1 + width / 4;
}

// Replaces the selection; false when the limit refused it.
bool Edit::Replace(const std::string &insert, bool byUser) {
    std::string text = Text();
    const size_t start = std::min({m_anchor, m_caret, text.size()});
    const size_t end = std::min(std::max(m_anchor, m_caret), text.size());
    if (insert.empty() && start == end) return true;
    if (byUser && text.size() - (end - start) + insert.size() > m_limit) {
        Command(EN_MAXTEXT);
        return false;
    }
    m_undoText = text;
    m_undoAnchor = m_anchor;
    m_undoCaret = m_caret;
    m_canUndo = true;
    text.replace(start, end - start, insert);
    Default(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    m_modified = true;
    m_anchor = m_caret = start + insert.size();
    ScrollToCaret();
    Invalidate(true);
    Command(EN_UPDATE);
    Command(EN_CHANGE);
    return true;
}

// The selection as text on the application clipboard; nothing for an empty selection or a
// password edit, whose text never leaves it.
bool Edit::CopySelection() {
    if (m_passwordChar) return false;
    const std::string text = Text();
    const size_t start = std::min({m_anchor, m_caret, text.size()});
    const size_t end = std::min(std::max(m_anchor, m_caret), text.size());
    if (start == end) return false;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, end - start + 1);
    if (!block) return false;
    std::memcpy(GlobalLock(block), text.data() + start, end - start); // the block is zeroed
    GlobalUnlock(block);
    if (!OpenClipboard(m_hwnd)) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    const bool set = SetClipboardData(CF_TEXT, block) != nullptr;
    if (!set) GlobalFree(block);
    CloseClipboard();
    return set;
}

// The clipboard's text in place of the selection; a single-line edit takes its first line.
void Edit::Paste() {
    if (!OpenClipboard(m_hwnd)) return;
    std::string text;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const char *bytes = static_cast<const char *>(GlobalLock(block))) {
            text.assign(bytes, strnlen(bytes, GlobalSize(block)));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    if (!Multi()) text = text.substr(0, text.find_first_of("\r\n"));
    if (!text.empty()) Replace(text, true);
}

void Edit::SetText(const char *text) {
    Default(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    m_anchor = m_caret = 0;
    m_firstLine = 0;
    m_scrollX = 0;
    m_modified = false;
    m_canUndo = false;
    Invalidate(true);
    Command(EN_UPDATE);
    Command(EN_CHANGE);
}

void Edit::OnKey(WPARAM key) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const std::string text = Text();
    switch (key) {
    case VK_LEFT:
        if (!shift && m_anchor != m_caret)
            MoveCaret(std::min(m_anchor, m_caret), false);
        else
            MoveCaret(PrevChar(text, m_caret), shift);
        return;
    case VK_RIGHT:
        if (!shift && m_anchor != m_caret)
            MoveCaret(std::max(m_anchor, m_caret), false);
        else
            MoveCaret(NextChar(text, m_caret), shift);
        return;
    case VK_HOME:
    case VK_END:
    case VK_UP:
    case VK_DOWN: {
        if ((key == VK_UP || key == VK_DOWN) && InCombo()) {
            SendMessage(Parent(), WM_KEYDOWN, key, 0);
            return;
        }
        TextMeasure m(m_hwnd);
        const auto lines = Layout(text, m);
        const size_t line = LineOf(lines, m_caret);
        if (control || !Multi()) {
            if (key == VK_HOME) MoveCaret(0, shift);
            if (key == VK_END) MoveCaret(text.size(), shift);
            return;
        }
        if (key == VK_HOME) MoveCaret(lines[line].start, shift);
        if (key == VK_END) MoveCaret(lines[line].end, shift);
        if ((key == VK_UP && line > 0) || (key == VK_DOWN && line + 1 < lines.size())) {
            const int x = XOf(text, lines[line], m_caret, m);
            MoveCaret(PosAtX(text, lines[key == VK_UP ? line - 1 : line + 1], x, m), shift);
        }
        return;
    }
    case VK_DELETE:
        if (Style() & ES_READONLY) return;
        if (m_anchor == m_caret) m_caret = NextChar(text, m_caret);
        Replace(std::string(), true);
        return;
    case VK_F4:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
        // The edit of a combo box leaves the list keys to the combo box.
        if (InCombo()) SendMessage(Parent(), WM_KEYDOWN, key, 0);
        return;
    default:
        return;
    }
}

bool Edit::InCombo() const {
    char name[16] = {};
    GetClassName(Parent(), name, sizeof name);
    return strcasecmp(name, WC_COMBOBOX) == 0;
}

void Edit::OnChar(UINT ch) {
    const DWORD style = Style();
    switch (ch) {
    case 1: // Ctrl+A
        Select(0, static_cast<size_t>(-1));
        return;
    case 3: // Ctrl+C
        SendMessage(m_hwnd, WM_COPY, 0, 0);
        return;
    case 24: // Ctrl+X
        SendMessage(m_hwnd, WM_CUT, 0, 0);
        return;
    case 22: // Ctrl+V
        SendMessage(m_hwnd, WM_PASTE, 0, 0);
        return;
    case 26: // Ctrl+Z
        SendMessage(m_hwnd, EM_UNDO, 0, 0);
        return;
    default:
        break;
    }
    if (style & ES_READONLY) return;
    if (ch == '\b') {
        if (m_anchor == m_caret) m_anchor = PrevChar(Text(), m_caret);
        Replace(std::string(), true);
        return;
    }
    if (ch == '\r' || ch == '\n') {
        if (Multi()) Replace("\r\n", true);
        return;
    }
    if (ch == '\t' && Multi()) {
        Replace("\t", true);
        return;
    }
    if (ch < 0x20 || ch == 0x7F) return;
    if ((style & ES_NUMBER) && (ch < '0' || ch > '9')) return;
    if ((style & ES_UPPERCASE) && ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
    if ((style & ES_LOWERCASE) && ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
    std::string insert;
    plat::AppendUtf8(insert, ch);
    Replace(insert, true);
}

LRESULT Edit::GetLine(WPARAM index, LPARAM buffer) {
    if (!buffer) return 0;
    const std::string text = Text();
    TextMeasure m(m_hwnd);
    const auto lines = Layout(text, m);
    if (index >= lines.size()) return 0;
    // The first WORD of the buffer holds its size; the line is copied without a terminator.
    WORD capacity;
    memcpy(&capacity, reinterpret_cast<void *>(buffer), sizeof capacity);
    const size_t n = std::min<size_t>(capacity, lines[index].end - lines[index].start);
    memcpy(reinterpret_cast<char *>(buffer), text.data() + lines[index].start, n);
    return static_cast<LRESULT>(n);
}

LRESULT Edit::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        if (Style() & ES_PASSWORD) m_passwordChar = '*';
        if (Multi()) m_limit = 0x7FFFFFFE;
        return Default(message, wParam, lParam);
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (Multi()) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETTEXT:
        SetText(reinterpret_cast<const char *>(lParam));
        return TRUE;
    case WM_CHAR:
        OnChar(static_cast<UINT>(wParam));
        return 0;
    case WM_KEYDOWN:
        OnKey(wParam);
        return 0;
    case WM_CLEAR:
        if (!(Style() & ES_READONLY)) Replace(std::string(), true);
        return 0;
    case WM_COPY:
        CopySelection();
        return 0;
    case WM_CUT:
        if (!(Style() & ES_READONLY) && CopySelection()) Replace(std::string(), true);
        return 0;
    case WM_PASTE:
        if (!(Style() & ES_READONLY)) Paste();
        return 0;
    case EM_GETSEL: {
        const size_t a = std::min(m_anchor, m_caret), b = std::max(m_anchor, m_caret);
        if (wParam) *reinterpret_cast<DWORD *>(wParam) = static_cast<DWORD>(a);
        if (lParam) *reinterpret_cast<DWORD *>(lParam) = static_cast<DWORD>(b);
        return MAKELRESULT(std::min<size_t>(a, 0xFFFF), std::min<size_t>(b, 0xFFFF));
    }
    case EM_SETSEL: {
        const INT_PTR start = static_cast<INT_PTR>(wParam), end = static_cast<INT_PTR>(lParam);
        const size_t all = static_cast<size_t>(-1);
        if (start == -1) {
            Select(m_caret, m_caret); // no selection, the caret stays
            return 0;
        }
        // Positions inside a character move to its start.
        const std::string text = Text();
        auto snap = [&](INT_PTR v) {
            size_t p = v < 0 ? all : static_cast<size_t>(v);
            p = std::min(p, text.size());
            while (p > 0 && p < text.size() && (static_cast<unsigned char>(text[p]) & 0xC0) == 0x80)
                --p;
            return p;
        };
        Select(snap(start), snap(end));
        return 0;
    }
    case EM_REPLACESEL:
        Replace(lParam ? reinterpret_cast<const char *>(lParam) : "", false);
        if (!wParam) m_canUndo = false;
        return 0;
    case EM_LIMITTEXT:
        m_limit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE;
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(m_limit);
    case EM_SETREADONLY:
        SetStyleBits(ES_READONLY, wParam != 0);
        Invalidate();
        return TRUE;
    case EM_GETMODIFY:
        return m_modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        m_modified = wParam != 0;
        return 0;
    case EM_SETPASSWORDCHAR:
        if (Multi()) return 0;
        m_passwordChar = static_cast<char>(wParam);
        SetStyleBits(ES_PASSWORD, wParam != 0);
        Invalidate();
        return 0;
    case EM_GETPASSWORDCHAR:
        return static_cast<unsigned char>(m_passwordChar);
    case EM_CANUNDO:
        return m_canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        m_canUndo = false;
        return 0;
    case EM_UNDO: {
        if (!m_canUndo) return FALSE;
        std::string text = Text();
        std::swap(text, m_undoText);
        const size_t anchor = m_anchor, caret = m_caret;
        Default(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        m_anchor = m_undoAnchor;
        m_caret = m_undoCaret;
        m_undoAnchor = anchor;
        m_undoCaret = caret;
        m_modified = true;
        ScrollToCaret();
        Invalidate();
        Command(EN_UPDATE);
        Command(EN_CHANGE);
        return TRUE;
    }
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR: {
        const std::string text = Text();
        TextMeasure m(m_hwnd);
        const auto lines = Layout(text, m);
        const INT_PTR arg = static_cast<INT_PTR>(wParam);
        if (message == EM_GETLINECOUNT) return static_cast<LRESULT>(lines.size());
        if (message == EM_LINEFROMCHAR)
            return static_cast<LRESULT>(
                LineOf(lines, arg < 0 ? std::min(m_anchor, m_caret) : static_cast<size_t>(arg)));
        if (message == EM_LINEINDEX) {
            size_t line = arg < 0 ? LineOf(lines, m_caret) : static_cast<size_t>(arg);
            return line < lines.size() ? static_cast<LRESULT>(lines[line].start) : -1;
        }
        const size_t pos = arg < 0 ? m_caret : static_cast<size_t>(arg);
        const Line &line = lines[LineOf(lines, std::min(pos, text.size()))];
        return static_cast<LRESULT>(line.end - line.start);
    }
    case EM_GETLINE:
        return GetLine(wParam, lParam);
    case EM_GETFIRSTVISIBLELINE:
        return static_cast<LRESULT>(Multi() ? m_firstLine : 0);
    case EM_LINESCROLL: {
        if (!Multi()) return FALSE;
        TextMeasure m(m_hwnd);
        const size_t count = Layout(Text(), m).size();
        const INT_PTR first = static_cast<INT_PTR>(m_firstLine) + static_cast<INT_PTR>(lParam);
        m_firstLine =
            static_cast<size_t>(std::clamp<INT_PTR>(first, 0, static_cast<INT_PTR>(count) - 1));
        Invalidate();
        return TRUE;
    }
    case EM_SCROLLCARET:
        ScrollToCaret();
        Invalidate();
        return TRUE;
    case EM_GETRECT:
        if (lParam) *reinterpret_cast<RECT *>(lParam) = TextRect();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (!Focused()) SetFocus(m_hwnd);
        const size_t pos = PosAtPoint(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (message == WM_LBUTTONDBLCLK) {
            // The word under the point.
            const std::string text = Text();
            size_t a = pos, b = pos;
            auto word = [&](size_t i) {
                return text[i] != ' ' && text[i] != '\r' && text[i] != '\n';
            };
            while (a > 0 && word(a - 1))
                --a;
            while (b < text.size() && word(b))
                ++b;
            Select(a, b);
            return 0;
        }
        MoveCaret(pos, (wParam & MK_SHIFT) != 0);
        m_selecting = true;
        SetCapture(m_hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_selecting && GetCapture() == m_hwnd)
            MoveCaret(PosAtPoint(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), true);
        return 0;
    case WM_LBUTTONUP:
        if (m_selecting && GetCapture() == m_hwnd) ReleaseCapture();
        m_selecting = false;
        return 0;
    case WM_CAPTURECHANGED:
        m_selecting = false;
        return 0;
    case WM_SETFOCUS:
        // Arriving by the keyboard selects all of a single-line edit; a click places the caret.
        if (!Multi() && !(GetKeyState(VK_LBUTTON) & 0x8000)) Select(0, static_cast<size_t>(-1));
        Invalidate(false);
        Command(EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        m_selecting = false;
        Invalidate(false);
        Command(EN_KILLFOCUS);
        return 0;
    case WM_SIZE:
        ScrollToCaret();
        return Default(message, wParam, lParam);
    case WM_ERASEBKGND:
        return TRUE;
    default:
        return Control::Proc(message, wParam, lParam);
    }
}

void Edit::Paint(HDC dc, const RECT &client) {
    const DWORD style = Style();
    const bool enabled = Enabled();
    const bool readOnly = (style & ES_READONLY) != 0;
    HBRUSH background = (readOnly || !enabled) ? ParentBrush(dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE)
                                               : ParentBrush(dc, WM_CTLCOLOREDIT, COLOR_WINDOW);
    FillRect(dc, &client, background);
    if ((style & WS_BORDER) || (GetWindowLong(m_hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
        look::Frame(dc, client, GetSysColor(COLOR_BTNSHADOW));
    const COLORREF textColor = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    const RECT tr = TextRect();
    HGDIOBJ oldFont = SelectFont(dc);
    const std::string text = Text();
    TextMeasure m(m_hwnd);
    const auto lines = Layout(text, m);
    const int height = m.Height();
    const size_t selA = std::min(m_anchor, m_caret), selB = std::max(m_anchor, m_caret);
    const bool showSel = Focused() || (style & ES_NOHIDESEL);
    IntersectClipRect(dc, tr.left, tr.top, tr.right, tr.bottom);
    SetBkMode(dc, TRANSPARENT);
    int y = tr.top;
    const size_t first = Multi() ? m_firstLine : 0;
    for (size_t i = first; i < lines.size() && y < tr.bottom; ++i, y += height) {
        const Line &line = lines[i];
        int x = tr.left - m_scrollX;
        if (style & (ES_CENTER | ES_RIGHT)) {
            const int w = XOf(text, line, line.end, m);
            x += std::max(0, (style & ES_CENTER) ? (tr.right - tr.left - w) / 2
                                                 : tr.right - tr.left - w);
        }
        const std::string shown = Shown(text, line.start, line.end);
        SetTextColor(dc, textColor);
        TextOut(dc, x, y, shown.c_str(), static_cast<int>(shown.size()));
        // The selected part again, in the highlight colours.
        const size_t a = std::max(selA, line.start), b = std::min(selB, line.end);
        if (showSel && a < b) {
            const int xa = x + XOf(text, line, a, m), xb = x + XOf(text, line, b, m);
            look::Fill(dc, RECT{xa, y, xb, y + height}, GetSysColor(COLOR_HIGHLIGHT));
            const std::string part = Shown(text, a, b);
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            TextOut(dc, xa, y, part.c_str(), static_cast<int>(part.size()));
        }
        if (Focused() && selA == selB && LineOf(lines, m_caret) == i) {
            const int xc = x + XOf(text, line, m_caret, m);
            look::Fill(dc, RECT{xc, y, xc + 1, y + height}, textColor);
        }
    }
    SelectObject(dc, oldFont);
}

} // namespace

void RegisterEditClass() {
    RegisterControlClass(WC_EDIT, ControlProc<Edit>, CS_DBLCLKS | CS_PARENTDC);
}

} // namespace plat::ctrl
