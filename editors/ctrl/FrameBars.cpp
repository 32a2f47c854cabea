#include "editors/ctrl/FrameBars.h"

#include "platform/ui/ctrl/CommCtrl.h"
#include "platform/ui/docview/FrameWnd.h"

namespace editctrl {

namespace {

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

} // namespace

BOOL CreateFrameBars(CWnd *frame, UINT toolBarId, CToolBar &toolBar, CStatusBar &statusBar) {
    if (!toolBar.CreateEx(frame, TBSTYLE_FLAT) || !toolBar.LoadToolBar(toolBarId)) return FALSE;
    if (!statusBar.Create(frame) ||
        !statusBar.SetIndicators(kIndicators, sizeof kIndicators / sizeof kIndicators[0]))
        return FALSE;
    statusBar.SetPaneText(0, "就绪");
    return TRUE;
}

} // namespace editctrl
