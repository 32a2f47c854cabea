// The colour assignment of one colour channel: its global colour (from "globalink.tbl"), data
// plane, name, display colour and kind (colour, white or varnish).
#pragma once

#include "editors/common/PrintHeadOpt.h"
#include "editors/headcfg/GlobalInkTable.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ctrl/mfc/ComboBox.h"
#include "platform/ui/gdi/GdiObject.h"

#include <vector>

class CTitleClrDlg : public CDialog {
public:
    // The record's values of colour c; the table is read from the program folder.
    CTitleClrDlg(const tag_PrintHeadOpt &record, int c, CWnd *parent = nullptr);
    // The dialog's result into colour c of the record (kind, display colour, ids, name).
    void StoreInto(tag_PrintHeadOpt &record, int c) const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnOK() override;
    void OnGlobalInkChanged();
    void OnKindChanged();
    void OnPickColor();
    HBRUSH OnCtlColor(CDC *dc, CWnd *wnd, UINT ctlColor);

    CString m_tablePath;
    CString m_name;
    COLORREF m_color = 0;
    int m_kind = -1; // 0 colour, 1 white, 2 varnish, -1 none
    int m_gid = 0;
    int m_dataIndex = 0;
    CComboBox m_globalList, m_indexList;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void ShowSwatch();
    std::vector<headcfg::GlobalInk> m_inks;
    COLORREF m_swatchBack = 0, m_swatchText = 0;
    CBrush m_swatchBrush;
    CBitmap m_pickPicture; // the colour button's picture, kept as long as the button shows it
};
