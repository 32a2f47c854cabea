/*
 * Appends timestamped lines to the error trace and to the microcontroller command trace, and
 * deletes the error trace once it passes its size limit. Each append opens the file for appending,
 * writes one line ending in CR LF and closes the file again, so no handle is held between calls.
 * If the file cannot be opened, the line is dropped.
 */
#include "device/vodrak/detail/Trace.h"

#include "platform/Path.h"
#include "platform/Time.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vodrak {

int AppendErrorTrace(int code, const char *text) {
    FILE *file = std::fopen(plat::ResolvePath(kErrorTraceFile).c_str(), "a");
    if (!file) return 0;
    SYSTEMTIME t{};
    GetLocalTime(&t);
    std::fprintf(file, "%d-%d-%d %d:%d:%d  CODE:%d  ->%s\r\n", t.wYear, t.wMonth, t.wDay, t.wHour,
                 t.wMinute, t.wSecond, code, text ? text : "");
    std::fclose(file);
    return 1;
}

void AppendMcuTrace(int card, int driver, DWORD command) {
    FILE *file = std::fopen(plat::ResolvePath(kMcuTraceFile).c_str(), "a");
    if (!file) return;
    SYSTEMTIME t{};
    GetLocalTime(&t);
    std::fprintf(file, "%d-%d-%d %02d:%02d:%02d  PRTID:%d DRVID:%02d,CMD:0X%08X\r\n", t.wYear,
                 t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, card, driver, command);
    std::fclose(file);
}

void TrimErrorTrace() {
    const std::filesystem::path path = plat::ResolvePath(kErrorTraceFile);
    std::error_code error;
    // A missing file sets `error`, and the file is left alone.
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > static_cast<std::uintmax_t>(kErrorTraceLimit))
        std::filesystem::remove(path, error);
}

} // namespace vodrak
