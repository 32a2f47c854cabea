// Pelvor, the ink configuration editor: the application object with its document template and
// recent-file list.
#pragma once

#include "platform/ui/WinApp.h"
#include "platform/ui/docview/DocManager.h"

class CPelvorApp : public CWinApp {
public:
    CPelvorApp();
    BOOL InitInstance() override;
    int ExitInstance() override;
    void OnAppAbout();

    CDocManager m_docManager;

protected:
    DECLARE_MESSAGE_MAP()
};

namespace pelvor {

// Puts Pelvor's resources (kept inside its library) into the resource chain and hands the file
// dialogs and the message boxes their words in the program's language; true when they are.
bool RegisterResources();
// The text of one of its string resources (empty when missing).
CString ResourceText(UINT id);

} // namespace pelvor
