// TELQO, the head configuration editor: the application object with its document template, the
// recent-file list and the program folder the dialogs read their tables from.
#pragma once

#include "platform/ui/WinApp.h"
#include "platform/ui/docview/DocManager.h"

class CTELQOApp : public CWinApp {
public:
    CTELQOApp();
    BOOL InitInstance() override;
    int ExitInstance() override;
    void OnAppAbout();

    CDocManager m_docManager;
    CString m_strProgramFolder; // ends with "/"

protected:
    DECLARE_MESSAGE_MAP()
};

namespace telqo {

// Puts TELQO's resources (kept inside its library) into the resource chain; true when they are.
bool RegisterResources();

} // namespace telqo
