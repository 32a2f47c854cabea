// TELQO: the head configuration editor.
#include "editors/headcfg/TELQOApp.h"
#include "platform/ui/display/SdlDisplay.h"
#include "platform/ui/dlgs/MessageBoxDialog.h"

int main() {
    // On a screen the program's questions and messages are dialogs of their own.
    if (plat::ui::StartDisplay()) plat::ui::InstallMessageBoxDialog();
    int code = 0;
    {
        CTELQOApp app;
        code = AfxWinMain();
    }
    plat::ui::StopDisplay();
    return code;
}
