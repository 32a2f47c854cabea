// Media files (".mat") of the application's media library.
#include "app/core/MediumlMan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    CMediumlMan::ReadMatData(data, size);
    return 0;
}
