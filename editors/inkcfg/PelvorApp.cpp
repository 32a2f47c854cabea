/*
 * Puts the resource table kept in Pelvor's library into the resource chain, once per module, and
 * hands the file dialogs and message boxes their words. It then builds the single-document
 * template that joins the document, the main frame and the table view, and starts with a document.
 * Resource registration comes first, so the template and the dialogs can load their resources.
 * ExitInstance stores the recent-file list again.
 */
#include "editors/inkcfg/PelvorApp.h"

#include "editors/inkcfg/LeftView.h"
#include "editors/inkcfg/MainFrm.h"
#include "editors/inkcfg/PelvorDoc.h"
#include "editors/inkcfg/res/resource.h"
#include "editors/ctrl/StartDocument.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/dlgs/FileDialog.h"
#include "platform/ui/dlgs/MessageBoxDialog.h"
#include "platform/ui/dnd/DropFiles.h"
#include "platform/ui/docview/SingleDocTemplate.h"
#include "platform/ui/res/ResourceChain.h"

const BYTE *PelvorResources(DWORD *size);

namespace pelvor {

bool RegisterResources() {
    // The module is found from the address of PelvorResources, so the table is registered for the
    // module that contains that function.
    HMODULE module = plat::res::ModuleFromAddress(reinterpret_cast<const void *>(&PelvorResources));
    if (!module) return false;
    // When the module is already in the chain its table is not registered a second time, but the
    // dialog words are still loaded again below.
    if (!plat::res::IsModuleRegistered(module)) {
        DWORD size = 0;
        const BYTE *table = PelvorResources(&size);
        if (!plat::res::RegisterModule(module, table, size)) return false;
    }
    // Reached only once the module's table is registered, so these string ids can be loaded from
    // it.
    plat::ui::SetFileDialogWords(plat::ui::LoadFileDialogWords(IDS_FILE_DIALOG_FIRST));
    plat::ui::SetMessageBoxWords(plat::ui::LoadMessageBoxWords(IDS_MESSAGE_BOX_FIRST));
    return true;
}

CString ResourceText(UINT id) {
    CString text;
    plat::LoadStringInto(text, id);
    return text;
}

} // namespace pelvor

BEGIN_MESSAGE_MAP(CPelvorApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

CPelvorApp::CPelvorApp() : CWinApp("Pelvor") {}

BOOL CPelvorApp::InitInstance() {
    CWinApp::InitInstance();
    // Without the resources nothing else can be loaded, so the application stops here and does not
    // start.
    if (!pelvor::RegisterResources()) return FALSE;
    SetRegistryKey("Local AppWizard-Generated Applications");
    // The recent-file list keeps four entries.
    m_docManager.LoadStdProfileSettings(4);
    // Only the table view is named here; the chart view comes from the frame's splitter.
    m_docManager.AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CPelvorDoc),
                                                       RUNTIME_CLASS(CMainFrame),
                                                       RUNTIME_CLASS(CLeftView)));
    // Opening by the desktop goes through the desktop entry and MIME type installed with the
    // program; there is no registry to write.
    if (!editctrl::StartWithDocument(m_docManager) || !m_pMainWnd) return FALSE;
    // This runs only once StartWithDocument has produced a main window, which the check above
    // ensures.
    DragAcceptFiles(m_pMainWnd->m_hWnd, TRUE);
    return TRUE;
}

int CPelvorApp::ExitInstance() {
    // The recent-file list is stored before the base class shuts the application down.
    m_docManager.SaveStdProfileSettings();
    return CWinApp::ExitInstance();
}

void CPelvorApp::OnAppAbout() {
    CDialog about(IDD_ABOUTBOX);
    about.DoModal();
}
