// Message maps under MFC's names: DECLARE_MESSAGE_MAP, BEGIN_MESSAGE_MAP / END_MESSAGE_MAP and
// the ON_ entries, chained to the base class's map. Each entry calls its handler with the MFC
// signature; a class's map is searched first, then its base's.
#pragma once

#include "platform/ui/StandardControls.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/gdi/DC.h"
#include "platform/ui/gdi/Rect.h"

#include <type_traits>

// Declares the map tables and the macros that build them. BEGIN_MESSAGE_MAP opens a static array
// of AFX_MSGMAP_ENTRY inside the class's GetThisMessageMap; each ON_ macro adds an entry
// (ON_WM_CTLCOLOR and its reflected form add several) whose thunk, a lambda, unpacks wParam and
// lParam into the handler's arguments; END_MESSAGE_MAP adds a zeroed terminator and links the base
// class's map. Thunks receive the object as a void pointer to its CCmdTarget or CWinThread part,
// which MapRoot produces and MapTarget turns back into the class.
class CCmdTarget;
class CCmdUI;
class CScrollBar;
struct tagDRAWITEMSTRUCT;
struct tagMEASUREITEMSTRUCT;
class CWinThread;
class CWnd;

#define afx_msg
#define PASCAL
// Added to WM_COMMAND, WM_NOTIFY and the WM_CTLCOLOR messages to number their reflected forms,
// which the control's own map carries: WM_REFLECT_BASE + WM_COMMAND is 0xBC00 + 0x0111 = 0xBD11.
#define WM_REFLECT_BASE 0xBC00
// Code carried by the ON_COMMAND, ON_COMMAND_EX and ON_COMMAND_RANGE entries.
#define CN_COMMAND 0
// Code of the update entries, 0xFFFFFFFF as a UINT; RouteCommand takes the code as an int, where
// it is -1.
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
// Sent to the main window when the program becomes idle: its bars update their items.
#define WM_IDLEUPDATECMDUI 0x0363
#define ID_HELP 0xE146

// Thunk: calls the handler on the target (a CCmdTarget or a CWinThread, as the map's root class)
// and returns the message's result.
typedef LRESULT (*AFX_PMSG_THUNK)(void *target, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT id);

// Entries are filled only by the macros below; the array ends with an entry of all zeros and a
// null pfn.
struct AFX_MSGMAP_ENTRY {
    // 0 in registered entries, whose number is found through pRegistered.
    UINT nMessage;
    UINT nCode;              // WM_COMMAND / WM_NOTIFY and their reflections: the notification code
    UINT nID;                // first control or command id
    UINT nLastID;            // last id (a range)
    const UINT *pRegistered; // ON_REGISTERED_MESSAGE: where the message number is kept
    UINT nSig;               // 1: the handler returns whether it handled the message
    // Set in every entry but the terminator, always to a captureless lambda converted to this
    // type.
    AFX_PMSG_THUNK pfn;
};

// A class's map: its entry array and a function giving the base's map.
struct AFX_MSGMAP {
    // A function rather than a pointer, so the base's map is fetched only when the chain is
    // walked; a null result ends the chain.
    const AFX_MSGMAP *(*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY *lpEntries;
};

namespace plat::ui {

// Decided at compile time: a base with a static GetThisMessageMap gives its map, any other base
// gives nullptr, so the chain stops at the first class without one.
template <class T> const AFX_MSGMAP *BaseMapOf() {
    if constexpr (requires { T::GetThisMessageMap(); })
        return T::GetThisMessageMap();
    else
        return nullptr;
}

// The object a thunk receives, seen as the class the map belongs to.
template <class T> T *MapTarget(void *target) {
    // The void pointer holds the address of the CWinThread or CCmdTarget part, so it is cast back
    // to that type first and then down to T; a direct cast from void to T would be off when that
    // part does not start T. CWinThread is tried first.
    if constexpr (std::is_base_of_v<CWinThread, T>)
        return static_cast<T *>(static_cast<CWinThread *>(target));
    else
        return static_cast<T *>(static_cast<CCmdTarget *>(target));
}
// The caller must pass the object as the same root type MapTarget casts back to, so both ends
// agree on the address.
inline void *MapRoot(CCmdTarget *target) {
    return target;
}
inline void *MapRoot(CWinThread *target) {
    return target;
}

// Whether a map or its bases has an entry for a command (CN_COMMAND, CN_UPDATE_COMMAND_UI or a
// notification code) with that id; nothing is called.
bool HasCommandEntry(const AFX_MSGMAP *map, UINT code, UINT id);

// Routes a command through a map the way CCmdTarget::OnCmdMsg does: with handlerInfo set only
// asks whether a handler exists; otherwise calls it with extra (the CCmdUI of an update) as the
// message's lParam.
bool RouteCommand(const AFX_MSGMAP *map, void *target, UINT id, int code, void *extra,
                  void *handlerInfo);

// Finds the entry for a message (code and id matter for WM_COMMAND, WM_NOTIFY and their
// reflections) in a map or its bases, calls it and tells whether it handled the message.
bool DispatchMessageMap(const AFX_MSGMAP *map, void *target, UINT message, UINT code, UINT id,
                        WPARAM wParam, LPARAM lParam, LRESULT *result);

// CWnd::FromHandle, for the entries below.
CWnd *WndFromHandle(HWND hwnd);

} // namespace plat::ui

// For classes derived from CCmdTarget or CWinThread, which declare GetMessageMap first.
#define DECLARE_MESSAGE_MAP()                                                                      \
public:                                                                                            \
    static const AFX_MSGMAP *GetThisMessageMap();                                                  \
    const AFX_MSGMAP *GetMessageMap() const override;                                              \
                                                                                                   \
protected:

// Defines the virtual GetMessageMap to return the static map, then opens GetThisMessageMap and its
// entry array. ZIRA_THUNK uses ThisClass and END_MESSAGE_MAP uses TheBaseClass, so the entry
// macros work only between the two. The static_assert requires theClass to be complete here. Array
// and map are function-local statics, built on the first call.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP *theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP *theClass::GetThisMessageMap() {                                              \
        typedef theClass ThisClass;                                                                \
        typedef baseClass TheBaseClass;                                                            \
        static_assert(sizeof(ThisClass) > 0);                                                      \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Closes the array with the terminator, builds the map from it and BaseMapOf<TheBaseClass>, and
// closes GetThisMessageMap.
#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, 0, 0, nullptr, 0, nullptr }                                                            \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP messageMap = {&::plat::ui::BaseMapOf<TheBaseClass>,                    \
                                          &_messageEntries[0]};                                    \
    return &messageMap;                                                                            \
    }

// A lambda with no captures, so it converts to AFX_PMSG_THUNK; self is the object as ThisClass,
// and the void casts keep unused parameters from warning. body must return a value convertible to
// LRESULT; nID holds the id handed to the thunk, which the range and _EX forms forward.
#define ZIRA_THUNK(body)                                                                           \
    [](void *zTarget, UINT message, WPARAM wParam, LPARAM lParam, UINT nID) -> LRESULT {           \
        ThisClass *self = ::plat::ui::MapTarget<ThisClass>(zTarget);                               \
        (void)self;                                                                                \
        (void)message;                                                                             \
        (void)wParam;                                                                              \
        (void)lParam;                                                                              \
        (void)nID;                                                                                 \
        body                                                                                       \
    }
// A plain message entry: no code, no ids, signature 0; the trailing comma lets entries follow one
// another.
#define ZIRA_ENTRY(msg, body) {(msg), 0, 0, 0, nullptr, 0, ZIRA_THUNK(body)},
// GET_X_LPARAM and GET_Y_LPARAM read the words as signed, so 0xFFF6 in the low word gives x = -10.
#define ZIRA_POINT CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))
// Turns a handle held in wParam or lParam into the CWnd that WndFromHandle gives for it.
#define ZIRA_WND(h) ::plat::ui::WndFromHandle(reinterpret_cast<HWND>(h))

// Window messages.
#define ON_WM_CREATE()                                                                             \
    ZIRA_ENTRY(WM_CREATE, return self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));)
// Handlers with no result make 0 the message's result.
#define ON_WM_DESTROY() ZIRA_ENTRY(WM_DESTROY, self->OnDestroy(); return 0;)
#define ON_WM_NCDESTROY() ZIRA_ENTRY(WM_NCDESTROY, self->OnNcDestroy(); return 0;)
#define ON_WM_CLOSE() ZIRA_ENTRY(WM_CLOSE, self->OnClose(); return 0;)
#define ON_WM_PAINT() ZIRA_ENTRY(WM_PAINT, self->OnPaint(); return 0;)
#define ON_WM_NCPAINT() ZIRA_ENTRY(WM_NCPAINT, self->OnNcPaint(); return 0;)
// OnEraseBkgnd's result is the message result.
#define ON_WM_ERASEBKGND()                                                                         \
    ZIRA_ENTRY(WM_ERASEBKGND,                                                                      \
               return self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));)
#define ON_WM_TIMER() ZIRA_ENTRY(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)
// Width and height are the unsigned words of lParam; the size type is all of wParam.
#define ON_WM_SIZE()                                                                               \
    ZIRA_ENTRY(WM_SIZE, self->OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));   \
               return 0;)
// The position is read signed, unlike the size above, so a window left of the origin gets a
// negative x.
#define ON_WM_MOVE()                                                                               \
    ZIRA_ENTRY(WM_MOVE, self->OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;)
#define ON_WM_SHOWWINDOW()                                                                         \
    ZIRA_ENTRY(WM_SHOWWINDOW,                                                                      \
               self->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));           \
               return 0;)
// wParam is the window losing the focus; SetFocus passes the previous one, null when there was
// none.
#define ON_WM_SETFOCUS() ZIRA_ENTRY(WM_SETFOCUS, self->OnSetFocus(ZIRA_WND(wParam)); return 0;)
// wParam is the window taking the focus; SetActiveWindow sends 0 when it takes the focus away.
#define ON_WM_KILLFOCUS() ZIRA_ENTRY(WM_KILLFOCUS, self->OnKillFocus(ZIRA_WND(wParam)); return 0;)
// The low word of wParam is the state and the high word the minimized flag, lParam the other
// window; SetActiveWindow sends WA_ACTIVE or WA_INACTIVE with the high word 0.
#define ON_WM_ACTIVATE()                                                                           \
    ZIRA_ENTRY(WM_ACTIVATE, self->OnActivate(LOWORD(wParam), ZIRA_WND(lParam), HIWORD(wParam));    \
               return 0;)
#define ON_WM_ENABLE() ZIRA_ENTRY(WM_ENABLE, self->OnEnable(static_cast<BOOL>(wParam)); return 0;)
// wParam passes as the MK_ flags and lParam as a signed point, client-relative for client messages
// and for WM_MOUSEHOVER as TranslateInput and CheckHover build them.
#define ZIRA_MOUSE_ENTRY(msg, fn)                                                                  \
    ZIRA_ENTRY(msg, self->fn(static_cast<UINT>(wParam), ZIRA_POINT); return 0;)
#define ON_WM_MOUSEMOVE() ZIRA_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() ZIRA_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() ZIRA_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() ZIRA_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() ZIRA_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() ZIRA_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSEHOVER() ZIRA_MOUSE_ENTRY(WM_MOUSEHOVER, OnMouseHover)
// WM_MOUSELEAVE carries nothing; TranslateInput and TrackMouseEvent post it with both parameters
// 0.
#define ON_WM_MOUSELEAVE() ZIRA_ENTRY(WM_MOUSELEAVE, self->OnMouseLeave(); return 0;)
// Keys come from the low word and the delta from the high word read as a short, so 0xFF88 gives
// -120; the point is in screen coordinates, and the handler's BOOL becomes the result.
#define ON_WM_MOUSEWHEEL()                                                                         \
    ZIRA_ENTRY(WM_MOUSEWHEEL,                                                                      \
               return self->OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)),       \
                                         ZIRA_POINT);)
// Passes the key or character, the repeat count (low word of lParam) and the flags (high word);
// for messages from TranslateInput the count is 1 and the flags 0x4000 for a repeat, 0xC000 for a
// release, and WM_CHAR reuses its key's lParam.
#define ZIRA_KEY_ENTRY(msg, fn)                                                                    \
    ZIRA_ENTRY(msg, self->fn(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;)
#define ON_WM_KEYDOWN() ZIRA_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() ZIRA_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() ZIRA_KEY_ENTRY(WM_CHAR, OnChar)
// The handler gets the window, the hit code and the mouse message as TranslateInput packs them;
// its BOOL is the result.
#define ON_WM_SETCURSOR()                                                                          \
    ZIRA_ENTRY(WM_SETCURSOR,                                                                       \
               return self->OnSetCursor(ZIRA_WND(wParam), LOWORD(lParam), HIWORD(lParam));)
// The returned code is the message result; TranslateInput compares it with HTTRANSPARENT and
// HTCLIENT.
#define ON_WM_NCHITTEST() ZIRA_ENTRY(WM_NCHITTEST, return self->OnNcHitTest(ZIRA_POINT);)
#define ON_WM_GETDLGCODE() ZIRA_ENTRY(WM_GETDLGCODE, return self->OnGetDlgCode();)
#define ON_WM_SYSCOMMAND()                                                                         \
    ZIRA_ENTRY(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;)
#define ON_WM_WINDOWPOSCHANGING()                                                                  \
    ZIRA_ENTRY(WM_WINDOWPOSCHANGING,                                                               \
               self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS *>(lParam));                   \
               return 0;)
#define ON_WM_WINDOWPOSCHANGED()                                                                   \
    ZIRA_ENTRY(WM_WINDOWPOSCHANGED,                                                                \
               self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS *>(lParam));                    \
               return 0;)
#define ON_WM_GETMINMAXINFO()                                                                      \
    ZIRA_ENTRY(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO *>(lParam));    \
               return 0;)
// lParam is the new capture window, 0 after ReleaseCapture.
#define ON_WM_CAPTURECHANGED()                                                                     \
    ZIRA_ENTRY(WM_CAPTURECHANGED, self->OnCaptureChanged(ZIRA_WND(lParam)); return 0;)
#define ON_WM_CONTEXTMENU()                                                                        \
    ZIRA_ENTRY(WM_CONTEXTMENU, self->OnContextMenu(ZIRA_WND(wParam), ZIRA_POINT); return 0;)
// nCtlColor is the message's offset from WM_CTLCOLORMSGBOX, so WM_CTLCOLOREDIT gives 1 and
// WM_CTLCOLORSTATIC 6; the returned brush becomes the result.
#define ZIRA_CTLCOLOR_ENTRY(msg)                                                                   \
    ZIRA_ENTRY(msg, return reinterpret_cast<LRESULT>(                                              \
                        self->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),           \
                                         ZIRA_WND(lParam), message - WM_CTLCOLORMSGBOX));)
// Seven entries, one per control-color message, all calling the same OnCtlColor.
#define ON_WM_CTLCOLOR()                                                                           \
    ZIRA_CTLCOLOR_ENTRY(WM_CTLCOLORMSGBOX)                                                         \
    ZIRA_CTLCOLOR_ENTRY(WM_CTLCOLOREDIT)                                                           \
    ZIRA_CTLCOLOR_ENTRY(WM_CTLCOLORLISTBOX)                                                        \
    ZIRA_CTLCOLOR_ENTRY(WM_CTLCOLORBTN)                                                            \
    ZIRA_CTLCOLOR_ENTRY(WM_CTLCOLORDLG)                                                            \
    ZIRA_CTLCOLOR_ENTRY(WM_CTLCOLORSCROLLBAR)                                                      \
    ZIRA_CTLCOLOR_ENTRY(WM_CTLCOLORSTATIC)

// The result is TRUE whatever the handler does.
#define ON_WM_DRAWITEM()                                                                           \
    ZIRA_ENTRY(WM_DRAWITEM, self->OnDrawItem(static_cast<int>(wParam),                             \
                                             reinterpret_cast<tagDRAWITEMSTRUCT *>(lParam));       \
               return TRUE;)
// Likewise always TRUE.
#define ON_WM_MEASUREITEM()                                                                        \
    ZIRA_ENTRY(WM_MEASUREITEM,                                                                     \
               self->OnMeasureItem(static_cast<int>(wParam),                                       \
                                   reinterpret_cast<tagMEASUREITEMSTRUCT *>(lParam));              \
               return TRUE;)
// The low word of wParam is the scroll code, the high word the position (16 bits only); lParam is
// the scroll bar's handle, passed on as a CScrollBar pointer.
#define ZIRA_SCROLL_ENTRY(msg, fn)                                                                 \
    ZIRA_ENTRY(msg, self->fn(LOWORD(wParam), HIWORD(wParam),                                       \
                             reinterpret_cast<CScrollBar *>(ZIRA_WND(lParam)));                    \
               return 0;)
#define ON_WM_HSCROLL() ZIRA_SCROLL_ENTRY(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() ZIRA_SCROLL_ENTRY(WM_VSCROLL, OnVScroll)
// Reflected to the control itself: HBRUSH CtlColor(CDC *, UINT), void DrawItem-like handlers
// through ON_MESSAGE(WM_REFLECT_BASE + WM_DRAWITEM, ...).
#define ZIRA_CTLCOLOR_REFLECT_ENTRY(msg)                                                           \
    ZIRA_ENTRY(WM_REFLECT_BASE + msg,                                                              \
               return reinterpret_cast<LRESULT>(self->CtlColor(                                    \
                   CDC::FromHandle(reinterpret_cast<HDC>(wParam)), msg - WM_CTLCOLORMSGBOX));)
// Five reflected entries, each WM_REFLECT_BASE plus its message, with none for the message box or
// dialog forms; CtlColor gets the same offsets as OnCtlColor.
#define ON_WM_CTLCOLOR_REFLECT()                                                                   \
    ZIRA_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLOREDIT)                                                   \
    ZIRA_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORLISTBOX)                                                \
    ZIRA_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORBTN)                                                    \
    ZIRA_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORSCROLLBAR)                                              \
    ZIRA_CTLCOLOR_REFLECT_ENTRY(WM_CTLCOLORSTATIC)

// User, registered and thread messages: LRESULT handler(WPARAM, LPARAM), for threads
// void handler(WPARAM, LPARAM).
#define ON_MESSAGE(msg, memberFxn) ZIRA_ENTRY(msg, return self->memberFxn(wParam, lParam);)
// Stores only the address of the variable, so the variable may get its number after the static
// array is built; the handler's LRESULT is the result.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                         \
    { 0, 0, 0, 0, &(nMessageVariable), 0, ZIRA_THUNK(return self->memberFxn(wParam, lParam);) }    \
    ,
// Thread handlers return nothing, so the result is 0.
#define ON_THREAD_MESSAGE(msg, memberFxn)                                                          \
    ZIRA_ENTRY(msg, self->memberFxn(wParam, lParam); return 0;)
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn)                                  \
    { 0, 0, 0, 0, &(nMessageVariable), 0, ZIRA_THUNK(self->memberFxn(wParam, lParam); return 0;) } \
    ,

// Commands and control notifications.
#define ON_COMMAND(id, memberFxn)                                                                  \
    {                                                                                              \
        WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), nullptr, 0,                                \
            ZIRA_THUNK(self->memberFxn(); return 0;)                                               \
    }                                                                                              \
    ,
// Signature 1: the handler gets the command id and its return says whether it handled the command.
#define ON_COMMAND_EX(id, memberFxn)                                                               \
    {                                                                                              \
        WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), nullptr, 1,                                \
            ZIRA_THUNK(return self->memberFxn(nID);)                                               \
    }                                                                                              \
    ,
// One entry covers id through idLast; the handler learns which id from nID.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                    \
    {                                                                                              \
        WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), nullptr, 0,                            \
            ZIRA_THUNK(self->memberFxn(nID); return 0;)                                            \
    }                                                                                              \
    ,
// Menu items, tool bar buttons and status bar panes ask for their state through
// void handler(CCmdUI *) before they are shown (see platform/ui/ctrl/mfc/CmdUI.h).
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                        \
    {                                                                                              \
        WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), nullptr, 0,                      \
            ZIRA_THUNK(self->memberFxn(reinterpret_cast<CCmdUI *>(lParam)); return 0;)             \
    }                                                                                              \
    ,
// Like ON_UPDATE_COMMAND_UI for each id from id through idLast, one entry for all.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                          \
    {                                                                                              \
        WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast), nullptr, 0,                  \
            ZIRA_THUNK(self->memberFxn(reinterpret_cast<CCmdUI *>(lParam)); return 0;)             \
    }                                                                                              \
    ,
// Covers a WM_COMMAND carrying wNotifyCode from the control with that id.
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                     \
    {                                                                                              \
        WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr, 0,                       \
            ZIRA_THUNK(self->memberFxn(); return 0;)                                               \
    }                                                                                              \
    ,
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                       \
    {                                                                                              \
        WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), nullptr, 0,                   \
            ZIRA_THUNK(self->memberFxn(nID); return 0;)                                            \
    }                                                                                              \
    ,
// Shorthands that only fix the notification code.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
// The result starts at 0 and the handler writes it through the pointer, so a handler that leaves
// it alone returns 0; lParam is the NMHDR.
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                      \
    {                                                                                              \
        WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr, 0,                        \
            ZIRA_THUNK(LRESULT r = 0; self->memberFxn(reinterpret_cast<NMHDR *>(lParam), &r);      \
                       return r;)                                                                  \
    }                                                                                              \
    ,
// The range form passes the id first, then the NMHDR and the result pointer.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                        \
    {                                                                                              \
        WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), nullptr, 0,                    \
            ZIRA_THUNK(LRESULT r = 0; self->memberFxn(nID, reinterpret_cast<NMHDR *>(lParam), &r); \
                       return r;)                                                                  \
    }                                                                                              \
    ,
// Reflected entries belong to the control's own map and take ids 0 through 0xFFFF, so they cover
// every 16-bit control id.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                 \
    {                                                                                              \
        WM_REFLECT_BASE + WM_COMMAND, (UINT)(wNotifyCode), 0, 0xFFFF, nullptr, 0,                  \
            ZIRA_THUNK(self->memberFxn(); return 0;)                                               \
    }                                                                                              \
    ,
// Signature 1, and the handler's return becomes the result, saying whether it handled the
// notification.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                              \
    {                                                                                              \
        WM_REFLECT_BASE + WM_COMMAND, (UINT)(wNotifyCode), 0, 0xFFFF, nullptr, 1,                  \
            ZIRA_THUNK(return self->memberFxn();)                                                  \
    }                                                                                              \
    ,
// The id range reaches 0xFFFFFFFF, covering every id.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                  \
    {                                                                                              \
        WM_REFLECT_BASE + WM_NOTIFY, (UINT)(wNotifyCode), 0, 0xFFFFFFFF, nullptr, 0,               \
            ZIRA_THUNK(LRESULT r = 0; self->memberFxn(reinterpret_cast<NMHDR *>(lParam), &r);      \
                       return r;)                                                                  \
    }                                                                                              \
    ,
