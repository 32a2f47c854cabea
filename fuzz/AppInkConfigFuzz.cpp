// The application's loader of ink configurations (".ifg"), which turns the colour blocks.
#include "app/core/InkFMan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    InkConfigRecord record;
    CInkFMan::ReadInkCfgData(data, size, &record);
    return 0;
}
