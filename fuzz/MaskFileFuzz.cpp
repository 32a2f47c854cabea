// Mask files of print-mode descriptions.
#include "app/core/ModeDesc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    tag_PRTMODE_DESC desc{};
    LoadMaskData(desc, 0, data, size);
    delete[] desc.bits[0];
    return 0;
}
