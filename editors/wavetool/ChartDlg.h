// CChartDlg: the waveform editor's one dialog. It shows one gray table, one colour channel and one
// pulse of the live waveform configuration at a time, edits the live configuration in place and
// opens and saves ".rhdat" files.
#pragma once

#include "formats/GhWaveCfg.h"
#include "editors/wavetool/ChartClass.h"
#include "editors/wavetool/IconButton.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ctrl/mfc/ComboBox.h"
#include "platform/ui/ctrl/mfc/TabCtrl.h"
#include "platform/ui/ctrl/mfc/ToolTipCtrl.h"
#include "platform/ui/gdi/GdiObject.h"

class CChartDlg : public CDialog {
public:
    // Sets the live configuration to the defaults and the edit password to the password setting.
    explicit CChartDlg(CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    BOOL PreTranslateMessage(MSG *msg) override;
    void OnOK() override;
    void OnCancel() override;

    void OnOpen();
    void OnSave();
    // True when a file was written.
    bool OnSaveAs();
    void OnClose();
    void OnRateMode();
    void OnMaskButton(UINT id);
    void OnCopyTo();
    void OnCopyToAll();
    void OnColourChange();
    void OnTableTab(NMHDR *, LRESULT *result);
    void OnPulseTab(NMHDR *, LRESULT *result);
    void OnValueKillFocus(UINT id);
    HBRUSH OnCtlColor(CDC *dc, CWnd *wnd, UINT ctlColor);

    void StoreGrayHeader();
    void ShowPulse(int pulse);
    // Applies what was typed into one of the 25 value edits.
    void ApplyValueEdit(UINT id);
    // Whether the live configuration with the dialog's fields differs from the file as last opened
    // or saved (or from the start-up state when none was).
    bool HasUnsavedEdits();

    // The fields of the dialog.
    CString m_strName;
    INT32 m_nPassword;
    FLOAT m_fTemperature[kGhHeads];
    UINT32 m_nGrayBits = 0;
    UINT32 m_nGrayValue = 0;
    INT32 m_nPulseCount = 0;
    INT32 m_nRateMode = 0;
    tag_GHWAVETIMESEG *m_pCurTable = nullptr;
    INT32 m_nCurTable = 0;
    CChartClass m_chart;
    CString m_strPath;

    CIconButton m_btnOpen, m_btnSave, m_btnSaveAs, m_btnExit, m_btnRateMode;
    CIconButton m_btnMask[8];
    CTabCtrl m_tabTable, m_tabPulse;
    CComboBox m_listColour, m_listTarget;
    CToolTipCtrl m_tips;

    DECLARE_MESSAGE_MAP()

private:
    tag_GHCOLORWAVE &EditedWave();
    void TakeGrayHeader();
    void EnableValueEdits();
    void SetTitleFromPath();
    // Copies the temperatures, the edit password and the name into a configuration.
    void StoreFields(tag_GHWAVECFG &cfg) const;
    // The configuration as a save would write it now (the fields must have been read).
    void BuildConfig(tag_GHWAVECFG &cfg) const;
    void RememberSavedState();
    // Saves to the open file (or asks for one); true when a file was written.
    bool SaveCurrent();
    // Asks what to do with unsaved edits; true when the caller may go on.
    bool MayDiscardEdits();
    void ShowValue(UINT id, double value);

    tag_GHWAVECFG m_saved;
    CBrush m_background;
    CFont m_tabFont; // the pulse tabs' smaller text, so that all eight fit
};
