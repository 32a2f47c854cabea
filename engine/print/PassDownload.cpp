// Pass buffers to board memory: the data processor's pass write function, the download to a byte
// address used by the test prints, and the wait for the previous download.
#include "engine/print/KTX.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/print/PrintGlobals.h"
#include "platform/Clock.h"

#include <cstdio>

namespace {

constexpr unsigned kDownloadUnit = 0x10000;   // the board takes whole 64 KiB units only
constexpr unsigned kLargeDownload = 0x100000; // longer downloads leave a write-check address
constexpr int kWriteTries = 5;
constexpr int kWaitBudget = 10000;
constexpr int kStalledPollCost = 500;

// The board would silently drop the tail of a length that is not a whole number of units while
// reporting success: such a buffer is refused here instead.
bool WholeUnits(unsigned length) {
    if (length % kDownloadUnit == 0) return true;
    char text[96];
    std::snprintf(text, sizeof text, "Download length %u is not a whole number of 64 KiB units",
                  length);
    SYS_ErrorTrace(141, text);
    return false;
}

template <class Write> int Download(Write write, unsigned length) {
    if (!WholeUnits(length)) return 0;
    CKTX::WaitWriteDataOver(0);
    for (int attempt = 1;; ++attempt) {
        UINT32 address = 0;
        if (write(&address)) {
            ktx::Print().writeCheckAddress =
                length > kLargeDownload ? (address + length - 0x80000) / 16 : 0;
            return 1;
        }
        if (attempt == kWriteTries) {
            SYS_ErrorTrace(141, "Failed to IMG_WriteImgMemory");
            return 0;
        }
    }
}

} // namespace

int CKTX::_WritePrintData(int bank, unsigned char *data, unsigned length) {
    return Download(
        [&](UINT32 *address) {
            INT at = 0;
            const int ok = IMG_WriteImgMemory(data, bank, static_cast<INT>(length), &at);
            *address = static_cast<UINT32>(at);
            return ok;
        },
        length);
}

int CKTX::WriteImageData2(unsigned address, const void *data, unsigned length) {
    return Download(
        [&](UINT32 *at) {
            *at = address;
            return IMG_WriteImgMemory2(const_cast<void *>(data), static_cast<INT>(length), address);
        },
        length);
}

int CKTX::WaitWriteDataOver(int checkLastWrite) {
    if (!IMG_WritePDIsOver()) {
        int budget = kWaitBudget;
        DWORD last = IMG_GetMemWrtAddress();
        while (!IMG_WritePDIsOver()) {
            Sleep(50);
            const DWORD now = IMG_GetMemWrtAddress();
            budget -= 1;
            if (now == last) budget -= kStalledPollCost;
            last = now;
            if (budget <= 0) {
                IMG_AbortWritePD();
                Sleep(100);
                SYS_ErrorTrace(120, "Wait2 Time");
                return 0;
            }
        }
    }
    const UINT32 check = ktx::Print().writeCheckAddress;
    if (checkLastWrite && check != 0) {
        const DWORD now = IMG_GetMemWrtAddress();
        if (now < check || !IMG_VerifyLastWD()) {
            char text[80];
            std::snprintf(text, sizeof text, "Write Error CurAdr:%X StartAdr:%X",
                          static_cast<unsigned>(now), static_cast<unsigned>(check));
            SYS_ErrorTrace(143, text);
            IMG_AbortWritePD();
            return 0;
        }
    }
    return 1;
}
