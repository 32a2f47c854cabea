/*
 * Zeroes the whole record, then writes each value byte-wise at its offset with memcpy, relying on
 * no field names or alignment; the name goes in with its terminating zero, four bytes at +184.
 */
#include "app/core/BuiltInPrintMode.h"

#include <cstring>
#include <initializer_list>

namespace zira {

void InitBuiltInPrintMode(tag_PRTMODE_PARAM &mode) {
    std::memset(&mode, 0, sizeof mode);
    BYTE *b = reinterpret_cast<BYTE *>(&mode);
    auto put = [b](size_t at, auto value) { std::memcpy(b + at, &value, sizeof value); };
    for (size_t at : {4, 32, 52, 64, 84, 116})
        put(at, INT32{1});
    put(16, INT32{65535});
    put(36, FLOAT{1.0f});
    put(56, FLOAT{100.0f});
    put(96, FLOAT{100.0f});
    for (size_t at = 120; at <= 148; at += 4)
        put(at, INT32{255});
    for (size_t i = 0; i < 4; ++i) {
        put(320 + 4 * i, FLOAT{1.0f});
        put(336 + 4 * i, FLOAT{100.0f});
    }
    std::memcpy(b + 184, kBuiltInModeName, sizeof kBuiltInModeName);
}

} // namespace zira
