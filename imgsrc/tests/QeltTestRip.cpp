// A small RIP driver plug-in for tests of the image source. It reads its own format through the
// reader callbacks of the context: a 16-byte header of four little-endian words (magic "QTK1",
// width, lines, planes), then per line the planes' 1-bit rows of (width + 7) / 8 bytes each.
// It refuses files without the magic, and images of 0 lines at the description step.
#include "imgsrc/PrtImageInfo.h"
#include "imgsrc/RipDriver.h"

#include <cstring>

namespace {

constexpr UINT32 kMagic = 0x314B5451; // "QTK1"
constexpr UINT32 kImageType = 0x7154;

RipDriverContext *g_context = nullptr;
INT32 g_width = 0, g_lines = 0, g_planes = 0, g_rowBytes = 0;

bool ReadAt(INT64 offset, void *destination, int length) {
    return g_context->seek(offset, 0) == offset &&
           g_context->read(static_cast<char *>(destination), length) == length;
}

} // namespace

ZIRA_C_API int IGD_Start(RipDriverContext *context) {
    if (context == nullptr || context->version != RIP_DRIVER_INTERFACE_VERSION) return 0;
    g_context = context;
    if (!context->open(context->path, context->mode)) return 0;
    UINT32 header[4] = {};
    if (!ReadAt(0, header, sizeof header) || header[0] != kMagic) {
        context->close();
        return 0;
    }
    g_width = static_cast<INT32>(header[1]);
    g_lines = static_cast<INT32>(header[2]);
    g_planes = static_cast<INT32>(header[3]);
    g_rowBytes = (g_width + 7) / 8;
    return 1;
}

ZIRA_C_API int IGD_GetImageInfo(tag_PRT_IMAGE_INFO *info) {
    if (info == nullptr || g_lines <= 0) return 0;
    std::memset(info, 0, sizeof *info);
    info->imageType = kImageType;
    info->xDpi = 360;
    info->yDpi = 360;
    info->bytesPerLine = g_rowBytes;
    info->lines = g_lines;
    info->width = g_width;
    info->planes = g_planes;
    info->bitsPerPixel = 1;
    std::memcpy(info->driverData, "QTK1", 4);
    return 1;
}

ZIRA_C_API int IGD_GetLineData(unsigned char *destination, int line, int plane) {
    if (destination == nullptr || line < 0 || line >= g_lines || plane >= g_planes) return 0;
    const INT64 lineAt = 16 + INT64{line} * g_planes * g_rowBytes;
    if (plane < 0) return ReadAt(lineAt, destination, g_planes * g_rowBytes) ? 1 : 0;
    return ReadAt(lineAt + INT64{plane} * g_rowBytes, destination, g_rowBytes) ? 1 : 0;
}

ZIRA_C_API int IGD_Close(tag_PRT_IMAGE_INFO * /*info*/) {
    if (g_context != nullptr) g_context->close();
    g_context = nullptr;
    return 1;
}
