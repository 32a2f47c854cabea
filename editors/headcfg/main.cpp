// TELQO: the head configuration editor.
#include "editors/headcfg/TELQOApp.h"
#include "platform/ui/display/SdlDisplay.h"
#include "platform/ui/dlgs/MessageBoxDialog.h"

int main() {
    // An editor is worked on a screen: without one it would wait for input that never comes.
    if (!plat::ui::StartDisplayOrSay("TELQO")) return 1;
    // The program's questions and messages are dialogs of their own.
    plat::ui::InstallMessageBoxDialog();
    int code = 0;
    {
        CTELQOApp app;
        code = AfxWinMain();
    }
    plat::ui::StopDisplay();
    return code;
}
