// The KJ4 waveform tables of the head-board microcontrollers: load (from memory or a text file of
// decimal bytes), apply, and verify by reading each head's tables back.
#include "engine/control/McuVTObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/detail/Machine.h"
#include "platform/Clock.h"
#include "platform/Path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace ktx::detail;

namespace {

constexpr int kAddrParameterBlock = 6144;
constexpr int kAddrTable1 = 2298;
constexpr int kAddrTable2 = 2528;
constexpr int kTableBytes = 224;
constexpr int kBlockBytes = 264;
constexpr int kMaxFileLines = 256;

constexpr int kCmdApply = 1;
constexpr int kCmdReadBackHead0 = 5;
constexpr int kCmdOpenUpdate = 16;
constexpr int kCmdCloseUpdate = 17;

// Reads the file's lines as decimal bytes into waveform; the line count, or -1 when the file does
// not open, or -2 when it has more lines than a table block holds.
int ReadWaveFile(const char *path, BYTE *waveform) {
    FILE *file = path ? std::fopen(plat::ResolvePath(path).c_str(), "r") : nullptr;
    if (!file) return -1;
    char line[256];
    int count = 0;
    while (std::fgets(line, sizeof(line), file)) {
        if (count == kMaxFileLines) {
            std::fclose(file);
            return -2;
        }
        waveform[count++] = static_cast<BYTE>(std::atoi(line));
    }
    std::fclose(file);
    return count;
}

} // namespace

int CMcuVTObj::McuReadKJ4Wave(int bank, int head, int tables, BYTE *table1, BYTE *table2) {
    const BYTE block[2] = {static_cast<BYTE>(head), static_cast<BYTE>(tables)};
    if (!McuWrite(block, kAddrParameterBlock, sizeof(block), -1, bank)) return 0;
    if (!McuWaitIdle(bank)) return 0;
    if (!SYS_McuExecute(kCmdReadBackHead0 + head, -1, bank)) return 0;
    Sleep(1000);
    BYTE status[6];
    if (!McuReadStatus(bank, status)) return 0;
    if ((tables & 1) && !McuRead(table1, kAddrTable1, kTableBytes, -1, bank)) return 0;
    if ((tables & 2) && !McuRead(table2, kAddrTable2, kTableBytes, -1, bank)) return 0;
    return 1;
}

// Opens the parameter update, takes the waveform (from `values`, or from the file when `path` is
// given), writes and applies it, closes the update on every path once it was opened (the board
// would otherwise stay in update mode), then verifies each head of the mask.
int CMcuVTObj::KJ4Update(const BYTE *values, const char *path, int bank, int headMask,
                         int tables) {
    if (!BankInUse(bank)) return 0;
    SYS_McuExecute(kCmdOpenUpdate, -1, bank);
    BYTE waveform[kBlockBytes - 8] = {};
    BYTE status[6] = {};
    const int result = [&] {
        if (!McuWaitIdle(bank)) return -1;
        if (path) {
            const int lines = ReadWaveFile(path, waveform);
            if (lines < 0) return lines == -1 ? 0 : -2;
        } else {
            std::memcpy(waveform, values, kTableBytes);
        }
        BYTE block[kBlockBytes] = {};
        block[0] = static_cast<BYTE>(headMask);
        block[1] = static_cast<BYTE>(tables);
        std::memcpy(block + 8, waveform, sizeof(waveform));
        if (!McuWrite(block, kAddrParameterBlock, sizeof(block), -1, bank)) return -3;
        if (!SYS_McuExecute(kCmdApply, -1, bank)) return -4;
        Sleep(5000);
        if (!McuReadStatus(bank, status)) return -5;
        return 1;
    }();
    SYS_McuExecute(kCmdCloseUpdate, -1, bank);
    if (result <= 0) return result;

    int heads = 0;
    for (int n = 0; n < 6; ++n) {
        if (!((headMask >> n) & 1) || status[n] == 0) continue;
        BYTE table1[kTableBytes], table2[kTableBytes];
        const bool same = McuReadKJ4Wave(bank, n, tables, table1, table2) &&
                          (!(tables & 1) || std::memcmp(table1, waveform, kTableBytes) == 0) &&
                          (!(tables & 2) || std::memcmp(table2, waveform, kTableBytes) == 0);
        if (same) heads |= (status[n] & 3) << (2 * n);
    }
    return heads;
}

int CMcuVTObj::McuLoadKJ4Wave(const BYTE *values, int bank, int headMask, int tables) {
    return KJ4Update(values, nullptr, bank, headMask, tables);
}

int CMcuVTObj::McuLoadKJ4WaveFile(const char *path, int bank, int headMask, int tables) {
    // A missing path is a file that does not open.
    return KJ4Update(nullptr, path ? path : "", bank, headMask, tables);
}
