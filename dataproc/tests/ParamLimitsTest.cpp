// Jobs on a printer whose parameter counts lie at the limits the parameter file's reader holds
// them to: each starts through the real processor (layers, parameter set-up, masks, pass buffers,
// distribution and convert threads) and runs to its end, or is refused with its code, with no
// sanitizer report (a count near the end of the int range overflowed the processor's sizes).
#include "dataproc/ProcSteps.h"
#include "records/ParamCounts.h"

#include "dataproc/tests/FakeJob.h"
#include "dataproc/tests/LayerFixture.h"

#include <gtest/gtest.h>

#include <utility>

using namespace tarnix;
using namespace tarnix::test;

namespace {

constexpr int kWidth = 64, kLines = 40, kPlanes = 4;

int Discard(int, unsigned char *, unsigned) {
    return 1;
}

// A small printer: 4 colours of one head of two 32-nozzle rows, one print channel a row.
std::unique_ptr<tag_PRINT_PARAM> SmallPrinter() {
    auto p = MakeParam();
    p->colourCount = kPlanes;
    p->yDpi = 90;
    p->nozzlesPerRow = 32;
    p->channelColumnBits = 32;
    p->channelCount = 2 * kPlanes;
    for (auto &map : p->channelMap)
        for (auto &head : map)
            for (auto &row : head)
                row = ktx::kChannelUnset;
    for (int colour = 0; colour < kPlanes; ++colour) {
        p->colourFlags[colour] = 1;
        for (int r = 0; r < 2; ++r)
            p->channelMap[colour][0][r] = 2 * colour + r;
    }
    return p;
}

class ParamLimits : public ::testing::Test {
protected:
    void SetUp() override { raster = folder.Raster("limits.prt", kWidth, kLines, kPlanes); }

    // A job from the raster run to its end on a fresh processor: what its start gave (its pass
    // count or its refusal's code) and the last pass call's result (0: the job came to its end).
    // The folder holds no grey-to-1-bit module, so no ink density pattern is built: those of a
    // row of the most nozzles take half a minute under the sanitizers, and no job here needs them.
    std::pair<int, int> RunJob(tag_PRINT_PARAM &param) {
        CPrintDataProc proc;
        ProcAccess::SetSteps(proc, new ProcSteps);
        proc.SetPrintParam(&param);
        proc.SetWriteDataCallBack(Discard);
        proc.InitModule(const_cast<char *>(folder.Path().c_str()), 0);
        tag_IMGPROCMODE record = LayerRecord(raster, 360, 90, 4);
        record.anImageInfo[IPM_IMG_XRES] = 360;
        record.anImageInfo[IPM_IMG_YRES] = 360;
        const int passes = proc.StartPrintProc(0, &record);
        int last = 1;
        for (int n = 0; n <= passes + 1 && last >= 1; ++n) {
            tag_PASSIMG_DES *des = nullptr;
            last = proc.ProcessPass(unsigned(n), &des);
        }
        proc.StopPrintProc();
        return {passes, last};
    }

    LayerFolder folder;
    std::string raster;
};

TEST_F(ParamLimits, EachCountAtItsMostStartsCleanly) {
    const auto sound = SmallPrinter();
    const auto [passes, ended] = RunJob(*sound);
    ASSERT_GT(passes, 0);
    EXPECT_EQ(ended, 0);
    for (const ktx::ParamCount &c : ktx::kParamCounts) {
        SCOPED_TRACE(c.name);
        auto param = SmallPrinter();
        (*param).*c.field = c.most;
        const auto [started, last] = RunJob(*param);
        EXPECT_TRUE(started > 0 ? last == 0 : started < 0) << started << " " << last;
    }
}

// A row of the most nozzles over 16 channel columns of the most data lines plans and prints; with
// every other count at its most as well the job is refused with its code.
TEST_F(ParamLimits, TheLargestHeadPrintsAndEveryCountAtOnceIsRefused) {
    auto largest = SmallPrinter();
    largest->nozzlesPerRow = ktx::kMaxFigureJets;
    largest->rowsPerHead = ktx::kMaxRowsPerHead;
    largest->channelColumnBits = ktx::kMaxFigureDataLines;
    for (int colour = 0; colour < kPlanes; ++colour)
        for (int r = 0; r < ktx::kMaxRowsPerHead; ++r)
            largest->channelMap[colour][0][r] = ktx::kMaxRowsPerHead * colour + r;
    largest->channelCount = kPlanes * ktx::kMaxRowsPerHead;
    const auto [passes, ended] = RunJob(*largest);
    EXPECT_GT(passes, 0);
    EXPECT_EQ(ended, 0);

    auto every = SmallPrinter();
    for (const ktx::ParamCount &c : ktx::kParamCounts)
        (*every).*c.field = c.most;
    EXPECT_LT(RunJob(*every).first, 0);
}

} // namespace
