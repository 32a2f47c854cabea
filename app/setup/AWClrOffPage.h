// CAWClrOffPage: the calibration wizard's colour offset page: the colour offset grid on the
// wizard's record for one speed index of the current mode, the X offsets of one print direction
// (steps 2 and 3) or the head Y positions (step 4).
#pragma once

#include "app/setup/AdjPageDlg.h"
#include "app/setup/ChromaticCtrl.h"
#include "skinui/XPButton.h"
#include "skinui/XPComboBox.h"

namespace zira {
class MachineParameters;
} // namespace zira

class ZIRA_EXPORT CAWClrOffPage : public CAdjPageDlg {
    DECLARE_DYNAMIC(CAWClrOffPage)
public:
    explicit CAWClrOffPage(zira::MachineParameters *params, CWnd *parent = nullptr);

    void Init(tag_PrintHeadOpt *record, const int *gray, int factor, int spotGroups);
    void SetStep(int step);
    // The grid's values into the current mode's table at the speed index and the head positions.
    void Store();
    int GetPrintArg() override;
    HMENU BuildCopyMenu() const;
    int SpeedIndex() const { return m_speed; }
    const INT32 *Printed() const { return m_printed; }

    BOOL OnInitDialog() override;
    void OnSpeedChanged();
    void OnCopyMenu();
    void OnCopySpeed(UINT id);
    void OnOK() override {}
    void OnCancel() override {}

    CChromaticCtrl m_grid;

    DECLARE_MESSAGE_MAP()

private:
    void BindGrid();
    bool Gray() const { return m_gray && *m_gray; }

    CXPComboBox m_speeds;
    CXPButton m_copy;
    int m_speed = 0;
    int m_factor = 1;
    int m_spotGroups = 0;
    INT32 m_printed[3] = {};
    tag_PrintHeadOpt *m_record = nullptr;
    const int *m_gray = nullptr;
    zira::MachineParameters *m_params;
};
