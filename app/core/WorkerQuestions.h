// The program's message boxes on a screen: every box asked through the platform's message boxes
// (AfxMessageBox, MessageBox) is the program's skinned box (CMsgBoxDlg), its buttons in the
// interface's language; the platform's own box only stands in when the language module (with the
// box's template) is missing. Threads other than the user-interface thread ask their questions
// the same way: the print manager's (its retry or cancel when the carriage did not reach a pass,
// or the media encoder did not answer) and any other worker's. Such a box is shown by the
// user-interface thread, owned by the main window, centred over it and above it, while the
// asking thread waits for the operator's answer: a window of a worker would only be painted and
// answerable while that worker serves its messages, and would be placed at its owner's corner.
// A box asked on the user-interface thread belongs to the window that asked.
#pragma once

#include "platform/WinTypes.h"

namespace zira {

// Makes the platform's message boxes dialogs on the screen, the workers' ones as above (the
// program calls it once its display runs, after plat::ui::InstallMessageBoxDialog).
ZIRA_EXPORT void InstallWorkerQuestions();

// The presenter it installs: the operator's answer, or 0 to leave the box to the platform's
// headless queue. A worker's box that nobody answers (the user-interface thread has ended, or
// its loop was told to quit) answers with the box's way out (Cancel, No, Abort or OK), never
// with a Retry that would ask again at once.
ZIRA_EXPORT int PresentMessageBox(HWND owner, const char *text, const char *caption, UINT type);

} // namespace zira
