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

class CZIRAApp;

class ZIRA_EXPORT CPrintOptView : public CQZDialogEx {
    DECLARE_DYNAMIC(CPrintOptView)
public:
    // app: null for the application's.
    explicit CPrintOptView(CWnd *parent = nullptr, CZIRAApp *app = nullptr);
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
    CZIRAApp &App() const;
    void SetupForMachineKind();
    void PlaceButtons();
    void LoadMedia();
    float ReadFloat(int id) const;
    double ReadDouble(int id) const;
    void ShowFloat(int id, double value, int decimals);

    CZIRAApp *m_app;
    int m_availableHeight = 0;
    int m_level = 0;
};
