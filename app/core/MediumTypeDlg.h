// CMediumTypeDlg: the media library. The caller gives the current media values (a whole media
// record); the operator saves them under a name (over an existing medium only its media step
// values change), renames or deletes media, or picks one to use (the dialog then ends with
// IDYES and m_selected says which). The list always shows the library's names.
#pragma once

#include "app/core/MediumProperty.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ctrl/mfc/ComboBox.h"

class CMediumlMan;

class ZIRA_EXPORT CMediumTypeDlg : public CDialog {
    DECLARE_DYNAMIC(CMediumTypeDlg)
public:
    // library: null for the application's.
    explicit CMediumTypeDlg(CWnd *parent = nullptr, CMediumlMan *library = nullptr);
    BOOL OnInitDialog() override;

    // The operator's questions and messages (numbered texts through ShowMsgBox).
    virtual int ShowMessage(UINT textId, UINT flags);

    tag_Medium_Property m_medium{}; // the current media values, filled by the caller
    int m_selected = -1;            // the medium chosen with Use

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CMediumlMan &Library() const;
    void FillList(int select);
    void OnSelect();
    void OnSave();
    void OnRename();
    void OnDelete();
    int Selection() const;
    CString TypedName() const;
    void EnableForSelection();

    CMediumlMan *m_library;
    CListBox m_list;
};
