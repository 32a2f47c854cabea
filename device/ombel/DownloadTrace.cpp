#include "device/ombel/detail/DownloadTrace.h"

#include "platform/Path.h"
#include "platform/Time.h"

#include <cstdio>

namespace ombel {

void WriteDownloadTrace(int code, DWORD address, int count, int failures, const char *reason) {
    FILE *file = std::fopen(plat::ResolvePath("D:\\ombel.txt").c_str(), "ab");
    if (!file) return;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::fprintf(file, "%02d:%02d:%02d  \t PRTPOS:%d\t MemAdr:%08X \t COLCNT:%d \tDIR=%d ",
                 now.wHour, now.wMinute, now.wSecond, code, address, count, failures);
    if (reason && *reason) std::fprintf(file, "\tUSB:%s ", reason);
    std::fputs("\r\n", file);
    std::fclose(file);
}

} // namespace ombel
