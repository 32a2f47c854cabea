#include "imgsrc/ImageHeader.h"

#include <climits>
#include <cstring>

namespace qelt {

namespace {

INT32 Word(const BYTE *header, size_t offset) {
    INT32 value;
    std::memcpy(&value, header + offset, sizeof value);
    return value;
}

// (width x bits per pixel + 7) / 8 without overflow; -1 when the result is not a usable size.
INT32 RowBytes(INT32 width, INT32 bitsPerPixel) {
    const int64_t bytes = (static_cast<int64_t>(width) * bitsPerPixel + 7) / 8;
    return (bytes < 0 || bytes > INT32_MAX) ? -1 : static_cast<INT32>(bytes);
}

} // namespace

bool FillImageInfo(const BYTE *header, UINT32 h, tag_PRT_IMAGE_INFO &info) {
    if (h < 4 || h > kMaxHeaderSize) return false;
    const UINT32 first = static_cast<UINT32>(Word(header, 0));
    if (h == 48 && first == 0x515A0000u) {
        info.imageType = first;
        info.xDpi = Word(header, 4);
        info.yDpi = Word(header, 8);
        info.bytesPerLine = Word(header, 20);
        info.lines = Word(header, 16);
        info.width = Word(header, 12);
        info.planes = Word(header, 24);
        info.bitsPerPixel = Word(header, 36);
        info.extra = 0;
    } else if (h == 48) {
        info.imageType = first;
        info.xDpi = Word(header, 4);
        info.yDpi = Word(header, 8);
        info.bytesPerLine = Word(header, 12);
        info.lines = Word(header, 16);
        info.width = Word(header, 20);
        info.planes = Word(header, 28);
        info.bitsPerPixel = Word(header, 36);
        info.extra = Word(header, 32);
    } else if (h == 280) {
        info.imageType = PRT_TYPE_NOSIG_280;
        info.xDpi = Word(header, 0);
        info.yDpi = Word(header, 4);
        info.lines = Word(header, 12);
        info.width = Word(header, 8);
        info.planes = Word(header, 20);
        info.bitsPerPixel = Word(header, 16);
        info.bytesPerLine = RowBytes(info.width, info.bitsPerPixel);
        info.extra = 0;
    } else if (h == 152) {
        info.imageType = PRT_TYPE_NOSIG_152;
        info.xDpi = Word(header, 8);
        info.yDpi = Word(header, 12);
        info.lines = Word(header, 4);
        info.width = Word(header, 0);
        info.planes = Word(header, 16);
        info.bitsPerPixel = Word(header, 24);
        info.bytesPerLine = RowBytes(info.width, info.bitsPerPixel);
    } else if (h == 1024) {
        info.imageType = PRT_TYPE_NOSIG_1024;
        info.xDpi = Word(header, 8);
        info.yDpi = Word(header, 12);
        info.bytesPerLine = Word(header, 16);
        info.lines = Word(header, 20);
        info.width = Word(header, 24);
        // The plane word is taken as it stands, also from 8 up: a count without a colour table of
        // its key is refused at open unless it is above 15 (planes then used in stored order).
        info.planes = Word(header, 32);
        const INT32 pixelsPerByte = Word(header, 28);
        if (pixelsPerByte > 0)
            info.bitsPerPixel = 8 / pixelsPerByte;
        else if (info.width > 0)
            info.bitsPerPixel = static_cast<INT32>(int64_t{info.bytesPerLine} * 8 / info.width);
        else
            info.bitsPerPixel = 0; // no usable figure: refused by IsUsableImageInfo
    } else {
        // Generic layout: its fields reach up to offset 47.
        if (h < 48) return false;
        info.imageType = first;
        info.xDpi = Word(header, 24);
        info.yDpi = Word(header, 28);
        info.bytesPerLine = Word(header, 36);
        info.lines = Word(header, 12);
        info.width = Word(header, 8);
        info.planes = Word(header, 16);
        info.bitsPerPixel = Word(header, 20);
        info.extra = Word(header, 44);
    }
    if (info.width > 0) {
        const int64_t bits = int64_t{info.bytesPerLine} * 8 / info.width;
        info.bitsPerPixel = (bits > INT32_MAX || bits < INT32_MIN) ? 0 : static_cast<INT32>(bits);
    }
    return true;
}

bool IsUsableImageInfo(const tag_PRT_IMAGE_INFO &info) {
    if (info.bytesPerLine <= 0 || info.planes <= 0 || info.lines <= 0 || info.width < 0 ||
        info.bitsPerPixel <= 0)
        return false;
    return int64_t{info.bytesPerLine} * info.planes <= kMaxLineBytes;
}

} // namespace qelt
