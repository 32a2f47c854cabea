// The editor's form: a tab per head configuration record (each tab a record page) on the left and
// the header form with the printer-level settings on the right. It stores the form and every
// page into the manager when the document asks for it before a save.
#pragma once

#include "editors/common/PrintHeadCfg.h"
#include "platform/ui/ctrl/mfc/ComboBox.h"
#include "platform/ui/ctrl/mfc/TabCtrl.h"
#include "platform/ui/docview/FormView.h"

class CCmdUI;
class CPHEditDlg;
class CTELQODoc;
struct tag_PrintHeadOpt;

class CTELQOView : public CFormView {
    DECLARE_DYNCREATE(CTELQOView)
public:
    CTELQOView();
    ~CTELQOView() override;

    CTELQODoc *GetDocument() const;
    void OnInitialUpdate() override;
    // The document's requests: rebuild from the manager, or store the form and pages into it.
    void OnUpdate(CView *sender, LPARAM hint, CObject *hintObject) override;
    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Stores the header form and every page into the manager; FALSE when a control fails its
    // check (its message was shown; the pages after it are not stored).
    BOOL StoreHeader();
    CPHEditDlg *GetPage(int tab) const;
    CPHEditDlg *AddPage(tag_PrintHeadOpt *record);
    CPHEditDlg *GetShownPage() const { return m_shownPage; }
    int GetPageCount() const;
    // The control groups as the form computes them, and the label showing them.
    void UpdateGroupsCaption();

    // Commands with a name already chosen (the name dialog's OK).
    void NewConfig(const CString &name);
    void RenameConfig(const CString &name);
    void OnNewConfig();
    void OnDeleteConfig();
    void OnRenameConfig();
    void OnUpdateNeedsPage(CCmdUI *cmdUI);
    void OnTabChanged(NMHDR *header, LRESULT *result);
    void OnSelectConfig();
    void OnHeadTypeChanged();
    void OnPrinterCardChanged();
    void OnGroupsChanged();
    void OnDpiChanged(UINT id);
    void OnDestroy();

    CComboBox m_nameList;
    CTabCtrl m_tab;
    CString m_comment;
    // The header form's values (combos as list indexes; -1 shows a value outside the list).
    int m_headType = 0, m_machineType = 0, m_encoderSource = 0;
    int m_usbIndex = 5, m_printerIndex = 0, m_driverIndex = 1;
    UINT m_calRowsUnit = 0, m_controlGroups = 1, m_totalControlGroups = 0, m_maxFire = 0;
    UINT m_deviceCode = 0, m_appType = 0, m_grayFire = 0, m_inkSupply = 0;
    float m_calibrationDpi = 720, m_encoderDpi = 720;
    int m_options[16] = {};
    UINT m_tanks[headcfg::kColorTanks] = {};
    UINT m_reserved24 = 0, m_reserved28 = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void ShowPage(CPHEditDlg *page);
    void DestroyPages();
    void MarkModified();
    void FillLists();
    tag_PrintHeadCfg *Header() const;

    CPHEditDlg *m_shownPage = nullptr;
    bool m_listsFilled = false;
    int m_loading = 0;
};
