// The colours of a page painted white: its labels and check boxes lie on the white instead of
// grey boxes of their own; an edit, read-only or not, keeps its own look so that a field that
// takes no input still shows it.
#pragma once

#include "platform/ui/Wnd.h"
#include "platform/ui/gdi/GdiObject.h"

namespace zira {

class ZIRA_EXPORT WhitePageColours {
public:
    WhitePageColours();
    // The brush a page answers a child's WM_CTLCOLOR with (ctlColor as OnCtlColor gets it), or
    // null where the child keeps its own look.
    HBRUSH For(CDC *dc, CWnd *child, UINT ctlColor);

private:
    CBrush m_white;
};

} // namespace zira
