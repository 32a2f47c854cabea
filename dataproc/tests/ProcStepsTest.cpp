// The job start with real layers: the processor opens the raster files of a record, plans the
// passes from them and starts the readers.
#include "dataproc/ProcSteps.h"

#include "dataproc/tests/FakeJob.h"
#include "dataproc/tests/LayerFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tarnix;
using namespace tarnix::test;

namespace {

constexpr UINT64 kPlentyOfMemory = UINT64(64) << 30;

class JobWithLayers : public ::testing::Test {
protected:
    void SetUp() override {
        Log() = WriteLog{};
        steps = new ProcSteps;
        ProcAccess::SetSteps(proc, steps);
        steps->SetMemorySource([] { return kPlentyOfMemory; });
        for (auto &map : param->channelMap)
            for (auto &head : map)
                for (auto &row : head)
                    row = ktx::kChannelUnset;
        for (int c = 0; c < 6; ++c) {
            param->colourFlags[c] = 1;
            param->channelMap[c][0][0] = 2 * c;
            param->channelMap[c][0][1] = 2 * c + 1;
        }
        proc.SetPrintParam(param.get());
        proc.SetWriteDataCallBack(RecordingWrite);
        colour = folder.Raster("colour.prt", 720, 400, 6);
        record = Record(colour);
    }

    // A job of 4 passes at 720 x 360 dpi from 360 dpi layers.
    static tag_IMGPROCMODE Record(const std::string &path) {
        tag_IMGPROCMODE r = LayerRecord(path, 720, 90, 4);
        r.anImageInfo[IPM_IMG_XRES] = 360;
        r.anImageInfo[IPM_IMG_YRES] = 360;
        return r;
    }

    static void AddLayer(tag_IMGPROCMODE &r, const std::string &path) {
        tag_IMGPROCLAYER &layer = r.layer[r.nLayerCount++];
        layer.dwOpenMode = IMGSRC_MODE_FILE;
        std::strncpy(layer.szPath, path.c_str(), sizeof layer.szPath);
    }

    bool AnyLayerOpen() {
        for (int k = 0; k < 4; ++k)
            if (steps->Layer(k).IsOpen()) return true;
        return false;
    }

    LayerFolder folder;
    std::unique_ptr<tag_PRINT_PARAM> param = MakeParam();
    CPrintDataProc proc;
    ProcSteps *steps = nullptr;
    std::string colour;
    tag_IMGPROCMODE record{};
};

TEST_F(JobWithLayers, AJobPlansItsPassesFromItsLayersAndStartsTheReaders) {
    AddLayer(record, folder.Raster("white.prt", 720, 400, 1));
    const int passes = proc.StartPrintProc(0, &record);
    ASSERT_GT(passes, 0);
    const ProcParams &plan = steps->Params();
    EXPECT_EQ(passes, plan.nPassCount);
    EXPECT_EQ(plan.nImageLines, 400);
    EXPECT_EQ(record.nPassHeight, plan.nPassHeight);
    EXPECT_EQ(record.anImageInfo[IPM_IMG_PLANES], 6);
    EXPECT_FLOAT_EQ(record.fPrintRate, 2.0f);
    for (int k : {0, 1}) {
        CLayerImgSrc &layer = steps->Layer(k);
        ASSERT_TRUE(layer.IsOpen()) << k;
        ASSERT_GT(layer.WaitLines(0, 100, nullptr, 0), 0) << k;
        const BYTE *line = layer.GetLine(42, 0, LAYER_KIND_COLOUR, 0, 1, -1);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line[1], StoredByte(42, 0, 1));
    }
    proc.StopPrintProc();
    EXPECT_FALSE(AnyLayerOpen());
}

TEST_F(JobWithLayers, RefusedLayersGiveTheJobStartsCodeAndLeaveNoLayerOpen) {
    struct Case {
        const char *name;
        std::function<void(tag_IMGPROCMODE &, tag_PRINT_PARAM &)> arrange;
        int expected;
    };
    const Case cases[] = {
        {"the first layer is not there",
         [&](tag_IMGPROCMODE &r, auto &) {
             std::strcpy(r.layer[0].szPath, (folder / "none.prt").c_str());
         },
         -1},
        {"a white layer of white rows without its white file",
         [](auto &, tag_PRINT_PARAM &p) { p.whiteMode = 4; }, -1},
        {"a first layer of 33 planes",
         [&](tag_IMGPROCMODE &r, auto &) {
             std::string many = folder.Raster("many.prt", 64, 40, 33);
             std::strncpy(r.layer[0].szPath, many.c_str(), sizeof r.layer[0].szPath);
         },
         -2},
        {"a second layer of another X resolution",
         [&](tag_IMGPROCMODE &r, auto &) {
             AddLayer(r, folder.Raster("fine.prt", 720, 400, 1, 1, 720, 360));
         },
         -11},
        {"a second layer that is not there",
         [&](tag_IMGPROCMODE &r, auto &) { AddLayer(r, folder / "none.prt"); }, -11},
        {"more channels than a machine has",
         [](auto &, tag_PRINT_PARAM &p) { p.channelCount = 300; }, -6},
        // The pass geometry repeats these columns: no pass buffer holds them.
        {"a million X copies",
         [](tag_IMGPROCMODE &r, auto &) {
             r.dwProcFlags = IPM_PROC_COPIES;
             r.fXCopies = 1e6f;
         },
         -9},
        {"X copies beyond any count",
         [](tag_IMGPROCMODE &r, auto &) {
             r.dwProcFlags = IPM_PROC_COPIES;
             r.fXCopies = 1e30f;
         },
         -9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tag_IMGPROCMODE r = Record(colour);
        tag_PRINT_PARAM saved;
        std::memcpy(static_cast<void *>(&saved), param.get(), sizeof saved);
        c.arrange(r, *param);
        EXPECT_EQ(proc.StartPrintProc(0, &r), c.expected);
        EXPECT_FALSE(AnyLayerOpen());
        std::memcpy(static_cast<void *>(param.get()), &saved, sizeof saved);
    }
}

// Every descriptor handed to the engine tells which print cards the job uses and where each card's
// data lie in the pass buffer.
TEST_F(JobWithLayers, DescriptorsCarryTheCardsOfTheJob) {
    param->printCardCount = 2; // channels 0..5 on card 0, 6..11 on card 1
    ASSERT_GT(proc.StartPrintProc(0, &record), 0);
    const ProcParams &plan = steps->Params();
    ASSERT_NE(plan.adwCardBufOff[1], 0u);
    tag_PASSIMG_DES *des = nullptr;
    ASSERT_EQ(proc.ProcessPass(0, &des), 1);
    ASSERT_NE(des, nullptr);
    EXPECT_EQ(des->nCards, 2);
    EXPECT_EQ(des->dwCardMask, 3u);
    EXPECT_EQ(des->dwCardBufOff[0], 0u);
    EXPECT_EQ(des->dwCardBufOff[1], plan.adwCardBufOff[1]);
    proc.StopPrintProc();
}

// The first layer lays the X copies out itself when frame marks are on and clears the copy bit
// so that the pass geometry does not repeat the columns; the further layers still repeat along Y.
TEST_F(JobWithLayers, FurtherLayersKeepTheCopiesTheFirstLayerTookOver) {
    AddLayer(record, folder.Raster("varnish.prt", 720, 400, 1));
    record.dwProcFlags = IPM_PROC_COPIES;
    record.fXCopies = 2;
    record.fYCopies = 2;
    record.bFrameMarks = 1;
    ASSERT_GT(proc.StartPrintProc(0, &record), 0);
    EXPECT_EQ(record.dwProcFlags & IPM_PROC_COPIES, 0u);
    const LayerGeometry &first = steps->Layer(0).Geometry();
    const LayerGeometry &second = steps->Layer(1).Geometry();
    EXPECT_EQ(first.xCopies, 2);
    EXPECT_EQ(second.xCopies, 2);
    EXPECT_EQ(second.totalLines, first.totalLines);
    EXPECT_EQ(first.totalLines, 2 * 400 + 2 * first.frameLines);
    proc.StopPrintProc();
}

} // namespace
