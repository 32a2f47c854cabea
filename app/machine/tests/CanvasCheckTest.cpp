// The comparison of the simulated printer's media with the raster that was sent (what scripts/run
// --check and the test command's last stage rely on): it passes a job printed dot for dot, also
// one whose passes print each raster line twice, and fails one a line or a drop off. And the
// picture of the canvas: as dark as the drops that landed.
#include "app/machine/CanvasCheck.h"
#include "app/machine/CanvasPicture.h"
#include "imgsrc/RasterFileWriter.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using zira::machine::CanvasDrop;

constexpr int kWidth = 64, kLines = 48, kPlanes = 5;

// A pattern without a period, so that no shifted or mirrored copy of it matches itself.
bool Set(int plane, int x, int line) {
    if (plane == 4) return false; // the white plane empty, as in the sample job
    unsigned v = unsigned(plane * 7919 + x * 104729 + line * 1299709);
    v ^= v >> 13, v *= 0x5bd1e995u, v ^= v >> 15;
    return v % 3 == 0;
}

std::string WriteRaster(const plat::test::TempFolder &folder) {
    const std::string path = folder.Path() + "/job.prt";
    qelt::RasterFileWriter writer;
    EXPECT_TRUE(writer.Create(path.c_str(), kWidth, kLines, kPlanes, 1, 720, 600));
    std::vector<BYTE> line(size_t(writer.BytesPerRow()) * kPlanes);
    for (int l = 0; l < kLines; ++l) {
        std::fill(line.begin(), line.end(), BYTE(0));
        for (int p = 0; p < kPlanes; ++p)
            for (int x = 0; x < kWidth; ++x)
                if (Set(p, x, l))
                    line[size_t(p * writer.BytesPerRow() + x / 8)] |= BYTE(0x80 >> (x % 8));
        EXPECT_TRUE(writer.WriteLine(line.data()));
    }
    EXPECT_TRUE(writer.Close());
    return path;
}

// The job's drops where a machine lays them (the image at column 300, line 12), each raster line
// as `copies` printed lines, with colour bars beside it; `place` moves or drops each one (false:
// not printed).
zira::machine::TracedCanvas Printed(int copies, const std::function<bool(CanvasDrop &)> &place) {
    zira::machine::TracedCanvas canvas;
    canvas.linesPerPitch = copies;
    std::vector<CanvasDrop> &drops = canvas.drops;
    for (int p = 0; p < kPlanes; ++p)
        for (int l = 0; l < kLines * copies; ++l)
            for (int x = 0; x < kWidth; ++x) {
                CanvasDrop d{p, 300 + x, 12 + l};
                if (Set(p, x, l / copies) && place(d)) drops.push_back(d);
            }
    for (int p = 0; p < 4; ++p)
        for (int l = 0; l < kLines * copies; ++l)
            for (int x = 0; x < 16; ++x)
                drops.push_back({p, 600 + 20 * p + x, 12 + l});
    return canvas;
}

TEST(CanvasCheck, PassesTheJobDotForDotAndFailsAJobPrintedWrong) {
    plat::test::TempFolder folder;
    const std::string raster = WriteRaster(folder);
    struct Case {
        const char *what;
        int copies; // printed lines a raster line
        std::function<bool(CanvasDrop &)> place;
        bool shows;
    };
    const auto all = [](CanvasDrop &) { return true; };
    const Case cases[] = {
        {"as printed", 1, all, true},
        {"each line twice, by passes half a pitch apart", 2, all, true},
        {"the second band a line further", 1,
         [](CanvasDrop &d) {
             d.y += d.y >= 12 + 24;
             return true;
         },
         false},
        {"one copy of a line a line further", 2,
         [](CanvasDrop &d) {
             d.y += d.y == 12 + 21;
             return true;
         },
         false},
        {"one copy of a line lost", 2, [](CanvasDrop &d) { return d.y != 12 + 21; }, false},
        {"a drop beside the image", 1,
         [](CanvasDrop &d) {
             if (d.x == 300 && d.y == 12 + 5) d.x = 299;
             return true;
         },
         false},
        {"a colour lost", 1, [](CanvasDrop &d) { return d.colour != 1; }, false},
        {"a band lost", 1, [](CanvasDrop &d) { return d.y < 12 + 16 || d.y >= 12 + 32; }, false},
        {"the image mirrored", 1,
         [](CanvasDrop &d) {
             d.x = 300 + kWidth - 1 - (d.x - 300);
             return true;
         },
         false},
        {"a colour's data in another's place", 1,
         [](CanvasDrop &d) {
             if (d.colour == 0) d.colour = 2;
             return true;
         },
         false},
    };
    for (const Case &c : cases) {
        std::string verdict;
        EXPECT_EQ(c.shows,
                  zira::machine::CanvasShowsRaster(Printed(c.copies, c.place), raster, verdict))
            << c.what << ": " << verdict;
        // The first differing line is named only where a line differs.
        EXPECT_EQ(!c.shows, verdict.find("(the first at raster line ") != std::string::npos)
            << c.what << ": " << verdict;
    }
    std::string verdict;
    EXPECT_FALSE(zira::machine::CanvasShowsRaster({}, raster, verdict));
    EXPECT_FALSE(
        zira::machine::CanvasShowsRaster(Printed(1, all), folder.Path() + "/none.prt", verdict));
}

// A pixel of the picture shows the share of its pitch's printed lines that the ink landed on: a
// job at two lines a pitch inking one of them is drawn half as dark as one inking both (an OR of
// the lines drew it as dark); at one line a pitch a drop is the ink's full tone.
TEST(CanvasPicture, ShowsTheShareOfThePrintedLinesThatWereInked) {
    const auto yellowAt = [](int linesPerPitch, std::vector<LONG> lines) {
        zira::machine::TracedCanvas canvas;
        canvas.linesPerPitch = linesPerPitch;
        for (LONG y : lines) {
            canvas.drops.push_back({2, 0, y});
            canvas.drops.push_back({2, 0, y}); // fired twice, landed once
        }
        canvas.drops.push_back({3, 1, 0}); // black beside it
        const zira::machine::CanvasImage image = zira::machine::PictureOf(canvas);
        EXPECT_EQ(2, image.width);
        EXPECT_EQ(1, image.height);
        return image.pixels.empty() ? 0u : image.pixels[0] & 0xFF; // blue: what yellow takes
    };
    const unsigned full = yellowAt(1, {0}), both = yellowAt(2, {0, 1}), one = yellowAt(2, {1});
    EXPECT_EQ(full, both);
    EXPECT_LT(full, 0x20u);
    EXPECT_NEAR(one, (0xFF + full) / 2, 1);
    EXPECT_TRUE(zira::machine::PictureOf({}).pixels.empty());
}

} // namespace
