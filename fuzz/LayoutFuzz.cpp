// Layer-layout files (".lay"): the file's name (the layout's name) up to the first NUL of the
// input, then the file.
#include "app/core/PrtLayOutlMan.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const void *end = std::memchr(data, 0, size);
    if (!end) return 0;
    const size_t nameLength = static_cast<const uint8_t *>(end) - data;
    const std::string name(reinterpret_cast<const char *>(data), nameLength);
    CPrtLayOutlMan::ReadLayData(name.c_str(), data + nameLength + 1, size - nameLength - 1);
    return 0;
}
