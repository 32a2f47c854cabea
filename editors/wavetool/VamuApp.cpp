/*
 * Starts the waveform editor. InitInstance sets the registry key, registers the resources and
 * wording, then runs the chart dialog modally and returns FALSE so the program ends with it.
 */
#include "editors/wavetool/VamuApp.h"

#include "editors/common/RhdatFile.h"
#include "editors/wavetool/ChartDlg.h"
#include "editors/wavetool/EditorSettings.h"
#include "editors/wavetool/PwdDialog.h"
#include "editors/wavetool/Resource.h"
#include "platform/MessageBox.h"
#include "platform/ui/dlgs/FileDialog.h"
#include "platform/ui/dlgs/MessageBoxDialog.h"
#include "platform/ui/res/ResourceChain.h"

const BYTE *VamuResources(DWORD *size);

namespace wavetool {

void RegisterVamuResources() {
    // The static initializer runs once, so the table is registered only on the first call, while
    // the setup of words and prompt repeats on every call.
    static const bool registered = [] {
        DWORD size = 0;
        const BYTE *table = VamuResources(&size);
        HMODULE module =
            plat::res::ModuleFromAddress(reinterpret_cast<const void *>(&VamuResources));
        return module && plat::res::RegisterModule(module, table, size);
    }();
    (void)registered;
    plat::ui::SetFileDialogWords(plat::ui::LoadFileDialogWords(IDS_FILE_DIALOG_FIRST));
    plat::ui::SetMessageBoxWords(plat::ui::LoadMessageBoxWords(IDS_MESSAGE_BOX_FIRST));
    // An enciphered file asks for its password with the editor's own prompt.
    SetRhdatPasswordPrompt([](INT32 expected) {
        CPwdDialog dialog(expected, MasterNumber(), AfxGetMainWnd());
        return dialog.DoModal() == IDOK;
    });
}

} // namespace wavetool

CVamuApp::CVamuApp() : CWinApp("Vamu") {}

BOOL CVamuApp::InitInstance() {
    CWinApp::InitInstance();
    SetRegistryKey("BEXO");
    wavetool::RegisterVamuResources();
    CChartDlg dialog;
    // Points at the stack dialog only while DoModal runs.
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    // The program ends with the dialog.
    return FALSE;
}
