// CPhInkJetVolDlg: the ink jet volume dialog, modeless over the main window: the grid of the
// table, the over-jet mask type and its repeat factor. Apply (and OK) puts the grid's table over
// the application's, hands the parameters to the print engine and stores "inkjetctl.dat", so an
// accepted edit outlives a crash. The dialog works on its own copy until then.
#pragma once

#include "app/setup/QzInkVolCtrl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ctrl/mfc/ComboBox.h"

namespace zira {
class MachineParameters;
} // namespace zira

class ZIRA_EXPORT CPhInkJetVolDlg : public CDialog {
    DECLARE_DYNAMIC(CPhInkJetVolDlg)
public:
    explicit CPhInkJetVolDlg(zira::MachineParameters &params);

    // Binds the grid to the head configuration and a copy of the application's table, and the
    // mask fields to its header words.
    void Bind(const tag_PrintHeadOpt &record);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    // The grid's table over the application's, the parameters to the engine, the file stored.
    void Apply();
    void OnApply() { Apply(); }

    CQzInkVolCtrl &Grid() { return m_grid; }
    DECLARE_MESSAGE_MAP()

private:
    zira::MachineParameters &m_params;
    tag_PrintHeadOpt m_record{};
    CQzInkVolCtrl m_grid;
    CComboBox m_mask;
    int m_maskType = 0;
    int m_repeat = 1;
};

namespace zira {
// Shows the one ink jet volume dialog (made when none is open), bound to the record, centred
// over the main window (or parent when there is none). The dialog deletes itself when it closes.
ZIRA_EXPORT CPhInkJetVolDlg *ShowInkJetVolDialog(zira::MachineParameters &params,
                                                 const tag_PrintHeadOpt &record, CWnd *parent);
// The open dialog, or null.
ZIRA_EXPORT CPhInkJetVolDlg *OpenInkJetVolDialog();
} // namespace zira
