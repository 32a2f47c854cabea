#include "app/machine/CanvasCheck.h"

#include "app/machine/DefaultMachine.h"
#include "imgsrc/PrtImageInfo.h"
#include "platform/String.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

namespace zira::machine {

namespace {

// The raster's pixels, a byte each per plane (set when any bit of the pixel is).
struct Raster {
    int width = 0, lines = 0, planes = 0;
    std::vector<std::vector<BYTE>> set;
    bool At(int plane, LONG x, LONG line) const {
        return x >= 0 && x < width && line >= 0 && line < lines &&
               set[size_t(plane)][size_t(line) * size_t(width) + size_t(x)] != 0;
    }
};

bool ReadRaster(const std::string &path, Raster &raster, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    BYTE header[48] = {};
    if (!in.read(reinterpret_cast<char *>(header), sizeof header)) {
        error = "the raster has no header";
        return false;
    }
    tag_PRT_IMAGE_INFO info{};
    std::memcpy(&info, header, sizeof header);
    const int bits = info.bitsPerPixel;
    if (info.imageType != PRT_FILE_SIGNATURE || (bits != 1 && bits != 2) || info.width <= 0 ||
        info.lines <= 0 || info.planes <= 0 || info.planes > kColours || info.width > 20000 ||
        info.lines > 20000 || info.bytesPerLine < (info.width * bits + 7) / 8) {
        error = "the raster's header is not one of this printer's rasters";
        return false;
    }
    raster.width = info.width;
    raster.lines = info.lines;
    raster.planes = info.planes;
    raster.set.assign(size_t(info.planes),
                      std::vector<BYTE>(size_t(info.width) * size_t(info.lines)));
    std::vector<BYTE> row(size_t(info.bytesPerLine));
    for (LONG line = 0; line < info.lines; ++line)
        for (int plane = 0; plane < info.planes; ++plane) {
            if (!in.read(reinterpret_cast<char *>(row.data()), std::streamsize(row.size()))) {
                error = "the raster ends early";
                return false;
            }
            for (LONG x = 0; x < info.width; ++x) {
                const LONG bit = x * bits;
                const int value =
                    (row[size_t(bit / 8)] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
                raster.set[size_t(plane)][size_t(line) * size_t(info.width) + size_t(x)] =
                    value ? 1 : 0;
            }
        }
    return true;
}

// Columns and lines around the image that must stay without a drop of its inks (the colour bars
// the print mode adds lie further away).
constexpr LONG kMarginColumns = 2, kMarginLines = 4;

// The drops as a grid over their extent, a bit for each ink.
struct Landed {
    LONG left = 0, top = 0, width = 0, height = 0;
    std::vector<BYTE> inks;
    bool At(int colour, LONG x, LONG y) const {
        x -= left, y -= top;
        return x >= 0 && x < width && y >= 0 && y < height &&
               (inks[size_t(y) * size_t(width) + size_t(x)] >> colour & 1) != 0;
    }
};

bool Grid(const std::vector<CanvasDrop> &drops, Landed &landed) {
    if (drops.empty()) return false;
    LONG right = std::numeric_limits<LONG>::min(), bottom = right;
    landed.left = landed.top = std::numeric_limits<LONG>::max();
    for (const CanvasDrop &d : drops) {
        landed.left = std::min(landed.left, d.x), right = std::max(right, d.x);
        landed.top = std::min(landed.top, d.y), bottom = std::max(bottom, d.y);
    }
    landed.width = right - landed.left + 1;
    landed.height = bottom - landed.top + 1;
    if (landed.width > 40000 || landed.height > 40000) return false;
    landed.inks.assign(size_t(landed.width) * size_t(landed.height), 0);
    for (const CanvasDrop &d : drops)
        landed.inks[size_t(d.y - landed.top) * size_t(landed.width) + size_t(d.x - landed.left)] |=
            BYTE(1u << d.colour);
    return true;
}

} // namespace

bool CanvasShowsRaster(const TracedCanvas &canvas, const std::string &path, std::string &verdict) {
    Raster raster;
    if (!ReadRaster(path, raster, verdict)) return false;
    Landed landed;
    if (!Grid(canvas.drops, landed)) {
        verdict = "nothing was printed on the media";
        return false;
    }
    // The raster is at the nozzle pitch: each of its lines lands as `copies` lines of the job
    // (a job printed at a finer resolution than the raster's repeats each line).
    const LONG copies = std::max(canvas.linesPerPitch, 1);
    // A few hundred of the raster's pixels, spread over every plane; the first set one.
    struct Pixel {
        int plane;
        LONG x, line;
    };
    std::vector<Pixel> pixels;
    for (int p = 0; p < raster.planes; ++p)
        for (LONG line = 0; line < raster.lines; ++line)
            for (LONG x = 0; x < raster.width; ++x)
                if (raster.At(p, x, line)) pixels.push_back({p, x, line});
    if (pixels.empty()) {
        verdict = "the raster has no pixel to look for";
        return false;
    }
    std::vector<Pixel> probe;
    const size_t every = std::max<size_t>(1, pixels.size() / 400);
    for (size_t i = 0; i < pixels.size(); i += every)
        probe.push_back(pixels[i]);
    // Where the image lies: the offset, tried at each drop of the first pixel's ink, at which
    // most of the probe lands in all copies of its line (at a line's second copy the probe's
    // first copies would land too). Every ink lands there: the heads sit side by side on one
    // carriage.
    const Pixel first = pixels.front();
    LONG dx = 0, dy = 0;
    size_t best = 0;
    for (const CanvasDrop &d : canvas.drops) {
        if (d.colour != first.plane) continue;
        const LONG ox = d.x - first.x, oy = d.y - first.line * copies;
        size_t hits = 0, tried = 0;
        for (size_t i = 0; i < probe.size() && (tried < 20 || hits * 2 >= tried); ++i)
            for (LONG copy = 0; copy < copies; ++copy, ++tried) // stops where the image is not
                hits +=
                    landed.At(probe[i].plane, probe[i].x + ox, probe[i].line * copies + copy + oy);
        if (hits > best) best = hits, dx = ox, dy = oy;
    }
    // Every pixel once in each copy of its line, and no other drop of its ink over the image and
    // its margin.
    bool countsMatch = true;
    std::string told;
    for (int plane = 0; plane < raster.planes; ++plane) {
        size_t want = 0, got = 0;
        for (const Pixel &p : pixels)
            want += p.plane == plane;
        want *= size_t(copies);
        for (LONG y = dy - kMarginLines * copies; y < dy + (raster.lines + kMarginLines) * copies;
             ++y)
            for (LONG x = dx - kMarginColumns; x < dx + raster.width + kMarginColumns; ++x)
                got += landed.At(plane, x, y);
        if (want != got) {
            countsMatch = false;
            told += plat::Printed("; plane %d has %zu drops for %zu", plane, got, want);
        }
    }
    // Each line of each plane, every copy of it, exactly where it belongs.
    size_t differing = 0;
    LONG firstWrong = -1;
    for (int plane = 0; plane < raster.planes; ++plane)
        for (LONG line = 0; line < raster.lines; ++line)
            for (LONG copy = 0; copy < copies; ++copy) {
                bool same = true;
                for (LONG x = 0; x < raster.width && same; ++x)
                    same = raster.At(plane, x, line) ==
                           landed.At(plane, x + dx, line * copies + copy + dy);
                if (same) continue;
                ++differing;
                if (firstWrong < 0 || line < firstWrong) firstWrong = line;
            }
    verdict = plat::Printed("%zu pixels of %d x %d, each line as %ld printed lines; %zu printed "
                            "lines differ",
                            pixels.size(), raster.width, raster.lines, long(copies), differing);
    if (firstWrong >= 0)
        verdict += plat::Printed(" (the first at raster line %ld)", long(firstWrong));
    verdict += told;
    return differing == 0 && countsMatch;
}

} // namespace zira::machine
