#include "platform/ui/ctrl/mfc/CmdUI.h"

#include "platform/ui/ctrl/mfc/Menu.h"

void CCmdUI::Enable(BOOL on) {
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->EnableMenuItem(m_nIndex,
                                    MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther) {
        // A child window that loses the focus as it is disabled hands it on to its dialog.
        if (!on && ::GetFocus() == m_pOther->m_hWnd)
            if (CWnd *parent = m_pOther->GetParent()) parent->SendMessage(WM_NEXTDLGCTL, 0, FALSE);
        m_pOther->EnableWindow(on);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther) {
        m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
    }
}

void CCmdUI::SetRadio(BOOL on) {
    SetCheck(on ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR text) {
    if (m_pMenu) {
        if (m_pSubMenu) return;
        const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | (state & ~MF_POPUP & 0xFF), m_nID,
                            text);
    } else if (m_pOther) {
        m_pOther->SetWindowText(text);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget *target, BOOL disableIfNoHandler) {
    if (m_nID == 0 || !target) return TRUE; // separators and items of nobody
    m_bEnableChanged = FALSE;
    m_bContinueRouting = FALSE;
    BOOL handled = target->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    if (handled && m_bContinueRouting) handled = FALSE;
    if (!handled && disableIfNoHandler && !m_bEnableChanged) {
        // Only asks whether a command handler exists; nothing runs.
        int probe = 0;
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &probe));
        handled = TRUE;
    }
    return handled;
}

namespace plat::ctrl {

void UpdateMenuCmdUI(CMenu *popup, CCmdTarget *target, BOOL disableIfNoHandler) {
    if (!popup || !popup->m_hMenu) return;
    CCmdUI state;
    state.m_pMenu = popup;
    state.m_nIndexMax = popup->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_pSubMenu = nullptr;
        state.m_nID = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0) continue; // a separator
        if (state.m_nID == 0xFFFFFFFFu) {
            // A cascading pop-up is enabled by the state of its first command.
            CMenu *sub = popup->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (!sub) continue;
            state.m_nID = sub->GetMenuItemID(0);
            if (state.m_nID == 0 || state.m_nID == 0xFFFFFFFFu) continue;
            state.m_pSubMenu = sub;
        }
        state.DoUpdate(target, disableIfNoHandler);
        // A handler may have changed the menu (the recent-file list grows and shrinks).
        state.m_nIndexMax = popup->GetMenuItemCount();
    }
}

} // namespace plat::ctrl
