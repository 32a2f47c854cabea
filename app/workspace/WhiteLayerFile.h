// The files of a raster image's white layer: "<image>.wbg", a 16-byte header (mode, merge flag,
// bytes per line of one plane x planes, twice) and nine rows of B bytes per image line, read by
// the print data processing; "<image>.wpv", its 8-bit grey preview bitmap. Both are made through
// the first image source, written to temporary names and published together once complete.
#pragma once

#include "app/workspace/WhiteLayer.h"
#include "imgsrc/PrtImageInfo.h"
#include "platform/WinTypes.h"
#include "platform/ui/gdi/WinGdi.h"

#include <atomic>
#include <functional>
#include <string>

namespace zira {

class ImageSourceLease;

inline constexpr int kWhiteFileHeaderBytes = 16;
inline constexpr int kWhitePreviewHeaderBytes = 1078;
// How long a generation waits for its turn at the first image source.
inline constexpr DWORD kWhiteTurnWaitMs = 300000;

inline std::string WhiteLayerPath(const std::string &image) {
    return image + ".wbg";
}
inline std::string WhitePreviewPath(const std::string &image) {
    return image + ".wpv";
}

// Why an image cannot have a white layer made.
enum class WhiteRefusal { None, NotOpened, NoBits, NoResolution, NotSound };
// Checks an image's description before any generation: the mask steps by the bits per pixel and
// the preview by the X resolution, and the buffers are sized from the rest.
ZIRA_EXPORT WhiteRefusal CheckWhiteLayerImage(const tag_PRT_IMAGE_INFO &info, INT64 dataSize);
ZIRA_EXPORT WhiteLayerImage WhiteLayerImageOf(const tag_PRT_IMAGE_INFO &info);

// The size of a complete white layer file of an image; -1 for a line size or line count that no
// image has.
inline INT64 WhiteLayerFileSize(int rowBytes, int lines) {
    if (rowBytes <= 0 || rowBytes > (1 << 24) || lines <= 0) return -1;
    return kWhiteFileHeaderBytes + INT64(lines) * kWhiteRows * rowBytes;
}
ZIRA_EXPORT void MakeWhiteLayerHeader(BYTE *header, int mode, int merge, int rowBytes, int planes);
// A white layer file that belongs to the image: its size is that of the image's lines, its header
// names the image's line size, and it was written no earlier than the image.
ZIRA_EXPORT bool IsWhiteLayerFileValid(const std::string &wbgPath, const std::string &imagePath,
                                       const tag_PRT_IMAGE_INFO &info);
// The same test of the bytes alone (size and header).
ZIRA_EXPORT bool IsWhiteLayerDataValid(const BYTE *bytes, size_t size,
                                       const tag_PRT_IMAGE_INFO &info);

// The preview's headers and grey palette for an image; false when it has no preview geometry.
ZIRA_EXPORT bool MakeWhitePreviewHeader(BYTE *header, int rowBytes, int lines, int xDpi, int yDpi);
// A preview file as it is written: the bitmap headers of an 8-bit picture and its announced rows
// all present.
ZIRA_EXPORT bool IsWhitePreviewValid(const BYTE *bytes, size_t size);
// Loads a preview file as a bitmap (null when it is missing or not a valid preview).
ZIRA_EXPORT HBITMAP LoadWhitePreview(const std::string &wpvPath);

// Reads the description of an image through the leased first image source, waiting at most
// waitMs for its turn (NotOpened when the turn does not come).
ZIRA_EXPORT WhiteRefusal ReadWhiteLayerImage(ImageSourceLease *lease, const char *imagePath,
                                             tag_PRT_IMAGE_INFO &info, DWORD waitMs);

// Makes "<image>.wbg" and "<image>.wpv" through the leased first image source, holding it for the
// whole run. Done publishes the layer (and its preview when it could be written; otherwise an old
// preview is removed); any other result leaves the files as they were.
ZIRA_EXPORT WhiteResult GenerateWhiteLayerFiles(const char *imagePath,
                                                const WhiteLayerSettings &settings,
                                                ImageSourceLease *lease, const WhiteRandom &random,
                                                const std::atomic<int> *stop,
                                                const std::function<void(int)> &progress);

} // namespace zira
