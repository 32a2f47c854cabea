// CToolBarCtrl: a thin window object over the toolbar control.
#pragma once

#include "platform/ui/Wnd.h"
#include "platform/ui/ctrl/CommCtrl.h"

class CToolBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);
    BOOL EnableButton(int id, BOOL enable = TRUE) {
        return static_cast<BOOL>(
            SendMessage(TB_ENABLEBUTTON, static_cast<WPARAM>(id), MAKELPARAM(enable, 0)));
    }
    BOOL CheckButton(int id, BOOL check = TRUE) {
        return static_cast<BOOL>(
            SendMessage(TB_CHECKBUTTON, static_cast<WPARAM>(id), MAKELPARAM(check, 0)));
    }
    BOOL HideButton(int id, BOOL hide = TRUE) {
        return static_cast<BOOL>(
            SendMessage(TB_HIDEBUTTON, static_cast<WPARAM>(id), MAKELPARAM(hide, 0)));
    }
    BOOL IsButtonEnabled(int id) const {
        return static_cast<BOOL>(SendMessage(TB_ISBUTTONENABLED, static_cast<WPARAM>(id)));
    }
    BOOL IsButtonChecked(int id) const {
        return static_cast<BOOL>(SendMessage(TB_ISBUTTONCHECKED, static_cast<WPARAM>(id)));
    }
    int GetState(int id) const {
        return static_cast<int>(SendMessage(TB_GETSTATE, static_cast<WPARAM>(id)));
    }
    BOOL SetState(int id, UINT state) {
        return static_cast<BOOL>(
            SendMessage(TB_SETSTATE, static_cast<WPARAM>(id), MAKELPARAM(state, 0)));
    }
    int GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
    BOOL GetButton(int index, LPTBBUTTON button) const {
        return static_cast<BOOL>(SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index),
                                             reinterpret_cast<LPARAM>(button)));
    }
    int CommandToIndex(UINT id) const {
        return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id));
    }
    BOOL AddButtons(int count, LPCTBBUTTON buttons) {
        return static_cast<BOOL>(SendMessage(TB_ADDBUTTONS, static_cast<WPARAM>(count),
                                             reinterpret_cast<LPARAM>(buttons)));
    }
    BOOL DeleteButton(int index) {
        return static_cast<BOOL>(SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index)));
    }
    BOOL GetItemRect(int index, LPRECT rect) const {
        return static_cast<BOOL>(SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index),
                                             reinterpret_cast<LPARAM>(rect)));
    }
};
