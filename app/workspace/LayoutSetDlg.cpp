/*
 * Edits a library of named layer layouts through the shared library dialog, with a CLayoutEditor
 * for the layout itself and a combo box for its row count. On start the list is filled and the
 * layout named in the settings is selected. ShowRecord copies a record's words into the editor and
 * sets the count box to match. Save stores the editor's words under the typed name, as a new
 * record or over an existing one, and Update writes them into the selected record. Each success
 * sets m_changed.
 */
#include "app/workspace/LayoutSetDlg.h"

#include "app/core/PrtLayOutlMan.h"
#include "app/res/PrintOptionsRes.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/ctrl/Controls.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CLayoutSetDlg, CLibraryDlg)

CLayoutSetDlg::CLayoutSetDlg(CWnd *parent, CPrtLayOutlMan &library)
    : CLibraryDlgOf(IDD_LAYOUT_SET,
                    {IDC_LS_LIST,
                     IDC_LS_NAME,
                     IDC_LS_SAVE,
                     IDC_LS_RENAME,
                     IDC_LS_DELETE,
                     {IDC_LS_RENAME, IDC_LS_DELETE, IDC_LS_UPDATE}},
                    parent, library) {}

BOOL CLayoutSetDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_editor.SubclassDlgItem(IDC_LS_EDITOR, this);
    m_list.SubclassDlgItem(IDC_LS_LIST, this);
    m_count.SubclassDlgItem(IDC_LS_COUNT, this);
    // The count box holds "1" to "8", so item index n stands for n + 1 rows.
    for (int n = 1; n <= CLayoutEditor::kRows; ++n) {
        CString text;
        text.Format("%d", n);
        m_count.AddString(text);
    }
    // The layout last named in the settings, else the first.
    CString wanted;
    if (CWinApp *app = AfxGetApp()) wanted = app->GetProfileString("Option", "Layout", "");
    const CPrtLayOutlMan &layouts = Records();
    // Names are compared without regard to case and the last match wins. With no stored name or no
    // match the first layout is selected, and with an empty library the selection is -1.
    int select = layouts.GetRecordCount() > 0 ? 0 : -1;
    for (int i = 0; i < layouts.GetRecordCount(); ++i)
        if (!wanted.IsEmpty() && wanted.CompareNoCase(layouts.GetRecordPtr(i)->name) == 0)
            select = i;
    FillList(select);
    return TRUE;
}

void CLayoutSetDlg::ShowRecord(int index) {
    m_editor.SetValues(Records().GetRecordPtr(index)->words);
    // A count of 3 selects item index 2, whose text is "3".
    m_count.SetCurSel(m_editor.ImageCount() - 1);
}

BOOL CLayoutSetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_LS_COUNT && code == CBN_SELCHANGE) {
        // With no selection GetCurSel gives -1, a count of 0 that the editor raises to 1.
        m_editor.SetImageCount(m_count.GetCurSel() + 1);
        return TRUE;
    }
    if (id == IDC_LS_UPDATE && code == BN_CLICKED) {
        OnUpdate();
        return TRUE;
    }
    return CLibraryDlg::OnCommand(wParam, lParam);
}

void CLayoutSetDlg::OnSave() {
    const CString name = CheckedName();
    if (name.IsEmpty()) return;
    // GetValues writes the count and eight row words, so this buffer needs at least nine.
    UINT32 words[zira::kLayoutWords];
    m_editor.GetValues(words);
    CPrtLayOutlMan &layouts = Records();
    int select = -1;
    // The typed name is matched without regard to case, and the last match is the one replaced.
    for (int i = 0; i < layouts.GetRecordCount(); ++i)
        if (name.CompareNoCase(layouts.GetRecordPtr(i)->name) == 0) select = i;
    if (select >= 0) {
        if (ShowMessage(ReplaceQuestion(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        tag_PrtLayoutItem *layout = layouts.GetRecordPtr(select);
        // The stored spelling is kept unless the name changed beyond its case.
        if (layouts.Rename(select, name) && layouts.SaveLayFile(words, layout->name)) {
            // The record takes the new words only after the rename and the file write both
            // succeeded, so a failure leaves its words as they were.
            std::copy(words, words + zira::kLayoutWords, layout->words);
            m_changed = TRUE;
        } else {
            AfxMessageBox("Failed");
        }
    } else if (layouts.Add(words, name)) {
        // Add appends, so the new layout is the last record.
        select = layouts.GetRecordCount() - 1;
        m_changed = TRUE;
    } else {
        AfxMessageBox("Failed");
    }
    // After a failure nothing new is selected and the list keeps its current selection.
    FillList(select >= 0 ? select : Selection());
}

void CLayoutSetDlg::OnUpdate() {
    const int index = Selection();
    if (index < 0) return;
    const CString name = CheckedName();
    if (name.IsEmpty()) return;
    CPrtLayOutlMan &layouts = Records();
    tag_PrtLayoutItem *layout = layouts.GetRecordPtr(index);
    UINT32 words[zira::kLayoutWords];
    m_editor.GetValues(words);
    // A new name (also one that differs in case alone) renames the layout first; its file is
    // then written with the editor's words.
    const bool ok = (name == layout->name || layouts.Rename(index, name)) &&
                    layouts.SaveLayFile(words, layout->name);
    if (ok) {
        // The words are copied only after the file was written, so a failure leaves the record's
        // words as before.
        std::copy(words, words + zira::kLayoutWords, layout->words);
        m_changed = TRUE;
    } else {
        AfxMessageBox("Failed");
    }
    FillList(index);
}
