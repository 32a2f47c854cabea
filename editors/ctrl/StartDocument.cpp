#include "editors/ctrl/StartDocument.h"

#include "platform/ui/WinApp.h"

namespace editctrl {

BOOL StartWithDocument(CDocManager &manager) {
    CCommandLineInfo info;
    ParseCommandLine(info);
    // Opened after the frame shows, a file that fails closes no frame (which would end the
    // program) and its message stands over the program's window.
    if (!manager.OnFileNew()) return FALSE;
    CWnd *frame = AfxGetMainWnd();
    if (!frame) return FALSE;
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();
    if (info.m_nShellCommand == CCommandLineInfo::FileOpen)
        manager.OpenDocumentFile(info.m_strFileName);
    return TRUE;
}

} // namespace editctrl
