// CMaterialInfoDlg: the media the machine measured (origin, width and, when the thickness was
// measured, the thickness), for the operator to confirm or correct. OK is taken only with an
// origin of at least 0 and a width of at least 1.0 mm.
#pragma once

#include "platform/ui/Dialog.h"

class ZIRA_EXPORT CMaterialInfoDlg : public CDialog {
    DECLARE_DYNAMIC(CMaterialInfoDlg)
public:
    explicit CMaterialInfoDlg(CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnOK() override;
    // The message shown for values out of range (a box through ShowMsgBox).
    virtual void ShowRangeMessage();

    FLOAT m_origin = 0;        // mm
    FLOAT m_thickness = 50.0f; // mm
    FLOAT m_width = 1.0f;      // mm
    BOOL m_thicknessMeasured = FALSE;
    // Set when the operator typed in the origin or the width.
    BOOL m_originChanged = FALSE;
    BOOL m_widthChanged = FALSE;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool m_shown = false; // the values are in the edits: a change now is the operator's
};
