// TELQO: the head configuration editor.
#include "editors/headcfg/TELQOApp.h"
#include "platform/ui/display/SdlDisplay.h"

int main() {
    plat::ui::StartDisplay();
    int code = 0;
    {
        CTELQOApp app;
        code = AfxWinMain();
    }
    plat::ui::StopDisplay();
    return code;
}
