/*
 * Starts the head configuration editor. InitInstance registers the library's resource table, sets
 * the registry key, loads four recent-file entries and adds the single document template. It then
 * records the program folder with a trailing "/" and opens the starting document. A failure at any
 * of these steps returns FALSE and the program does not run. ExitInstance writes the recent-file
 * list back before the base class shuts down.
 */
#include "editors/headcfg/TELQOApp.h"

#include "editors/headcfg/MainFrm.h"
#include "editors/headcfg/TELQODoc.h"
#include "editors/headcfg/TELQOView.h"
#include "editors/headcfg/res/resource.h"
#include "editors/ctrl/StartDocument.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/dnd/DropFiles.h"
#include "platform/ui/docview/SingleDocTemplate.h"
#include "platform/ui/res/ResourceChain.h"

const BYTE *TelqoResources(DWORD *size);

namespace telqo {

bool RegisterResources() {
    // The module is found from the address of the table function, so the resources go with the
    // module that holds that function.
    HMODULE module = plat::res::ModuleFromAddress(reinterpret_cast<const void *>(&TelqoResources));
    if (!module) return false;
    // A module already in the chain counts as success, so a second call does not register it
    // again.
    if (plat::res::IsModuleRegistered(module)) return true;
    DWORD size = 0;
    const BYTE *table = TelqoResources(&size);
    return plat::res::RegisterModule(module, table, size) != FALSE;
}

} // namespace telqo

BEGIN_MESSAGE_MAP(CTELQOApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

CTELQOApp::CTELQOApp() : CWinApp("TELQO") {}

BOOL CTELQOApp::InitInstance() {
    CWinApp::InitInstance();
    // This runs before the template is built, because IDR_MAINFRAME and the frame's resources come
    // from this table.
    if (!telqo::RegisterResources()) return FALSE;
    SetRegistryKey("Local AppWizard-Generated Applications");
    m_docManager.LoadStdProfileSettings(4);
    m_docManager.AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CTELQODoc),
                                                       RUNTIME_CLASS(CMainFrame),
                                                       RUNTIME_CLASS(CTELQOView)));
    // Opening by the desktop goes through the desktop entry and MIME type installed with the
    // program; there is no registry to write.
    m_strProgramFolder = CString((plat::ProgramFolder() + "/").c_str());
    // The main window exists only once the starting document has created the frame, and
    // DragAcceptFiles needs its handle.
    if (!editctrl::StartWithDocument(m_docManager) || !m_pMainWnd) return FALSE;
    DragAcceptFiles(m_pMainWnd->m_hWnd, TRUE);
    return TRUE;
}

int CTELQOApp::ExitInstance() {
    m_docManager.SaveStdProfileSettings();
    return CWinApp::ExitInstance();
}

void CTELQOApp::OnAppAbout() {
    CDialog about(IDD_ABOUTBOX);
    about.DoModal();
}
