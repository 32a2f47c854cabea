/*
 * Turns a raster image into per-plane counts of each pixel value, and then into coverage and
 * volume. The result is kept in a summed cache file beside the image. CountInk fills InkCounts,
 * and InkEstimateFromCounts converts complete counts. The cache read checks, and the cache write
 * sets, a byte sum over everything before the sum field.
 */
#include "app/setup/InkEstimate.h"

#include "app/core/AppHelpers.h"
#include "app/core/FileBytes.h"
#include "imgsrc/ImgDataSrc.h"
#include "platform/AtomicFile.h"

#include <cstring>
#include <vector>

namespace zira {

namespace {

// The summed bytes are all those before the sum field, 1088 of them.
constexpr size_t kSummed = offsetof(tag_INK_ESTIMATE, sum);
// Picolitres per dot of drop levels 1..7.
constexpr UINT64 kDropWeight[8] = {0, 7, 14, 21, 28, 0, 0, 0};

} // namespace

int InkChartLevels(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 4:
        return 7;
    default:
        return 0;
    }
}

// Appends the suffix without a dot, so "job.prn" gives "job.prnivl".
std::string InkEstimateCachePath(const std::string &imagePath) {
    return imagePath + "ivl";
}

bool ReadInkEstimateCache(const std::string &path, tag_INK_ESTIMATE &estimate) {
    std::vector<BYTE> bytes;
    // A short file, or one whose stored sum does not match, leaves estimate untouched.
    if (!ReadFileHead(path.c_str(), bytes, sizeof estimate, nullptr) ||
        bytes.size() != sizeof estimate)
        return false;
    UINT32 stored;
    std::memcpy(&stored, bytes.data() + kSummed, 4);
    if (stored != ComputeByteSum(bytes.data(), kSummed)) return false;
    std::memcpy(&estimate, bytes.data(), sizeof estimate);
    return true;
}

bool WriteInkEstimateCache(const std::string &path, tag_INK_ESTIMATE &estimate) {
    // The sum is stored into the caller's record before the write.
    estimate.sum = ComputeByteSum(&estimate, kSummed);
    return plat::WriteFileAtomically(path.c_str(), &estimate, sizeof estimate) != FALSE;
}

InkCountEnd CountInk(CImgDataSrc &source, const char *imagePath, const std::atomic<int> &cancel,
                     const std::function<void(int)> &progress, InkCounts &counts) {
    // The counts are zeroed first, so a cancelled run holds only the lines counted so far.
    counts = InkCounts{};
    if (!imagePath || !source.OpenImg(imagePath, IMGSRC_MODE_FILE)) return InkCountEnd::kNotOpened;
    const tag_PRT_IMAGE_INFO info = *source.GetImageInfo();
    const int bits = info.bitsPerPixel;
    InkCountEnd end = InkCountEnd::kCounted;
    if (InkChartLevels(bits) == 0) {
        end = InkCountEnd::kBadDepth;
    } else if (info.lines <= 0 || info.width <= 0 || info.planes <= 0 || info.bytesPerLine <= 0 ||
               static_cast<INT64>(info.width) * bits > static_cast<INT64>(info.bytesPerLine) * 8) {
        // A raster without pixels (or whose rows cannot hold its width) has nothing to count.
        end = InkCountEnd::kEmpty;
    } else {
        // Only the first 16 planes are counted. At 4 bits a value reaches 15, which is within the
        // 16 counters per plane.
        counts.planes = info.planes < kInkPlanes ? info.planes : kInkPlanes;
        counts.bitsPerPixel = bits;
        counts.pixels = static_cast<UINT64>(info.lines) * static_cast<UINT64>(info.width);
        // One buffer holds every plane of a line. Each plane is bytesPerLine long and is read at p
        // x bytesPerLine, with spare room after the last one.
        std::vector<BYTE> line(
            static_cast<size_t>(info.bytesPerLine) * static_cast<size_t>(info.planes) + 4096);
        for (int l = 0; l < info.lines && end == InkCountEnd::kCounted; ++l) {
            if (!source.GetLineData(line.data(), l, -1, 0)) {
                end = InkCountEnd::kNotOpened;
                break;
            }
            for (int p = 0; p < counts.planes; ++p) {
                const BYTE *row = line.data() + static_cast<size_t>(p) * info.bytesPerLine;
                UINT64 *c = counts.count[p];
                for (int x = 0; x < info.width; ++x)
                    ++c[PixelValue(row, bits, x)];
                // The break ends only the plane loop. The changed end value then stops the line
                // loop.
                if (cancel.load()) {
                    end = InkCountEnd::kCancelled;
                    break;
                }
            }
            // Computes l x 100 / lines in 64 bits, so the last of 200 lines reports 99.
            if (end == InkCountEnd::kCounted && progress)
                progress(static_cast<int>(static_cast<INT64>(l) * 100 / info.lines));
        }
    }
    // Reached for every outcome once the image has opened.
    source.Close();
    return end;
}

void InkEstimateFromCounts(const InkCounts &counts, tag_INK_ESTIMATE &estimate) {
    std::memset(&estimate, 0, sizeof estimate);
    if (counts.pixels == 0) return;
    // Levels 1..7 at most (a 4-bit pixel's values above 7 are not drop levels).
    const int levels = InkChartLevels(counts.bitsPerPixel);
    for (int p = 0; p < counts.planes; ++p) {
        UINT64 picolitres = 0;
        // Coverage is truncated to thousandths: 1234 of 10000 pixels give 123, then 0.123.
        for (int k = 1; k <= levels; ++k) {
            estimate.coverage[p][k] =
                static_cast<FLOAT>(counts.count[p][k] * 1000 / counts.pixels) / 1000.0f;
            picolitres += kDropWeight[k] * counts.count[p][k];
        }
        // Integer division turns picolitres into microlitres, so 14,500,000 pl give 14.
        estimate.volume[p] = static_cast<FLOAT>(picolitres / 1000000);
    }
}

} // namespace zira
