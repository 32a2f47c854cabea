// CReportDlg: the report window above the message strip, modeless: the print records as a list
// (mode 0) or one message of the message strip in detail (mode 1).
#pragma once

#include "app/core/MsgCtrl.h"
#include "app/core/PrintRecord.h"
#include "app/core/XPDialogEx.h"
#include "platform/ui/ctrl/mfc/ListCtrl.h"
#include "skinui/QZHeaderCtrlEx.h"

#include <memory>
#include <string>

class CERMan;

class ZIRA_EXPORT CReportDlg : public CGInfoDlgEx {
    DECLARE_DYNAMIC(CReportDlg)
public:
    // programFolder: whose "REC/print_rec.dat" is listed; errorTexts: the titles and
    // descriptions of a message's error number (null: none shown).
    CReportDlg(CWnd *parent, std::string programFolder, const CERMan *errorTexts = nullptr);
    ~CReportDlg() override;

    BOOL OnInitDialog() override;
    void SetShowMode(int mode);
    int ShowMode() const { return m_mode; }
    void EnableDeleteLog(BOOL enable);
    void ShowMsgInfo(const zira::MessageRecord *message);
    void AddRecordItem(const tag_PRINT_RECORD &record);
    // The record list (null until it was made).
    CListCtrl *List() const { return m_list.get(); }
    bool Full() const { return m_full; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg HBRUSH OnCtlColor(CDC *dc, CWnd *wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void CreateList();
    void LoadRecords();
    void Layout();
    // Sets the columns' widths for the list's width when it changed since the last fitting.
    void FitColumns();
    // A row of the list for the record.
    void InsertRecordRow(const tag_PRINT_RECORD &record);
    CRect ListRect() const;

    std::string m_folder;
    const CERMan *m_errorTexts;
    std::unique_ptr<CListCtrl> m_list;
    CQZHeaderCtrlEx m_header;
    CFont m_font;
    CBrush m_background;
    const zira::MessageRecord *m_message = nullptr;
    bool m_full = false;
    int m_mode = 0;
    int m_fittedWidth = -1;
};
