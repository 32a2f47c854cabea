/*
 * A dialog that edits colour slot c of one record. The constructor copies the slot's name, colour,
 * kind, global ink id and data index. OnInitDialog fills the data index list from 0 to kColors - 1
 * and the global ink list from globalink.tbl in the program folder. The name edit is painted as a
 * swatch of the colour for the chosen kind through OnCtlColor, and every colour or kind change
 * repaints it. OnOK reads the controls back into the members, and the caller then writes them into
 * the record with StoreInto.
 */
#include "editors/headcfg/TitleClrDlg.h"

#include "editors/headcfg/InkColors.h"
#include "editors/headcfg/res/resource.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/dlgs/ColorDialog.h"
#include "platform/ui/gdi/TextContrast.h"
#include "platform/ui/res/ImageResources.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace headcfg;

BEGIN_MESSAGE_MAP(CTitleClrDlg, CDialog)
ON_CBN_SELCHANGE(IDC_GLOBALINK, OnGlobalInkChanged)
ON_BN_CLICKED(IDC_KIND_COLOR, OnKindChanged)
ON_BN_CLICKED(IDC_KIND_WHITE, OnKindChanged)
ON_BN_CLICKED(IDC_KIND_VARNISH, OnKindChanged)
ON_BN_CLICKED(IDC_COLORBUTTON, OnPickColor)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CTitleClrDlg::CTitleClrDlg(const tag_PrintHeadOpt &record, int c, CWnd *parent)
    : CDialog(IDD_TITLECLR, parent) {
    m_tablePath = CString((plat::ProgramFolder() + "/globalink.tbl").c_str());
    m_name = CString(std::string(record.colorName[c], strnlen(record.colorName[c], 16)).c_str());
    m_color = record.colorRef[c];
    const BYTE kind = record.colorKind[c];
    // The flags are tested as colour, then white, then varnish, so the first set bit decides; a
    // byte with none gives -1 and no radio button checked.
    m_kind = (kind & kKindColor) ? 0 : (kind & kKindWhite) ? 1 : (kind & kKindVarnish) ? 2 : -1;
    m_gid = record.colorGid[c];
    m_dataIndex = record.dataIndex[c];
}

void CTitleClrDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_GLOBALINK, m_globalList);
    DDX_Control(dx, IDC_DATAINDEX, m_indexList);
}

BOOL CTitleClrDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The radio IDs are taken to follow one another as colour, white, varnish; kind -1 passes 0
    // and checks none of them.
    CheckRadioButton(IDC_KIND_COLOR, IDC_KIND_VARNISH, m_kind >= 0 ? IDC_KIND_COLOR + m_kind : 0);
    CComboBox *indexes = &m_indexList;
    for (int i = 0; i < kColors; ++i)
        indexes->AddString(std::to_string(i).c_str());
    // A data index at or past kColors shows no selection, and OnOK then stores 0.
    indexes->SetCurSel(m_dataIndex < kColors ? m_dataIndex : -1);
    CComboBox *inks = &m_globalList;
    m_inks = ReadGlobalInkTable(m_tablePath.GetString());
    for (size_t i = 0; i < m_inks.size(); ++i) {
        inks->AddString(m_inks[i].text.c_str());
        // When no ink has a matching id, nothing is selected and OnOK stores id 0.
        if (m_inks[i].id == m_gid) inks->SetCurSel(static_cast<int>(i));
    }
    SetDlgItemText(IDC_COLORNAME, m_name);
    // The bitmap is loaded only once and kept in a member, so the button's image stays valid.
    if (m_pickPicture.GetSafeHandle() || m_pickPicture.LoadBitmap(IDB_COLORPICK))
        GetDlgItem(IDC_COLORBUTTON)
            ->SendMessage(BM_SETIMAGE, IMAGE_BITMAP,
                          reinterpret_cast<LPARAM>(m_pickPicture.GetSafeHandle()));
    ShowSwatch();
    return TRUE;
}

void CTitleClrDlg::ShowSwatch() {
    // A white or varnish choice takes priority over colour, and no choice is treated as colour.
    const BYTE kind = IsDlgButtonChecked(IDC_KIND_WHITE)     ? kKindWhite
                      : IsDlgButtonChecked(IDC_KIND_VARNISH) ? kKindVarnish
                                                             : kKindColor;
    m_swatchBack = KindColor(kind, m_color);
    m_swatchText = plat::TextColourOn(m_swatchBack);
    // The brush is a member because OnCtlColor hands out its handle, and the old one is deleted
    // before the new one is made.
    m_swatchBrush.DeleteObject();
    m_swatchBrush.CreateSolidBrush(m_swatchBack);
    if (CWnd *edit = GetDlgItem(IDC_COLORNAME)) edit->Invalidate();
}

HBRUSH CTitleClrDlg::OnCtlColor(CDC *dc, CWnd *wnd, UINT) {
    // Only the name edit gets the swatch colours.
    if (!wnd || wnd->GetDlgCtrlID() != IDC_COLORNAME) return nullptr;
    dc->SetTextColor(m_swatchText);
    dc->SetBkColor(m_swatchBack);
    return static_cast<HBRUSH>(m_swatchBrush.GetSafeHandle());
}

void CTitleClrDlg::OnGlobalInkChanged() {
    const int sel = m_globalList.GetCurSel();
    if (sel >= 0 && sel < static_cast<int>(m_inks.size()))
        m_color = m_inks[static_cast<size_t>(sel)].color;
    ShowSwatch();
}

void CTitleClrDlg::OnKindChanged() {
    ShowSwatch();
}

void CTitleClrDlg::OnPickColor() {
    CColorDialog dialog(m_color, 0, this);
    if (dialog.DoModal() != IDOK) return;
    m_color = dialog.GetColor();
    ShowSwatch();
}

void CTitleClrDlg::OnOK() {
    // With no selection (-1), the data index is stored as 0.
    m_dataIndex = std::max(0, m_indexList.GetCurSel());
    const int sel = m_globalList.GetCurSel();
    m_gid =
        sel >= 0 && sel < static_cast<int>(m_inks.size()) ? m_inks[static_cast<size_t>(sel)].id : 0;
    GetDlgItemText(IDC_COLORNAME, m_name);
    m_kind = IsDlgButtonChecked(IDC_KIND_WHITE)     ? 1
             : IsDlgButtonChecked(IDC_KIND_VARNISH) ? 2
             : IsDlgButtonChecked(IDC_KIND_COLOR)   ? 0
                                                    : -1;
    CDialog::OnOK();
}

void CTitleClrDlg::StoreInto(tag_PrintHeadOpt &record, int c) const {
    static const BYTE kKinds[3] = {kKindColor, kKindWhite, kKindVarnish};
    // Kind -1, from no radio button being checked, is stored as colour.
    const int kind = m_kind < 0 ? 0 : m_kind;
    record.colorKind[c] = kKinds[kind];
    // The colour stored is the one KindColor gives for the kind, not the raw colour picked.
    record.colorRef[c] = KindColor(kKinds[kind], m_color);
    record.colorGid[c] = static_cast<BYTE>(m_gid);
    record.dataIndex[c] = static_cast<BYTE>(m_dataIndex);
    std::memset(record.colorName[c], 0, sizeof record.colorName[c]);
    // The name field is zeroed first and at most its size minus one bytes are copied, so it always
    // ends in a NUL.
    std::strncpy(record.colorName[c], m_name.GetString(), sizeof record.colorName[c] - 1);
}
