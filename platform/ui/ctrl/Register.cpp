// Registration of the controls' classes: once when the library is loaded, so that linking the
// layer is enough to replace the window core's undrawn controls, and again on request.
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/ctrl/detail/ListBoxLink.h"

namespace plat::ctrl {

void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterComboBoxClass();
void RegisterProgressClass();
void RegisterHeaderClass();
void RegisterListViewClass();
void RegisterTreeViewClass();
void RegisterTabClass();
void RegisterTrackbarClass();
void RegisterScrollBarClass();
void RegisterUpDownClass();
void RegisterToolTipClass();
void RegisterPopupMenuClass();
void RegisterStatusBarClass();
void RegisterToolbarClass();
void RegisterDateTimePickClass();

void RegisterControlClasses() {
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    detail::RegisterListBoxClasses();
    RegisterComboBoxClass();
    RegisterProgressClass();
    RegisterHeaderClass();
    RegisterListViewClass();
    RegisterTreeViewClass();
    RegisterTabClass();
    RegisterTrackbarClass();
    RegisterScrollBarClass();
    RegisterUpDownClass();
    RegisterToolTipClass();
    RegisterPopupMenuClass();
    RegisterStatusBarClass();
    RegisterToolbarClass();
    RegisterDateTimePickClass();
}

namespace {
const bool registered = (RegisterControlClasses(), true);
} // namespace

} // namespace plat::ctrl

void InitCommonControls() {
    plat::ctrl::RegisterControlClasses();
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX *init) {
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
    plat::ctrl::RegisterControlClasses();
    return TRUE;
}
