// The waveform editor Vamu: shows its dialog on the screen when there is one.
#include "editors/wavetool/VamuApp.h"
#include "platform/ui/display/SdlDisplay.h"

int main() {
    plat::ui::StartDisplay();
    int code = 0;
    {
        CVamuApp app;
        code = AfxWinMain();
    }
    plat::ui::StopDisplay();
    return code;
}
