// CDoublePrtDlg: the modeless print-position shift dialog. It moves the image of the running task
// (X and two Y shifts, centred or not) and edits the print parameters the shift works with; the
// shift buttons come back once the print manager has applied the shift. Closing it hides it.
#pragma once

#include "platform/ui/Dialog.h"

class CZIRAApp;
struct tag_PRINT_PARAM;

class ZIRA_EXPORT CDoublePrtDlg : public CDialog {
    DECLARE_DYNCREATE(CDoublePrtDlg)
public:
    static constexpr UINT_PTR kTimer = 2015;

    explicit CDoublePrtDlg(CWnd *parent = nullptr);
    void SetApp(CZIRAApp &app) { m_app = &app; }
    void SetParam(tag_PRINT_PARAM *param) { m_param = param; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id);
    void OnClose();
    void Shift(float centre);
    int IsAdjusting() const { return m_adjusting; }

    FLOAT stepA = 0.3f;
    FLOAT stepB = 0.3f;
    FLOAT xShift = 0;
    FLOAT yShiftA = 0;
    FLOAT yShiftB = 0;
    FLOAT yShift = 0;
    FLOAT valueC = 0;
    FLOAT valueD = 0;
    FLOAT valueE = 100.0f;
    FLOAT valueF = 100.0f;

    DECLARE_MESSAGE_MAP()

private:
    CZIRAApp &App() const;
    void ValueChanged(UINT id);
    CZIRAApp *m_app = nullptr;
    tag_PRINT_PARAM *m_param = nullptr;
    int m_adjusting = 0;
    bool m_filling = false;
};
