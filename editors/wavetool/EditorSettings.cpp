/*
 * Reads the editor's profile integers from section RICOH, returning the compiled defaults when
 * there is no application object or no entry.
 */
#include "editors/wavetool/EditorSettings.h"

#include "platform/ui/WinApp.h"

namespace wavetool {

namespace {

constexpr const char *kSection = "RICOH";

UINT Setting(const char *entry, UINT defaultValue) {
    CWinApp *app = AfxGetApp();
    if (!app) return defaultValue;
    return app->GetProfileInt(kSection, entry, static_cast<int>(defaultValue));
}

} // namespace

INT32 DefaultEditPassword() {
    // The round trip through UINT keeps a negative password's bits.
    return static_cast<INT32>(Setting("DefaultPassword", static_cast<UINT>(kDefaultEditPassword)));
}

UINT32 MasterNumber() {
    return Setting("MasterNumber", kDefaultMasterNumber);
}

} // namespace wavetool
