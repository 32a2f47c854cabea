#include "app/machine/CanvasPicture.h"

#include "app/machine/DefaultMachine.h"
#include "platform/ui/gdi/SurfaceDC.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace zira::machine {

namespace {

// Where a drop landed, in columns and 48ths of the nozzle pitch from the first pass's media
// position. Bit 0 of a row's column record is the row's last nozzle; the odd rows of these heads
// are wired the other way round.
bool Trace(const boardsim::Dot &d, LONG firstMedia, CanvasDrop &out) {
    const int channel = d.row / kNozzlesPerRow;
    const int bit = d.row % kNozzlesPerRow;
    if (d.channel != 0 || channel >= kColours * kRows) return false;
    const int row = channel % kRows;
    const int nozzle = row + kRows * (row % 2 == 1 ? bit : kNozzlesPerRow - 1 - bit);
    out.colour = channel / kRows;
    out.x = d.x + kRowColumn[row];
    out.y = LONG(nozzle) * kMediaCountsPerLine + (d.y - firstMedia);
    return true;
}

} // namespace

TracedCanvas TraceCanvas(const std::vector<boardsim::Dot> &dots) {
    LONG firstMedia = std::numeric_limits<LONG>::max();
    for (const boardsim::Dot &d : dots)
        firstMedia = std::min(firstMedia, d.y);
    TracedCanvas traced;
    std::vector<CanvasDrop> &drops = traced.drops;
    drops.reserve(dots.size());
    for (const boardsim::Dot &d : dots) {
        CanvasDrop drop{};
        if (Trace(d, firstMedia, drop)) drops.push_back(drop);
    }
    if (drops.empty()) return traced;
    // The job's line: the finest step between the places drops landed at, a whole part of the
    // pitch. A drop off the passes' grid makes it finer still, and the comparison then finds the
    // raster's lines in too many or too few copies.
    LONG top = std::numeric_limits<LONG>::max();
    for (const CanvasDrop &d : drops)
        top = std::min(top, d.y);
    LONG step = kMediaCountsPerLine;
    for (const CanvasDrop &d : drops)
        step = std::gcd(step, d.y - top);
    traced.linesPerPitch = int(kMediaCountsPerLine / step);
    for (CanvasDrop &d : drops)
        d.y = (d.y - top) / step;
    return traced;
}

CanvasImage PictureOf(const TracedCanvas &traced) {
    CanvasImage image;
    // A line of the picture a nozzle pitch, near square with the columns at 720 dpi. Where the
    // job prints finer lines, a pixel shows the share of them that its ink landed on: the tone
    // the media shows from a step back, not one drop spread over the pitch.
    const LONG perPixel = std::max(traced.linesPerPitch, 1);
    constexpr LONG kMost = std::numeric_limits<LONG>::max(),
                   kLeast = std::numeric_limits<LONG>::min();
    LONG left = kMost, right = kLeast, top = kMost, bottom = kLeast;
    for (const CanvasDrop &drop : traced.drops) {
        left = std::min(left, drop.x), right = std::max(right, drop.x);
        top = std::min(top, drop.y / perPixel), bottom = std::max(bottom, drop.y / perPixel);
    }
    if (traced.drops.empty()) return image;
    const LONG width = right - left + 1, height = bottom - top + 1;
    if (width > 20000 || height > 20000) return image;
    // Cyan, magenta, yellow, black and white as a light grey.
    static const UINT32 kInks[kColours] = {0x00AAE6, 0xDC008C, 0xF0C800, 0x282828, 0xCDCDCD};
    // The printed lines under each pixel that an ink landed on, each counted once (a drop fired
    // twice at one place lands once).
    const size_t pixelCount = size_t(width) * size_t(height);
    std::vector<BYTE> landed(pixelCount * size_t(perPixel), 0);
    std::vector<BYTE> lines(pixelCount * kColours, 0);
    for (const CanvasDrop &d : traced.drops) {
        if (d.colour < 0 || d.colour >= kColours) continue;
        const size_t at = size_t(d.y / perPixel - top) * size_t(width) + size_t(d.x - left);
        BYTE &seen = landed[at * size_t(perPixel) + size_t(d.y % perPixel)];
        const BYTE bit = BYTE(1u << d.colour);
        if (seen & bit) continue;
        seen |= bit;
        ++lines[at * kColours + size_t(d.colour)];
    }
    image.width = int(width), image.height = int(height);
    image.pixels.assign(pixelCount, 0xFFFFFF);
    const unsigned whole = unsigned(perPixel);
    for (size_t at = 0; at < pixelCount; ++at)
        for (int c = 0; c < kColours; ++c) {
            const unsigned share = lines[at * kColours + size_t(c)];
            if (share == 0) continue;
            // The ink multiplied over what lies under it, in the share of the lines it covers.
            UINT32 &p = image.pixels[at];
            UINT32 rgb = 0;
            for (int shift : {16, 8, 0}) {
                const unsigned under = (p >> shift) & 0xFF, ink = (kInks[c] >> shift) & 0xFF;
                const unsigned covered = under * ink / 255;
                rgb |= ((under * (whole - share) + covered * share) / whole) << shift;
            }
            p = rgb;
        }
    return image;
}

bool SaveCanvasPicture(const std::vector<boardsim::Dot> &dots, const std::string &path) {
    CanvasImage image = PictureOf(TraceCanvas(dots));
    if (image.pixels.empty()) return false;
    HBITMAP bitmap = CreateBitmap(image.width, image.height, 1, 32, image.pixels.data());
    if (!bitmap) return false;
    const bool saved = plat::SaveBitmapAsPng(bitmap, path.c_str()) != FALSE;
    DeleteObject(bitmap);
    return saved;
}

} // namespace zira::machine
