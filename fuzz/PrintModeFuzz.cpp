// Print-mode files (".pmc") of the application's print-mode library.
#include "app/core/PrtModeMan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PrtModePtr mode = CPrtModeMan::ReadPmcData(data, size);
    if (mode) PrtModeName(*mode);
    return 0;
}
