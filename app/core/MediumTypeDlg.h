// CMediumTypeDlg: the media library. The caller gives the current media values (a whole media
// record); the operator saves them under a name (over an existing medium only its media step
// values change), renames or deletes media, or picks one to use (the dialog then ends with
// IDYES and m_selected says which). The list always shows the library's names.
#pragma once

#include "app/core/LibraryDlg.h"
#include "app/core/MediumProperty.h"
#include "app/core/MediumlMan.h"

class ZIRA_EXPORT CMediumTypeDlg : public CLibraryDlgOf<CMediumlMan> {
    DECLARE_DYNAMIC(CMediumTypeDlg)
public:
    CMediumTypeDlg(CWnd *parent, CMediumlMan &library);
    BOOL OnInitDialog() override;

    tag_Medium_Property m_medium{}; // the current media values, filled by the caller
    int m_selected = -1;            // the medium chosen with Use

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSave() override;
};
