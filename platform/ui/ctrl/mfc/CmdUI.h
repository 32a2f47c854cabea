// CCmdUI: asks the command routing for the state of one user-interface item (a menu item, a tool
// bar button, a status bar pane or a child window) before it is shown. The owner of the item
// fills in m_nID and the item, then calls DoUpdate on the command target that would carry out
// the command (a frame routes to its view, document and the application); an
// ON_UPDATE_COMMAND_UI handler found there calls Enable, SetCheck, SetRadio or SetText. An item
// whose command has neither an update handler nor a command handler is disabled when the owner
// asks for it (menus of a frame with m_bAutoMenuEnable, tool bars).
#pragma once

#include "platform/String.h"
#include "platform/ui/CmdTarget.h"

class CMenu;
class CWnd;

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1); // 0 clear, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCTSTR text);
    // The handler leaves the item to the next target in the route.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Routes the update to target; TRUE when a handler set the state (or, with
    // disableIfNoHandler, when the item was disabled for having no handler at all).
    BOOL DoUpdate(CCmdTarget *target, BOOL disableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    CMenu *m_pMenu = nullptr;    // the menu holding the item (item m_nIndex)
    CMenu *m_pSubMenu = nullptr; // the item's own pop-up, for an item that opens one
    CWnd *m_pOther = nullptr;    // a child window or bar standing for the item
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};

namespace plat::ctrl {

// Updates every item of a pop-up menu through target as a frame does on WM_INITMENUPOPUP:
// command items by id, with an item that opens a pop-up of its own updated by the id of that
// pop-up's first item.
void UpdateMenuCmdUI(CMenu *popup, CCmdTarget *target, BOOL disableIfNoHandler);

} // namespace plat::ctrl
