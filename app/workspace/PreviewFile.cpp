/*
 * Builds the small colour preview of a raster print file and writes it to disk.
 * GeneratePreviewFile waits for its turn at the image source, then opens and checks the image and
 * sizes the preview with PreviewSize. For each preview row it reads 16 lines of up to six ink
 * planes through ReadRowLines. It turns each column's bytes into ink sums through the
 * PreviewLevels table and into a darkened pixel through Channel, and appends the row after the
 * header from MakeHeader. Progress and outcome are posted through Report, and the source is given
 * back before the file is committed or discarded.
 */
#include "app/workspace/PreviewFile.h"

#include "app/core/ImageSourceLease.h"
#include "app/workspace/RasterCheck.h"
#include "imgsrc/ImgDataSrc.h"
#include "platform/AtomicFile.h"
#include "platform/ui/WinUser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace zira {

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
// The standard 14-byte BMP file header plus the 40-byte info header, so the pixel rows start at
// byte 54.
constexpr int kHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes; // 54
// Written into the file header's reserved field at bytes 6-7.
constexpr UINT16 kPreviewMark = 0x2015;
// One preview row stands for 16 image lines, as one preview pixel stands for 16 image pixels
// across.
constexpr int kLinesPerRow = 16; // image lines read for one preview row
constexpr int kPlanesRead = 6;   // cyan, magenta, yellow, black and the two light inks

// Posting keeps the worker from waiting on the window; with no window the report is dropped.
void Report(HWND window, int wParam, int lParam) {
    if (window != nullptr)
        PostMessage(window, WM_PREVIEW_PROGRESS, static_cast<WPARAM>(wParam),
                    static_cast<LPARAM>(lParam));
}

// Little-endian, as the BMP header requires.
void Put16(BYTE *at, UINT16 value) {
    at[0] = static_cast<BYTE>(value);
    at[1] = static_cast<BYTE>(value >> 8);
}

void Put32(BYTE *at, UINT32 value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<BYTE>(value >> (8 * i));
}

UINT32 PixelsPerMetre(int dpi) {
    // Rounds up: 300 dpi gives (3000000 + 253) / 254 = 11812, where the exact value is 11811.02.
    return static_cast<UINT32>((INT64{dpi} * 10000 + 253) / 254);
}

void MakeHeader(BYTE header[kHeaderBytes], const tag_PRT_IMAGE_INFO &info, int w, int h,
                int stride) {
    std::memset(header, 0, kHeaderBytes);
    // Because the height written is positive, the rows lie bottom-up in the file, each padded to
    // stride.
    const UINT32 imageBytes = static_cast<UINT32>(stride) * static_cast<UINT32>(h);
    header[0] = 'B';
    header[1] = 'M';
    // Total file size, header included; the rows that follow must fill exactly imageBytes for it
    // to hold.
    Put32(header + 2, imageBytes + kHeaderBytes);
    Put16(header + 6, kPreviewMark);
    Put32(header + 10, kHeaderBytes);
    Put32(header + 14, kInfoHeaderBytes);
    Put32(header + 18, static_cast<UINT32>(w));
    Put32(header + 22, static_cast<UINT32>(h));
    Put16(header + 26, 1);
    // One plane of 24 bits per pixel and no compression (bytes 30-33 stay 0 from the memset).
    Put16(header + 28, 24);
    Put32(header + 34, imageBytes);
    Put32(header + 38, PixelsPerMetre(info.xDpi));
    Put32(header + 42, PixelsPerMetre(info.yDpi));
}

// One channel of a pixel: ink sums s and k darken the white.
BYTE Channel(int s, int k, double base) {
    // With no ink the value is just base, so the channel is 255 - 2 = 253 for blue. With s = 10
    // and k = 0 it is 12.59 - 6 + 2 = 8.59, giving 247; large sums clamp at 0.
    const double value = std::pow(s, 1.1) + std::pow(k, 1.1) - (s + k) * 0.6 + base;
    const int level = std::clamp(static_cast<int>(value), 0, 255);
    return static_cast<BYTE>(255 - level);
}

// The open image's rows of preview row k: 16 lines of each plane one after another, lines
// outside the image left 0. False when a line of the image cannot be read.
bool ReadRowLines(CImgDataSrc &image, const tag_PRT_IMAGE_INFO &info, int firstLine,
                  std::vector<BYTE> &planes) {
    const size_t bytes = static_cast<size_t>(info.bytesPerLine);
    // Four planes are read unless the image has at least six, so a five-plane image reads only its
    // first four.
    const int planesRead = info.planes >= kPlanesRead ? kPlanesRead : 4;
    // Clearing first leaves the light-ink planes and the lines past the image's end at 0, which
    // adds no ink.
    std::fill(planes.begin(), planes.end(), 0);
    for (int p = 0; p < std::min(planesRead, info.planes); ++p) {
        // Plane-major layout: plane p holds 16 consecutive lines of bytesPerLine bytes each.
        BYTE *plane = planes.data() + static_cast<size_t>(p) * kLinesPerRow * bytes;
        for (int i = 0; i < kLinesPerRow; ++i) {
            const int line = firstLine + i;
            if (line >= info.lines) break;
            if (!image.GetLineData(plane + i * bytes, line, p, 0)) return false;
        }
    }
    return true;
}

} // namespace

int PreviewDepth(int bitsPerPixel) {
    if (bitsPerPixel <= 0) return 1;
    return std::min(bitsPerPixel, 4);
}

void PreviewLevels(int depth, BYTE levels[256]) {
    for (int v = 0; v < 256; ++v) {
        int sum = 0;
        if (depth == 2) {
            for (int shift = 0; shift < 8; shift += 2)
                sum += (v >> shift) & 3;
        } else if (depth == 4) {
            // At depth 4 the byte 0xFF sums to 15 + 15 = 30; at depth 2 it sums to 3 * 4 = 12;
            // otherwise to its 8 set bits. Depth 3 is counted bit by bit.
            sum = (v & 15) + (v >> 4);
        } else {
            for (int bit = 0; bit < 8; ++bit)
                sum += (v >> bit) & 1;
        }
        levels[v] = static_cast<BYTE>(sum);
    }
}

bool PreviewSize(const tag_PRT_IMAGE_INFO &info, PreviewGeometry &geometry) {
    geometry = PreviewGeometry{};
    if (info.xDpi <= 0 || info.yDpi <= 0 || info.width <= 0 || info.lines <= 0) return false;
    const int w0 = info.width / 16;
    // Example: width 6400, 3200 lines, 720 x 360 dpi. w0 = 400, h0 = 200, s = 1, r = 0.5, h = 400,
    // so the halved Y resolution doubles the rows.
    const float h0 = std::trunc(static_cast<float>(info.lines) * 0.0625f);
    const float side = static_cast<float>(kPreviewMaxSide);
    float s = std::max({1.0f, static_cast<float>(w0) / side, h0 / side});
    float r = static_cast<float>(info.yDpi) * s / static_cast<float>(info.xDpi);
    float h = std::trunc(h0 / r);
    if (h > side) {
        // A lower Y resolution stretches the lines: shrink both sides until the height fits.
        const float f = h / side;
        // Example: 9600 lines at the same resolutions give h0 = 600 and h = 1200. f = 1.875 makes
        // s = 1.875 and r = 0.9375, so h = 640 and the width becomes 400 / 1.875 = 213.
        s *= f;
        r *= f;
        h = std::min(std::trunc(h0 / r), side);
    }
    const int w = static_cast<int>(static_cast<float>(w0) / s);
    const int rows = static_cast<int>(h);
    if (w <= 0 || rows <= 0) return false;
    geometry = PreviewGeometry{w, rows, s, r};
    return true;
}

} // namespace zira

int GeneratePreviewFile(HWND window, const char *imagePath, const char *previewPath,
                        std::atomic<int> *stop, unsigned openMode, zira::ImageSourceLease *source) {
    using namespace zira;
    // No path means nothing to write and no report is posted.
    if (previewPath == nullptr || *previewPath == '\0') return PREVIEW_DONE;
    auto stopped = [stop] { return stop != nullptr && stop->load() != 0; };
    if (source == nullptr || source->Source() == nullptr || imagePath == nullptr) {
        Report(window, -1, -1);
        return PREVIEW_NO_IMAGE;
    }
    ImageSourceHold hold(*source, stop, kPreviewTurnWaitMs);
    if (!hold) {
        // A stop during the wait for the turn counts as a finished preview, reported as done.
        if (stopped()) {
            Report(window, 0, 1);
            return PREVIEW_DONE;
        }
        Report(window, -1, -1);
        return PREVIEW_NO_IMAGE;
    }
    CImgDataSrc &image = *hold.Source();
    PreviewGeometry geometry;
    if (!image.OpenImg(imagePath, openMode)) {
        Report(window, -1, -1);
        return PREVIEW_NO_IMAGE;
    }
    const tag_PRT_IMAGE_INFO info = *image.GetImageInfo();
    // The header's sizes depend on the geometry, so nothing is written until both checks pass.
    if (!IsSoundRasterImage(info, image.GetDataSize()) || !PreviewSize(info, geometry)) {
        hold.Close();
        Report(window, -1, -1);
        return PREVIEW_NO_IMAGE;
    }
    Report(window, 0, 0);

    plat::AtomicFileWriter file;
    if (!file.Open(previewPath)) {
        hold.Close();
        Report(window, -1, -2);
        return PREVIEW_NOT_CREATED;
    }
    const int w = geometry.width, h = geometry.height;
    // Rows padded to a multiple of 4 bytes: w = 10 gives (240 + 31) / 32 * 4 = 32 bytes.
    const int stride = (w * 24 + 31) / 32 * 4;
    const int depth = PreviewDepth(info.bitsPerPixel);
    // At depth 2 only the first 11 of the 16 lines are summed, keeping the larger 2-bit sums in
    // range.
    const int summed = depth == 2 ? 11 : 16;
    BYTE levels[256];
    PreviewLevels(depth, levels);
    BYTE header[kHeaderBytes];
    MakeHeader(header, info, w, h, stride);

    const size_t planeBytes = static_cast<size_t>(info.bytesPerLine) * kLinesPerRow;
    std::vector<BYTE> planes(planeBytes * kPlanesRead);
    std::vector<BYTE> row(static_cast<size_t>(stride));
    bool written = file.Write(header, sizeof header) != FALSE;
    bool readable = true;
    // The rows are spread over all the lines, the bottom one at the raster's first lines and the
    // top one at its last, so that a frame round the picture shows on every side.
    const int lastStart = std::max(0, info.lines - kLinesPerRow);
    for (int k = 0; written && k < h; ++k) {
        const int firstLine =
            h > 1 ? static_cast<int>(INT64{lastStart} * (h - 1 - k) / (h - 1)) : lastStart;
        if (!ReadRowLines(image, info, firstLine, planes)) {
            readable = false;
            break;
        }
        std::fill(row.begin(), row.end(), 0);
        for (int c = 0; c < w; ++c) {
            // Each column steps 2 * depth * s bytes back from the line's end. At depth 2 and s = 1
            // in a 1600-byte line, column 0 reads bytes 1598-1599 and column 100 reads bytes
            // 1198-1199.
            const int step = static_cast<int>(static_cast<float>(c) * geometry.s * 2.0f *
                                              static_cast<float>(depth));
            // The last two bytes of the column's own pixels: the first column's reach the
            // raster's first byte.
            const size_t b = static_cast<size_t>(std::max(info.bytesPerLine - step - 2, 0));
            int sums[kPlanesRead];
            for (int p = 0; p < kPlanesRead; ++p) {
                const BYTE *plane = planes.data() + p * planeBytes;
                int sum = 0;
                for (int i = 0; i < summed; ++i) {
                    const size_t at = static_cast<size_t>(i) * info.bytesPerLine + b;
                    sum += levels[plane[at]];
                    // Keeps the second byte of the last summed line inside the plane's buffer.
                    if (at + 1 < planeBytes) sum += levels[plane[at + 1]];
                }
                sums[p] = sum;
            }
            // Planes 4 and 5 are the light inks, added at half weight; with four planes they are
            // 0.
            const int cyan = sums[0] + sums[4] / 2, magenta = sums[1] + sums[5] / 2;
            BYTE *pixel = row.data() + c * 3;
            // BMP pixels are blue, green, red: yellow darkens blue, magenta green and cyan red,
            // with black in each.
            pixel[0] = Channel(sums[2], sums[3], 2.0);
            pixel[1] = Channel(magenta, sums[3], 3.0);
            pixel[2] = Channel(cyan, sums[3], 4.0);
        }
        written = file.Write(row.data(), row.size()) != FALSE;
        if (!written) break;
        Report(window, 1, k * 100 / h);
        // Checked after a row is written, so a stop keeps every row made so far.
        if (stopped()) break;
    }
    // The source is given back before the outcome is settled, so the next user need not wait for
    // the commit.
    hold.Close();
    // An unreadable line discards the partial file rather than leaving a preview that is only
    // part-drawn.
    if (!readable) {
        file.Discard();
        Report(window, -1, -1);
        return PREVIEW_NO_IMAGE;
    }
    if (!written || !file.Commit()) {
        file.Discard();
        Report(window, -1, -3);
        return PREVIEW_WRITE_FAILED;
    }
    // Also reached after a stop, and then the committed file holds fewer rows than its header
    // states.
    Report(window, 0, 1);
    return PREVIEW_DONE;
}
