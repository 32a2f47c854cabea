// The ".pvw2" preview of a raster file: a small 24-bit bitmap beside the image, one pixel for
// 16 x 16 image pixels (corrected for unequal resolutions), no side above 640, ink darkening the
// picture. Made by the thumbnail list's renderer and by the preview control's worker.
#pragma once

#include "imgsrc/PrtImageInfo.h"
#include "platform/WinTypes.h"

#include <atomic>

namespace zira {
class ImageSourceLease;
}

// Reports of GeneratePreviewFile, posted to the window it was given (wParam, lParam): (0, 0) the
// image is open; (1, percent) a row was written; (0, 1) done or stopped; (-1, -1) the image was
// not opened or read, (-1, -2) the preview file not created, (-1, -3) writing failed.
#define WM_PREVIEW_PROGRESS 0x709

// Results of GeneratePreviewFile.
#define PREVIEW_DONE 0
#define PREVIEW_NO_IMAGE 1
#define PREVIEW_NOT_CREATED 2
#define PREVIEW_WRITE_FAILED 3

namespace zira {

// How long a preview waits for its turn at the image source (its stop flag ends the wait sooner).
inline constexpr DWORD kPreviewTurnWaitMs = 300000;
// The most pixels a preview has on either side.
inline constexpr int kPreviewMaxSide = 640;

struct PreviewGeometry {
    int width = 0;  // preview pixels
    int height = 0; // preview rows
    float s = 1;    // image pixels / 16 across one preview pixel
    float r = 1;    // the same for the lines, corrected by the resolutions
};
// The preview's size for an image; false when a side comes out 0 or a resolution is not positive.
ZIRA_EXPORT bool PreviewSize(const tag_PRT_IMAGE_INFO &info, PreviewGeometry &geometry);
// The bits per pixel the preview reads the image with: 0 as 1, above 4 as 4.
ZIRA_EXPORT int PreviewDepth(int bitsPerPixel);
// Ink level of each byte value at that depth: the sum of its 2- or 4-bit fields, else its set bits.
ZIRA_EXPORT void PreviewLevels(int depth, BYTE levels[256]);

} // namespace zira

// Makes the preview of the image at imagePath (opened with openMode through the leased image
// source, whose turn it takes and gives back) into previewPath, written atomically. A set stop
// flag ends it after the current row; the file then keeps the full header and the rows made.
// 0 done or stopped (or no preview path), 1 image source missing or image not opened or not
// sound, 2 preview file not created, 3 writing failed. Reports go to window (may be null).
ZIRA_EXPORT int GeneratePreviewFile(HWND window, const char *imagePath, const char *previewPath,
                                    std::atomic<int> *stop, unsigned openMode,
                                    zira::ImageSourceLease *source);
