/*
 * Checks a head configuration text, either from memory or read from a file. The checks are its
 * size, a four-digit hexadecimal clock code and the clock that code gives. When asked, it also
 * produces an info line with the name and clock.
 */
#include "app/setup/HeadConfigFile.h"

#include "app/core/FileBytes.h"

#include <cstdio>
#include <string>
#include <vector>

namespace zira {

namespace {

constexpr size_t kMinSize = 4095, kMaxSize = 19999;
constexpr size_t kClockAt = 4090, kNameAt = 4086;

int HexToInt(BYTE c) {
    // Only digits and upper-case A..F count. A lower-case digit returns -1 and fails the whole
    // check.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

BOOL CheckWaveBytes(const BYTE *data, size_t size, const char *fileName, CString *info) {
    // The minimum size makes sure bytes 4086..4093, the name and the clock code, are present.
    if (!data || size < kMinSize || size > kMaxSize) return FALSE;
    int code = 0;
    for (size_t i = 0; i < 4; ++i) {
        const int digit = HexToInt(data[kClockAt + i]);
        if (digit < 0) return FALSE;
        code = code * 16 + digit;
    }
    // For example, the code "0014" is 20, giving (20 x 5 + 10) x 2 = 220 ns, which lies inside
    // 100..1000.
    const int clock = (code * 5 + 10) * 2;
    if (clock < 100 || clock > 1000) return FALSE;
    if (info) {
        char text[128];
        std::snprintf(text, sizeof text, "WID:%c%c%c%c SCLK:%dns(%s)", data[kNameAt],
                      data[kNameAt + 1], data[kNameAt + 2], data[kNameAt + 3], clock,
                      fileName ? fileName : "");
        *info = text;
    }
    return TRUE;
}

BOOL CheckWaveFile(const char *path, CString *info) {
    std::vector<BYTE> bytes;
    if (!path || !ReadFileBytes(path, bytes, kMaxSize + 1)) return FALSE;
    std::string name = path;
    const size_t slash = name.find_last_of("/\\");
    // Only the part after the last "/" or "\" goes into the info line.
    if (slash != std::string::npos) name = name.substr(slash + 1);
    return CheckWaveBytes(bytes.data(), bytes.size(), name.c_str(), info);
}

} // namespace zira
