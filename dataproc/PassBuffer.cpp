#include "dataproc/PassBuffer.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <unistd.h>

namespace tarnix {

namespace {

UINT64 RoundUp(UINT64 value) {
    return (value + kSendUnit - 1) / kSendUnit * kSendUnit;
}

} // namespace

BYTE *AllocPassBuffer(UINT32 size, bool zeroed) {
    if (size == 0) return nullptr;
    UINT64 bytes = RoundUp(size) + kSendUnit;
    return zeroed ? new (std::nothrow) BYTE[bytes]() : new (std::nothrow) BYTE[bytes];
}

void FreePassBuffer(BYTE *&buffer) {
    delete[] buffer;
    buffer = nullptr;
}

void SendWindow(tag_PASSIMG_DES &des, UINT32 *offset, UINT32 *length) {
    UINT32 size = des.nBufSize > 0 ? UINT32(des.nBufSize) : 0;
    UINT32 end = des.nDataLen > 0 ? UINT32(des.nDataLen) : 0;
    if (end > size) end = size;
    UINT32 start = des.dwDataOffset < end ? des.dwDataOffset : end;
    UINT32 padded = UINT32(RoundUp(end - start));
    if (des.pBuffer) std::memset(des.pBuffer + end, 0, start + padded - end);
    *offset = start;
    *length = padded;
}

UINT64 AvailablePhysicalMemory() {
    // What the kernel could hand out without swapping; the free pages when that is not known.
    if (FILE *info = std::fopen("/proc/meminfo", "r")) {
        char line[128];
        unsigned long long kib = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, info))
            found = std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1;
        std::fclose(info);
        if (found) return UINT64(kib) * 1024;
    }
    long pages = sysconf(_SC_AVPHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return UINT64(pages) * UINT64(pageSize);
}

} // namespace tarnix
