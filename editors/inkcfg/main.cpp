// Pelvor: the ink configuration editor.
#include "editors/inkcfg/PelvorApp.h"
#include "platform/ui/display/SdlDisplay.h"
#include "platform/ui/dlgs/MessageBoxDialog.h"

// The application object is scoped so that it is destroyed before the display stops.
int main() {
    if (plat::ui::StartDisplay()) plat::ui::InstallMessageBoxDialog();
    int code = 0;
    {
        CPelvorApp app;
        code = AfxWinMain();
    }
    plat::ui::StopDisplay();
    return code;
}
