// CAdjPageDlg: the base of the calibration wizard's pages: a child dialog on a white background
// whose GetPrintArg stores the page's values into the printer parameters and gives the argument
// of the page's chart print (0 when there is nothing to print).
#pragma once

#include "app/setup/WhitePage.h"
#include "platform/ui/Dialog.h"

class ZIRA_EXPORT CAdjPageDlg : public CDialog {
    DECLARE_DYNAMIC(CAdjPageDlg)
public:
    CAdjPageDlg(UINT templateId, CWnd *parent);

    virtual int GetPrintArg() { return 0; }
    BOOL OnEraseBkgnd(CDC *dc);
    HBRUSH OnCtlColor(CDC *dc, CWnd *wnd, UINT ctlColor);

private:
    zira::WhitePageColours m_colours;

    DECLARE_MESSAGE_MAP()
};
