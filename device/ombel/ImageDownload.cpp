// Image-memory download: arming the board's image memory, the bulk transfer of a pass on the
// download worker (one thread for the life of an open device, woken for each pass), completion,
// abort, and the board's checksum of image memory.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/DownloadTrace.h"
#include "device/ombel/detail/Module.h"
#include "device/protocol/BoardProtocol.h"

#include "platform/Clock.h"
#include "platform/Thread.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

namespace ombel {

namespace {

constexpr size_t kPieceLimit = 0x1C00000; // 28 MiB per bulk transfer
constexpr DWORD kBulkTimeoutMs = 5000;
constexpr DWORD kDownloadLimitMs = 20000;

Download &State() {
    return Mod().download;
}

DWORD Low32(const void *p) {
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(p));
}

// Sends the pass the download state names, in pieces, until it is sent, a transfer fails, the
// time limit passes, an abort is asked for or the worker is being ended (`ending`: no piece
// starts then); then the download is over.
void Transfer(Download &d, const std::atomic<bool> &ending) {
    const DWORD start = GetTickCount();
    BYTE *const buffer = d.buffer.load();
    while (d.remaining > 0) {
        if (ending) {
            d.lastOk = 0;
            break;
        }
        const size_t piece = std::min<size_t>(d.remaining, kPieceLimit);
        size_t moved = 0;
        plat::UsbStatus status =
            plat::UsbBulkOut(CurrentDevice(), buffer + d.sent, piece, kBulkTimeoutMs, &moved);
        if (moved > 0) {
            d.sent += moved;
            d.remaining -= moved;
        }
        if (status != plat::UsbStatus::Ok) {
            const std::string reason =
                plat::UsbGetLastFailure(CurrentDevice(), plat::UsbPipe::BulkOut);
            BulkAbort();
            ++d.failures;
            WriteDownloadTrace(kTraceBulkFailed, Low32(buffer), static_cast<int>(d.remaining),
                               d.failures, reason.c_str());
            d.lastOk = 0;
            break;
        }
        d.failures = 0;
        // A pass cut short by the time limit or an abort is not a good download.
        if (d.remaining > 0 && (GetTickCount() - start > kDownloadLimitMs || d.abort)) {
            d.lastOk = 0;
            break;
        }
    }
    Guard guard(Mod().downloadLock);
    d.buffer = nullptr;
}

} // namespace

// A worker's own wake-up and end request: a worker that is being ended keeps them while a new
// one may already run.
struct DownloadWorker {
    HANDLE thread = nullptr;
    HANDLE wake = nullptr; // auto-reset: a pass to send, or the end
    std::atomic<bool> quit{false};
};

namespace {

DWORD WINAPI WorkerMain(LPVOID parameter) {
    auto *self = static_cast<DownloadWorker *>(parameter);
    Download &d = State();
    for (;;) {
        WaitForSingleObject(self->wake, INFINITE);
        // A pass handed over is always ended, also when the end request came with it.
        if (d.buffer.load()) Transfer(d, self->quit);
        if (self->quit) break;
    }
    return 0;
}

// Under the download lock.
bool StartLocked(Download &d) {
    if (d.worker) return true;
    auto worker = std::make_unique<DownloadWorker>();
    worker->wake = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (worker->wake)
        worker->thread = CreateThread(nullptr, 0, &WorkerMain, worker.get(), 0, nullptr);
    if (!worker->thread) {
        if (worker->wake) CloseHandle(worker->wake);
        return false;
    }
    d.worker = worker.release();
    return true;
}

} // namespace

bool StartDownloadWorker() {
    Guard guard(Mod().downloadLock);
    return StartLocked(State());
}

void StopDownloadWorker() {
    Download &d = State();
    DownloadWorker *worker;
    bool running;
    {
        Guard guard(Mod().downloadLock);
        worker = d.worker;
        d.worker = nullptr;
        running = d.buffer.load() != nullptr;
        if (running) d.abort = true;
    }
    if (!worker) return;
    // A transfer in flight ends at once; the worker then sees the end request.
    if (running) BulkAbort();
    worker->quit = true;
    SetEvent(worker->wake);
    WaitForSingleObject(worker->thread, INFINITE);
    CloseHandle(worker->thread);
    CloseHandle(worker->wake);
    delete worker;
}

} // namespace ombel

using namespace ombel;
using namespace boardproto;

INT IMG_WriteImgData(void *buffer, INT length, UINT address) {
    Download &d = State();
    Module &m = Mod();
    std::unique_lock<Lock> guard(m.downloadLock);
    if (d.buffer) {
        DWORD running = Low32(d.buffer.load());
        guard.unlock();
        WriteDownloadTrace(kTraceAlreadyRunning, running, 0, 0);
        return 0;
    }
    if (length < 0 || (!buffer && length >= 0x10000)) return 0;
    const INT cut = length & ~0xFFFF;
    const DWORD unit = address / kMemAddressUnit;

    if (!ImageFifoReset()) {
        guard.unlock();
        WriteDownloadTrace(kTraceFifoReset, unit, cut, 0);
        return 0;
    }

    // Arm the memory; every step runs, a failed one marks the result.
    bool ok = true;
    DWORD control = 0;
    if (!RegRead(kRegMemControl, &control)) {
        control = 0;
        ok = false;
    }
    ok = RegWrite(kRegMemAddress, unit) && ok;
    ok = RegWrite(kRegMemControl, control | kMemArmPrepare) && ok;
    ok = RegWrite(kRegMemControl, (control & ~(kMemArmPrepare | kMemArmHold)) | kMemArm) && ok;
    DWORD writeAddress = 0;
    ok = RegRead(kRegWritePointer, &writeAddress) &&
         writeAddress == unit * (kMemAddressUnit / kWritePointerUnit) && ok;
    if (!ok) {
        WriteDownloadTrace(kTraceArming, unit, cut, 0);
        return 0;
    }

    if (length >= 0x10000) {
        d.buffer = static_cast<BYTE *>(buffer);
        d.sent = 0;
        d.remaining = static_cast<size_t>(cut);
        d.lastOk = 1;
        // A stale abort is cleared here, before the worker exists: cleared by the worker itself,
        // an abort arriving between this call and the worker's first step would be lost.
        d.abort = false;
        // The device's worker sends it (started here when it could not start at the open).
        if (!StartLocked(d)) {
            WriteDownloadTrace(kTraceThreadStart, unit, cut, 0);
            d.buffer = nullptr;
            return 0;
        }
        SetEvent(d.worker->wake);
    }
    return 1;
}

INT IMG_WriteIsOver() {
    Guard guard(Mod().downloadLock);
    return State().buffer ? 0 : 1;
}

INT IMG_CheckLastWdIsOk() {
    return State().lastOk.load();
}

INT IMG_AbortWriteData() {
    State().abort = true;
    while (!IMG_WriteIsOver())
        Sleep(100);
    Guard guard(Mod().deviceLock);
    HANDLE device = Mod().device;
    plat::UsbAbortPipe(device, plat::UsbPipe::BulkOut);
    Sleep(10);
    plat::UsbResetPipe(device, plat::UsbPipe::BulkOut);
    return 1;
}

DWORD IMG_GetMemDataCrc(UINT address, INT length) {
    if (!RegWrite(kRegMemAddress, address / kMemAddressUnit)) return 0xFFFFFFFFu;
    if (!RegWrite(kRegCrcLength, static_cast<DWORD>(length) / 4)) return 0xFFFFFFFEu;
    DWORD control = 0;
    if (!RegRead(kRegMemControl, &control)) return 0xFFFFFFFFu;
    control &= ~(kMemCrcStart | kMemArm);
    if (!RegWrite(kRegMemControl, control) || !RegWrite(kRegMemControl, control | kMemCrcStart))
        return 0xFFFFFFFFu;
    Sleep(100);
    for (int poll = 0; poll < 1000; ++poll) {
        DWORD status = 0;
        if (RegRead(kRegMemControl, &status) && (status & kMemCrcReady)) {
            Sleep(10);
            if (RegRead(kRegMemControl, &status) && (status & kMemCrcReady)) {
                DWORD crc = 0;
                if (RegRead(kRegCrcResult, &crc) || RegRead(kRegCrcResult, &crc)) return crc;
                return 0xFFFFFFFFu;
            }
        }
        Sleep(1);
    }
    return 0xFFFFFFFFu;
}
