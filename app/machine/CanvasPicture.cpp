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

bool SaveCanvasPicture(const std::vector<boardsim::Dot> &dots, const std::string &path) {
    const TracedCanvas traced = TraceCanvas(dots);
    // A line of the picture a nozzle pitch, near square with the columns at 720 dpi.
    std::vector<CanvasDrop> drops = traced.drops;
    for (CanvasDrop &d : drops)
        d.y /= traced.linesPerPitch;
    constexpr LONG kMost = std::numeric_limits<LONG>::max(),
                   kLeast = std::numeric_limits<LONG>::min();
    LONG left = kMost, right = kLeast, top = kMost, bottom = kLeast;
    for (const CanvasDrop &drop : drops) {
        left = std::min(left, drop.x), right = std::max(right, drop.x);
        top = std::min(top, drop.y), bottom = std::max(bottom, drop.y);
    }
    if (drops.empty()) return false;
    const LONG width = right - left + 1, height = bottom - top + 1;
    if (width > 20000 || height > 20000) return false;
    // Cyan, magenta, yellow, black and white as a light grey.
    static const UINT32 kInks[kColours] = {0x00AAE6, 0xDC008C, 0xF0C800, 0x282828, 0xCDCDCD};
    std::vector<UINT32> pixels(size_t(width) * size_t(height), 0xFFFFFF);
    std::vector<BYTE> inked(pixels.size(), 0);
    for (const CanvasDrop &d : drops) {
        const size_t at = size_t(d.y - top) * size_t(width) + size_t(d.x - left);
        const BYTE bit = BYTE(1u << d.colour);
        if (inked[at] & bit) continue;
        inked[at] |= bit;
        UINT32 &p = pixels[at];
        const UINT32 ink = kInks[d.colour];
        UINT32 rgb = 0;
        for (int shift : {16, 8, 0})
            rgb |= (((p >> shift) & 0xFF) * ((ink >> shift) & 0xFF) / 255) << shift;
        p = rgb;
    }
    HBITMAP bitmap = CreateBitmap(int(width), int(height), 1, 32, pixels.data());
    if (!bitmap) return false;
    const bool saved = plat::SaveBitmapAsPng(bitmap, path.c_str()) != FALSE;
    DeleteObject(bitmap);
    return saved;
}

} // namespace zira::machine
