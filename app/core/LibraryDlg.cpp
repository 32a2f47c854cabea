/*
 * Drives the library dialog's list, name field and Save, Rename and Delete buttons over the record
 * calls a derived dialog supplies. FillList rebuilds the list from RecordCount and RecordName,
 * then calls ShowSelection, which enables the selection buttons and shows the selected record and
 * its name. OnCommand routes list selection changes and the three button clicks. Rename and Delete
 * refill the list afterwards so that it matches the library.
 */
#include "app/core/LibraryDlg.h"

#include "app/core/LibraryFolder.h"
#include "app/core/MsgBoxDlg.h"
#include "app/res/TextIds.h"
#include "platform/MessageBox.h"
#include "platform/ui/ctrl/Controls.h"

#include <utility>

IMPLEMENT_DYNAMIC(CLibraryDlg, CDialog)

namespace {} // namespace

CLibraryDlg::CLibraryDlg(UINT templateId, Controls controls, CWnd *parent)
    : CDialog(templateId, parent), m_controls(std::move(controls)) {}

int CLibraryDlg::ShowMessage(UINT textId, UINT flags) {
    return ShowMsgBox(textId, flags);
}

UINT CLibraryDlg::ReplaceQuestion() {
    return IDS_LIBRARY_REPLACE;
}

int CLibraryDlg::FillList(int select) {
    m_list.ResetContent();
    const int count = RecordCount();
    for (int i = 0; i < count; ++i)
        m_list.AddString(RecordName(i));
    // A selection beyond the list moves to the last name, and with no records it becomes -1, which
    // selects nothing: with 3 records, select 5 becomes 2.
    if (select >= count) select = count - 1;
    m_list.SetCurSel(select);
    ShowSelection();
    return select;
}

int CLibraryDlg::Selection() const {
    const int index = m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1;
    // An index the library no longer holds counts as no selection.
    return index < RecordCount() ? index : -1;
}

void CLibraryDlg::EnableForSelection() {
    const BOOL any = Selection() >= 0;
    for (int id : m_controls.forSelection)
        if (CWnd *button = GetDlgItem(id)) button->EnableWindow(any);
}

void CLibraryDlg::ShowSelection() {
    EnableForSelection();
    const int index = Selection();
    if (index < 0) return;
    ShowRecord(index);
    // The name field follows the selection only while a record is selected; with none, it keeps
    // what was typed.
    SetDlgItemText(m_controls.name, RecordName(index));
}

CString CLibraryDlg::CheckedName() {
    CString name;
    GetDlgItemText(m_controls.name, name);
    if (zira::IsLibraryName(name)) return name;
    ShowMessage(IDS_LIBRARY_BAD_NAME, MB_OK | MB_ICONWARNING);
    return CString();
}

BOOL CLibraryDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == m_controls.list && code == LBN_SELCHANGE) {
        ShowSelection();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        if (id == m_controls.save) {
            OnSave();
            return TRUE;
        }
        if (id == m_controls.rename) {
            OnRename();
            return TRUE;
        }
        if (id == m_controls.remove) {
            OnDelete();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CLibraryDlg::OnRename() {
    const int index = Selection();
    if (index < 0) return;
    const CString name = CheckedName();
    if (name.IsEmpty()) return;
    if (RenameRecord(index, name))
        LibraryChanged();
    else
        AfxMessageBox("Failed");
    // The list is refilled whether or not the rename worked, and the same row stays selected.
    FillList(index);
}

void CLibraryDlg::OnDelete() {
    const int index = Selection();
    if (index < 0) return;
    if (!DeleteRecord(index)) {
        AfxMessageBox("Failed");
        FillList(index);
        return;
    }
    LibraryChanged();
    // After a delete the row above is selected; deleting row 0 gives -1, which selects nothing.
    FillList(index - 1);
}
