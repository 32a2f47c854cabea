#include "app/core/MediumTypeDlg.h"

#include "app/core/AppStrings.h"
#include "app/core/LibraryFolder.h"
#include "app/core/LibraryList.h"
#include "app/core/MediumlMan.h"
#include "app/core/MsgBoxDlg.h"
#include "app/core/ZIRAApp.h"
#include "app/res/PrintOptionsRes.h"
#include "platform/MessageBox.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/ctrl/mfc/ComboBox.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CMediumTypeDlg, CDialog)

namespace {
constexpr UINT kTextCaption = 51635;
constexpr UINT kTextName = 51637;
constexpr UINT kTextReplace = 51645;
// The media step values: the step factor of each pass count and the two words after them.
constexpr size_t kStepsBegin = offsetof(tag_Medium_Property, stepFactor);
constexpr size_t kStepsEnd = offsetof(tag_Medium_Property, baseStepFactor) + sizeof(FLOAT);
static_assert(kStepsBegin == 4 && kStepsEnd == 108);
} // namespace

CMediumTypeDlg::CMediumTypeDlg(CWnd *parent, CMediumlMan *library)
    : CDialog(IDD_MEDIUM_TYPE, parent), m_library(library) {}

CMediumlMan &CMediumTypeDlg::Library() const {
    return m_library ? *m_library : CZIRAApp::Current()->m_mediumMan;
}

int CMediumTypeDlg::ShowMessage(UINT textId, UINT flags) {
    return ShowMsgBox(textId, flags);
}

BOOL CMediumTypeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(zira::LoadAppString(kTextCaption, "Media"));
    m_list.SubclassDlgItem(IDC_MT_LIST, this);
    FillList(-1);
    return TRUE;
}

void CMediumTypeDlg::FillList(int select) {
    const CMediumlMan &media = Library();
    select = zira::FillLibraryList(m_list, media, select);
    if (select >= 0) SetDlgItemText(IDC_MT_NAME, media.GetRecordPtr(select)->name);
    EnableForSelection();
}

int CMediumTypeDlg::Selection() const {
    return zira::LibrarySelection(m_list, Library());
}

CString CMediumTypeDlg::TypedName() const {
    CString name;
    GetDlgItemText(IDC_MT_NAME, name);
    return name;
}

void CMediumTypeDlg::EnableForSelection() {
    const BOOL any = Selection() >= 0;
    for (int id : {IDC_MT_RENAME, IDC_MT_USE})
        if (CWnd *button = GetDlgItem(id)) button->EnableWindow(any);
}

BOOL CMediumTypeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_MT_LIST && code == LBN_SELCHANGE) {
        OnSelect();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_MT_SAVE:
            OnSave();
            return TRUE;
        case IDC_MT_RENAME:
            OnRename();
            return TRUE;
        case IDC_MT_DELETE:
            OnDelete();
            return TRUE;
        case IDC_MT_USE:
            if ((m_selected = Selection()) >= 0) EndDialog(IDYES);
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CMediumTypeDlg::OnSelect() {
    const int index = Selection();
    if (index >= 0) SetDlgItemText(IDC_MT_NAME, Library().GetRecordPtr(index)->name);
    EnableForSelection();
}

void CMediumTypeDlg::OnSave() {
    const CString name = TypedName();
    if (!zira::IsLibraryName(name)) {
        ShowMessage(kTextName, MB_OK | MB_ICONWARNING);
        return;
    }
    CMediumlMan &media = Library();
    if (tag_Medium_Property *existing = media.FindByName(name)) {
        if (ShowMessage(kTextReplace, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        // Only the media step values go over: the head positions, channel offsets and
        // bidirectional corrections of the stored medium stay.
        tag_Medium_Property updated = *existing;
        std::memcpy(reinterpret_cast<BYTE *>(&updated) + kStepsBegin,
                    reinterpret_cast<const BYTE *>(&m_medium) + kStepsBegin,
                    kStepsEnd - kStepsBegin);
        if (media.Save(&updated, existing->name))
            *existing = updated;
        else
            AfxMessageBox("Failed");
        return;
    }
    tag_Medium_Property record = m_medium;
    if (!media.Add(&record, name)) {
        AfxMessageBox("Failed");
        return;
    }
    FillList(Selection());
}

void CMediumTypeDlg::OnRename() {
    const int index = Selection();
    if (index < 0) return;
    const CString name = TypedName();
    if (!zira::IsLibraryName(name)) {
        ShowMessage(kTextName, MB_OK | MB_ICONWARNING);
        return;
    }
    if (!Library().Rename(index, name)) AfxMessageBox("Failed");
    FillList(index);
}

void CMediumTypeDlg::OnDelete() {
    const int index = Selection();
    if (index < 0) return;
    if (!Library().Delete(index)) {
        AfxMessageBox("Failed");
        FillList(index);
        return;
    }
    FillList(index - 1);
}
