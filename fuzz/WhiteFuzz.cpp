// The white layer's readers and its generator over outside files: the first byte picks the case,
// the rest is its content. 0: a raster description (its 48-byte header) followed by a ".wbg" file,
// checked against that image; 1: a ".wpv" preview checked and loaded as a bitmap; 2: a raster
// print file made into its white layer through the image source; 3: a feather table
// ("ExtPassTbl.ini", the print-mode editor's pass list), read from its bytes and from a file.
//
// Rasters above 64 K positions a line or 256 lines are left out: they take the same path line by
// line and only cost time.
#include "app/workspace/FeatherTable.h"
#include "app/workspace/WhiteLayerFile.h"
#include "fuzz/FuzzImageSource.h"
#include "fuzz/FuzzInput.h"
#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/RdvFile.h"
#include "platform/MessageBox.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool RasterTooLarge(const uint8_t *file, size_t size) {
    tag_PRT_IMAGE_INFO info{};
    if (size < 48) return false;
    std::memcpy(&info, file, 48);
    return info.lines > 256 || long{info.bytesPerLine} * info.planes > 8192;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const uint8_t *body = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 4) {
    case 0: {
        if (length < 48) return 0;
        tag_PRT_IMAGE_INFO info{};
        std::memcpy(&info, body, 48);
        zira::IsWhiteLayerDataValid(body + 48, length - 48, info);
        const std::string raster = fuzz::WriteInput(body, 48, "w.prt");
        const std::string layer = fuzz::WriteInput(body + 48, length - 48, "w.prt.wbg");
        zira::IsWhiteLayerFileValid(layer, raster, info);
        break;
    }
    case 1: {
        zira::IsWhitePreviewValid(body, length);
        const std::string preview = fuzz::WriteInput(body, length, "p.prt.wpv");
        if (HBITMAP bitmap = zira::LoadWhitePreview(preview)) DeleteObject(bitmap);
        break;
    }
    case 3: {
        const std::string bytes(reinterpret_cast<const char *>(body), length);
        for (const std::string &entry : zira::ReadFeatherTable(bytes))
            if (entry.empty() || entry.size() > 4 * zira::kMaxFeatherLine) std::abort();
        const std::string table = fuzz::WriteInput(body, length, "ExtPassTbl.ini");
        std::vector<std::string> entries;
        zira::LoadFeatherTable(table.c_str(), entries);
        break;
    }
    default: {
        if (RasterTooLarge(body, length)) return 0;
        const std::string raster = fuzz::WriteInput(body, length, "g.prt");
        zira::WhiteLayerSettings settings;
        settings.mode = length % 3;
        settings.solid = (length / 3) % 2;
        settings.fill = 1;
        zira::GenerateWhiteLayerFiles(
            raster.c_str(), settings, &fuzz::ImageSource(), [] { return 12345u; }, nullptr,
            nullptr);
        break;
    }
    }
    plat::MessageBoxQueue::Clear();
    return 0;
}
