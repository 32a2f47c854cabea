#include "imgsrc/ImageHeader.h"

#include <climits>
#include <cstring>

namespace qelt {

namespace {

// Where a layout keeps each field: a byte offset into the header, or one of these.
constexpr int kComputed = -1;  // bytes per row: (width x bits per pixel + 7) / 8
constexpr int kZero = -2;      // extra word: 0
constexpr int kUnchanged = -3; // extra word: left as it was
constexpr int kSpecial = -4;   // worked out by the layout's own rule

struct Layout {
    UINT32 type; // 0: the header's first word
    int xDpi, yDpi, bytesPerLine, lines, width, planes, bitsPerPixel, extra;
};

constexpr Layout kQz48 = {0, 4, 8, 20, 16, 12, 24, 36, kZero};
constexpr Layout kSigned48 = {0, 4, 8, 12, 16, 20, 28, 36, 32};
constexpr Layout kNoSig280 = {PRT_TYPE_NOSIG_280, 0, 4, kComputed, 12, 8, 20, 16, kZero};
constexpr Layout kNoSig152 = {PRT_TYPE_NOSIG_152, 8, 12, kComputed, 4, 0, 16, 24, kUnchanged};
constexpr Layout kNoSig1024 = {PRT_TYPE_NOSIG_1024, 8, 12, 16, 20, 24, 32, kSpecial, kUnchanged};
constexpr Layout kGeneric = {0, 24, 28, 36, 12, 8, 16, 20, 44}; // reaches offset 47

INT32 Word(const BYTE *header, int offset) {
    INT32 value;
    std::memcpy(&value, header + offset, sizeof value);
    return value;
}

INT32 ToInt32(int64_t value) {
    return (value < INT32_MIN || value > INT32_MAX) ? -1 : static_cast<INT32>(value);
}

} // namespace

bool FillImageInfo(const BYTE *header, UINT32 h, tag_PRT_IMAGE_INFO &info) {
    if (h < 4 || h > kMaxHeaderSize) return false;
    const UINT32 first = static_cast<UINT32>(Word(header, 0));
    const Layout *layout;
    if (h == 48)
        layout = first == 0x515A0000u ? &kQz48 : &kSigned48;
    else if (h == 280)
        layout = &kNoSig280;
    else if (h == 152)
        layout = &kNoSig152;
    else if (h == 1024)
        layout = &kNoSig1024;
    else if (h >= 48)
        layout = &kGeneric;
    else
        return false;

    info.imageType = layout->type != 0 ? layout->type : first;
    info.xDpi = Word(header, layout->xDpi);
    info.yDpi = Word(header, layout->yDpi);
    info.lines = Word(header, layout->lines);
    info.width = Word(header, layout->width);
    // The plane word is taken as it stands in every layout, in the 1024-byte one also from 8 up:
    // a count without a colour table of its key is refused at open unless it is above 15.
    info.planes = Word(header, layout->planes);
    if (layout->extra >= 0)
        info.extra = Word(header, layout->extra);
    else if (layout->extra == kZero)
        info.extra = 0;
    if (layout->bitsPerPixel >= 0) info.bitsPerPixel = Word(header, layout->bitsPerPixel);
    if (layout->bytesPerLine == kComputed)
        info.bytesPerLine = ToInt32((int64_t{info.width} * info.bitsPerPixel + 7) / 8);
    else
        info.bytesPerLine = Word(header, layout->bytesPerLine);
    if (layout == &kNoSig1024) {
        // The word at 28 counts pixels per byte; without it there may be no usable figure, which
        // IsUsableImageInfo refuses.
        const INT32 pixelsPerByte = Word(header, 28);
        info.bitsPerPixel = pixelsPerByte > 0 ? 8 / pixelsPerByte : 0;
    }
    if (info.width > 0) info.bitsPerPixel = ToInt32(int64_t{info.bytesPerLine} * 8 / info.width);
    return true;
}

bool IsUsableImageInfo(const tag_PRT_IMAGE_INFO &info) {
    if (info.bytesPerLine <= 0 || info.planes <= 0 || info.lines <= 0 || info.width < 0 ||
        info.bitsPerPixel <= 0)
        return false;
    if (info.xDpi < 0 || info.xDpi > kMaxResolution || info.yDpi < 0 || info.yDpi > kMaxResolution)
        return false;
    return int64_t{info.bytesPerLine} * info.planes <= kMaxLineBytes;
}

} // namespace qelt
