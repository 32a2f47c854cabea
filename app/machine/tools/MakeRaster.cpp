// Makes raster print files for the simulated printer's default machine, as a RIP sends them to
// ZIRA's network receiver: 720 x 600 dpi, one bit a pixel, the planes C, M, Y, K and white, each
// line the five planes' rows one after the other. It converts a picture (PNG, or PNM: PBM, PGM,
// PPM) or writes the shipped sample job; `make_raster --help` says how.
#include "imgsrc/RasterFileWriter.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kXDpi = 720, kYDpi = 600, kPlanes = 5;
// What the default machine can print: its media width (its parameters' carriage window, 2000 mm)
// and a length no job of a roll runs past. A picture larger on the media is refused before its
// pixels are read, and so is one whose pixels alone would need more memory than any print does.
constexpr double kMediaWidthMm = 2000, kMaxLengthMm = 8000;
constexpr long long kMaxPixels = 1LL << 26;

const char kUsage[] =
    "usage: make_raster [--dpi N] PICTURE RASTER\n"
    "       make_raster --sample RASTER\n"
    "\n"
    "Writes a raster print file at the default machine's resolutions (720 x 600 dpi, one bit a\n"
    "pixel, planes C, M, Y, K and white), which ZIRA's network receiver takes as a RIP sends it:\n"
    "    nc -N 127.0.0.1 9100 < RASTER     or     scripts/run RASTER\n"
    "\n"
    "PICTURE is a PNG or PNM (PBM, PGM, PPM) file. Its pixels are square, N to the inch (--dpi,\n"
    "default 720): it keeps its size on the media. Its colours are separated into cyan, magenta,\n"
    "yellow and black and dithered; transparent pixels are left blank; the white plane is empty.\n"
    "--sample writes the shipped sample job (three discs in cyan, magenta and yellow inside a\n"
    "black frame with a diagonal).\n";

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba; // 4 bytes a pixel
};

// Why a picture of width x height pixels at dpi to the inch cannot be printed, or null when it
// can.
const char *Unprintable(long long width, long long height, int dpi) {
    if (width <= 0 || height <= 0) return "the picture has no pixels";
    if (width * 25.4 / dpi > kMediaWidthMm) return "the picture is wider than the media (2000 mm)";
    if (height * 25.4 / dpi > kMaxLengthMm) return "the picture is longer than a print (8000 mm)";
    if (width * height > kMaxPixels)
        return "the picture has more than 64 million pixels (a lower --dpi prints it)";
    return nullptr;
}

bool ReadPng(const std::string &path, int dpi, Picture &picture, std::string &error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    if (const char *why = Unprintable(image.width, image.height, dpi)) {
        png_image_free(&image);
        error = why;
        return false;
    }
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

// A PNM header's next number, past white space and comments.
bool PnmNumber(std::istream &in, long &value) {
    int c = in.get();
    for (;;) {
        if (c == '#') {
            while (c != EOF && c != '\n')
                c = in.get();
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            c = in.get();
        } else {
            break;
        }
    }
    if (c < '0' || c > '9') return false;
    value = 0;
    while (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        if (value > 1000000) return false;
        c = in.get();
    }
    return true; // the one white-space character after the number is taken
}

bool ReadPnm(const std::string &path, int dpi, Picture &picture, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    char magic[2] = {};
    if (!in.read(magic, 2) || magic[0] != 'P' || magic[1] < '1' || magic[1] > '6') {
        error = "not a PNG or PNM picture";
        return false;
    }
    const int kind = magic[1] - '0';
    const bool bitmap = kind == 1 || kind == 4, colour = kind == 3 || kind == 6;
    const bool binary = kind >= 4;
    long width = 0, height = 0, maxval = 1;
    if (!PnmNumber(in, width) || !PnmNumber(in, height) || (!bitmap && !PnmNumber(in, maxval)) ||
        width <= 0 || height <= 0 || width > 100000 || height > 100000 || maxval <= 0 ||
        maxval > 65535) {
        error = "the PNM header is not valid";
        return false;
    }
    if (const char *why = Unprintable(width, height, dpi)) {
        error = why;
        return false;
    }
    picture.width = int(width);
    picture.height = int(height);
    picture.rgba.assign(size_t(width) * size_t(height) * 4, 255);
    const int samples = colour ? 3 : 1;
    const int sampleBytes = maxval > 255 ? 2 : 1;
    std::vector<unsigned char> row;
    for (long y = 0; y < height; ++y) {
        if (binary) {
            row.resize(kind == 4 ? size_t((width + 7) / 8)
                                 : size_t(width) * size_t(samples * sampleBytes));
            if (!in.read(reinterpret_cast<char *>(row.data()), std::streamsize(row.size()))) {
                error = "the PNM picture ends early";
                return false;
            }
        }
        for (long x = 0; x < width; ++x) {
            unsigned char *p = &picture.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            long value[3] = {};
            for (int s = 0; s < samples; ++s) {
                if (kind == 4) {
                    value[s] = (row[size_t(x / 8)] >> (7 - x % 8)) & 1;
                } else if (binary) {
                    const size_t at =
                        (size_t(x) * size_t(samples) + size_t(s)) * size_t(sampleBytes);
                    value[s] = sampleBytes == 2 ? (row[at] << 8) | row[at + 1] : row[at];
                } else if (bitmap) {
                    int c = in.get();
                    while (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                        c = in.get();
                    if (c != '0' && c != '1') {
                        error = "the PNM picture ends early";
                        return false;
                    }
                    value[s] = c - '0';
                } else if (!PnmNumber(in, value[s]) || value[s] > maxval) {
                    error = "the PNM picture ends early";
                    return false;
                }
            }
            for (int c = 0; c < 3; ++c) {
                const long v = value[colour ? c : 0];
                // A PBM's 1 is black.
                p[c] = bitmap ? (v ? 0 : 255) : static_cast<unsigned char>(v * 255 / maxval);
            }
        }
    }
    return true;
}

// The picture's size is checked against the media before its pixels are allocated.
bool ReadPicture(const std::string &path, int dpi, Picture &picture, std::string &error) {
    unsigned char magic[8] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    in.read(reinterpret_cast<char *>(magic), sizeof magic);
    in.close();
    if (png_sig_cmp(magic, 0, sizeof magic) == 0) return ReadPng(path, dpi, picture, error);
    return ReadPnm(path, dpi, picture, error);
}

// A 4 x 4 ordered dither: a tone of 0..255 is set at the cells whose threshold it passes.
bool Dot(int tone, int x, int y) {
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return tone * 16 > (kBayer[y & 3][x & 3] * 2 + 1) * 255 / 2;
}

bool WritePicture(const Picture &picture, int dpi, const std::string &out) {
    // Square pixels of dpi to the inch onto the printer's 720 x 600 grid, nearest pixel.
    const long width = std::max(1L, long(picture.width) * kXDpi / dpi);
    const long lines = std::max(1L, long(picture.height) * kYDpi / dpi);
    if (width > 200000 || lines > 200000) {
        std::fprintf(stderr, "make_raster: the print would be too large\n");
        return false;
    }
    qelt::RasterFileWriter writer;
    if (!writer.Create(out.c_str(), int(width), int(lines), kPlanes, 1, kXDpi, kYDpi)) {
        std::fprintf(stderr, "make_raster: cannot write %s\n", out.c_str());
        return false;
    }
    const int row = writer.BytesPerRow();
    std::vector<BYTE> line(size_t(row) * kPlanes);
    for (long l = 0; l < lines; ++l) {
        std::fill(line.begin(), line.end(), BYTE(0));
        const long py = std::min(long(picture.height) - 1, l * dpi / kYDpi);
        for (long x = 0; x < width; ++x) {
            const long px = std::min(long(picture.width) - 1, x * dpi / kXDpi);
            const unsigned char *p =
                &picture.rgba[(size_t(py) * size_t(picture.width) + size_t(px)) * 4];
            if (p[3] < 128) continue;
            const int c = 255 - p[0], m = 255 - p[1], y = 255 - p[2];
            const int k = std::min({c, m, y});
            const int tones[4] = {c - k, m - k, y - k, k};
            for (int plane = 0; plane < 4; ++plane)
                if (Dot(tones[plane], int(x), int(l)))
                    line[size_t(plane) * size_t(row) + size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
        }
        if (!writer.WriteLine(line.data())) break;
    }
    if (!writer.Close()) {
        std::fprintf(stderr, "make_raster: cannot write %s\n", out.c_str());
        return false;
    }
    return true;
}

// The sample job: 480 x 360 pixels.
constexpr int kSampleWidth = 480, kSampleLines = 360;

bool InDisc(int x, int line, int cx, int cy, int r) {
    // Lines are 600 dpi, columns 720 dpi: a round disc on the media.
    const double dx = x - cx, dy = (line - cy) * double(kXDpi) / kYDpi;
    return dx * dx + dy * dy <= double(r) * r;
}

bool SampleSet(int plane, int x, int line) {
    switch (plane) {
    case 0:
        return InDisc(x, line, 180, 150, 110);
    case 1:
        return InDisc(x, line, 300, 150, 110);
    case 2:
        return InDisc(x, line, 240, 240, 110);
    case 3: {
        const bool frame = x < 8 || x >= kSampleWidth - 8 || line < 8 || line >= kSampleLines - 8;
        const int diagonal = x * kSampleLines / kSampleWidth;
        return frame || (line >= diagonal - 2 && line <= diagonal + 2);
    }
    default:
        return false;
    }
}

bool WriteSample(const std::string &out) {
    qelt::RasterFileWriter writer;
    if (!writer.Create(out.c_str(), kSampleWidth, kSampleLines, kPlanes, 1, kXDpi, kYDpi)) {
        std::fprintf(stderr, "make_raster: cannot write %s\n", out.c_str());
        return false;
    }
    const int row = writer.BytesPerRow();
    std::vector<BYTE> line(size_t(row) * kPlanes);
    for (int l = 0; l < kSampleLines; ++l) {
        std::fill(line.begin(), line.end(), BYTE(0));
        for (int p = 0; p < kPlanes; ++p)
            for (int x = 0; x < kSampleWidth; ++x)
                if (SampleSet(p, x, l))
                    line[size_t(p) * size_t(row) + size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
        if (!writer.WriteLine(line.data())) break;
    }
    return writer.Close() != FALSE;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--sample") {
        if (args.size() != 2) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        return WriteSample(args[1]) ? 0 : 1;
    }
    int dpi = kXDpi;
    if (args[0] == "--dpi") {
        dpi = args.size() > 1 ? std::atoi(args[1].c_str()) : 0;
        if (dpi < 1 || dpi > 10000) {
            std::fprintf(stderr, "make_raster: --dpi takes a number from 1 to 10000\n");
            return 2;
        }
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 2 || args[0].rfind("-", 0) == 0 || args[1].rfind("-", 0) == 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    Picture picture;
    std::string error;
    if (!ReadPicture(args[0], dpi, picture, error)) {
        std::fprintf(stderr, "make_raster: %s: %s\n", args[0].c_str(), error.c_str());
        return 1;
    }
    return WritePicture(picture, dpi, args[1]) ? 0 : 1;
}
