/*
 * Reads and writes the small side files of the raster list: the image-view filter record, a
 * raster's cached image information and a file of print records whose count comes from its size.
 * Reading a missing or short file gives zeros or false rather than an error, and writes go through
 * an atomic whole-file write. A RIP item read from a cache passes through CachedRipItem and is
 * stored back with SetCachedRipItem. As a result its colour-table pointer is null and its names
 * end within their fields.
 */
#include "app/workspace/ListFiles.h"

#include "app/core/FileBytes.h"
#include "app/workspace/RasterCheck.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace zira {

namespace {

// Each print record takes 16 bytes, so a file of 100 bytes counts 6 records and the 4 bytes left
// over are ignored.
constexpr int kPrintRecordBytes = 16;
// This is 4 GiB: a raster of this size or larger is never read from a cache.
constexpr ULONGLONG kCacheableRaster = 1ull << 32;

void EndWithin(char *text, size_t size) {
    // Makes a name copied from a file end within its field even when the file gave no terminator;
    // size must not be 0.
    text[size - 1] = '\0';
}

} // namespace

ImgViewFilter ReadImgViewFilter(LPCTSTR path) {
    ImgViewFilter filter{};
    std::vector<BYTE> bytes;
    ULONGLONG length = 0;
    // A missing file gives an all-zero filter, and a short one fills only the leading bytes it
    // has.
    if (ReadFileHead(path, bytes, sizeof filter, &length) && !bytes.empty())
        std::memcpy(&filter, bytes.data(), std::min(bytes.size(), sizeof filter));
    return filter;
}

BOOL WriteImgViewFilter(LPCTSTR path, const ImgViewFilter &filter) {
    return plat::WriteFileAtomically(path, &filter, sizeof filter);
}

bool ReadImageInfoCache(LPCTSTR cachePath, LPCTSTR rasterPath, ImageInfoCache &cache) {
    std::error_code error;
    const auto rasterSize = std::filesystem::file_size(rasterPath, error);
    if (error || rasterSize >= kCacheableRaster || !IsFreshCache(cachePath, rasterPath))
        return false;
    std::vector<BYTE> bytes;
    // Anything but a full cache record is refused.
    if (!ReadFileBytes(cachePath, bytes, sizeof cache) || bytes.size() != sizeof cache)
        return false;
    std::memcpy(&cache, bytes.data(), sizeof cache);
    // The stored RIP item is replaced by the copy CachedRipItem made, so callers never see a
    // pointer written by another process or an unterminated name.
    const tag_RIPITEM item = CachedRipItem(cache);
    SetCachedRipItem(cache, &item);
    return true;
}

tag_RIPITEM CachedRipItem(const ImageInfoCache &cache) {
    tag_RIPITEM item;
    std::memcpy(&item, cache.ripItem, sizeof item);
    // What a file says of the RIP type is text; a pointer of the process that wrote it is not.
    item.colorTable = nullptr;
    EndWithin(item.name, sizeof item.name);
    EndWithin(item.extName, sizeof item.extName);
    EndWithin(item.drvName, sizeof item.drvName);
    EndWithin(item.rdvName, sizeof item.rdvName);
    return item;
}

void SetCachedRipItem(ImageInfoCache &cache, const tag_RIPITEM *item) {
    tag_RIPITEM stored{};
    // A null item stores an all-zero one.
    if (item != nullptr) {
        stored = *item;
        stored.colorTable = nullptr;
    }
    std::memcpy(cache.ripItem, &stored, sizeof stored);
}

BOOL WriteImageInfoCache(LPCTSTR cachePath, const ImageInfoCache &cache) {
    return plat::WriteFileAtomically(cachePath, &cache, sizeof cache);
}

int PrintCountOf(LPCTSTR printTimesPath) {
    std::error_code error;
    const auto size = std::filesystem::file_size(printTimesPath, error);
    // A missing or unreadable file counts 0.
    if (error) return 0;
    const auto count = size / kPrintRecordBytes;
    // A count past the int range is held at 0x7FFFFFFF.
    return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
}

} // namespace zira
