// CStatusBar: the status bar of a frame, with panes named by command id whose first texts are the
// string resources of those ids. A pane with SBPS_STRETCH (the separator pane by default) takes
// the width the others leave. A pane disabled by its update handler (SBPS_DISABLED) shows no text
// until it is enabled again.
#pragma once

#include "platform/String.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/ctrl/CommCtrl.h"

#include <string>

#include <vector>

#define AFX_IDW_STATUS_BAR 0xE801
#ifndef ID_SEPARATOR
#define ID_SEPARATOR 0
#endif
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS SBT_NOBORDERS
#define SBPS_POPOUT SBT_POPOUT
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000
#ifndef CBRS_BOTTOM
#define CBRS_BOTTOM 0x8000L
#endif

class CStatusBar : public CWnd {
    DECLARE_DYNAMIC(CStatusBar)
public:
    using CWnd::Create;
    BOOL Create(CWnd *parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT id = AFX_IDW_STATUS_BAR);
    BOOL SetIndicators(const UINT *ids, int count);
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    void GetItemRect(int index, LPRECT rect) const;
    void GetPaneInfo(int index, UINT &id, UINT &style, int &width) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    CString GetPaneText(int index) const;
    BOOL SetPaneText(int index, LPCTSTR text, BOOL update = TRUE);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Asks target (the frame) for the state of every pane (ON_UPDATE_COMMAND_UI); the frame's
    // idle update sends WM_IDLEUPDATECMDUI, which calls this with the bar's parent.
    virtual void OnUpdateCmdUI(CCmdTarget *target, BOOL disableIfNoHandler);
    BOOL SetPaneStyle(int index, UINT style);

private:
    struct Pane {
        UINT id;
        UINT style;
        int width;
        std::string text; // shown while the pane is enabled
    };
    void ShowPaneText(int index, BOOL update);
    void UpdateParts();
    std::vector<Pane> m_panes;
};
