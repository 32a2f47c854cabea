#include "app/machine/CanvasPicture.h"

#include "app/machine/DefaultMachine.h"
#include "platform/ui/gdi/SurfaceDC.h"

#include <algorithm>
#include <limits>

namespace zira::machine {

namespace {

// Where a drop landed, in columns and nozzle pitches. Bit 0 of a row's column record is the row's
// last nozzle; the odd rows of these heads are wired the other way round.
bool Trace(const boardsim::Dot &d, LONG firstMedia, CanvasDrop &out) {
    const int channel = d.row / kNozzlesPerRow;
    const int bit = d.row % kNozzlesPerRow;
    if (d.channel != 0 || channel >= kColours * kRows) return false;
    const int row = channel % kRows;
    const int nozzle = row + kRows * (row % 2 == 1 ? bit : kNozzlesPerRow - 1 - bit);
    out.colour = channel / kRows;
    out.x = d.x + kRowColumn[row];
    // Lines from the first pass's media position, rounded to the nearest.
    const LONGLONG travel = LONGLONG(d.y - firstMedia) * 8;
    out.y = nozzle + LONG((travel + kMediaCountsPer8Lines / 2) / kMediaCountsPer8Lines);
    return true;
}

} // namespace

std::vector<CanvasDrop> TraceCanvas(const std::vector<boardsim::Dot> &dots) {
    LONG firstMedia = std::numeric_limits<LONG>::max();
    for (const boardsim::Dot &d : dots)
        firstMedia = std::min(firstMedia, d.y);
    std::vector<CanvasDrop> drops;
    drops.reserve(dots.size());
    for (const boardsim::Dot &d : dots) {
        CanvasDrop drop{};
        if (Trace(d, firstMedia, drop)) drops.push_back(drop);
    }
    return drops;
}

bool SaveCanvasPicture(const std::vector<boardsim::Dot> &dots, const std::string &path) {
    const std::vector<CanvasDrop> drops = TraceCanvas(dots);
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
