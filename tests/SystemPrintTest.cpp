// Raster jobs printed through the whole system on the simulated printer: the image source reads
// the raster print file, the print manager accepts the task and runs its passes on the print
// thread, the print data processing plans and lays out every pass, Vodrak, Ombel and the USB layer
// carry the passes and the moves to the simulated board, whose print cards fire them onto its
// media canvas. The canvas must hold every dot of the job exactly once, at its place.
#include "engine/print/tests/run/PrintRunFixture.h"
#include "tests/CanvasCheck.h"
#include "tests/CanvasPicture.h"

#include <algorithm>
#include <cstdio>
#include <set>

using namespace ktx;
using namespace ktx::test;
using systest::HeadLayout;

namespace {

constexpr int kWidth = 240, kLines = 200, kPlanes = 5; // C, M, Y, K and white

// A photo-like gradient over the upper half (an ordered dither growing along the line, each
// colour at its own phase) and sharp text-like strokes over the lower half.
bool Pixel(int plane, int x, int line) {
    static constexpr int kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    if (line < kLines / 2) {
        const int level = (x + plane * 37) % kWidth * 17 / kWidth;
        return kBayer[line % 4][(x + plane) % 4] < level;
    }
    const int gx = x % 24, gy = (line - kLines / 2) % 20;
    const bool stem = gx >= 2 + plane && gx < 5 + plane;
    const bool bar = gy >= 3 + plane && gy < 5 + plane && gx < 16;
    return gy < 16 && (stem || bar);
}

BYTE RasterByte(int line, int plane, int index) {
    BYTE b = 0;
    for (int i = 0; i < 8; ++i)
        if (index * 8 + i < kWidth && Pixel(plane, index * 8 + i, line)) b |= BYTE(0x80 >> i);
    return b;
}

// The machines, all of Ricoh heads on one print card: heads of two rows of 32 nozzles in a line
// across the carriage, the second row 3 columns on; heads of four rows of 32 nozzles in a line;
// heads of two rows stepped along the media, the white head a whole head upstream of the colours;
// colour heads in a line with the white head upstream.
const HeadLayout kTwoRows{"TwoRows", 2, 32, {0, 3}, {0, 0, 0, 0, 0}, true};
const HeadLayout kFourRows{"FourRows", 4, 32, {0, 2, 5, 7}, {0, 0, 0, 0, 0}, true};
const HeadLayout kStaggered{"Staggered", 2, 32, {5, 1}, {0, 4, 8, 12, 80}, true};
const HeadLayout kWhiteAhead{"WhiteAhead", 2, 32, {2, 0}, {0, 0, 0, 0, 64}, true};

struct Job {
    const char *name;
    const HeadLayout *layout;
    int passes; // passes over each band, each printing every passes-th line
    bool bidirectional;
    bool bottomUp;
    bool whiteUnder = false; // the fifth head prints white under every coloured pixel
};

class SystemPrint : public PrintRun, public ::testing::WithParamInterface<Job> {
protected:
    // The roll machine of the print manager's tests with five colours of the job's head layout;
    // each row's X offset per direction is how many columns later it fires in that direction.
    void Machine(tag_PRINT_PARAM &p) override {
        RollMachine(p);
        const HeadLayout &l = *GetParam().layout;
        p.colourCount = kPlanes;
        p.headsPerColour = 1;
        p.rowsPerHead = l.rows;
        p.nozzlesPerRow = l.rows * l.columnBits;
        p.channelColumnBits = l.columnBits;
        for (auto &map : p.channelMap)
            for (auto &head : map)
                for (auto &row : head)
                    row = kChannelUnset;
        const int widest = *std::max_element(l.rowX.begin(), l.rowX.end());
        for (int c = 0; c < kPlanes; ++c) {
            p.colourFlags[c] = 1;
            p.headYOffset[c][0] = 48 * l.colourY[size_t(c)];
            for (int r = 0; r < l.rows; ++r) {
                p.channelMap[c][0][r] = l.rows * c + r;
                p.channelValue[l.rows * c + r] = 1;
                p.rowXOffset[c][0][r][0] = float(l.rowX[size_t(r)]);
                p.rowXOffset[c][0][r][1] = float(widest - l.rowX[size_t(r)]);
            }
        }
        p.channelCount = kPlanes * l.rows;
        if (GetParam().whiteUnder) {
            p.colourFlags[kPlanes - 1] = 2;
            p.whiteMode = 2; // white wherever a colour prints
        }
        p.passMode = GetParam().bidirectional ? 0 : 1;
        p.passModeValue = 1;
    }

    void Print(const Job &job) {
        const int yRes = 360 * job.passes; // the nozzles lie 1/360" apart
        path = folder.Raster("job.prt", kWidth, kLines, kPlanes, 1, 720, yRes, RasterByte);
        ASSERT_FALSE(path.empty());
        TaskOf(path);
        task.passCount = UINT32(job.passes);
        task.imageInfo[2] = yRes;
        task.bottomUp = job.bottomUp ? 1 : 0;
        task.taskFlags = 0; // an ordinary job (0x100 would make it a calibration chart)
        mediaStart = LONG(board->GetMachine().AxisEncoder(1));
        const int passes = ktx.PrintTask(&task);
        ASSERT_GT(passes, 0);
        RunUntilEnd();
        EXPECT_EQ(0, ktx.GetLastError());
    }

    LONG mediaStart = 0;
};

TEST_P(SystemPrint, EveryDotLandsOnceAtItsPlace) {
    const Job &job = GetParam();
    Print(job);
    if (HasFatalFailure()) return;
    systest::Placement at;
    at.width = kWidth;
    at.lines = kLines;
    at.planes = kPlanes;
    at.pitch = LONG(ktx.m_move.m_xScale);
    at.homeColumn = ktx.m_move.m_imageStart;
    at.mediaStart = mediaStart;
    at.passesPerBand = job.passes;
    at.bottomUp = job.bottomUp;
    at.zeroLines = ktx.m_dataProc.GetZeroLines();
    boardsim::Machine &m = board->GetMachine();
    systest::CanvasCheck check(*job.layout, PrintParam(), at);
    check.Trace(m.CanvasDots(), [&](const boardsim::Dot &d) { return m.DropsAt(d); });
    // Under colour the white head prints wherever the raster holds ink in any plane, its own
    // included; the data processing gives a white layer no data on its first two lines.
    auto wanted = [&](int plane, int x, int line) {
        if (!job.whiteUnder || plane < kPlanes - 1) return Pixel(plane, x, line);
        if (line < 2) return false;
        for (int c = 0; c < kPlanes; ++c)
            if (Pixel(c, x, line)) return true;
        return false;
    };
    systest::SavePicture(std::string(job.name) + "-raster", kWidth, kLines, kPlanes, Pixel);
    systest::SavePicture(std::string(job.name) + "-canvas", kWidth, kLines, kPlanes,
                         [&](int p, int x, int line) { return check.DropsAt(p, x, line) > 0; });
    const std::string wrong = check.Compare(wanted);
    EXPECT_TRUE(wrong.empty()) << job.name << ": " << wrong;
    // Every pass fired once at a media position of its own, in one direction or in both.
    const std::vector<boardsim::CanvasPass> passes = m.CanvasPasses();
    ASSERT_FALSE(passes.empty());
    std::set<LONG> fired;
    size_t up = 0;
    for (const boardsim::CanvasPass &pass : passes) {
        EXPECT_TRUE(fired.insert(pass.y).second) << "a second pass at media " << pass.y;
        up += pass.reverse;
    }
    if (job.bidirectional) {
        EXPECT_GT(up, 0u);
        EXPECT_LT(up, passes.size());
    } else {
        EXPECT_TRUE(up == 0 || up == passes.size()) << up << " of " << passes.size() << " up";
    }
    if (job.whiteUnder) {
        // The white head lies upstream of the colour heads: under every coloured pixel the white
        // drop landed on an earlier pass.
        int over = 0;
        std::string first;
        for (int line = 0; line < kLines; ++line)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < kPlanes - 1; ++c) {
                    const LONG white = check.TravelAt(kPlanes - 1, x, line);
                    const LONG colour = check.TravelAt(c, x, line);
                    if (white < 0 || colour < 0 || white < colour) continue;
                    if (over++ == 0)
                        first = "colour " + std::to_string(c) + " x " + std::to_string(x) +
                                " line " + std::to_string(line);
                }
        EXPECT_EQ(over, 0) << "colour printed before its white, first at " << first;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, SystemPrint,
    ::testing::Values(Job{"OnePassTwoRows", &kTwoRows, 1, false, false},
                      Job{"OnePassFourRows", &kFourRows, 1, false, false},
                      Job{"TwoPassesTwoRows", &kTwoRows, 2, false, false},
                      Job{"FourPassesFourRows", &kFourRows, 4, false, false},
                      Job{"BidirectionalTwoRows", &kTwoRows, 2, true, false},
                      Job{"BidirectionalFourRows", &kFourRows, 3, true, false},
                      Job{"BottomUpTwoRows", &kTwoRows, 2, true, true},
                      Job{"BottomUpFourRows", &kFourRows, 1, false, true},
                      Job{"OnePassStaggered", &kStaggered, 1, false, false},
                      Job{"BidirectionalStaggered", &kStaggered, 2, true, false},
                      Job{"WhiteUnderColourStaggered", &kStaggered, 2, true, false, true},
                      Job{"WhiteUnderColourWhiteAhead", &kWhiteAhead, 1, false, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
