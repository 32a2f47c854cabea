// Image conversions Ombel offers its callers: rows of pixels into lines of columns, and a uniform
// tone made 1-bit by the grey-to-1-bit module.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Module.h"
#include "modules/qztemp/QzTemp.h"

#include "platform/Module.h"

#include <memory>
#include <new>
#include <algorithm>

namespace ombel {

namespace {

constexpr size_t kToneSpare = 1024;

std::string GreyModulePath() {
    Guard guard(Mod().deviceLock);
    return Mod().greyModulePath.empty() ? std::string("qztemp.dll") : Mod().greyModulePath;
}

struct ModuleHandle {
    HMODULE module;
    ~ModuleHandle() {
        if (module) FreeLibrary(module);
    }
};

} // namespace

} // namespace ombel

using namespace ombel;

INT IMG_DataRcConvert(const BYTE *rows, BYTE *out, INT rowBytes, INT rowCount, INT outStride,
                      INT bitsPerPixel, INT forward, INT reverseRows) {
    if (!rows || !out || rowBytes < 1 || rowCount < 8 || rowCount % 8 != 0) return 0;
    const int bpp = bitsPerPixel;
    if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8) return 0;
    const int pixels = rowBytes * 8 / bpp;
    const unsigned mask = (1u << bpp) - 1;
    for (int j = 0; j < rowCount; ++j) {
        const BYTE *row =
            rows + static_cast<size_t>(rowBytes) * (reverseRows ? rowCount - 1 - j : j);
        const int at = bpp * j; // bit position of row j in every output line
        for (int i = 0; i < pixels; ++i) {
            const int p = forward ? i : pixels - 1 - i;
            const int from = p * bpp;
            const unsigned value = (row[from / 8] >> (8 - bpp - from % 8)) & mask;
            if (value)
                out[static_cast<ptrdiff_t>(outStride) * i + at / 8] |=
                    static_cast<BYTE>(value << (8 - bpp - at % 8));
        }
    }
    return 1;
}

BYTE *IMG_GenFixedTone(INT bytesPerLine, INT lines, INT level) {
    const std::string path = GreyModulePath();
    HMODULE module = LoadLibraryEx(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) module = LoadLibrary(path.c_str());
    ModuleHandle held{module};
    if (!module || bytesPerLine < 1 || lines < 1 || bytesPerLine % 4 != 0) return nullptr;
    auto init = reinterpret_cast<QzTempInitProc>(GetProcAddress(module, kQzTempInitName));
    auto convert = reinterpret_cast<QzTempConvertProc>(GetProcAddress(module, kQzTempConvertName));
    auto release = reinterpret_cast<QzTempReleaseProc>(GetProcAddress(module, kQzTempReleaseName));
    if (!init || !convert || !init()) return nullptr;
    const size_t width = static_cast<size_t>(bytesPerLine) * 8;
    if (width > static_cast<size_t>(INT32_MAX)) return nullptr;
    std::unique_ptr<BYTE[]> grey(new (std::nothrow) BYTE[width * static_cast<size_t>(lines)]);
    BYTE *result =
        new (std::nothrow) BYTE[static_cast<size_t>(bytesPerLine) * lines + kToneSpare]();
    if (!grey) {
        delete[] result;
        result = nullptr;
    } else {
        std::fill_n(grey.get(), width * static_cast<size_t>(lines), static_cast<BYTE>(~level));
    }
    if (result && !convert(grey.get(), result, static_cast<int>(width), lines)) {
        delete[] result;
        result = nullptr;
    }
    if (release) release();
    return result;
}
