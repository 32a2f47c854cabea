// The thumbnail list's readers of files found beside the rasters: the first byte picks the file,
// the rest is its content. 0: a TIFF facts cache (".info") of a raster written before it; 1: the
// list's filter file; 2: a raster print file made into a ".pvw2" preview through the image source.
//
// Rasters whose preview would exceed 64 x 64 pixels are left out: they take the same path row by
// row, but a 640 x 640 preview of a tiny file costs tens of millions of sums per run.
#include "app/workspace/ListFiles.h"
#include "app/workspace/PreviewFile.h"
#include "fuzz/FuzzImageSource.h"
#include "fuzz/FuzzInput.h"
#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/RdvFile.h"
#include "platform/MessageBox.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr long kPreviewPixelLimit = 64 * 64;

bool PreviewTooLarge(const uint8_t *file, size_t size) {
    // The raster print file's header is the description's first twelve words.
    tag_PRT_IMAGE_INFO info{};
    zira::PreviewGeometry geometry;
    if (size < 48) return false;
    std::memcpy(&info, file, 48);
    return zira::PreviewSize(info, geometry) &&
           long{geometry.width} * geometry.height > kPreviewPixelLimit;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const uint8_t *body = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 3) {
    case 0: {
        const std::string raster = fuzz::WriteInput(body, 0, "a.tif");
        const std::string cache = fuzz::WriteInput(body, length, "a.tif.info");
        zira::ImageInfoCache facts{};
        if (zira::ReadImageInfoCache(cache.c_str(), raster.c_str(), facts))
            zira::CachedRipItem(facts);
        break;
    }
    case 1:
        zira::ReadImgViewFilter(fuzz::WriteInput(body, length, "filter.ini").c_str());
        break;
    default: {
        if (PreviewTooLarge(body, length)) return 0;
        const std::string raster = fuzz::WriteInput(body, length, "a.prt");
        GeneratePreviewFile(nullptr, raster.c_str(), (raster + ".pvw2").c_str(), nullptr,
                            IMGSRC_MODE_FILE | IMGSRC_MODE_BOTTOM_UP, &fuzz::ImageSource());
        break;
    }
    }
    plat::MessageBoxQueue::Clear();
    return 0;
}
