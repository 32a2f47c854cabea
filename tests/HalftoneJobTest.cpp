// Jobs whose processing halftones a grey: the machine's ink volume table asks some colours for
// less ink, and the data processing takes a share of their dots away through density patterns
// that the grey-to-1-bit module makes of the grey 255 - level (level = the ink factor's distance
// from 1 in 1/256, at most 63), every dot doubled along the line, one pattern row per nozzle. The
// canvas must hold exactly the dots the masked job keeps, each once at its place, and the share
// of dots each colour keeps must follow its ink factor; with two bits a pixel the selected drops
// shrink by one size instead. A feathered job's halftoned ramps split
// lines between passes without losing or doubling a dot; a white layer at half density gets a
// drop on half its pixels.
#include "dataproc/ImgProcMode.h"
#include "dataproc/detail/PrintModeFields.h"
#include "modules/qztemp/QzTemp.h"
#include "platform/Module.h"
#include "platform/Path.h"
#include "tests/SystemJob.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <set>

using namespace systest;

namespace {

// The ink factors of C, M, Y, K and white: yellow and white print as the raster asks.
constexpr float kFactor[kPlanes] = {0.9f, 0.8f, 1.0f, 0.75f, 1.0f};
constexpr int kPatternBytes = 64;

int Level(float factor) {
    const int level = int(std::fabs(factor - 1.0f) * 256.0f);
    return std::min(level, 63);
}

// The density pattern of a level: rows of 64 bytes, one per nozzle of a head.
std::vector<BYTE> DensityPattern(int level, int nozzles) {
    std::vector<BYTE> pattern(size_t(kPatternBytes) * nozzles, 0);
    HMODULE module = LoadLibrary((plat::ProgramFolder() + "/qztemp.so").c_str());
    EXPECT_NE(module, nullptr);
    if (!module) return pattern;
    auto init = reinterpret_cast<QzTempInitProc>(GetProcAddress(module, kQzTempInitName));
    auto convert = reinterpret_cast<QzTempConvertProc>(GetProcAddress(module, kQzTempConvertName));
    const int width = kPatternBytes * 8 / 2; // each dot is doubled
    std::vector<BYTE> grey(size_t(width) * nozzles, BYTE(255 - level));
    std::vector<BYTE> dots(size_t(width / 8) * nozzles, 0);
    EXPECT_TRUE(init && convert && init() && convert(grey.data(), dots.data(), width, nozzles));
    FreeLibrary(module);
    for (int row = 0; row < nozzles; ++row)
        for (int i = 0; i < width; ++i)
            if (dots[size_t(row) * (width / 8) + size_t(i / 8)] & (0x80 >> (i % 8)))
                for (int twice = 2 * i; twice <= 2 * i + 1; ++twice)
                    pattern[size_t(row) * kPatternBytes + size_t(twice / 8)] |=
                        BYTE(0x80 >> (twice % 8));
    return pattern;
}

class HalftonedJob : public SystemRun, public ::testing::WithParamInterface<Job> {
protected:
    const Job &TheJob() const override { return GetParam(); }

    void SetUp() override {
        // The data processing makes its patterns with the grey module of the program folder.
        std::filesystem::create_symlink(plat::ProgramFolder() + "/qztemp.so",
                                        folder.Path() + "/qztemp.so");
        for (auto &colour : table->head)
            for (ktx::InkVolHead &head : colour)
                head.headFactor = head.startFeatherFactor = head.endFeatherFactor = 1.0f;
        for (int c = 0; c < kPlanes; ++c)
            table->head[c][0].headFactor = kFactor[c];
        SystemRun::SetUp();
    }

    void Machine(tag_PRINT_PARAM &p) override {
        SystemRun::Machine(p);
        p.inkVolTable = table.get();
    }

    // The pattern bits over pixel x of a line that the nozzle printed (its row of the colour's
    // pattern, repeating along the line); all bits set where no pattern applies.
    int Taken(int plane, int nozzle, int x) const {
        const int bits = TheJob().bits, all = (1 << bits) - 1;
        if (patterns[size_t(plane)].empty() || nozzle < 0) return 0;
        const int at = x * bits;
        const BYTE b = patterns[size_t(plane)]
                               [size_t(nozzle) * kPatternBytes + size_t(at / 8 % kPatternBytes)];
        return (b >> (8 - bits - at % 8)) & all;
    }

    // Prints the job and finds each colour's pattern and the nozzle of every line: which nozzle
    // printed a line is the job's geometry, the same for every colour of these heads, and the
    // colour printed whole (yellow) shows it on every line that holds ink.
    CanvasCheck PrintAndTrace() {
        PrintJob();
        CanvasCheck check = Traced();
        const int nozzles = TheJob().layout->rows * TheJob().layout->columnBits;
        patterns.assign(kPlanes, {});
        for (int c = 0; c < kPlanes; ++c)
            if (Level(kFactor[c]) > 0)
                patterns[size_t(c)] = DensityPattern(Level(kFactor[c]), nozzles);
        constexpr int kWhole = 2;
        nozzleOfLine.assign(kLines, -1);
        for (int line = 0; line < kLines; ++line)
            for (int x = 0; x < kWidth && nozzleOfLine[size_t(line)] < 0; ++x)
                nozzleOfLine[size_t(line)] = check.NozzleAt(kWhole, x, line);
        return check;
    }

    std::unique_ptr<tag_InkJetVolTbl> table = std::make_unique<tag_InkJetVolTbl>();
    std::vector<std::vector<BYTE>> patterns;
    std::vector<int> nozzleOfLine;
};

TEST_P(HalftonedJob, TheKeptDotsLandOnceAtTheirPlaceAndFollowTheInkFactor) {
    const Job &job = GetParam();
    const CanvasCheck check = PrintAndTrace();
    if (HasFatalFailure()) return;
    // A line without yellow keeps every dot: a missing one is told.
    auto kept = [&](int plane, int x, int line) {
        return Pixel(plane, x, line) && !Taken(plane, nozzleOfLine[size_t(line)], x);
    };
    const std::string wrong = check.Compare(kept);
    EXPECT_TRUE(wrong.empty()) << job.name << ": " << wrong;

    // The share of the raster's dots that each colour printed follows its ink factor.
    for (int c = 0; c < kPlanes; ++c) {
        double asked = 0, printed = 0;
        for (int line = 0; line < kLines; ++line)
            for (int x = 0; x < kWidth; ++x) {
                asked += Pixel(c, x, line);
                printed += check.DropsAt(c, x, line) > 0;
            }
        ASSERT_GT(asked, 0);
        EXPECT_NEAR(printed / asked, 1.0 - Level(kFactor[c]) / 255.0, 0.02) << "colour " << c;
        EXPECT_NEAR(printed / asked, kFactor[c], 0.02) << "colour " << c;
    }
}

// A raster of two bits a pixel, every drop size: the colours printed whole (yellow, white) get
// every pixel's size, and in the others the pattern's dots (two bits wide, a pixel each) lower
// the drops they select by one size, large to medium and medium to small; small drops stay. About
// the pattern's share of the large and medium drops shrinks.
class HalftonedGreyJob : public HalftonedJob {};

TEST_P(HalftonedGreyJob, SelectedDropsShrinkOneSizeAtTheirPlace) {
    const Job &job = GetParam();
    const CanvasCheck check = PrintAndTrace();
    if (HasFatalFailure()) return;
    static constexpr int kLower[4] = {0, 1, 1, 2};
    auto size = [&](int plane, int x, int line) {
        const int s = Size(plane, x, line), taken = Taken(plane, nozzleOfLine[size_t(line)], x);
        return (s & ~taken) | kLower[s & taken];
    };
    const std::string wrong = check.CompareSizes(size);
    EXPECT_TRUE(wrong.empty()) << job.name << ": " << wrong;
    for (int c = 0; c < kPlanes; ++c) {
        double large = 0, lowered = 0;
        for (int line = 0; line < kLines; ++line)
            for (int x = 0; x < kWidth; ++x)
                if (Size(c, x, line) >= 2) {
                    ++large;
                    lowered += check.SizeAt(c, x, line) < Size(c, x, line);
                }
        ASSERT_GT(large, 0);
        EXPECT_NEAR(lowered / large, Level(kFactor[c]) / 255.0, 0.03) << "colour " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, HalftonedGreyJob,
    ::testing::Values(
        Job{"HalftonedGrey", &kTwoRows, 1, false, false, false, {}, 2, GreyByte},
        Job{"HalftonedGreyTwoPasses", &kFourRows, 2, true, false, false, {}, 2, GreyByte}),
    [](const auto &test) { return std::string(test.param.name); });

// A feathered job: the ends of each pass's window print only a share of their lines' dots, the
// share following a grey ramp that the data processing halftones, and the pass before or after
// prints the rest, so the bands blend without a seam. Every dot still lands once, and lines in
// the feather zones take their dots from two passes.
class FeatheredJob : public SystemRun {
protected:
    const Job &TheJob() const override { return job; }

    void Machine(tag_PRINT_PARAM &p) override {
        SystemRun::Machine(p);
        p.featherMode = 4;
    }

    const Job job{"Feathered", &kTwoRows, 2, true, false};
};

TEST_F(FeatheredJob, RampsSplitTheZonesLinesBetweenPassesAndEveryDotLandsOnce) {
    MakeJob();
    if (HasFatalFailure()) return;
    task.word1192 = 1; // the feather switch of a job without a print mode
    RunTask();
    if (HasFatalFailure()) return;
    const CanvasCheck check = Traced();
    const std::string wrong = check.Compare(Raster());
    EXPECT_TRUE(wrong.empty()) << wrong;
    int split = 0;
    for (int line = 0; line < kLines; ++line) {
        std::set<LONG> passes;
        for (int x = 0; x < kWidth; ++x)
            if (check.DropsAt(0, x, line) > 0) passes.insert(check.TravelAt(0, x, line));
        split += passes.size() > 1;
    }
    EXPECT_GT(split, kLines / 10) << "lines printed by two passes";
}

// White under colour at half density: the print mode asks the white layer for 50 %, and the data
// processing masks its lines with a tone the grey module makes of that grey. Every white drop
// lands once on a pixel that asks for white, about half of those pixels get one, and the colours
// print whole.
class HalfWhiteJob : public SystemRun {
protected:
    const Job &TheJob() const override { return job; }

    void SetUp() override {
        std::filesystem::create_symlink(plat::ProgramFolder() + "/qztemp.so",
                                        folder.Path() + "/qztemp.so");
        SystemRun::SetUp();
    }

    const Job job{"HalfWhite", &kWhiteAhead, 1, false, false, true};
    tag_PRTMODE_PARAM mode{};
};

TEST_F(HalfWhiteJob, HalfTheWhitePixelsGetADropAndNoneLandsElsewhere) {
    MakeJob();
    if (HasFatalFailure()) return;
    // The print mode lands in the processing record at prtMode; its fields are named there.
    constexpr size_t kModeStart = offsetof(tag_IMGPROCMODE, prtMode);
    const INT32 present = 1;
    const FLOAT strength = 1.0f;
    BYTE *const bytes = reinterpret_cast<BYTE *>(&mode);
    std::memcpy(bytes + (tarnix::PM_PRESENT - kModeStart), &present, sizeof present);
    std::memcpy(bytes + (tarnix::PM_FEATHER_STRENGTH - kModeStart), &strength, sizeof strength);
    for (INT32 &split : mode.spotSplitMode)
        split = 1; // no feathered split of the white layer
    mode.spotDensity[0] = 50.0f;
    task.printMode = &mode;
    task.whiteSource = 2;    // white wherever a colour prints
    task.layerValues[0] = 1; // one stage
    RunTask();
    if (HasFatalFailure()) return;
    const CanvasCheck check = Traced();
    // The white the job asks for where a drop landed; a white drop anywhere else, or a second
    // one, is told as not in the job or printed more than once.
    constexpr int kWhite = kPlanes - 1;
    const std::string wrong = check.Compare([&](int plane, int x, int line) {
        if (plane != kWhite) return Wanted(plane, x, line);
        return Wanted(plane, x, line) && check.DropsAt(plane, x, line) > 0;
    });
    EXPECT_TRUE(wrong.empty()) << wrong;
    double asked = 0, printed = 0;
    for (int line = 0; line < kLines; ++line)
        for (int x = 0; x < kWidth; ++x) {
            asked += Wanted(kWhite, x, line);
            printed += check.DropsAt(kWhite, x, line) > 0;
        }
    ASSERT_GT(asked, 0);
    EXPECT_NEAR(printed / asked, 0.5, 0.03);
}

INSTANTIATE_TEST_SUITE_P(Jobs, HalftonedJob,
                         ::testing::Values(Job{"HalftonedOnePass", &kTwoRows, 1, false, false},
                                           Job{"HalftonedTwoPasses", &kFourRows, 2, true, false},
                                           Job{"HalftonedBottomUp", &kTwoRows, 1, false, true}),
                         [](const auto &test) { return std::string(test.param.name); });

} // namespace
