#include "app/workspace/LayoutSetDlg.h"

#include "app/core/LibraryFolder.h"
#include "app/core/LibraryList.h"
#include "app/core/MsgBoxDlg.h"
#include "app/core/PrtLayOutlMan.h"
#include "app/core/ZIRAApp.h"
#include "app/res/PrintOptionsRes.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/ctrl/mfc/ComboBox.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CLayoutSetDlg, CDialog)

namespace {
constexpr UINT kTextName = 51637;
constexpr UINT kTextReplace = 51645;
} // namespace

CLayoutSetDlg::CLayoutSetDlg(CWnd *parent, CPrtLayOutlMan *library)
    : CDialog(IDD_LAYOUT_SET, parent), m_library(library) {}

CPrtLayOutlMan &CLayoutSetDlg::Library() const {
    return m_library ? *m_library : CZIRAApp::Current()->m_layoutMan;
}

int CLayoutSetDlg::ShowMessage(UINT textId, UINT flags) {
    return ShowMsgBox(textId, flags);
}

BOOL CLayoutSetDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_editor.SubclassDlgItem(IDC_LS_EDITOR, this);
    m_list.SubclassDlgItem(IDC_LS_LIST, this);
    m_count.SubclassDlgItem(IDC_LS_COUNT, this);
    for (int n = 1; n <= CLayoutEditor::kRows; ++n) {
        CString text;
        text.Format("%d", n);
        m_count.AddString(text);
    }
    // The layout last named in the settings, else the first.
    CString wanted;
    if (CWinApp *app = AfxGetApp()) wanted = app->GetProfileString("Option", "Layout", "");
    const CPrtLayOutlMan &layouts = Library();
    int select = layouts.GetRecordCount() > 0 ? 0 : -1;
    for (int i = 0; i < layouts.GetRecordCount(); ++i)
        if (!wanted.IsEmpty() && wanted.CompareNoCase(layouts.GetRecordPtr(i)->name) == 0)
            select = i;
    FillList(select);
    return TRUE;
}

void CLayoutSetDlg::FillList(int select) {
    zira::FillLibraryList(m_list, Library(), select);
    ShowSelection();
}

int CLayoutSetDlg::Selection() const {
    return zira::LibrarySelection(m_list, Library());
}

void CLayoutSetDlg::EnableForSelection() {
    const BOOL any = Selection() >= 0;
    for (int id : {IDC_LS_RENAME, IDC_LS_DELETE, IDC_LS_UPDATE})
        if (CWnd *button = GetDlgItem(id)) button->EnableWindow(any);
}

void CLayoutSetDlg::ShowSelection() {
    EnableForSelection();
    const tag_PrtLayoutItem *layout = Library().GetRecordPtr(Selection());
    if (!layout) return;
    m_editor.SetValues(layout->words);
    m_count.SetCurSel(m_editor.ImageCount() - 1);
    SetDlgItemText(IDC_LS_NAME, layout->name);
}

BOOL CLayoutSetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_LS_LIST && code == LBN_SELCHANGE) {
        ShowSelection();
        return TRUE;
    }
    if (id == IDC_LS_COUNT && code == CBN_SELCHANGE) {
        m_editor.SetImageCount(m_count.GetCurSel() + 1);
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_LS_SAVE:
            OnSave();
            return TRUE;
        case IDC_LS_RENAME:
            OnRename();
            return TRUE;
        case IDC_LS_DELETE:
            OnDelete();
            return TRUE;
        case IDC_LS_UPDATE:
            OnUpdate();
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

CString CLayoutSetDlg::CheckedName() {
    CString name;
    GetDlgItemText(IDC_LS_NAME, name);
    if (zira::IsLibraryName(name)) return name;
    ShowMessage(kTextName, MB_OK | MB_ICONWARNING);
    return CString();
}

void CLayoutSetDlg::OnSave() {
    const CString name = CheckedName();
    if (name.IsEmpty()) return;
    UINT32 words[zira::kLayoutWords];
    m_editor.GetValues(words);
    CPrtLayOutlMan &layouts = Library();
    int select = -1;
    for (int i = 0; i < layouts.GetRecordCount(); ++i)
        if (name.CompareNoCase(layouts.GetRecordPtr(i)->name) == 0) select = i;
    if (select >= 0) {
        if (ShowMessage(kTextReplace, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        tag_PrtLayoutItem *layout = layouts.GetRecordPtr(select);
        // The stored spelling is kept unless the name changed beyond its case.
        if (layouts.Rename(select, name) && layouts.SaveLayFile(words, layout->name)) {
            std::copy(words, words + zira::kLayoutWords, layout->words);
            m_changed = TRUE;
        } else {
            AfxMessageBox("Failed");
        }
    } else if (layouts.Add(words, name)) {
        select = layouts.GetRecordCount() - 1;
        m_changed = TRUE;
    } else {
        AfxMessageBox("Failed");
    }
    FillList(select >= 0 ? select : Selection());
}

void CLayoutSetDlg::OnRename() {
    const int index = Selection();
    if (index < 0) return;
    const CString name = CheckedName();
    if (name.IsEmpty()) return;
    if (Library().Rename(index, name))
        m_changed = TRUE;
    else
        AfxMessageBox("Failed");
    FillList(index);
}

void CLayoutSetDlg::OnDelete() {
    const int index = Selection();
    if (index < 0) return;
    if (!Library().Delete(index)) {
        AfxMessageBox("Failed");
        FillList(index);
        return;
    }
    m_changed = TRUE;
    FillList(index - 1);
}

void CLayoutSetDlg::OnUpdate() {
    const int index = Selection();
    if (index < 0) return;
    const CString name = CheckedName();
    if (name.IsEmpty()) return;
    CPrtLayOutlMan &layouts = Library();
    tag_PrtLayoutItem *layout = layouts.GetRecordPtr(index);
    UINT32 words[zira::kLayoutWords];
    m_editor.GetValues(words);
    // A new name (also one that differs in case alone) renames the layout first; its file is
    // then written with the editor's words.
    const bool ok = (name == layout->name || layouts.Rename(index, name)) &&
                    layouts.SaveLayFile(words, layout->name);
    if (ok) {
        std::copy(words, words + zira::kLayoutWords, layout->words);
        m_changed = TRUE;
    } else {
        AfxMessageBox("Failed");
    }
    FillList(index);
}
