// The page of one head configuration record in the editor's tab control: the record's scalar
// fields, its table of pass counts and the head layout grid, with the quick set, the preview and
// the calibration chart generator.
#pragma once

#include "editors/headcfg/ChromaticCtrl.h"
#include "editors/headcfg/QuickSet.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ctrl/mfc/ComboBox.h"
#include "platform/ui/ctrl/mfc/TabCtrl.h"

#include <functional>

class CPHEditDlg : public CDialog {
public:
    CPHEditDlg();

    // Copies the record's values into the page (before its window exists, or again after).
    void LoadFromRecord(tag_PrintHeadOpt *record);
    // Reads the controls (range checks: FALSE and nothing stored) and writes the record; the
    // grid's values follow, normalised.
    BOOL StoreToRecord();
    tag_PrintHeadOpt *GetRecord() const { return m_record; }

    void SetHomeRight(BOOL homeRight);
    void SetSpotCount(float spots);
    void SetHeadType(const int *headType) { m_headType = headType; }
    void SetDpis(float calibrationDpi, float encoderDpi) {
        m_calibrationDpi = calibrationDpi;
        m_encoderDpi = encoderDpi;
    }
    int HeadType() const { return m_headType ? *m_headType : 0; }
    BOOL HomeRight() const { return m_homeRight; }
    // Called after every edit of the page (the document is modified).
    std::function<void()> m_onEdited;

    // The quick set with a given choice, as the dialog's OK does (the page is stored first).
    void ApplyQuickSet(const headcfg::QuickSetChoice &choice);
    headcfg::QuickSetChoice ProposeQuickSet() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override {}
    void OnSplitsChanged();
    void OnLayoutChanged();
    void OnSpotCountChanged();
    void OnInnerTabChanged(NMHDR *header, LRESULT *result);
    void OnPreview();
    void OnShortSet();
    void OnGenCalibration();

    CChromaticCtrl m_grid;
    CTabCtrl m_innerTab;
    CComboBox m_comboType;

    // The page's values.
    CString m_passComment[headcfg::kPassRows];
    float m_standardStep[headcfg::kPassRows] = {};
    int m_passSupported[headcfg::kPassRows] = {};
    int m_passCount[headcfg::kPassRows] = {};
    int m_innerTabIndex = 0;
    int m_quickSetMark = 0;
    int m_combination = 0;
    int m_colors = 1, m_groups = 1, m_jets = 128, m_dataLines = 128, m_dataLineOffset = 0;
    int m_jetRate = 0, m_splits = 1;
    float m_headDpi = 0, m_spotCount = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void SetupGrid();
    void Edited();

    tag_PrintHeadOpt *m_record = nullptr;
    const int *m_headType = nullptr;
    float m_calibrationDpi = 720, m_encoderDpi = 720;
    BOOL m_homeRight = FALSE;
    int m_loading = 0; // values are being shown, not edited
};
