#include "dataproc/PassBuffer.h"

#include "platform/LargeBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace tarnix {

namespace {

UINT64 RoundUp(UINT64 value) {
    return (value + kSendUnit - 1) / kSendUnit * kSendUnit;
}

constexpr UINT64 kLeftBeside = UINT64(64) << 20;

} // namespace

BYTE *AllocPassBuffer(UINT32 size) {
    if (size == 0) return nullptr;
    return plat::AllocLarge(size_t(RoundUp(size) + kSendUnit));
}

bool PassBufferHolds(const BYTE *buffer, UINT32 size) {
    return buffer && plat::LargeSize(buffer) >= size_t(RoundUp(size) + kSendUnit);
}

void FreePassBuffer(BYTE *&buffer) {
    plat::FreeLarge(buffer);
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

PassMemory JudgePassMemory(UINT64 available, UINT64 held, UINT64 heldPair, UINT64 storedSize,
                           int passes, bool calibration) {
    PassMemory judged;
    const UINT64 withHeld = available + held;
    judged.enough = withHeld >= 3 * storedSize + kLeftBeside;
    judged.store = judged.enough && passes > 0 && passes < 9 && !calibration &&
                   withHeld - std::min(heldPair, held) >= UINT64(passes) * storedSize + kLeftBeside;
    return judged;
}

} // namespace tarnix
