// The job start with real layers: the processor opens the raster files of a record, plans the
// passes from them and starts the readers.
#include "dataproc/ProcSteps.h"

#include "dataproc/tests/FakeJob.h"
#include "dataproc/tests/LayerFixture.h"
#include "imgsrc/tests/SpoolProducer.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>

using namespace tarnix;
using namespace tarnix::test;

namespace {

constexpr UINT64 kPlentyOfMemory = UINT64(64) << 30;

// The passes a job sent, byte for byte, and what happens when the first one leaves.
struct SentPasses {
    std::vector<std::vector<BYTE>> bytes;
    std::function<void()> onFirst;
};
SentPasses &Sent() {
    static SentPasses sent;
    return sent;
}
int CopyingWrite(int, unsigned char *data, unsigned length) {
    SentPasses &sent = Sent();
    sent.bytes.emplace_back(data, data + length);
    if (sent.bytes.size() == 1 && sent.onFirst) sent.onFirst();
    return 1;
}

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

    // Starts a job and runs it to its end (onFirst called when its first pass leaves): the passes
    // sent. A pass that waits for ever fails the test.
    std::vector<std::vector<BYTE>> RunJob(tag_IMGPROCMODE r, std::function<void()> onFirst) {
        const int passes = proc.StartPrintProc(0, &r);
        EXPECT_GT(passes, 0);
        Sent() = SentPasses{{}, std::move(onFirst)};
        auto run = std::async(std::launch::async, [&] {
            tag_PASSIMG_DES *des = nullptr;
            int result = 1;
            for (int n = 0; n <= passes + 1 && result > 0; ++n)
                result = proc.ProcessPass(unsigned(n), &des);
            return result;
        });
        if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            proc.AbortPrintProc();
        EXPECT_EQ(run.get(), 0); // the job ends complete
        proc.StopPrintProc();
        return std::move(Sent().bytes);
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

// A machine whose heads need more lines at once than a ring within its bound in bytes holds is
// refused at the job start, and the operator is told both sizes; within the bound the same job
// starts.
TEST_F(JobWithLayers, HeadsThatNeedMoreThanTheRingsBoundAreRefused) {
    plat::MessageBoxQueue::Clear();
    steps->SetRingByteLimit(21 * 6 * 92); // 21 lines of 6 planes of 92 bytes (whole words)
    EXPECT_EQ(proc.StartPrintProc(0, &record), kJobRingTooSmall);
    EXPECT_FALSE(AnyLayerOpen());
    const auto shown = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Warning");
    EXPECT_NE(shown[0].text.find("the ring holds 20 lines (0.0 MiB)"), std::string::npos)
        << shown[0].text;
    EXPECT_NE(shown[0].text.find("the heads need "), std::string::npos) << shown[0].text;
    plat::MessageBoxQueue::Clear();

    steps->SetRingByteLimit(ProcSteps::kDefaultRingBytes);
    tag_IMGPROCMODE again = Record(colour);
    ASSERT_GT(proc.StartPrintProc(0, &again), 0);
    EXPECT_LE(UINT64(steps->Layer(0).RingLines()) * steps->Layer(0).RingLineBytes(),
              ProcSteps::kDefaultRingBytes);
    proc.StopPrintProc();
}

// The first pass leaves as soon as its lines are read: a layer fed through the spool with only
// the first lines of a long image sends it while the ring holds fewer lines than it could, and
// the job then prints the same passes as from the file.
TEST_F(JobWithLayers, TheFirstPassLeavesBeforeTheRingIsFull) {
    const int lines = 6000, lineBytes = 6 * 90, early = 1500;
    const std::string path = folder.Raster("long.prt", 720, lines, 6);
    std::ifstream in(path, std::ios::binary);
    const std::vector<BYTE> file((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), size_t(48) + size_t(lines) * lineBytes);
    proc.SetWriteDataCallBack(CopyingWrite);
    const auto fromFile = RunJob(Record(path), nullptr);
    ASSERT_GT(fromFile.size(), 8u);

    // The spool holds the header and the first lines until the first pass leaves.
    const size_t sentEarly = 48 + size_t(early) * lineBytes;
    qelt::test::SpoolProducer producer(SPOOL_RING_SIZE, file.size());
    ASSERT_TRUE(producer.Ok());
    ASSERT_TRUE(producer.Write(file.data(), sentEarly));
    int heldAtFirst = -1, ringLines = 0;
    tag_IMGPROCMODE spooled = Record("job.prt");
    spooled.layer[0].dwOpenMode = 0;
    const auto fromSpool = RunJob(spooled, [&] {
        heldAtFirst = steps->Layer(0).HeldLines();
        ringLines = steps->Layer(0).RingLines();
        EXPECT_TRUE(producer.Write(file.data() + sentEarly, file.size() - sentEarly));
        producer.Finish();
    });
    EXPECT_GT(heldAtFirst, 0);
    EXPECT_LE(heldAtFirst, early);
    EXPECT_LT(heldAtFirst, ringLines); // the ring was not full
    EXPECT_TRUE(fromSpool == fromFile);
}

// The pass buffers and the channels' slot buffers stay from job to job: a job after a wider one
// of more planes sends the passes it sends on a processor of its own.
TEST_F(JobWithLayers, AJobAfterAnotherSendsWhatItSendsAlone) {
    proc.SetWriteDataCallBack(CopyingWrite);
    const std::string narrow =
        folder.Raster("narrow.prt", 200, 300, 3, 1, 360, 360, [](int line, int plane, int i) {
            return BYTE((line * 5 + plane * 3 + i) | 0x11);
        });
    const auto alone = RunJob(Record(narrow), nullptr);
    ASSERT_FALSE(alone.empty());

    CPrintDataProc second;
    auto *secondSteps = new ProcSteps;
    ProcAccess::SetSteps(second, secondSteps);
    secondSteps->SetMemorySource([] { return kPlentyOfMemory; });
    second.SetPrintParam(param.get());
    second.SetWriteDataCallBack(CopyingWrite);
    for (const std::string &path : {folder.Raster("wide.prt", 1440, 500, 6, 1, 360, 360,
                                                  [](int, int, int) { return BYTE(0xFF); }),
                                    narrow}) {
        tag_IMGPROCMODE r = Record(path);
        const int passes = second.StartPrintProc(0, &r);
        ASSERT_GT(passes, 0);
        Sent() = SentPasses{};
        tag_PASSIMG_DES *des = nullptr;
        int result = 1;
        for (int n = 0; n <= passes + 1 && result > 0; ++n)
            result = second.ProcessPass(unsigned(n), &des);
        EXPECT_EQ(result, 0);
        second.StopPrintProc();
    }
    EXPECT_TRUE(Sent().bytes == alone);
}

} // namespace
