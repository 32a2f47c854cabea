#include "dataproc/ErrorHalftone.h"
#include "dataproc/HalftoneLight.h"
#include "dataproc/HalftoneNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

tag_HALFTONE_LAYOUT Layout(int width, int rows, int planes = 1) {
    tag_HALFTONE_LAYOUT l{};
    l.width = width;
    l.rows = rows;
    l.planes = planes;
    l.srcBitsPerPixel = 8 * planes;
    l.planeBitOffset = 8;
    l.srcStride = width * planes;
    l.outBitsPerPixel = 1;
    return l;
}

// A flat grey halftoned into rows of width / 8 bytes.
std::vector<BYTE> Flat(BYTE grey, int width, int rows) {
    const tag_HALFTONE_LAYOUT l = Layout(width, rows);
    std::vector<BYTE> source(static_cast<size_t>(width) * rows, grey);
    std::vector<BYTE> out(static_cast<size_t>(width / 8) * rows, 0);
    CErrorHalftone halftone(&l);
    BYTE *planes[1] = {out.data()};
    EXPECT_TRUE(halftone.Run(source.data(), planes, width / 8, rows));
    return out;
}

int Bit(const std::vector<BYTE> &out, int width, int x, int y) {
    return (out[static_cast<size_t>(y) * (width / 8) + x / 8] >> (7 - x % 8)) & 1;
}

double Share(const std::vector<BYTE> &out) {
    long n = 0;
    for (BYTE b : out)
        n += __builtin_popcount(b);
    return n / (out.size() * 8.0);
}

TEST(ErrorHalftone, DotShareFollowsTheGreyLevelAtEveryLevel) {
    const int width = 256, rows = 128;
    double worst = 0;
    int worstLevel = 0;
    for (int v = 0; v < 256; ++v) {
        const double share = Share(Flat(static_cast<BYTE>(v), width, rows));
        if (v == 0) {
            EXPECT_EQ(share, 0.0) << "grey 0 never fires";
        }
        if (v == 255) {
            EXPECT_GT(share, 0.999);
        }
        const double off = std::fabs(share - v / 255.0);
        if (off > worst) worst = off, worstLevel = v;
    }
    EXPECT_LT(worst, 0.004) << "worst at grey " << worstLevel;
}

// A row placed at an odd start bit inside a wider output row: the bits around it are kept, the
// next call continues the image and a finished image halftones nothing more.
TEST(ErrorHalftone, RowsLandAtTheirStartBitAndKeepTheBitsAround) {
    tag_HALFTONE_LAYOUT l = Layout(20, 4, 2);
    l.startBit = 5;
    std::vector<BYTE> source(static_cast<size_t>(l.srcStride) * l.rows);
    for (size_t i = 0; i < source.size(); i += 2) {
        source[i] = 255; // plane 0 full
        source[i + 1] = 0; // plane 1 empty
    }
    const unsigned stride = 6;
    std::vector<BYTE> full(stride * l.rows, 0x00), empty(stride * l.rows, 0xFF);
    BYTE *planes[2] = {full.data(), empty.data()};
    CErrorHalftone halftone(&l);
    ASSERT_TRUE(halftone.Run(source.data(), planes, stride, 3));
    planes[0] += 3 * stride;
    planes[1] += 3 * stride;
    ASSERT_TRUE(halftone.Run(source.data() + 3 * l.srcStride, planes, stride, 5)); // clipped to 1
    EXPECT_FALSE(halftone.Run(source.data(), planes, stride, 1));
    for (int r = 0; r < l.rows; ++r) {
        SCOPED_TRACE(r);
        const BYTE fullRow[6] = {0x07, 0xFF, 0xFF, 0x80, 0x00, 0x00}; // bits 5..24
        const BYTE emptyRow[6] = {0xF8, 0x00, 0x00, 0x7F, 0xFF, 0xFF};
        EXPECT_EQ(std::vector<BYTE>(full.begin() + r * stride, full.begin() + (r + 1) * stride),
                  std::vector<BYTE>(fullRow, fullRow + 6));
        EXPECT_EQ(std::vector<BYTE>(empty.begin() + r * stride, empty.begin() + (r + 1) * stride),
                  std::vector<BYTE>(emptyRow, emptyRow + 6));
    }
    tag_HALFTONE_LAYOUT bad = Layout(16, 4);
    bad.planes = 9;
    CErrorHalftone refused(&bad);
    EXPECT_FALSE(refused.Run(source.data(), planes, stride, 1));
}

// Every output width and start bit carries the same dots: a dot fills its pixel's bits, a pixel
// without one clears them, and the bits before and after the row keep their value.
TEST(ErrorHalftone, AnyPixelWidthAndStartBitCarryTheSameDots) {
    const int rows = 6;
    for (int width : {1, 9, 70}) {
        std::vector<BYTE> source(static_cast<size_t>(width) * rows);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<BYTE>((i * 37) % 256);
        const int plainBytes = (width + 7) / 8;
        std::vector<BYTE> plain(static_cast<size_t>(plainBytes) * rows, 0);
        {
            tag_HALFTONE_LAYOUT l = Layout(width, rows);
            CErrorHalftone halftone(&l);
            BYTE *planes[1] = {plain.data()};
            ASSERT_TRUE(halftone.Run(source.data(), planes, unsigned(plainBytes), rows));
        }
        for (int bits : {1, 2, 4, 8})
            for (int start : {0, 3, 7, 13}) {
                SCOPED_TRACE(::testing::Message() << width << " px, " << bits << " bits, start " << start);
                tag_HALFTONE_LAYOUT l = Layout(width, rows);
                l.outBitsPerPixel = bits;
                l.startBit = start;
                const int stride = ((start + width) * bits + 7) / 8 + 2;
                std::vector<BYTE> out(static_cast<size_t>(stride) * rows, 0x5A);
                CErrorHalftone halftone(&l);
                BYTE *planes[1] = {out.data()};
                ASSERT_TRUE(halftone.Run(source.data(), planes, unsigned(stride), rows));
                for (int y = 0; y < rows; ++y)
                    for (int bit = 0; bit < stride * 8; ++bit) {
                        const int got = (out[size_t(y * stride + bit / 8)] >> (7 - bit % 8)) & 1;
                        const int x = bit / bits - start;
                        const int want = x < 0 || x >= width
                                             ? (0x5A >> (7 - bit % 8)) & 1
                                             : (plain[size_t(y * plainBytes + x / 8)] >> (7 - x % 8)) & 1;
                        ASSERT_EQ(got, want) << "row " << y << " bit " << bit;
                    }
            }
    }
}

// Plain error diffusion draws worms along the row and clumps in flat tones: here no row may hold a
// run of more than three pixels of the tone's minority value, and every 16 x 16 patch keeps the
// density.
TEST(ErrorHalftone, FlatTonesHaveNoWormsAndNoClumps) {
    const int width = 256, rows = 128;
    for (int v : {16, 64, 96, 128, 160, 192, 240}) {
        SCOPED_TRACE(v);
        const std::vector<BYTE> out = Flat(static_cast<BYTE>(v), width, rows);
        auto bit = [&](int x, int y) { return Bit(out, width, x, y); };
        const int minority = v < 128 ? 1 : 0;
        int longest = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0, run = 0; x < width; ++x) {
                run = bit(x, y) == minority ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        EXPECT_LE(longest, 3);

        const double p = v / 255.0;
        for (int by = 0; by < rows; by += 16)
            for (int bx = 0; bx < width; bx += 16) {
                int n = 0;
                for (int y = by; y < by + 16; ++y)
                    for (int x = bx; x < bx + 16; ++x)
                        n += bit(x, y);
                EXPECT_NEAR(n / 256.0, p, 0.05) << bx << "," << by;
            }
    }
}

// The power spectrum of a 64 x 64 block of mid tones. The eye sees the low frequencies: a visible
// texture (stripes, a coarse grid, worms, clumps) puts energy there, white noise about 5 % of it
// within radius 8. Well spread dots keep their energy at the highest frequencies (a fine
// checkerboard at 50 % is not visible at print resolution).
TEST(ErrorHalftone, MidTonesKeepTheirEnergyAwayFromVisibleFrequencies) {
    const int n = 64, size = 128;
    for (int v : {64, 96, 128, 160, 192}) {
        SCOPED_TRACE(v);
        const std::vector<BYTE> out = Flat(static_cast<BYTE>(v), size, size);
        // A block from the middle, away from the image edges.
        std::vector<double> f(n * n);
        double mean = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                mean += f[y * n + x] = Bit(out, size, x + 32, y + 32);
        mean /= n * n;
        // Row transforms, then column transforms (a plain DFT: the block is small).
        std::vector<double> rowRe(n * n), rowIm(n * n);
        for (int y = 0; y < n; ++y)
            for (int u = 0; u < n; ++u) {
                double sr = 0, si = 0;
                for (int x = 0; x < n; ++x) {
                    const double a = -2 * M_PI * u * x / n, g = f[y * n + x] - mean;
                    sr += g * std::cos(a);
                    si += g * std::sin(a);
                }
                rowRe[y * n + u] = sr;
                rowIm[y * n + u] = si;
            }
        double total = 0, low = 0, visiblePeak = 0;
        for (int u = 0; u < n; ++u)
            for (int w = 0; w < n; ++w) {
                double sr = 0, si = 0;
                for (int y = 0; y < n; ++y) {
                    const double a = -2 * M_PI * w * y / n, c = std::cos(a), s = std::sin(a);
                    sr += rowRe[y * n + u] * c - rowIm[y * n + u] * s;
                    si += rowRe[y * n + u] * s + rowIm[y * n + u] * c;
                }
                const double power = sr * sr + si * si;
                total += power;
                const int fu = std::min(u, n - u), fw = std::min(w, n - w);
                const int r2 = fu * fu + fw * fw;
                if (r2 <= 8 * 8) low += power;
                if (r2 <= 16 * 16) visiblePeak = std::max(visiblePeak, power);
            }
        EXPECT_LT(low / total, 0.01);
        EXPECT_LT(visiblePeak / total, 0.01);
    }
}

// The noise made ahead in blocks of parallel stretches is the plain sequence, value for value:
// within a block, across block ends, after taking fewer values than were asked for, and when one
// request needs several blocks. Both ways of making the blocks, whatever this processor has.
TEST(ErrorHalftone, NoiseMadeAheadIsThePlainSequence) {
    using Vectors = tarnix::HalftoneNoise::Vectors;
    for (const Vectors vectors : {Vectors::Widest, Vectors::NoAvx2}) {
        SCOPED_TRACE(vectors == Vectors::Widest ? "widest vectors" : "without AVX2");
        UINT32 plain = 0x2545F491u;
        tarnix::HalftoneNoise noise(plain, vectors);
        const size_t block = tarnix::HalftoneNoise::kBlock;
        size_t checked = 0;
        for (const auto &[ask, take] : {std::pair<size_t, size_t>{1, 1},
                                        {100, 37},
                                        {block, block - 40},
                                        {3 * block + 5, 2 * block + 77},
                                        {block, 0},
                                        {50, 50}}) {
            SCOPED_TRACE(::testing::Message() << "after " << checked << " values");
            const INT32 *values = noise.Ahead(ask);
            for (size_t i = 0; i < take; ++i) {
                UINT32 x = plain;
                const INT32 want = tarnix::HalftoneNoise::Next(x);
                plain = x;
                ASSERT_EQ(values[i], want) << "value " << checked + i;
            }
            noise.Take(take);
            checked += take;
        }
    }
}

// A job's planes run at once, on threads of their own when the image is large: each plane gets
// the very bits a halftoner of that plane alone gives it, and keeps its density.
TEST(ErrorHalftone, PlanesAtOnceGiveEachPlaneItsOwnDots) {
    const int width = 256, rows = 300, planes = 8;
    const BYTE greys[planes] = {0, 16, 48, 96, 128, 160, 224, 255};
    tag_HALFTONE_LAYOUT all = Layout(width, rows, planes);
    std::vector<BYTE> source(static_cast<size_t>(all.srcStride) * rows);
    unsigned x = 99;
    for (size_t i = 0; i < source.size(); ++i) {
        x = x * 1103515245u + 12345u;
        const int g = greys[i % planes];
        source[i] = g == 0 || g == 255 ? BYTE(g) : BYTE(g + int((x >> 16) % 7) - 3);
    }
    const unsigned stride = width / 8;
    std::vector<std::vector<BYTE>> together(planes, std::vector<BYTE>(stride * rows));
    BYTE *outputs[planes];
    for (int p = 0; p < planes; ++p)
        outputs[p] = together[size_t(p)].data();
    CErrorHalftone halftone(&all);
    ASSERT_TRUE(halftone.Run(source.data(), outputs, stride, rows));
    for (int p = 0; p < planes; ++p) {
        SCOPED_TRACE(p);
        // The same plane alone: a one-plane layout reading that plane's byte of every pixel.
        tag_HALFTONE_LAYOUT one = all;
        one.planes = 1;
        std::vector<BYTE> alone(stride * rows);
        BYTE *output[1] = {alone.data()};
        CErrorHalftone single(&one);
        ASSERT_TRUE(single.Run(source.data() + p, output, stride, rows));
        EXPECT_EQ(together[size_t(p)], alone);
        EXPECT_NEAR(Share(alone), greys[p] / 255.0, 0.004);
    }
}

// The next image of a job carries on from the errors and dot spacing of the one before, as if
// both were one image; an image of another width is refused and changes nothing.
TEST(ErrorHalftone, TheNextObjectCarriesOnWhereTheLastEnded) {
    const int width = 70, rows = 24;
    std::vector<BYTE> source(static_cast<size_t>(width) * 2 * rows);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = BYTE((i * 37 + i / 70 * 11) % 200);
    const unsigned stride = (width + 7) / 8;
    std::vector<BYTE> whole(stride * 2 * rows), parts(stride * 2 * rows);
    {
        tag_HALFTONE_LAYOUT l = Layout(width, 2 * rows);
        CErrorHalftone halftone(&l);
        BYTE *out[1] = {whole.data()};
        ASSERT_TRUE(halftone.Run(source.data(), out, stride, 2 * rows));
    }
    tag_HALFTONE_LAYOUT first = Layout(width, rows), second = Layout(width, rows),
                        wider = Layout(width + 1, rows);
    CErrorHalftone halftone(&first);
    BYTE *out[1] = {parts.data()};
    ASSERT_TRUE(halftone.Run(source.data(), out, stride, rows));
    EXPECT_FALSE(halftone.Run(source.data(), out, stride, 1)); // the first image is done
    EXPECT_FALSE(halftone.NextObject(&wider));
    ASSERT_TRUE(halftone.NextObject(&second));
    out[0] += stride * rows;
    ASSERT_TRUE(halftone.Run(source.data() + size_t(width) * rows, out, stride, rows));
    EXPECT_EQ(parts, whole);
}

// Light stretches go through the processor's vectors where it has them (with a branch on the dot
// where dots are seldom, without one where they come often), and must give the dots, errors and
// dot spacing of the plain loop: every light level, stretches of every length around
// the vector loop's steps, ending at the row's edges or broken by grey 0 and dark pixels, one
// plane among several, a start bit inside a byte, and on into the next image.
TEST(ErrorHalftone, TheVectorLightLoopGivesThePlainLoopsDots) {
    if (!tarnix::HalftoneLightVectors()) GTEST_SKIP() << "the processor has no AVX2";
    // A source byte from its place in the row (a pixel's planes are bytes side by side), its row
    // and a random number.
    using Grey = std::function<BYTE(int i, int y, unsigned random)>;
    struct Case {
        std::string what;
        int width;
        Grey grey;
        int planes = 1;
        int startBit = 0;
    };
    std::vector<Case> cases;
    for (int level : {1, 8, 32, 40, 63})
        for (int width : {1, 15, 16, 17, 33, 256, 257, 520})
            cases.push_back({"flat " + std::to_string(level), width,
                             [level](int, int, unsigned) { return BYTE(level); }});
    // Stretches of `length` light pixels between single pixels of grey `stop`, with seldom dots
    // and with dots often enough for the loop without a branch on the dot.
    for (int light : {20, 50})
        for (int stop : {0, 64, 200})
            for (int length : {15, 16, 17, 32, 33, 257})
                cases.push_back({"stretches of " + std::to_string(length) + " of grey " +
                                     std::to_string(light) + " up to grey " + std::to_string(stop),
                                 300, [light, stop, length](int x, int y, unsigned) {
                                     return BYTE((x + y) % (length + 1) == length ? stop : light);
                                 }});
    cases.push_back({"light, 0 and dark at random", 300, [](int, int, unsigned r) {
                         return BYTE(r % 10 == 0 ? 0 : r % 10 == 1 ? 150 : r % 64);
                     }});
    cases.push_back({"a ramp through the light levels", 500,
                     [](int x, int y, unsigned) { return BYTE((x / 8 + y) % 64); }});
    cases.push_back({"one plane of three", 400,
                     [](int i, int, unsigned r) { return BYTE(i % 3 == 1 ? 1 + r % 40 : r % 256); },
                     3});
    cases.push_back(
        {"one plane of three, dots often", 400,
         [](int i, int, unsigned r) { return BYTE(i % 3 == 1 ? 30 + r % 34 : r % 256); }, 3});
    cases.push_back(
        {"start bit 5", 333, [](int, int, unsigned r) { return BYTE(1 + r % 50); }, 1, 5});
    cases.push_back({"start bit 5, dots often", 333,
                     [](int, int, unsigned r) { return BYTE(20 + r % 44); }, 1, 5});

    bool dotAtFirst = false, dotAtLast = false;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what + ", " + std::to_string(k.width) + " pixels");
        // Two images of one job: 40 rows in two calls, then 12 more.
        const int rows = 52;
        const int pixels = k.width * k.planes;
        std::vector<BYTE> source(static_cast<size_t>(pixels) * rows);
        unsigned random = 7;
        for (int y = 0; y < rows; ++y)
            for (int i = 0; i < pixels; ++i) {
                random = random * 1103515245u + 12345u;
                source[size_t(y) * pixels + i] = k.grey(i, y, random >> 16);
            }
        const unsigned stride = unsigned((k.startBit + k.width + 7) / 8);
        auto halftone = [&](CErrorHalftone::LightLoop loop) {
            std::vector<BYTE> out(size_t(k.planes) * stride * rows, 0);
            BYTE *planes[CErrorHalftone::kMaxPlanes] = {};
            for (int p = 0; p < k.planes; ++p)
                planes[p] = out.data() + size_t(p) * stride * rows;
            tag_HALFTONE_LAYOUT first = Layout(k.width, 40, k.planes), next = first;
            first.startBit = next.startBit = k.startBit;
            next.rows = rows - 40;
            CErrorHalftone h(&first, loop);
            const int bands[] = {25, 15, rows - 40};
            int done = 0;
            for (int band : bands) {
                if (done == 40) {
                    EXPECT_TRUE(h.NextObject(&next));
                }
                BYTE *at[CErrorHalftone::kMaxPlanes] = {};
                for (int p = 0; p < k.planes; ++p)
                    at[p] = planes[p] + size_t(done) * stride;
                EXPECT_TRUE(h.Run(source.data() + size_t(done) * pixels, at, stride, band));
                done += band;
            }
            return out;
        };
        const std::vector<BYTE> plain = halftone(CErrorHalftone::LightLoop::Plain);
        const std::vector<BYTE> vectors = halftone(CErrorHalftone::LightLoop::Vectors);
        const auto differ = std::mismatch(plain.begin(), plain.end(), vectors.begin());
        EXPECT_TRUE(differ.first == plain.end())
            << "the outputs differ from byte " << differ.first - plain.begin() << " on";
        for (int y = 0; y < rows; ++y) {
            auto dot = [&](int x) {
                const int bit = k.startBit + x;
                return (plain[size_t(y) * stride + size_t(bit / 8)] >> (7 - bit % 8)) & 1;
            };
            dotAtFirst |= k.planes == 1 && source[size_t(y) * pixels] < 64 && dot(0);
            dotAtLast |=
                k.planes == 1 && source[size_t(y) * pixels + pixels - 1] < 64 && dot(k.width - 1);
        }
    }
    EXPECT_TRUE(dotAtFirst && dotAtLast) << "the table fires light pixels at both row edges";
}

} // namespace
