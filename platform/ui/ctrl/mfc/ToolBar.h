// CToolBar: the tool bar of a frame: buttons named by command id with their pictures from one
// bitmap strip, made from a toolbar resource (its button size and ids) and the bitmap of the same
// id, both found through the resource chain. The bar keeps itself along the frame's top edge;
// its buttons follow the ON_UPDATE_COMMAND_UI handlers of the frame's command route.
#pragma once

#include "platform/ui/ctrl/mfc/ToolBarCtrl.h"

#define AFX_IDW_TOOLBAR 0xE800
#ifndef ID_SEPARATOR
#define ID_SEPARATOR 0
#endif
#ifndef CBRS_TOP
#define CBRS_TOP 0x2000L
#endif
#define TBBS_BUTTON TBSTYLE_BUTTON
#define TBBS_SEPARATOR TBSTYLE_SEP
#define TBBS_CHECKBOX TBSTYLE_CHECK
#define TBBS_GROUP TBSTYLE_GROUP
#define TBBS_CHECKGROUP TBSTYLE_CHECKGROUP
#define TBBS_CHECKED (TBSTATE_CHECKED << 8)
#define TBBS_PRESSED (TBSTATE_PRESSED << 8)
#define TBBS_DISABLED 0x00400000
#define TBBS_HIDDEN (TBSTATE_HIDDEN << 8)

class CToolBar : public CToolBarCtrl {
    DECLARE_DYNAMIC(CToolBar)
public:
    ~CToolBar() override;
    using CToolBarCtrl::Create;
    BOOL Create(CWnd *parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT id = AFX_IDW_TOOLBAR);
    using CToolBarCtrl::CreateEx;
    BOOL CreateEx(CWnd *parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect borders = CRect(0, 0, 0, 0),
                  UINT id = AFX_IDW_TOOLBAR);
    // The toolbar resource `id` (version 1: button width and height, then the command ids, 0 for
    // a separator) and the bitmap of the same id. FALSE when either is missing or damaged.
    BOOL LoadToolBar(UINT id);
    BOOL LoadBitmap(UINT id);
    BOOL SetBitmap(HBITMAP bitmap); // the bar takes the bitmap over
    BOOL SetButtons(const UINT *ids, int count);
    void SetSizes(SIZE button, SIZE image);
    UINT GetItemID(int index) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    CToolBarCtrl &GetToolBarCtrl() { return *this; }
    // Asks target (the frame) for the state of every button (ON_UPDATE_COMMAND_UI); a button
    // whose command nobody handles is disabled when disableIfNoHandler is set. The frame's idle
    // update sends WM_IDLEUPDATECMDUI, which calls this with the bar's parent.
    virtual void OnUpdateCmdUI(CCmdTarget *target, BOOL disableIfNoHandler);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HBITMAP m_bitmap = nullptr;
};
