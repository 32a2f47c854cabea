// ZIRA, the printer control application. Until its application object is built it shows an empty
// skinned window: on a screen until the operator closes it; without one it is made and closed.
#include "platform/ui/WinApp.h"
#include "platform/ui/display/SdlDisplay.h"
#include "platform/ui/dlgs/MessageBoxDialog.h"
#include "skinui/QZDialogEx.h"

namespace {

class CEmptyWindow : public CQZDialogEx {
public:
    BOOL OnInitDialog() override {
        SetIconText(nullptr, "ZIRA", 0xFFFFFF);
        return CQZDialogEx::OnInitDialog();
    }
};

class CEmptyWindowApp : public CWinApp {
public:
    BOOL InitInstance() override {
        plat::ui::DialogTemplate window;
        window.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
        window.cx = 400;
        window.cy = 250;
        window.caption = "ZIRA";
        CEmptyWindow dialog;
        if (plat::ui::DisplayRunning()) {
            if (dialog.InitModalIndirect(&window)) dialog.DoModal();
        } else if (dialog.CreateIndirect(&window)) {
            dialog.DestroyWindow();
        }
        return FALSE; // no message loop after the window: the program ends
    }
};

} // namespace

int main() {
    // On a screen the program's questions and messages are dialogs of their own.
    if (plat::ui::StartDisplay()) plat::ui::InstallMessageBoxDialog();
    int code = 0;
    {
        CEmptyWindowApp app;
        code = AfxWinMain();
    }
    plat::ui::StopDisplay();
    return code;
}
