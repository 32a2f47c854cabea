#include "engine/control/KtxGlobals.h"

#include "records/PrintParamInit.h"

namespace {

// Zero-initialised static storage; the defaults go in when the library is loaded. Aligned to 8 so
// that the 64-bit fields and the pointers of both records can be accessed atomically.
alignas(8) tag_PRINT_PARAM g_printParam;
alignas(8) tag_Printer_Info g_printerInfo;

// Runs the initialiser once, whichever comes first: the library's own load-time initialisation or
// a caller in another library's static initialisation.
void EnsureInitialised() {
    static const bool initialised = (InitKtxGlobals(), true);
    (void)initialised;
}

struct LoadTimeInit {
    LoadTimeInit() { EnsureInitialised(); }
} g_loadTimeInit;

} // namespace

void InitKtxGlobals() {
    ktx::InitPrinterInfoDefaults(g_printerInfo);
    ktx::InitPrintParamDefaults(g_printParam);
}

namespace ktx {

tag_PRINT_PARAM &PrintParam() {
    EnsureInitialised();
    return g_printParam;
}

tag_Printer_Info &PrinterInfo() {
    EnsureInitialised();
    return g_printerInfo;
}

DeviceState &Device() {
    static DeviceState state;
    return state;
}

} // namespace ktx
