// The application's reader of the head configuration file ("PCS.pcm"), which converts the offset
// tables as it reads them.
#include "app/core/TELQOager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zira::CTELQOager reader;
    if (reader.LoadFromData(data, size)) reader.GetCurHeadOpt();
    return 0;
}
