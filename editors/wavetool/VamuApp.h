// CVamuApp: the waveform editor program. It keeps its profile under the registry key "BEXO" and
// runs its one dialog modally; the program ends when the dialog closes.
#pragma once

#include "platform/ui/WinApp.h"

class CVamuApp : public CWinApp {
public:
    CVamuApp();
    BOOL InitInstance() override;
};

namespace wavetool {

// Puts the program's own resources (dialogs, icons, strings) into the resource chain, hands the
// file dialogs and the message boxes their words in the program's language and installs the
// password prompt of the file loader. Safe to call more than once.
void RegisterVamuResources();

} // namespace wavetool
