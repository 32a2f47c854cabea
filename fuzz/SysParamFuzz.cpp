// The printer parameter file ("sysparam.cfg", first byte 0) and its twin (first byte 1), read over
// a copy of a record as the application reads them.
#include "app/core/SysParamFile.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    static auto scratch = std::make_unique<tag_PRINT_PARAM>();
    zira::ReadSysParamImage(data + 1, size - 1, data[0] & 1, *scratch);
    return 0;
}
