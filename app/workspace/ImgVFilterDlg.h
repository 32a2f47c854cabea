// CImgVFilterDlg: the thumbnail list's view filter. It edits the filter fields of the list's
// settings (unprinted files only, a date range or a recent period) and keeps the sort fields as
// they are; the list writes the settings and loads its folder again when it is accepted.
#pragma once

#include "app/core/XPDialogEx.h"
#include "app/workspace/ListFiles.h"

class ZIRA_EXPORT CImgVFilterDlg : public CXPDialogEx {
    DECLARE_DYNAMIC(CImgVFilterDlg)
public:
    explicit CImgVFilterDlg(CWnd *parent = nullptr);

    // The settings shown when the dialog opens.
    void SetFilter(const zira::ImgViewFilter &filter);
    // The settings as accepted: the filter fields from the dialog, the rest from SetFilter's.
    zira::ImgViewFilter GetFilter() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnOK() override;
    void OnRange();
    void OnRecent();
    void OnDateFilter();
    // Radios follow the date filter; the dates want the range, the period wants the recent kind.
    void UpdateEnabling();

    int m_dateFilter = 0;
    int m_unprintedOnly = 0;
    int m_option = 0;
    int m_period = -1;
    int m_kind = -1; // 0 range, 1 recent
    SYSTEMTIME m_start{};
    SYSTEMTIME m_end{};

    DECLARE_MESSAGE_MAP()

private:
    zira::ImgViewFilter m_filter{};
};
