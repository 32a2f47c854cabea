// The white layer of a raster image: computed line by line from the ink coverage of a 3 x 3
// neighbourhood (or from the image's own white plane), scaled to nine levels and written as nine
// 1-bit rows per image line; optionally made solid and eroded, thinned by a random mask, or filled
// at a chosen density. Pure computation over lines a reader hands in; the files and the image
// source are the caller's.
#pragma once

#include "platform/WinTypes.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

namespace zira {

// Rows written per image line; a position's density 0..9 sets it in rows 0..density-1.
inline constexpr int kWhiteRows = 9;
// Positions summed into one column of the preview.
inline constexpr int kWhitePreviewPositions = 28;

struct WhiteLayerSettings {
    int mode = 0; // 0 coverage of all planes; 1 the same inverted; 2 the image's white plane
    float gain = 1.0f;
    int solid = 0; // densities become 9 or 0, edges eroded, thinned by the mask
    int merge = 0; // mode 2: the plane before the white plane is added to row 0
    int fill = 0;  // a random full-width pattern added to row 0
    float fillDensity = 0.8f;
    int threshold = 2;
    int erodeThreshold = 2;
    int colourGroups = 1; // the head configuration's colour groups less its special groups

    // The combinations that exclude each other cleared: solid clears fill and merge, a mode
    // other than 2 clears merge, merge clears fill.
    void Normalise();
};

// What the generator needs of the image.
struct WhiteLayerImage {
    int rowBytes = 0; // bytes of one plane of a line
    int planes = 0;
    int lines = 0;
    int bitsPerPixel = 0;
    int xDpi = 0;
    int yDpi = 0;
};

// Random numbers of the mask and of its offsets (any 32-bit value; only the low 31 bits count).
using WhiteRandom = std::function<UINT32()>;
// The production generator: a fixed algorithm (the same numbers on every system) seeded from the
// tick count.
ZIRA_EXPORT WhiteRandom TickSeededWhiteRandom();

// Densities (0..9) of the 8 x rowBytes positions of a line from the line before, the line and the
// line after, each `planes` rows of rowBytes bytes.
ZIRA_EXPORT void ComputeDensityRow(const BYTE *previous, const BYTE *current, const BYTE *next,
                                   int rowBytes, int planes, float gain, int threshold, bool solid,
                                   BYTE *density);

// One erosion pass over a layer of `lines` rows of rowBytes bytes: a set bit with fewer than
// `threshold` set neighbours is cleared. The border rows and bytes stay; a set stop flag ends the
// pass between rows.
ZIRA_EXPORT void ErodeMask(BYTE *layer, int rowBytes, int lines, int threshold,
                           const std::atomic<int> *stop);

// The random mask of rowBytes + 4096 bytes: set except about one bit in 1/(1 - density) of the
// first rowBytes + 2048 bytes (bit 0 is the low bit of byte 0). Empty when the density is not in
// (0, 0.99), the bits per pixel are not positive or the size is out of bounds: no mask.
ZIRA_EXPORT std::vector<BYTE> MakeWhiteMask(int rowBytes, int bitsPerPixel, float fillDensity,
                                            const WhiteRandom &random);

// The preview's line step: one preview row for every s image lines (0 when xDpi is not positive).
ZIRA_EXPORT int WhitePreviewStep(int xDpi, int yDpi);
// Preview columns and the bytes of a preview row.
inline int WhitePreviewWidth(int rowBytes) {
    return rowBytes * 8 / kWhitePreviewPositions;
}
inline int WhitePreviewStride(int rowBytes) {
    return (WhitePreviewWidth(rowBytes) + 3) / 4 * 4;
}
// A preview row (stride bytes) from a density row: column k sums positions 28k .. 28k + 27.
ZIRA_EXPORT void MakePreviewRow(const BYTE *density, int rowBytes, BYTE *row);

// Where the layer goes: the nine rows of each line in order, and the preview rows.
class WhiteLayerOutput {
public:
    virtual ~WhiteLayerOutput() = default;
    virtual bool WriteRows(const BYTE *rows, size_t bytes) = 0;
    // False only ends the preview, never the layer.
    virtual bool WritePreviewRow(const BYTE *row, size_t bytes) = 0;
};

// Reads line `line` of one plane (plane >= 0) or of all planes (-1) into destination; false when
// it cannot be read.
using WhiteLineReader = std::function<bool(int line, int plane, BYTE *destination)>;

enum class WhiteResult { Done, Stopped, BadImage, ReadFailed, WriteFailed, NoMemory };

// Generates the layer of an image with sound geometry (see WhiteLayerFile.h). Progress goes
// 0..100 (reported only when it changes); a set stop flag ends the work between lines.
ZIRA_EXPORT WhiteResult GenerateWhiteLayer(const WhiteLayerImage &image,
                                           WhiteLayerSettings settings, const WhiteLineReader &read,
                                           WhiteLayerOutput &output, const WhiteRandom &random,
                                           const std::atomic<int> *stop,
                                           const std::function<void(int)> &progress);

} // namespace zira
