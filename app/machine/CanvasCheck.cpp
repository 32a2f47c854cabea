#include "app/machine/CanvasCheck.h"

#include "app/machine/DefaultMachine.h"
#include "imgsrc/PrtImageInfo.h"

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

// How far a line may land from the place the image's first line gives it.
constexpr LONG kLinesOff = 4;
// The media is stepped in whole encoder counts and the bands of the passes meet at steps so
// made: lines land a little off their place and a line where two bands meet may print twice or
// be cut (the sample job shows both: a few percent more drops than pixels, a tenth of its plane
// lines nowhere near their place). So much passes; a job printed wrong (a colour, a band, a pass
// or the data lost or garbled) differs by far more.
constexpr size_t kExtraDropsPercent = 10;
constexpr size_t kDifferingLinesPercent = 20;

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

bool CanvasShowsRaster(const std::vector<CanvasDrop> &drops, const std::string &path,
                       std::string &verdict) {
    Raster raster;
    if (!ReadRaster(path, raster, verdict)) return false;
    Landed landed;
    if (!Grid(drops, landed)) {
        verdict = "nothing was printed on the media";
        return false;
    }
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
    // most of the probe lands.
    const Pixel first = pixels.front();
    LONG dx = 0, dy = 0;
    size_t best = 0;
    for (const CanvasDrop &d : drops) {
        if (d.colour != first.plane) continue;
        const LONG ox = d.x - first.x, oy = d.y - first.line;
        size_t hits = 0, tried = 0;
        for (const Pixel &p : probe) {
            hits += landed.At(p.plane, p.x + ox, p.line + oy);
            if (++tried >= 20 && hits * 2 < tried) break; // not where the image lies
        }
        if (hits > best) best = hits, dx = ox, dy = oy;
    }
    // Each ink where its pixels land best near there (a head may sit a pixel off the others).
    LONG planeX[kColours] = {}, planeY[kColours] = {};
    std::string told;
    for (int plane = 0; plane < raster.planes; ++plane) {
        size_t most = 0;
        for (LONG ox = -1; ox <= 1; ++ox)
            for (LONG oy = -1; oy <= 1; ++oy) {
                size_t hits = 0;
                for (const Pixel &p : pixels)
                    if (p.plane == plane) hits += landed.At(plane, p.x + dx + ox, p.line + dy + oy);
                if (hits > most || (hits == most && ox == 0 && oy == 0))
                    most = hits, planeX[plane] = ox, planeY[plane] = oy;
            }
    }
    // Every pixel once: as many drops of each ink over the image (and a few lines beyond its ends)
    // as its plane has pixels.
    size_t wrongCount = 0;
    for (int plane = 0; plane < raster.planes; ++plane) {
        size_t want = 0, got = 0;
        for (const Pixel &p : pixels)
            want += p.plane == plane;
        const LONG left = dx + planeX[plane] - 1, top = dy + planeY[plane] - kLinesOff;
        for (LONG y = top; y < top + raster.lines + 2 * kLinesOff; ++y)
            for (LONG x = left; x < left + raster.width + 2; ++x)
                got += landed.At(plane, x, y);
        // Bands that meet may print a line of the image twice (a line or two of each ink in
        // the sample job): a few percent more, never fewer.
        if (got < want || got * 100 > want * (100 + kExtraDropsPercent)) ++wrongCount;
        if (want != got) {
            char text[100];
            std::snprintf(text, sizeof text, "; plane %d has %zu drops for %zu pixels", plane, got,
                          want);
            told += text;
        }
    }
    // Each line of each plane where it lands: at its place, or a few lines along the media or a
    // column across from it (the media steps in whole encoder counts, so the lines of a long
    // image drift a little from the first line's place; passes printed on the way back may land
    // a column off).
    auto differences = [&](int plane, LONG line, LONG sx, LONG sy) {
        size_t n = 0;
        for (LONG x = 0; x < raster.width; ++x)
            n += raster.At(plane, x, line) !=
                 landed.At(plane, x + dx + planeX[plane] + sx, line + dy + planeY[plane] + sy);
        return n;
    };
    size_t differing = 0;
    LONG firstWrong = -1, furthest = 0;
    for (int plane = 0; plane < raster.planes; ++plane)
        for (LONG line = 0; line < raster.lines; ++line) {
            bool found = differences(plane, line, 0, 0) == 0;
            for (LONG off = 1; off <= kLinesOff && !found; ++off)
                for (LONG sy : {-off, off})
                    for (LONG sx = -1; sx <= 1 && !found; ++sx)
                        if (differences(plane, line, sx, sy) == 0) {
                            found = true;
                            furthest = std::max(furthest, off);
                        }
            if (found) continue;
            ++differing;
            if (firstWrong < 0 || line < firstWrong) firstWrong = line;
        }
    char text[240];
    std::snprintf(text, sizeof text,
                  "%zu pixels of %d x %d; %zu plane lines differ (the first at line %ld); lines "
                  "land up to %ld off their place",
                  pixels.size(), raster.width, raster.lines, differing, long(firstWrong),
                  long(furthest));
    verdict = text + told;
    const size_t planeLines = size_t(raster.planes) * size_t(raster.lines);
    return differing * 100 <= planeLines * kDifferingLinesPercent && wrongCount == 0;
}

} // namespace zira::machine
