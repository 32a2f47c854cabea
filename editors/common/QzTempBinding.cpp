/*
 * Turns a grey image into a one-bit-per-pixel buffer by calling the outside module. It builds the
 * module path, loads the module only when the caller passes no handle, and checks the image shape.
 * It then looks up the module's entry points and runs initialise, convert and release under the
 * shared lock. The result is allocated with calloc here and released with free in QzTempFree, so
 * the two must stay paired.
 */
#include "editors/common/QzTempBinding.h"

#include "modules/qztemp/QzTemp.h"
#include "platform/Module.h"
#include "platform/Path.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

namespace editcommon {

namespace {

// Zeroed bytes after the last row of every result. The shape check keeps bytesPerRow * rows plus
// these within INT32.
constexpr size_t kSpareBytes = 1024;

// The module keeps one instance per process, whoever loaded it: the editors, the device library's
// test prints and the print data processing's threads take turns on it.
std::mutex &ModuleLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

std::string QzTempModulePath(const char *folder) {
    std::string path = (folder != nullptr && *folder != '\0') ? folder : plat::ProgramFolder();
    // A separator is added only when none ends the folder, so "C:\app\" and "C:\app" give the same
    // path.
    if (path.back() != '\\' && path.back() != '/') path += '\\';
    return path + "qztemp.dll";
}

BYTE *QzTempConvertWith(const std::string &modulePath, HMODULE heldModule, const BYTE *grey,
                        int bytesPerRow, int width, int rows) {
    HMODULE module = heldModule;
    if (module == nullptr) {
        module = LoadLibraryEx(modulePath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        // If loading with the altered search path fails, the plain search order is tried before
        // giving up.
        if (module == nullptr) module = LoadLibrary(modulePath.c_str());
        if (module == nullptr) return nullptr;
    }

    BYTE *result = nullptr;
    // The INT64 arithmetic keeps the product from overflowing. For width 100 a row needs 13 bytes:
    // bytesPerRow 16 passes, while 12 (too short) and 14 (not a multiple of 4) fail.
    const bool shapeOk = bytesPerRow > 0 && bytesPerRow % 4 == 0 && width > 0 && rows > 0 &&
                         (static_cast<INT64>(width) + 7) / 8 <= bytesPerRow &&
                         static_cast<INT64>(bytesPerRow) * rows <=
                             std::numeric_limits<INT32>::max() - static_cast<INT64>(kSpareBytes);
    if (shapeOk && grey != nullptr) {
        auto init = reinterpret_cast<QzTempInitProc>(GetProcAddress(module, kQzTempInitName));
        auto convert =
            reinterpret_cast<QzTempConvertProc>(GetProcAddress(module, kQzTempConvertName));
        auto release =
            reinterpret_cast<QzTempReleaseProc>(GetProcAddress(module, kQzTempReleaseName));
        // The lock covers initialise through release, so two conversions never interleave inside
        // the one module instance.
        std::lock_guard<std::mutex> guard(ModuleLock());
        if (init != nullptr && convert != nullptr && init() != 0) {
            const size_t size = static_cast<size_t>(bytesPerRow) * rows + kSpareBytes;
            result = static_cast<BYTE *>(std::calloc(size, 1));
            if (result != nullptr) {
                // The module writes rows of (width + 7) / 8 bytes; spread them to bytesPerRow.
                const size_t moduleRow = (static_cast<size_t>(width) + 7) / 8;
                BYTE *target = result;
                BYTE *packed = nullptr;
                // When the packed row width equals bytesPerRow, the module writes straight into
                // result. Otherwise it writes into a temporary buffer. For width 100 that gives
                // 13-byte rows copied into 16-byte rows, with the last 3 bytes of each left zero
                // by calloc.
                if (moduleRow != static_cast<size_t>(bytesPerRow)) {
                    packed = static_cast<BYTE *>(std::calloc(moduleRow * rows, 1));
                    target = packed;
                }
                const bool done = target != nullptr &&
                                  convert(const_cast<BYTE *>(grey), target, width, rows) != 0;
                if (done && packed != nullptr) {
                    for (int r = 0; r < rows; ++r)
                        std::memcpy(result + static_cast<size_t>(r) * bytesPerRow,
                                    packed + static_cast<size_t>(r) * moduleRow, moduleRow);
                }
                std::free(packed);
                if (!done) {
                    std::free(result);
                    result = nullptr;
                }
            }
            // Release runs whenever initialise succeeded, even when the allocation or the
            // conversion failed.
            if (release != nullptr) release();
        }
    }

    // Only a module loaded by this call is freed; a held handle stays with its caller.
    if (heldModule == nullptr) FreeLibrary(module);
    return result;
}

BYTE *QzTempFixedToneWith(const std::string &modulePath, HMODULE heldModule, int bytesPerRow,
                          int rows, BYTE grey) {
    // The width is bytesPerRow * 8 pixels, so this bound also keeps the grey image's byte count
    // within INT32.
    if (bytesPerRow <= 0 || rows <= 0 ||
        static_cast<INT64>(bytesPerRow) * 8 * rows > std::numeric_limits<INT32>::max())
        return nullptr;
    const size_t size = static_cast<size_t>(bytesPerRow) * 8 * rows;
    BYTE *image = static_cast<BYTE *>(std::malloc(size));
    if (image == nullptr) return nullptr;
    std::memset(image, grey, size);
    BYTE *result =
        QzTempConvertWith(modulePath, heldModule, image, bytesPerRow, bytesPerRow * 8, rows);
    std::free(image);
    return result;
}

void QzTempFree(BYTE *buffer) {
    std::free(buffer);
}

} // namespace editcommon
