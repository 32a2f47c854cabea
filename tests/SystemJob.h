// The whole-system tests' job and machine: a raster print file of five planes (C, M, Y, K and
// white) printed by the print manager on the simulated roll printer with the heads of a given
// layout, and the board's media canvas traced back to the image and compared with what
// the processed job asks for.
#pragma once

#include "editors/common/RipDrawTool.h"
#include "engine/print/tests/run/PrintRunFixture.h"
#include "tests/CanvasCheck.h"
#include "tests/CanvasPicture.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace systest {

inline constexpr int kWidth = 240, kLines = 200, kPlanes = 5; // C, M, Y, K and white
inline constexpr int kRasterXDpi = 720;    // the raster's X resolution, the machine's own
inline constexpr float kOriginXInches = 2; // the machine's X origin

// What a job's raster shows: a photo-like gradient over the upper half (an ordered dither
// growing along the line, each colour at its own phase), below it a band of every ink with the
// job's label left blank in it (two lines of text), so that the pictures of the jobs tell them
// apart, and sharp text-like strokes at the bottom. Every line of the band holds ink, as the
// lines of the gradient do, so that every nozzle of a window meets ink.
class Pattern {
public:
    Pattern() = default; // without a label
    Pattern(const std::string &first, const std::string &second)
        : label_(size_t(kWidth / 8) * kLabelLines, 0xFF) {
        CRipDrawTool draw;
        draw.DrawString(label_.data(), kWidth, kLabelLines, kLabelX, 1, first.c_str(), kLabelFont,
                        0.0f, 1, 0);
        draw.DrawString(label_.data(), kWidth, kLabelLines, kLabelX, kLabelLines / 2 + 1,
                        second.c_str(), kLabelFont, 0.0f, 1, 0);
    }

    bool Pixel(int plane, int x, int line) const {
        static constexpr int kBayer[4][4] = {
            {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        if (line < kLines / 2) {
            const int level = (x + plane * 37) % kWidth * 17 / kWidth;
            return kBayer[line % 4][(x + plane) % 4] < level;
        }
        if (line >= kLabelTop && line < kLabelTop + kLabelLines) {
            if (label_.empty()) return false;
            const BYTE b = label_[size_t(line - kLabelTop) * (kWidth / 8) + size_t(x / 8)];
            return (b & (0x80 >> (x % 8))) != 0;
        }
        if (line < kStrokesTop) return false;
        const int gx = x % 24, gy = (line - kStrokesTop) % 20;
        const bool stem = gx >= 2 + plane && gx < 5 + plane;
        const bool bar = gy >= 3 + plane && gy < 5 + plane && gx < 16;
        return gy < 16 && (stem || bar);
    }

    // The same raster with two bits a pixel: every drop size (1 small, 2 medium, 3 large) over
    // the pixels of the one-bit raster.
    int Size(int plane, int x, int line) const {
        return Pixel(plane, x, line) ? (x + line + plane) % 3 + 1 : 0;
    }

private:
    // The band and its label's two lines of text, from this column on (clear of the blank
    // margins of the jobs that have them), and the strokes below it.
    static constexpr int kLabelTop = kLines / 2, kLabelLines = 28, kLabelX = 34;
    static constexpr int kLabelFont = 12;
    static constexpr int kStrokesTop = kLabelTop + kLabelLines;

    std::vector<BYTE> label_; // the band: kLabelLines rows of kWidth bits
};

// Byte `index` of a line's plane in the raster file, one bit a pixel, and two.
inline BYTE RasterByte(const Pattern &pattern, int line, int plane, int index) {
    BYTE b = 0;
    for (int i = 0; i < 8; ++i)
        if (index * 8 + i < kWidth && pattern.Pixel(plane, index * 8 + i, line))
            b |= BYTE(0x80 >> i);
    return b;
}

inline BYTE GreyByte(const Pattern &pattern, int line, int plane, int index) {
    BYTE b = 0;
    for (int i = 0; i < 4; ++i)
        if (index * 4 + i < kWidth)
            b |= BYTE(pattern.Size(plane, index * 4 + i, line) << (6 - 2 * i));
    return b;
}

// The machines, all of Ricoh heads on one print card: heads of two rows of 32 nozzles in a line
// across the carriage, the second row 3 columns on; heads of four rows of 32 nozzles in a line;
// heads of two rows stepped along the media, the white head a whole head upstream of the colours;
// colour heads in a line with the white head upstream.
inline const HeadLayout kTwoRows{"TwoRows", 2, 32, {0, 3}, {0, 0, 0, 0, 0}, true};
inline const HeadLayout kFourRows{"FourRows", 4, 32, {0, 2, 5, 7}, {0, 0, 0, 0, 0}, true};
inline const HeadLayout kStaggered{"Staggered", 2, 32, {5, 1}, {0, 4, 8, 12, 80}, true};
inline const HeadLayout kWhiteAhead{"WhiteAhead", 2, 32, {2, 0}, {0, 0, 0, 0, 64}, true};

// The window of a colour's heads along the media, in nozzles: all of the first head's nozzles,
// then each further head's from the nozzle that lies one head length past the start of the head
// before it (the nozzles it shares with that head print nothing).
struct HeadWindow {
    std::vector<int> first; // per head: its first nozzle in the window
    std::vector<int> word;  // per head: the window position of that nozzle
    int summed = 0;         // nozzles of the whole window
};

inline HeadWindow WindowOf(const HeadLayout &l) {
    const int nozzles = l.rows * l.columnBits;
    HeadWindow w;
    w.first.assign(size_t(l.heads), 0);
    w.word.assign(size_t(l.heads), 0);
    for (int h = 0; h < l.heads; ++h) {
        if (h > 0) {
            const int dy = l.headY[size_t(h)] - l.headY[size_t(h - 1)];
            w.first[size_t(h)] = std::clamp(nozzles - dy, 0, nozzles);
            w.word[size_t(h)] = w.summed;
        }
        w.summed += nozzles - w.first[size_t(h)];
    }
    return w;
}

struct Job {
    const char *name;
    const HeadLayout *layout;
    int passes; // passes over each band, each printing every passes-th line
    bool bidirectional;
    bool bottomUp;
    bool whiteUnder = false; // the fifth head prints white under every coloured pixel
    // Stages of the heads' summed window and the roles each stage prints (none: one stage).
    std::vector<UINT32> stageRoles{};
    int bits = 1; // bits a pixel: its drop size
    // Byte `index` of a line's plane.
    BYTE (*rasterByte)(const Pattern &, int line, int plane, int index) = RasterByte;
};

// The print manager's roll machine with five colours of the job's head layout; each row's X
// offset per direction is how many columns later it fires in that direction. Several heads of a
// colour are stacked along the media.
class SystemRun : public ktx::test::PrintRun {
protected:
    virtual const Job &TheJob() const = 0;

    void Machine(tag_PRINT_PARAM &p) override {
        ktx::test::RollMachine(p);
        p.printOriginX = kOriginXInches * 25.4f;
        const HeadLayout &l = *TheJob().layout;
        p.colourCount = kPlanes;
        p.headsPerColour = l.heads;
        p.rowsPerHead = l.rows;
        p.nozzlesPerRow = l.rows * l.columnBits;
        p.channelColumnBits = l.columnBits;
        p.headGroupSplit = l.heads > 1 ? 1 : 0; // several heads of a colour continue each other
        for (auto &map : p.channelMap)
            for (auto &head : map)
                for (auto &row : head)
                    row = ktx::kChannelUnset;
        int widest = 0;
        for (int h = 0; h < l.heads; ++h)
            for (int r = 0; r < l.rows; ++r)
                widest = std::max(widest, l.rowX[size_t(r)] + l.headX[size_t(h)]);
        for (int c = 0; c < kPlanes; ++c) {
            p.colourFlags[c] = 1;
            for (int h = 0; h < l.heads; ++h) {
                p.headYOffset[c][h] = 48 * (l.colourY[size_t(c)] + l.headY[size_t(h)]);
                for (int r = 0; r < l.rows; ++r) {
                    const int channel = (l.heads * c + h) * l.rows + r;
                    const int x = l.rowX[size_t(r)] + l.headX[size_t(h)];
                    p.channelMap[c][h][r] = channel;
                    p.channelValue[channel] = 1;
                    p.rowXOffset[c][h][r][0] = x;
                    p.rowXOffset[c][h][r][1] = widest - x;
                }
            }
        }
        p.channelCount = kPlanes * l.heads * l.rows;
        if (TheJob().whiteUnder) {
            p.colourFlags[kPlanes - 1] = 2;
            p.whiteMode = 2; // white wherever a colour prints
        }
        const std::vector<UINT32> &stages = TheJob().stageRoles;
        if (!stages.empty()) p.stageSetting[0] = INT32(stages.size());
        for (size_t s = 0; s < stages.size() && s < 8; ++s)
            p.stageSetting[1 + s] = INT32(stages[s]);
        p.passMode = TheJob().bidirectional ? 0 : 1;
        p.passModeValue = 1;
    }

    // The job's raster file and its task; the media position where the job starts is noted.
    void MakeJob() {
        const Job &job = TheJob();
        const int yRes = 360 * job.passes; // the nozzles lie 1/360" apart
        pattern = Pattern(SuiteName(), job.name);
        path = folder.Raster("job.prt", kWidth, kLines, kPlanes, job.bits, kRasterXDpi, yRes,
                             [&](int line, int plane, int index) {
                                 return job.rasterByte(pattern, line, plane, index);
                             });
        ASSERT_FALSE(path.empty());
        TaskOf(path);
        task.passCount = UINT32(job.passes);
        task.imageInfo.yDpi = yRes;
        task.bottomUp = job.bottomUp ? 1 : 0;
        task.taskFlags = 0; // an ordinary job (0x100 would make it a calibration chart)
        mediaStart = LONG(board->GetMachine().AxisEncoder(1));
    }

    // The job printed through the whole chain to its end.
    void PrintJob() {
        MakeJob();
        if (HasFatalFailure()) return;
        RunTask();
    }

    // The task handed to the print manager and run to its end.
    void RunTask() {
        ASSERT_GT(ktx.PrintTask(&task), 0);
        RunUntilEnd();
        EXPECT_EQ(0, ktx.GetLastError());
    }

    // The image's home-side column in print encoder counts: the machine measures its origin from
    // the high end of the carriage window (origin mode 2), and the image's first column lies the
    // X origin below it.
    LONG ExpectedHomeColumn() const {
        return machine->carriageWindowHigh - LONG(kOriginXInches * machine->xDpi);
    }

    // The blank lines before the image in the first pass: the image enters the heads' window at
    // its upstream end, its first line three lines past the first line of the window's last Y
    // step, and the largest head offset along the media adds its lines. The Y step shares the
    // window out over the passes of a band (and a feathered job's one more step of ramp, two
    // above four passes) and the stages.
    int ExpectedZeroLines() const {
        const Job &job = TheJob();
        const HeadLayout &l = *job.layout;
        const int p = job.passes, nozzles = l.rows * l.columnBits;
        int lowest = INT_MAX, highest = INT_MIN;
        for (int c = 0; c < kPlanes; ++c)
            for (int h = 0; h < l.heads; ++h) {
                lowest = std::min(lowest, machine->headYOffset[c][h]);
                highest = std::max(highest, machine->headYOffset[c][h]);
            }
        const int offset = p * (highest - lowest) / 48;
        const bool feathered = task.word1192 != 0 && machine->featherMode == 4;
        const int ramp = feathered ? (p > 4 ? 2 : 1) : 0;
        const int stages = std::max(1, int(job.stageRoles.size()));
        const int step = WindowOf(l).summed / stages / (p + ramp);
        return p * nozzles + 3 + offset - p * step;
    }

    // The canvas traced back to the image, which lies where the machine and the task as set up
    // here put it: never where the print manager or the data processing say it is, so that an
    // image printed a column or a line off its place is seen.
    CanvasCheck Traced() {
        const Job &job = TheJob();
        Placement at;
        at.width = kWidth;
        at.lines = kLines;
        at.planes = kPlanes;
        at.pitch = LONG(machine->xDpi / kRasterXDpi);
        at.homeColumn = ExpectedHomeColumn();
        at.mediaStart = mediaStart;
        at.passesPerBand = job.passes;
        at.bottomUp = job.bottomUp;
        at.zeroLines = ExpectedZeroLines();
        at.greyBits = job.bits;
        at.cardGroups = cardGroupsInTurn;
        boardsim::Machine &m = board->GetMachine();
        CanvasCheck check(*job.layout, *machine, at);
        check.Trace(m.CanvasDots(), [&](const boardsim::Dot &d) { return m.DropsAt(d); });
        SavePictures(check);
        return check;
    }

    // The job's raster as the file holds it and its canvas traced back to the image, pictured
    // (see CanvasPicture.h) as "<test suite>-<job>-raster" and "-canvas".
    void SavePictures(const CanvasCheck &check) const {
        const Job &job = TheJob();
        const std::string name = SuiteName() + "-" + job.name;
        const int mask = (1 << job.bits) - 1;
        SavePicture(name + "-raster", kWidth, kLines, kPlanes, [&](int p, int x, int line) {
            const int at = x * job.bits;
            const BYTE b = job.rasterByte(pattern, line, p, at / 8);
            return ((b >> (8 - job.bits - at % 8)) & mask) != 0;
        });
        SavePicture(name + "-canvas", kWidth, kLines, kPlanes,
                    [&](int p, int x, int line) { return check.DropsAt(p, x, line) > 0; });
    }

    // The test suite's name without its instantiation's prefix.
    static std::string SuiteName() {
        const std::string suite =
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        return suite.substr(suite.find_last_of('/') + 1);
    }

    bool Pixel(int plane, int x, int line) const { return pattern.Pixel(plane, x, line); }
    int Size(int plane, int x, int line) const { return pattern.Size(plane, x, line); }
    // The job's raster, one bit a pixel, as the canvas check takes it.
    systest::Wanted Raster() const {
        return [this](int plane, int x, int line) { return pattern.Pixel(plane, x, line); };
    }

    // What the processed job asks for. Under colour the white head prints wherever the raster
    // holds ink in any plane, its own included; the data processing gives a white layer no data
    // on its first two lines.
    bool Wanted(int plane, int x, int line) const {
        if (!TheJob().whiteUnder || plane < kPlanes - 1) return Pixel(plane, x, line);
        if (line < 2) return false;
        for (int c = 0; c < kPlanes; ++c)
            if (Pixel(c, x, line)) return true;
        return false;
    }

    Pattern pattern; // the job's raster, with the job's label
    LONG mediaStart = 0;
    int cardGroupsInTurn = 1; // the card groups the machine's print mode lets print in turn
};

} // namespace systest
