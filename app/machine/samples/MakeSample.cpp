// Writes the sample job of the simulated printer: a raster print file at the default machine's
// resolutions (720 x 600 dpi, one bit a pixel, planes C, M, Y, K and white), as a RIP sends it to
// port 9100: three overlapping discs in cyan, magenta and yellow inside a black frame with a
// diagonal, the white plane empty.
//
//     make_zira_sample_prt <file> <program folder>
#include "imgsrc/RasterFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 480, kLines = 360, kPlanes = 5;

bool InDisc(int x, int line, int cx, int cy, int r) {
    // Lines are 600 dpi, columns 720 dpi: a round disc on the media.
    const double dx = x - cx, dy = (line - cy) * 720.0 / 600.0;
    return dx * dx + dy * dy <= double(r) * r;
}

bool Set(int plane, int x, int line) {
    switch (plane) {
    case 0:
        return InDisc(x, line, 180, 150, 110);
    case 1:
        return InDisc(x, line, 300, 150, 110);
    case 2:
        return InDisc(x, line, 240, 240, 110);
    case 3: {
        const bool frame = x < 8 || x >= kWidth - 8 || line < 8 || line >= kLines - 8;
        const int diagonal = x * kLines / kWidth;
        return frame || (line >= diagonal - 2 && line <= diagonal + 2);
    }
    default:
        return false;
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file> [program folder]\n", argv[0]);
        return 2;
    }
    qelt::RasterFileWriter writer;
    if (!writer.Create(argv[1], kWidth, kLines, kPlanes, 1, 720, 600)) return 1;
    const int row = writer.BytesPerRow();
    std::vector<BYTE> line(size_t(row) * kPlanes);
    for (int l = 0; l < kLines; ++l) {
        std::fill(line.begin(), line.end(), BYTE(0));
        for (int p = 0; p < kPlanes; ++p)
            for (int x = 0; x < kWidth; ++x)
                if (Set(p, x, l)) line[size_t(p) * row + size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
        if (!writer.WriteLine(line.data())) return 1;
    }
    return writer.Close() ? 0 : 1;
}
