// Message boxes. Without a screen (always, until the user-interface layer installs its own
// presenter), the answer comes from a process-wide queue that tests fill; when the queue is
// empty, the box's default button answers. Every box shown is recorded with its text, caption and
// type, so a test can assert what the operator was told.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu

#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0u

#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFMASK 0x00000F00u

#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_TOPMOST 0x00040000u
#define MB_SETFOREGROUND 0x00010000u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type);
// The caption is the application's name (plat::SetAppName; the application object sets its own),
// else the program's file name without the folder.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
// The prompt is string promptId of the program's string table (through the installed prompt
// loader), and the help context is the prompt's id unless one is given. A prompt that cannot be
// loaded shows as "#<id>"; the answer follows the same rules as for a text.
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = (UINT)-1);

namespace plat {

struct MessageBoxRecord {
    std::string text;
    std::string caption;
    UINT type;
    int answer;
    UINT helpId = 0; // the help context of AfxMessageBox; 0 for none
};

// The answers for the next boxes and the boxes shown so far, process-wide and thread-safe.
class MessageBoxQueue {
public:
    // The answer for the next box shown (first in, first out).
    static void Push(int answer);
    // Forgets the queued answers and the record.
    static void Clear();
    static std::vector<MessageBoxRecord> Shown();
};

// The button a box of this type answers with when nobody chooses: its default button.
int DefaultMessageBoxAnswer(UINT type);

// The presenter of boxes on screen (installed by the user-interface layer). It returns the
// operator's answer, or 0 to leave the box to the headless queue. Null (the default): headless.
typedef int (*MessageBoxPresenter)(HWND owner, const char *text, const char *caption, UINT type);
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

// Finds the text of string resource id for AfxMessageBox(UINT); false when there is none. The
// resource library installs it while it is loaded. Null: every prompt shows as "#<id>".
typedef bool (*PromptLoader)(UINT id, std::string &text);
void SetPromptLoader(PromptLoader loader);

// The name AfxMessageBox captions its boxes with; null or empty: the program's file name again.
void SetAppName(const char *name);

} // namespace plat
