// Menus: menu objects with their items (text, command id, check and enable state, separators,
// pop-up submenus), menus built from menu templates (standard and extended layouts) of a module
// or of the resource chain, and TrackPopupMenu, which shows a pop-up menu and runs its loop until
// an item is chosen or the menu is cancelled.
#pragma once

#include "platform/ui/WinUser.h"

#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_END 0x00000080L

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
// Which alignment is kept first when a menu must move out of an excluded rectangle. The pop-ups
// here are given none, so both place the menu as the alignment flags above say.
#define TPM_HORIZONTAL 0x0000L
#define TPM_VERTICAL 0x0040L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_UNINITMENUPOPUP 0x0125
#define WM_EXITMENULOOP 0x0212

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu); // with its submenus
BOOL IsMenu(HMENU menu);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCTSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags); // destroys a submenu
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags); // leaves a submenu alive
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position); // 0xFFFFFFFF for a submenu or none
HMENU GetSubMenu(HMENU menu, int position);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);  // the previous state, or -1
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable); // the previous state, or -1
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, LPTSTR text, int max, UINT flags);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
// A menu from a menu template in memory, or from a module's menu resource.
HMENU LoadMenuIndirect(const void *menuTemplate);
HMENU LoadMenu(HINSTANCE instance, LPCTSTR name);
// Shows the menu at the screen point and runs its loop. The owner gets WM_INITMENUPOPUP before
// the menu shows and WM_MENUSELECT as items are lit; a chosen item is posted to it as WM_COMMAND,
// or, with TPM_RETURNCMD, returned (0 when cancelled).
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT *ignored);

namespace plat::ctrl {

// A menu template of the resource chain (the first module that has `name`), as a menu.
HMENU LoadChainMenu(LPCTSTR name);

} // namespace plat::ctrl
