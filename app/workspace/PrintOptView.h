// CPrintOptView: the print options page, the first page of the main window. It shows the printer
// parameters the operator may change (margins, media origin and width, cleaning and capping
// times, label and frame-mark options, the print mode of RIP jobs, the label font) and on Apply
// writes them back into the application's parameters, hands them to the print engine and stores
// them in "sysparam.cfg". From it the operator opens the print-mode editor and the pump times.
//
// The controls and the fields they show are tables (PrintOptFields.h); the option word's bits
// that no control owns keep their values through an Apply.
#pragma once

#include "skinui/QZDialogEx.h"

#include <string>

namespace zira {
class AppSettings;
class DeviceOperations;
class MachineParameters;
class OperatorDesk;
} // namespace zira

class ZIRA_EXPORT CPrintOptView : public CQZDialogEx {
    DECLARE_DYNAMIC(CPrintOptView)
public:
    // The parameters and libraries come from params; Apply hands them to the device's print
    // manager; the access level at start from desk; the font, the RIP mode's and the hot folder's
    // settings go to settings.
    CPrintOptView(zira::MachineParameters &params, zira::DeviceOperations &device,
                  zira::OperatorDesk &desk, zira::AppSettings &settings, CWnd *parent = nullptr);
    // Makes the page as a child of parent; availableHeight: the height the main window gives it
    // (0: no limit).
    BOOL CreatePage(CWnd *parent, int availableHeight);
    BOOL OnInitDialog() override;

    void SetAccessLevel(int level);
    void LoadFromParam();
    void SetUiUnit(int unit, const char *unitText);
    void ShowMaterialInfo();
    // Reads the controls into the parameters and applies them (button 1145).
    void Apply();
    // The RIP print-mode list filled again (after the print-mode editor).
    void FillRipModes();

    // The operator's dialogs: the print-mode editor, the pump times and the font (tests answer).
    virtual void RunModeEditor();
    virtual void RunPumpTimes();
    virtual void RunFontDialog();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void SetupForMachineKind();
    void PlaceButtons();
    void LoadMedia();
    float ReadFloat(int id) const;
    double ReadDouble(int id) const;
    void ShowFloat(int id, double value, int decimals);

    zira::MachineParameters &m_params;
    zira::DeviceOperations &m_device;
    zira::OperatorDesk &m_desk;
    zira::AppSettings &m_settings;
    int m_availableHeight = 0;
    int m_level = 0;
};
