// The ink name table ("globalink.tbl") and the number texts of its colours.
#include "app/core/InkNameTable.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zira::InkNameTable table{};
    zira::ParseInkNameTable(reinterpret_cast<const char *>(data), size, table);
    ParseNumberText(std::string(reinterpret_cast<const char *>(data), size).c_str());
    return 0;
}
