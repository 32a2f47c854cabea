#include "platform/ui/Wnd.h"

#include "platform/Lifelong.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/StandardControls.h"
#include "platform/ui/detail/Hooks.h"

#include "platform/MessageBox.h"
#include "platform/Thread.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

struct Permanent {
    std::mutex lock;
    std::unordered_map<HWND, CWnd *> map;
};

Permanent &P() {
    return plat::Lifelong<Permanent>();
}

// The message a window object is handling, for Default().
struct CurrentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
thread_local CurrentMessage *currentMessage = nullptr;

struct TempWindows {
    std::unordered_map<HWND, std::unique_ptr<CWnd>> map;
    ~TempWindows() {
        for (auto &item : map)
            item.second->m_hWnd = nullptr; // never destroy a window through a temporary
    }
};
thread_local TempWindows tempWindows;

// The control a parent's message concerns, for reflection: drawing names it by handle, measuring
// by id, colours and scrolling by handle.
HWND ReflectTarget(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DRAWITEM:
        if (const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
            item && item->hwndItem)
            return item->CtlType != ODT_MENU ? item->hwndItem : nullptr;
        [[fallthrough]];
    case WM_MEASUREITEM:
        return wParam ? ::GetDlgItem(parent, static_cast<int>(wParam)) : nullptr;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_HSCROLL:
    case WM_VSCROLL:
        return reinterpret_cast<HWND>(lParam);
    default:
        return nullptr;
    }
}

void SetPermanent(HWND hwnd, CWnd *wnd) {
    std::lock_guard<std::mutex> guard(P().lock);
    if (wnd)
        P().map[hwnd] = wnd;
    else
        P().map.erase(hwnd);
}

const char *DefaultClass() {
    static const char *name = [] {
        WNDCLASS cls{};
        cls.style = CS_DBLCLKS;
        cls.lpfnWndProc = ::DefWindowProc;
        cls.lpszClassName = "AfxWnd";
        RegisterClass(&cls);
        return "AfxWnd";
    }();
    return name;
}

} // namespace

namespace plat::ui {

void DeleteTempWindows() {
    auto &map = tempWindows.map; // made here first when the thread has none yet
    // A handler still running on this thread (a pump inside it, a nested loop) may hold
    // temporary objects for the whole of its run: they go at the next idle time outside it.
    if (currentMessage) return;
    for (auto &item : map)
        item.second->m_hWnd = nullptr;
    map.clear();
}

CWnd *WndFromHandle(HWND hwnd) {
    return CWnd::FromHandle(hwnd);
}

} // namespace plat::ui

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd *wnd = CWnd::FromHandlePermanent(hwnd);
    if (!wnd) return ::DefWindowProc(hwnd, message, wParam, lParam);
    CurrentMessage current{hwnd, message, wParam, lParam};
    CurrentMessage *outer = currentMessage;
    currentMessage = &current;
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    currentMessage = outer;
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == wnd) {
        // The window is gone: the object lets go of it, and the thread's main window takes the
        // thread's message loop with it.
        SetPermanent(hwnd, nullptr);
        wnd->m_hWnd = nullptr;
        wnd->m_pfnSuper = nullptr;
        if (CWinThread *thread = AfxGetThread(); thread && thread->m_pMainWnd == wnd) {
            thread->m_pMainWnd = nullptr;
            PostQuitMessage(0);
        }
        wnd->PostNcDestroy();
    }
    return result;
}

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        HWND hwnd = m_hWnd;
        if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
            ::DestroyWindow(hwnd); // derived parts are gone: only the default handling runs
        if (FromHandlePermanent(hwnd) == this) {
            SetPermanent(hwnd, nullptr);
            if (m_pfnSuper)
                SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        }
    }
}

CWnd *CWnd::FromHandlePermanent(HWND hwnd) {
    std::lock_guard<std::mutex> guard(P().lock);
    auto it = P().map.find(hwnd);
    return it == P().map.end() ? nullptr : it->second;
}

CWnd *CWnd::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    if (CWnd *wnd = FromHandlePermanent(hwnd)) return wnd;
    auto &temp = tempWindows.map[hwnd];
    if (!temp) {
        temp = std::make_unique<CWnd>();
        temp->m_hWnd = hwnd;
    }
    return temp.get();
}

BOOL CWnd::Attach(HWND hwnd) {
    if (!hwnd || m_hWnd || FromHandlePermanent(hwnd)) return FALSE;
    m_hWnd = hwnd;
    SetPermanent(hwnd, this);
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hwnd = m_hWnd;
    if (hwnd && FromHandlePermanent(hwnd) == this) SetPermanent(hwnd, nullptr);
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT &cs) {
    if (!cs.lpszClass) cs.lpszClass = DefaultClass();
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU idOrMenu, LPVOID param) {
    if (m_hWnd) return FALSE;
    CREATESTRUCT cs{
        param,      nullptr,   idOrMenu, parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // Before the window's first message, with its styles in place: the object is attached and
    // offered the window (PreSubclassWindow, as for a subclassed one), then takes its messages.
    plat::ui::HookNextCreate([this](HWND hwnd) {
        Attach(hwnd);
        PreSubclassWindow();
        m_pfnSuper = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    });
    HWND hwnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName,
                                 static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                 cs.hwndParent, cs.hMenu, nullptr, cs.lpCreateParams);
    plat::ui::HookNextCreate(nullptr);
    return hwnd ? TRUE : FALSE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style,
                    const RECT &rect, CWnd *parent, UINT id, LPVOID param) {
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT &rect,
                  CWnd *parent, UINT id, void *context) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!Attach(hwnd)) return FALSE;
    PreSubclassWindow();
    auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc) m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd *parent) {
    HWND item = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (!m_hWnd) return nullptr;
    if (m_pfnSuper) SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
    LRESULT r = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        if (!lParam || !OnNotify(wParam, lParam, &r)) return FALSE;
        *result = r;
        return TRUE;
    }
    if (plat::ui::DispatchMessageMap(GetMessageMap(), plat::ui::MapRoot(this), message, 0, 0,
                                     wParam, lParam, &r)) {
        *result = r;
        return TRUE;
    }
    // Without a handler of its own the parent offers these to the control they concern.
    if (HWND child = ReflectTarget(m_hWnd, message, wParam, lParam)) {
        CWnd *control = FromHandlePermanent(child);
        if (control && control->OnChildNotify(message, wParam, lParam, &r)) {
            *result = r;
            return TRUE;
        }
    }
    return FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
    UINT code = 0;
    if (message == WM_COMMAND)
        code = HIWORD(wParam);
    else if (message == WM_NOTIFY)
        code = reinterpret_cast<NMHDR *>(lParam)->code;
    LRESULT r = 0;
    if (!plat::ui::DispatchMessageMap(GetMessageMap(), plat::ui::MapRoot(this),
                                      WM_REFLECT_BASE + message, code, 0, wParam, lParam, &r))
        return FALSE;
    if (result) *result = r;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    // Menus (0) and accelerators (1) send no control: both are the command itself.
    const int code = control ? HIWORD(wParam) : CN_COMMAND;
    if (control) {
        // The control that sent it may handle it itself (ON_CONTROL_REFLECT).
        if (CWnd *child = FromHandlePermanent(control);
            child && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT *result) {
    auto *header = reinterpret_cast<NMHDR *>(lParam);
    if (CWnd *child = FromHandlePermanent(header->hwndFrom);
        child && child->OnChildNotify(WM_NOTIFY, 0, lParam, result))
        return TRUE;
    LRESULT r = 0;
    if (!plat::ui::DispatchMessageMap(GetMessageMap(), plat::ui::MapRoot(this), WM_NOTIFY,
                                      header->code, static_cast<UINT>(header->idFrom),
                                      static_cast<WPARAM>(header->idFrom), lParam, &r))
        return FALSE;
    *result = r;
    return TRUE;
}

BOOL CWnd::OnCmdMsg(UINT id, int code, void *extra, void *handlerInfo) {
    return CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CWnd::PreTranslateMessage(MSG *) {
    return FALSE;
}

LRESULT CWnd::Default() {
    if (!currentMessage) return 0;
    return DefWindowProc(currentMessage->message, currentMessage->wParam, currentMessage->lParam);
}

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG *msg) {
    for (HWND hwnd = msg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
        if (CWnd *wnd = FromHandlePermanent(hwnd); wnd && wnd->PreTranslateMessage(msg))
            return TRUE;
        if (hwnd == stop) break;
    }
    return FALSE;
}

void CWnd::DoDataExchange(CDataExchange *) {}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return dx.m_bFailed ? FALSE : TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

CWnd *CWnd::GetDlgItem(int id) const {
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

void CWnd::GetDlgItem(int id, HWND *hwnd) const {
    if (hwnd) *hwnd = ::GetDlgItem(m_hWnd, id);
}

int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}

int CWnd::SetDlgCtrlID(int id) {
    return static_cast<int>(::SetWindowLong(m_hWnd, GWL_ID, id));
}

CWnd *CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}

CWnd *CWnd::SetParent(CWnd *parent) {
    return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr));
}

CWnd *CWnd::GetOwner() const {
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    return FromHandle(owner ? owner : ::GetParent(m_hWnd));
}

CWnd *CWnd::GetTopLevelParent() const {
    return FromHandle(::GetAncestor(m_hWnd, GA_ROOT));
}

CWnd *CWnd::GetWindow(UINT command) const {
    return FromHandle(::GetWindow(m_hWnd, command));
}

BOOL CWnd::IsChild(const CWnd *wnd) const {
    return wnd ? ::IsChild(m_hWnd, wnd->m_hWnd) : FALSE;
}

DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE));
}

namespace {

BOOL Modify(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
    DWORD style = static_cast<DWORD>(::GetWindowLong(hwnd, index));
    DWORD changed = (style & ~remove) | add;
    if (style == changed) return FALSE;
    ::SetWindowLong(hwnd, index, static_cast<LONG>(changed));
    if (flags)
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

} // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    return Modify(m_hWnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    return Modify(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

void CWnd::SetWindowText(LPCTSTR text) {
    ::SetWindowText(m_hWnd, text);
}

int CWnd::GetWindowText(LPTSTR text, int maxCount) const {
    return ::GetWindowText(m_hWnd, text, maxCount);
}

void CWnd::GetWindowText(CString &text) const {
    int length = ::GetWindowTextLength(m_hWnd);
    char *buffer = text.GetBufferSetLength(length);
    ::GetWindowText(m_hWnd, buffer, length + 1);
    text.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLength(m_hWnd);
}

void CWnd::SetFont(CFont *font, BOOL redraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont *CWnd::GetFont() const {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    return font ? CFont::FromHandle(static_cast<HFONT>(font)) : nullptr;
}

HICON CWnd::SetIcon(HICON icon, BOOL big) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL big) const {
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, big ? ICON_BIG : ICON_SMALL));
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                 repaint);
}

BOOL CWnd::SetWindowPos(const CWnd *insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // The special positions (wndTop, wndTopMost...) arrive as pseudo-object addresses.
    HWND after = reinterpret_cast<HWND>(const_cast<CWnd *>(insertAfter));
    auto value = reinterpret_cast<intptr_t>(insertAfter);
    if (insertAfter && (value < -2 || value > 1)) after = insertAfter->m_hWnd;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
}

void CWnd::GetWindowRect(LPRECT rect) const {
    ::GetWindowRect(m_hWnd, rect);
}

void CWnd::GetClientRect(LPRECT rect) const {
    ::GetClientRect(m_hWnd, rect);
}

void CWnd::ClientToScreen(LPPOINT point) const {
    ::ClientToScreen(m_hWnd, point);
}

void CWnd::ClientToScreen(LPRECT rect) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::ScreenToClient(LPPOINT point) const {
    ::ScreenToClient(m_hWnd, point);
}

void CWnd::ScreenToClient(LPRECT rect) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

BOOL CWnd::ShowWindow(int command) {
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL enable) {
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}

BOOL CWnd::IsZoomed() const {
    return ::IsZoomed(m_hWnd);
}

void CWnd::BringWindowToTop() {
    ::BringWindowToTop(m_hWnd);
}

CWnd *CWnd::SetActiveWindow() {
    return FromHandle(::SetActiveWindow(m_hWnd));
}

BOOL CWnd::SetForegroundWindow() {
    return ::SetForegroundWindow(m_hWnd);
}

void CWnd::CenterWindow(CWnd *alternateOwner) {
    RECT area, own;
    HWND center = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    if (GetStyle() & WS_CHILD) center = ::GetParent(m_hWnd);
    if (center)
        ::GetWindowRect(center, &area);
    else
        ::GetWindowRect(::GetDesktopWindow(), &area);
    ::GetWindowRect(m_hWnd, &own);
    POINT p{area.left + ((area.right - area.left) - (own.right - own.left)) / 2,
            area.top + ((area.bottom - area.top) - (own.bottom - own.top)) / 2};
    if (GetStyle() & WS_CHILD) ::ScreenToClient(::GetParent(m_hWnd), &p);
    ::SetWindowPos(m_hWnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::Invalidate(BOOL erase) {
    ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) {
    ::InvalidateRect(m_hWnd, rect, erase);
}

void CWnd::ValidateRect(LPCRECT rect) {
    ::ValidateRect(m_hWnd, rect);
}

void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(LPCRECT rect, HRGN region, UINT flags) {
    return ::RedrawWindow(m_hWnd, rect, region, flags);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    return ::SetTimer(m_hWnd, id, elapseMs, proc);
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    return ::KillTimer(m_hWnd, id);
}

CWnd *CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd *CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}

CWnd *CWnd::SetCapture() {
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd *CWnd::GetCapture() {
    return FromHandle(::GetCapture());
}

CWnd *CWnd::GetActiveWindow() {
    return FromHandle(::GetActiveWindow());
}

CWnd *CWnd::GetDesktopWindow() {
    return FromHandle(::GetDesktopWindow());
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT *result) {
    CWnd *control = FromHandlePermanent(child);
    if (!control || !currentMessage) return FALSE;
    return control->OnChildNotify(currentMessage->message, currentMessage->wParam,
                                  currentMessage->lParam, result);
}

void CWnd::SetDlgItemText(int id, LPCTSTR text) {
    ::SetDlgItemText(m_hWnd, id, text);
}

int CWnd::GetDlgItemText(int id, LPTSTR text, int maxCount) const {
    return static_cast<int>(::GetDlgItemText(m_hWnd, id, text, maxCount));
}

int CWnd::GetDlgItemText(int id, CString &text) const {
    HWND item = ::GetDlgItem(m_hWnd, id);
    if (!item) {
        text.Empty();
        return 0;
    }
    FromHandle(item)->GetWindowText(text);
    return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    ::SetDlgItemInt(m_hWnd, id, value, isSigned);
}

UINT CWnd::GetDlgItemInt(int id, BOOL *translated, BOOL isSigned) const {
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}

void CWnd::CheckDlgButton(int id, UINT check) {
    ::CheckDlgButton(m_hWnd, id, check);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    return ::IsDlgButtonChecked(m_hWnd, id);
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    ::CheckRadioButton(m_hWnd, firstId, lastId, checkId);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessage(m_hWnd, id, message, wParam, lParam);
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
    return ::MessageBox(m_hWnd, text, caption, type);
}

// Default handlers.
int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnNcDestroy() {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
void CWnd::OnNcPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC *) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnSetFocus(CWnd *) {
    Default();
}
void CWnd::OnKillFocus(CWnd *) {
    Default();
}
void CWnd::OnActivate(UINT, CWnd *, BOOL) {
    Default();
}
void CWnd::OnEnable(BOOL) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseHover(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseLeave() {
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
BOOL CWnd::OnSetCursor(CWnd *, UINT, UINT) {
    return static_cast<BOOL>(Default());
}
LRESULT CWnd::OnNcHitTest(CPoint) {
    return Default();
}
UINT CWnd::OnGetDlgCode() {
    return static_cast<UINT>(Default());
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS *) {
    Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS *) {
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO *) {
    Default();
}
void CWnd::OnCaptureChanged(CWnd *) {
    Default();
}
void CWnd::OnContextMenu(CWnd *, CPoint) {
    Default();
}
HBRUSH CWnd::OnCtlColor(CDC *, CWnd *wnd, UINT) {
    LRESULT result = 0;
    if (wnd && ReflectLastMsg(wnd->m_hWnd, &result)) return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnDrawItem(int id, tagDRAWITEMSTRUCT *item) {
    HWND control = item && item->hwndItem ? item->hwndItem
                   : id                   ? ::GetDlgItem(m_hWnd, id)
                                          : nullptr;
    if (control && !(item && item->CtlType == ODT_MENU) && ReflectLastMsg(control)) return;
    Default();
}
void CWnd::OnMeasureItem(int id, tagMEASUREITEMSTRUCT *) {
    if (id && ReflectLastMsg(::GetDlgItem(m_hWnd, id))) return;
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar *scrollBar) {
    if (scrollBar && ReflectLastMsg(reinterpret_cast<CWnd *>(scrollBar)->m_hWnd)) return;
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar *scrollBar) {
    if (scrollBar && ReflectLastMsg(reinterpret_cast<CWnd *>(scrollBar)->m_hWnd)) return;
    Default();
}
