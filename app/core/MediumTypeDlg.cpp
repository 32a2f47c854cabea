/*
 * Connects the media library to the shared library dialog. The constructor passes the dialog's
 * control ids and the library to CLibraryDlgOf. OnInitDialog fills the list. OnCommand ends the
 * dialog with IDYES when Use is clicked with a selection. OnSave stores m_medium under the checked
 * name.
 */
#include "app/core/MediumTypeDlg.h"

#include "app/core/AppStrings.h"
#include "app/core/MediumlMan.h"
#include "app/res/PrintOptionsRes.h"
#include "platform/MessageBox.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CMediumTypeDlg, CLibraryDlg)

CMediumTypeDlg::CMediumTypeDlg(CWnd *parent, CMediumlMan &library)
    : CLibraryDlgOf(IDD_MEDIUM_TYPE,
                    {IDC_MT_LIST,
                     IDC_MT_NAME,
                     IDC_MT_SAVE,
                     IDC_MT_RENAME,
                     IDC_MT_DELETE,
                     {IDC_MT_RENAME, IDC_MT_USE}},
                    parent, library) {}

BOOL CMediumTypeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(zira::LoadAppString(IDS_MEDIA_TITLE, "Media"));
    m_list.SubclassDlgItem(IDC_MT_LIST, this);
    FillList(-1);
    return TRUE;
}

BOOL CMediumTypeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_MT_USE && HIWORD(wParam) == BN_CLICKED) {
        // Without a selection the click is consumed and the dialog stays open.
        if ((m_selected = Selection()) >= 0) EndDialog(IDYES);
        return TRUE;
    }
    return CLibraryDlg::OnCommand(wParam, lParam);
}

void CMediumTypeDlg::OnSave() {
    const CString name = CheckedName();
    if (name.IsEmpty()) return;
    CMediumlMan &media = Records();
    if (tag_Medium_Property *existing = media.FindByName(name)) {
        // Declining the replacement leaves the stored medium and its file untouched.
        if (ShowMessage(ReplaceQuestion(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        // Only the media step values go over: the head positions, channel offsets and
        // bidirectional corrections of the stored medium stay.
        tag_Medium_Property updated = *existing;
        std::memcpy(updated.stepFactor, m_medium.stepFactor, sizeof updated.stepFactor);
        updated.stepWord = m_medium.stepWord;
        updated.baseStepFactor = m_medium.baseStepFactor;
        // The record in the library is overwritten only after its file is written, so a failed
        // save keeps the list and the file in step.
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
    // The list is filled again, with the current selection passed on, so the added name shows.
    FillList(Selection());
}
