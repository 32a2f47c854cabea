// The waveform editor Vamu: shows its dialog on the screen when there is one.
#include "editors/wavetool/VamuApp.h"
#include "platform/ui/display/SdlDisplay.h"
#include "platform/ui/dlgs/MessageBoxDialog.h"

int main() {
    // On a screen the program's questions and messages are dialogs of their own.
    if (plat::ui::StartDisplay()) plat::ui::InstallMessageBoxDialog();
    int code = 0;
    {
        CVamuApp app;
        code = AfxWinMain();
    }
    plat::ui::StopDisplay();
    return code;
}
