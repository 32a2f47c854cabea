/*
 * Keeps one modeless ink jet volume dialog, tracked by g_open, that edits a copy of the
 * application's table through the grid and the two mask fields. ShowInkJetVolDialog creates and
 * binds the dialog, or rebinds the open one. Apply copies the edited table into the print
 * parameters' table, saves it and applies the parameters. Closing destroys the window, and
 * PostNcDestroy then deletes the object.
 */
#include "app/setup/PhInkJetVolDlg.h"

#include "app/core/MachineParameters.h"
#include "records/InkJetVolTbl.h"
#include "records/PrintParam.h"
#include "app/res/SetupInfoRes.h"
#include "app/setup/CalibrationCalls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/WinApp.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CPhInkJetVolDlg, CDialog)

BEGIN_MESSAGE_MAP(CPhInkJetVolDlg, CDialog)
ON_BN_CLICKED(IDC_INKJET_APPLY, OnApply)
END_MESSAGE_MAP()

namespace {
// The one open dialog: it is modeless and there is never more than one.
CPhInkJetVolDlg *g_open = nullptr;
constexpr int kPreferredWidth = 804;
} // namespace

CPhInkJetVolDlg::CPhInkJetVolDlg(zira::MachineParameters &params)
    : CDialog(IDD_INKJET_VOL, nullptr), m_params(params) {}

void CPhInkJetVolDlg::Bind(const tag_PrintHeadOpt &record) {
    // The grid is given this member's address, so the caller's record need not outlive the call.
    m_record = record;
    m_grid.SetData(&m_record, &m_params.InkJetVolTable());
    m_maskType = m_grid.Table().overJetType;
    m_repeat = m_grid.Table().overJetFactor;
    // Before Create the values only sit in the members, for OnInitDialog to show.
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CPhInkJetVolDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_CBIndex(dx, IDC_INKJET_MASK, m_maskType);
    DDX_Text(dx, IDC_INKJET_REPEAT, m_repeat);
}

BOOL CPhInkJetVolDlg::OnInitDialog() {
    // Controls are subclassed and the combo is filled before the base OnInitDialog, which
    // exchanges data into them.
    m_grid.SubclassDlgItem(IDC_INKJET_GRID, this);
    m_mask.SubclassDlgItem(IDC_INKJET_MASK, this);
    for (const char *kind : {"0", "1", "2", "3"})
        m_mask.AddString(kind);
    CDialog::OnInitDialog();
    // A dialog narrower than the grid's columns grows to hold them, keeping its place and height.
    CRect dialog, grid;
    GetWindowRect(&dialog);
    m_grid.GetWindowRect(&grid);
    ScreenToClient(&grid);
    // Below 804 pixels the grid is made 826 wide and the dialog 838, with heights kept.
    if (dialog.Width() < kPreferredWidth) {
        m_grid.SetWindowPos(nullptr, 0, 0, 826, grid.Height(), SWP_NOMOVE | SWP_NOZORDER);
        SetWindowPos(nullptr, 0, 0, 830 + 8, dialog.Height(), SWP_NOMOVE | SWP_NOZORDER);
    }
    UpdateData(FALSE);
    return TRUE;
}

void CPhInkJetVolDlg::Apply() {
    if (!UpdateData(TRUE)) return;
    // Takes an open cell edit into the table before the table is copied.
    m_grid.CommitEdit();
    tag_InkJetVolTbl &table = m_grid.Table();
    table.overJetFactor = m_repeat;
    table.overJetType = m_maskType;
    // With no table in the parameters, the header words stay in the grid's table and nothing is
    // copied, saved or applied.
    if (!m_params.Param().inkVolTable) return;
    std::memcpy(m_params.Param().inkVolTable, &table, sizeof table);
    m_params.InkJetVolTableEdited();
    m_params.SaveInkJetVolTbl();
    zira::Calls().ApplyPrintParameter(0, 1);
}

void CPhInkJetVolDlg::OnOK() {
    Apply();
    // The window closes even when Apply stopped at a failed exchange.
    DestroyWindow();
}

void CPhInkJetVolDlg::OnCancel() {
    DestroyWindow();
}

void CPhInkJetVolDlg::PostNcDestroy() {
    if (g_open == this) g_open = nullptr;
    // Pointers handed out by ShowInkJetVolDialog or OpenInkJetVolDialog dangle after this.
    delete this;
}

namespace zira {

CPhInkJetVolDlg *ShowInkJetVolDialog(zira::MachineParameters &params,
                                     const tag_PrintHeadOpt &record, CWnd *parent) {
    if (!g_open) {
        auto *dialog = new CPhInkJetVolDlg(params);
        CWnd *owner = AfxGetMainWnd() ? AfxGetMainWnd() : parent;
        dialog->Bind(record);
        // Bound before Create so OnInitDialog shows the record's values; a failed Create deletes
        // the dialog and leaves g_open empty.
        if (!dialog->Create(IDD_INKJET_VOL, owner)) {
            delete dialog;
            return nullptr;
        }
        g_open = dialog;
    } else {
        // Rebinding reloads the mask fields from the table, so their unapplied edits are lost.
        g_open->Bind(record);
    }
    g_open->CenterWindow();
    g_open->ShowWindow(SW_SHOW);
    return g_open;
}

CPhInkJetVolDlg *OpenInkJetVolDialog() {
    return g_open;
}

} // namespace zira
