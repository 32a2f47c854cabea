// CAWRetvPage: the calibration wizard's bidirectional page: the bidirectional correction of speed
// levels 1..3 of the current mode, one edit open for the chosen level.
#pragma once

#include "app/setup/AdjPageDlg.h"
#include "skinui/XPComboBox.h"

namespace zira {
class MachineParameters;
} // namespace zira

class ZIRA_EXPORT CAWRetvPage : public CAdjPageDlg {
    DECLARE_DYNAMIC(CAWRetvPage)
public:
    explicit CAWRetvPage(zira::MachineParameters *params, CWnd *parent = nullptr);

    void Init(const int *gray, int factor);
    void Store();
    int GetPrintArg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnLevelChanged();
    void OnOK() override {}
    void OnCancel() override {}

    float m_shown[5] = {};
    int m_selected = 0;

    DECLARE_MESSAGE_MAP()

private:
    bool Gray() const { return m_gray && *m_gray; }

    CXPComboBox m_levels;
    INT32 m_printed[3] = {};
    int m_factor = 1;
    const int *m_gray = nullptr;
    zira::MachineParameters *m_params;
};
