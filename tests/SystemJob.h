// The whole-system tests' job and machine: a raster print file of five planes (C, M, Y, K and
// white) printed by the print manager on the simulated roll printer with the heads of a given
// layout, and the board's media canvas traced back to the image and compared with what
// the processed job asks for.
#pragma once

#include "engine/print/tests/run/PrintRunFixture.h"
#include "tests/CanvasCheck.h"
#include "tests/CanvasPicture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace systest {

inline constexpr int kWidth = 240, kLines = 200, kPlanes = 5; // C, M, Y, K and white

// A photo-like gradient over the upper half (an ordered dither growing along the line, each
// colour at its own phase) and sharp text-like strokes over the lower half.
inline bool Pixel(int plane, int x, int line) {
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

inline BYTE RasterByte(int line, int plane, int index) {
    BYTE b = 0;
    for (int i = 0; i < 8; ++i)
        if (index * 8 + i < kWidth && Pixel(plane, index * 8 + i, line)) b |= BYTE(0x80 >> i);
    return b;
}

// The same raster with two bits a pixel: every drop size (1 small, 2 medium, 3 large) over the
// pixels of the one-bit raster.
inline int Size(int plane, int x, int line) {
    return Pixel(plane, x, line) ? (x + line + plane) % 3 + 1 : 0;
}

inline BYTE GreyByte(int line, int plane, int index) {
    BYTE b = 0;
    for (int i = 0; i < 4; ++i)
        if (index * 4 + i < kWidth) b |= BYTE(Size(plane, index * 4 + i, line) << (6 - 2 * i));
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

struct Job {
    const char *name;
    const HeadLayout *layout;
    int passes; // passes over each band, each printing every passes-th line
    bool bidirectional;
    bool bottomUp;
    bool whiteUnder = false; // the fifth head prints white under every coloured pixel
    // Stages of the heads' summed window and the roles each stage prints (none: one stage).
    std::vector<UINT32> stageRoles{};
    int bits = 1;                                   // bits a pixel: its drop size
    BYTE (*rasterByte)(int, int, int) = RasterByte; // byte `index` of a line's plane
};

// The print manager's roll machine with five colours of the job's head layout; each row's X
// offset per direction is how many columns later it fires in that direction. Several heads of a
// colour are stacked along the media.
class SystemRun : public ktx::test::PrintRun {
protected:
    virtual const Job &TheJob() const = 0;

    void Machine(tag_PRINT_PARAM &p) override {
        ktx::test::RollMachine(p);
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
        path =
            folder.Raster("job.prt", kWidth, kLines, kPlanes, job.bits, 720, yRes, job.rasterByte);
        ASSERT_FALSE(path.empty());
        TaskOf(path);
        task.passCount = UINT32(job.passes);
        task.imageInfo[2] = yRes;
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

    // The canvas traced back to the image.
    CanvasCheck Traced() {
        const Job &job = TheJob();
        Placement at;
        at.width = kWidth;
        at.lines = kLines;
        at.planes = kPlanes;
        at.pitch = LONG(ktx.m_move.m_xScale);
        at.homeColumn = ktx.m_move.m_imageStart;
        at.mediaStart = mediaStart;
        at.passesPerBand = job.passes;
        at.bottomUp = job.bottomUp;
        at.zeroLines = ktx.m_dataProc.GetZeroLines();
        at.greyBits = job.bits;
        at.cardGroups = cardGroupsInTurn;
        boardsim::Machine &m = board->GetMachine();
        CanvasCheck check(*job.layout, ktx::PrintParam(), at);
        check.Trace(m.CanvasDots(), [&](const boardsim::Dot &d) { return m.DropsAt(d); });
        return check;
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

    LONG mediaStart = 0;
    int cardGroupsInTurn = 1; // the card groups the machine's print mode lets print in turn
};

// The picture of a job's canvas traced back to the image (see CanvasPicture.h).
inline void SaveCanvas(const std::string &job, const CanvasCheck &check) {
    SavePicture(job + "-canvas", kWidth, kLines, kPlanes,
                [&](int p, int x, int line) { return check.DropsAt(p, x, line) > 0; });
}

} // namespace systest
