// The application's reader of the head configuration file ("PCS.pcm"), which converts the offset
// tables as it reads them.
#include "app/core/HeadConfigRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ::CTELQOager reader;
    if (zira::ReadHeadConfigData(reader, data, size)) reader.GetCurHeadOpt();
    return 0;
}
