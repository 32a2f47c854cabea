// CTVSetPage: the maintenance view's page of the head voltages, temperature set points and pulse
// widths: the grid of set values per head, the ink configuration, and the head drivers' voltage
// adjustment. Nothing reaches the machine before Apply.
#pragma once

#include "app/setup/QzVTStateCtrl.h"
#include "app/setup/TVPlayCtrl.h"
#include "app/setup/WhitePage.h"
#include "platform/ui/Dialog.h"

#include <vector>

namespace zira {
class MachineParameters;
class DeviceOperations;
class OperatorDesk;
class AppSettings;
} // namespace zira

class ZIRA_EXPORT CTVSetPage : public CDialog {
    DECLARE_DYNAMIC(CTVSetPage)
public:
    explicit CTVSetPage(zira::MachineParameters &params, zira::DeviceOperations &device,
                        zira::OperatorDesk &desk, zira::AppSettings &settings,
                        CWnd *parent = nullptr);

    // The grid and the state display from the application's parameters and head configuration.
    void LoadData();
    // The width the maintenance view gives the page (before it is made): a grid wider than that
    // scrolls its head columns.
    void SetPageWidth(int width) { m_width = width; }
    void SetAccessLevel(int level);
    // After the parameters were taken or given: TRUE takes a pending edit of the grid, FALSE
    // repaints it.
    void Refresh(BOOL commit);
    // The waveform or head configuration text shown on the page.
    void SetWaveInfo(LPCTSTR text);
    CString WaveInfo() const { return m_waveInfo; }
    // The reported temperatures and voltages into the state display (the status poll's refresh).
    void RefreshStates() { m_state.RefreshValues(); }
    // The head waveform reloaded, or a head configuration file taken into the program folder.
    void LoadHeadConfig();
    // A ".ifg" file added to the ink configurations, and one of them written out.
    void ImportInkCfg();
    void ExportInkCfg();
    // Apply: the chosen ink configuration, then what the grid changed, to the parameters and the
    // head drivers. A refused voltage update keeps its flag and Apply stays enabled.
    void OnApply();
    void ToggleVolAdj();
    BOOL ApplyEnabled() const;
    CTVPlayCtrl &Grid() { return m_grid; }
    CQzVTStateCtrl &States() { return m_state; }
    // Head types that take a waveform or head configuration file of the application.
    static bool TakesWaveform(int headType);
    int VolAdjOff() const { return m_volAdjOff; }
    // The ink configuration chosen in the combo (index into the manager's names).
    void SelectInkConfig(int index);
    int AppliedInkConfig() const { return m_appliedInk; }

    BOOL OnInitDialog() override;
    LRESULT OnValueChanged(WPARAM, LPARAM);
    LRESULT OnHeadSelect(WPARAM, LPARAM);
    void OnInkSelected();
    void OnSetSelected();
    void OnOptionSelected();
    void OnApplyClicked() { OnApply(); }
    void OnVolAdjClicked() { ToggleVolAdj(); }
    void OnLoadCfgClicked() { LoadHeadConfig(); }
    void OnImportClicked() { ImportInkCfg(); }
    void OnExportClicked() { ExportInkCfg(); }
    BOOL OnEraseBkgnd(CDC *dc);
    HBRUSH OnCtlColor(CDC *dc, CWnd *wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void EnableApply(bool on);
    // The ink configuration: FALSE (nothing changed, the failure told) when it does not load.
    BOOL ApplyInkConfig();
    void FillInkList();
    // The file the operator chooses (empty when none): open or save, with a filter, a default
    // name and a title.
    CString ChooseFile(BOOL open, const char *filter, const char *name, const char *title);
    void ShowWaveControls();
    void PlaceGrid();
    void PlaceStates();

    zira::MachineParameters &m_params;
    zira::DeviceOperations &m_device;
    zira::OperatorDesk &m_desk;
    zira::AppSettings &m_settings;
    std::vector<UINT32> m_block;
    CTVPlayCtrl m_grid;
    CQzVTStateCtrl m_state;
    CString m_waveInfo;
    zira::WhitePageColours m_colours;
    int m_level = 0;
    int m_width = 0;
    int m_appliedInk = -1;
    int m_chosenInk = -1;
    int m_volAdjOff = 0;
    bool m_applyEnabled = false;
};
