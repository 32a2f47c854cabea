/*
 * Tests how CPrintDataProc starts a job from a tag_IMGPROCMODE record: the checks that refuse it,
 * the plan it writes back into the record and the job values it settles. Each processor gets a
 * FakeSteps through ProcAccess, and the test keeps a pointer to read what the fake saw, such as
 * opened layers and the values passes were opened with. A start while a job runs returns 0 and
 * changes nothing, so tests that reuse a processor stop it between starts. Tests that vary the
 * fake's setup build a fresh processor per case so that no state carries over.
 */
#include "dataproc/tests/FakeJob.h"
#include "dataproc/detail/PrintModeFields.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tarnix;
using namespace tarnix::test;

namespace {

class JobStart : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears the shared write log so each test sees only its own writes.
        Log() = WriteLog{};
        steps = new FakeSteps;
        ProcAccess::SetSteps(proc, steps);
        proc.SetPrintParam(param.get());
        proc.SetWriteDataCallBack(RecordingWrite);
    }

    bool AnyLayerOpen() const {
        for (const auto &layer : steps->layers)
            if (layer.open) return true;
        return false;
    }

    JobValues &Job() { return ProcAccess::Job(proc); }

    std::unique_ptr<tag_PRINT_PARAM> param = MakeParam();
    tag_IMGPROCMODE record = MakeRecord(4);
    CPrintDataProc proc;
    FakeSteps *steps = nullptr;
};

TEST_F(JobStart, RefusedJobsGiveTheirCodeAndLeaveNoLayerOpen) {
    struct Case {
        const char *name;
        std::function<void(tag_IMGPROCMODE &, FakeSteps &)> arrange;
        int expected;
    };
    // Each refusal gives its own code: −1 when the first layer fails or no pass is asked, −3 for
    // bottom-up reading of a spool, −11 for a later layer or mask that does not fit, −6 when
    // parameter set-up fails (the fake's −5 is not passed through), −8 with no pass planned and −9
    // with no buffer.
    const Case cases[] = {
        {"first layer does not open", [](auto &, FakeSteps &s) { s.layers[0].openFails = true; },
         -1},
        {"no pass asked", [](tag_IMGPROCMODE &r, auto &) { r.nPassCount = 0; }, -1},
        {"bottom-up from the spool",
         [](tag_IMGPROCMODE &r, auto &) {
             r.bBottomUp = 1;
             r.layer[0].dwOpenMode = 0;
         },
         -3},
        {"second layer of another X resolution",
         [](tag_IMGPROCMODE &r, FakeSteps &s) {
             r.nLayerCount = 3;
             s.layers[1].desc[IPM_IMG_XRES] = 720;
         },
         -11},
        {"third layer does not open",
         [](tag_IMGPROCMODE &r, FakeSteps &s) {
             r.nLayerCount = 3;
             s.layers[2].openFails = true;
         },
         -11},
        {"custom mask made for another resolution",
         [](tag_IMGPROCMODE &r, auto &) {
             // Static because the record still points at it after the lambda returns.
             static tag_PRTMODE_DESC mask{};
             mask.yDpi = 720;
             SetFieldAt<INT32>(&r, PM_PRESENT, 1);
             r.prtMode.customMask = &mask;
         },
         -11},
        {"parameter set-up fails", [](auto &, FakeSteps &s) { s.procParamResult = -5; }, -6},
        {"no pass planned", [](auto &, FakeSteps &s) { s.passCount = 0; }, -8},
        {"no pass buffer", [](auto &, FakeSteps &s) { s.bufSize = 0; }, -9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CPrintDataProc fresh;
        FakeSteps *s = new FakeSteps;
        ProcAccess::SetSteps(fresh, s);
        fresh.SetPrintParam(param.get());
        tag_IMGPROCMODE r = MakeRecord(4);
        c.arrange(r, *s);
        EXPECT_EQ(fresh.StartPrintProc(0, &r), c.expected);
        // After any refusal no layer stays open, nothing runs and asking for pass 0 yields 0.
        for (const auto &layer : s->layers)
            EXPECT_FALSE(layer.open);
        EXPECT_FALSE(ProcAccess::Running(fresh));
        tag_PASSIMG_DES *des = nullptr;
        EXPECT_EQ(fresh.ProcessPass(0, &des), 0);
    }
}

TEST_F(JobStart, RunningJobIsNotDisturbed) {
    ASSERT_EQ(proc.StartPrintProc(0, &record), 4);
    tag_IMGPROCMODE second = MakeRecord(8);
    tag_IMGPROCMODE before = second;
    // The second record is left byte for byte as it was, so the running plan is not overwritten.
    EXPECT_EQ(proc.StartPrintProc(0, &second), 0);
    EXPECT_EQ(std::memcmp(&before, &second, sizeof second), 0);
    EXPECT_EQ(steps->layers[0].opens, 1);
    EXPECT_EQ(Job().nPassCount, 4);
    proc.StopPrintProc();
}

TEST_F(JobStart, WritesThePlanBackIntoTheRecord) {
    record.dwJobFlags = IPM_JOB_FLAG5 | IPM_JOB_DES_FLAG;
    record.nResumePass = 5;
    // Starts at pass 5 to match nResumePass. The 800 columns at one bit a dot give the 100 row
    // bytes checked below.
    ASSERT_EQ(proc.StartPrintProc(5, &record), 4);
    EXPECT_EQ(record.nJobFlag5, 1);
    EXPECT_EQ(record.nGreyBits, 1);
    EXPECT_EQ(record.anImageInfo[IPM_IMG_ROW_BYTES], 100);
    EXPECT_EQ(record.anImageInfo[IPM_IMG_WIDTH], 800); // the job's columns
    EXPECT_EQ(record.nYPassCount, 4u);
    EXPECT_EQ(record.nPassHeight, 64);
    EXPECT_FLOAT_EQ(record.fPrintRate, 1.0f);
    EXPECT_EQ(record.nLinePasses, 4);
    EXPECT_EQ(record.nXStep, 1u);
    EXPECT_EQ(record.bPlanned, 1);
    EXPECT_EQ(steps->openedPasses, 4);
    EXPECT_EQ(steps->layers[0].readerLine, 0); // the fake puts every pass at line 0
    tag_PASSIMG_DES *des = nullptr;
    proc.ProcessPass(5, &des);
    proc.ProcessPass(6, &des);
    // The descriptor held after asking for passes 5 and 6 names pass 5, the resume pass.
    EXPECT_EQ(des->nPass, 5);
    EXPECT_EQ(des->nJobFlag3, 1);
    proc.StopPrintProc();
}

TEST_F(JobStart, XStepTwoOnlyForAnAskedInterleaveAboveFiveHundredDpi) {
    struct Case {
        int wish;
        int imageXRes;
        UINT32 flags;
        int xStep;
    } const cases[] = {
        {1, 720, 0, 2}, {1, 500, 0, 1}, {1, 720, IPM_JOB_NO_X_INTERLEAVE, 1}, {0, 720, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.wish << " " << c.imageXRes << " " << c.flags);
        CPrintDataProc fresh;
        FakeSteps *s = new FakeSteps;
        s->layers[0].desc[IPM_IMG_XRES] = c.imageXRes;
        ProcAccess::SetSteps(fresh, s);
        fresh.SetPrintParam(param.get());
        tag_IMGPROCMODE r = MakeRecord(4);
        r.bXInterleave = c.wish;
        r.dwJobFlags = c.flags;
        r.anImageInfo[IPM_IMG_XRES] = c.imageXRes;
        r.anImageInfo[IPM_IMG_YRES] = 180 * 4 / c.xStep; // keeps four Y passes either way
        ASSERT_EQ(fresh.StartPrintProc(0, &r), 4);
        EXPECT_EQ(int(r.nXStep), c.xStep);
        EXPECT_EQ(r.anImageInfo[IPM_IMG_WIDTH], 800 / c.xStep);
        if (c.xStep == 2) {
            EXPECT_EQ(r.anImageInfo[IPM_IMG_XRES], c.imageXRes / 2);
            // At step 2 the width is 400 columns, but a row still holds both halves: 1 bit × 2
            // steps × 400 columns = 800 bits, rounded up to 100 bytes.
            EXPECT_EQ(r.anImageInfo[IPM_IMG_ROW_BYTES], (1 * 2 * 400 + 7) / 8);
        }
        fresh.StopPrintProc();
    }
}

TEST_F(JobStart, LineModeOneAndAHalfOnlyStrictlyInsideItsRange) {
    struct Case {
        float ratio;
        bool x15;
    } const cases[] = {{1.5f, true}, {1.4f, false}, {1.55f, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ratio);
        CPrintDataProc fresh;
        FakeSteps *s = new FakeSteps;
        ProcAccess::SetSteps(fresh, s);
        fresh.SetPrintParam(param.get());
        tag_IMGPROCMODE r = MakeRecord(4);
        SetFieldAt<INT32>(&r, PM_PRESENT, 1);
        SetFieldAt<float>(&r, PM_YRATIO, c.ratio);
        ASSERT_EQ(fresh.StartPrintProc(0, &r), 4);
        EXPECT_EQ(s->openedWith.bX15, c.x15);
        fresh.StopPrintProc();
    }
}

TEST_F(JobStart, FeatherStrengthOffOneSetsTheOverlap) {
    struct Case {
        bool mode;
        float strength;
        int overlap;
        float d;
        float kept;
    } const cases[] = {
        {true, 0.9f, -1, 0.7f, 0.9f}, {true, 0.2f, -1, 0.8f, 0.2f}, {true, 1.1f, 1, 0.1f, 1.0f},
        {true, 1.8f, 1, 0.3f, 1.0f},  {true, 1.0f, 0, 0.0f, 1.0f},  {false, 0.0f, 0, 0.0f, 0.8f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.strength);
        tag_IMGPROCMODE r = MakeRecord(4);
        SetFieldAt<INT32>(&r, PM_PRESENT, c.mode ? 1 : 0);
        SetFieldAt<float>(&r, PM_FEATHER_STRENGTH, c.strength);
        ASSERT_EQ(proc.StartPrintProc(0, &r), 4);
        EXPECT_EQ(Job().nFeatherOverlap, c.overlap);
        EXPECT_NEAR(Job().fFeatherOverlapD, c.d, 1e-6);
        EXPECT_FLOAT_EQ(Job().fFeatherStrength, c.kept);
        proc.StopPrintProc();
    }
}

TEST_F(JobStart, PassCountsFromThePrintModesYRatio) {
    // 720 dpi image on 180 dpi media: a base of 4 passes; 8 asked with a Y ratio of 2 gives 4 Y
    // passes twice over.
    record = MakeRecord(8);
    record.anImageInfo[IPM_IMG_YRES] = 720;
    SetFieldAt<INT32>(&record, PM_PRESENT, 1);
    SetFieldAt<float>(&record, PM_YRATIO, 2.0f);
    // The start returns 4 here, matching the Y passes and the passes opened rather than the 8 line
    // passes.
    ASSERT_EQ(proc.StartPrintProc(0, &record), 4);
    EXPECT_EQ(Job().nYPassCount, 4);
    EXPECT_EQ(Job().nSubPassMul, 2);
    EXPECT_EQ(record.nLinePasses, 8);
    EXPECT_EQ(steps->openedPasses, 4);
    proc.StopPrintProc();
}

TEST_F(JobStart, CardGroupsPrintInTurnOnlyWhenAllowedAndThePassesDivide) {
    // Without the print mode's leave the card groups are only where the channels go: a colour
    // set shared out over the cards prints every line on both.
    struct Case {
        int groups;
        UINT32 passes;
        UINT32 modeFlags;
        bool inTurn;
        int split;
    } const cases[] = {{2, 4, PMF_CARD_GROUPING, true, 1},
                       {3, 4, PMF_CARD_GROUPING, false, 3},
                       {1, 4, PMF_CARD_GROUPING, false, 1},
                       {2, 4, 0, false, 1},
                       {3, 4, 0, false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.groups << " groups, mode flags " << c.modeFlags);
        CPrintDataProc fresh;
        FakeSteps *s = new FakeSteps;
        s->cardGroups = c.groups;
        ProcAccess::SetSteps(fresh, s);
        fresh.SetPrintParam(param.get());
        tag_IMGPROCMODE r = MakeRecord(c.passes);
        SetFieldAt<INT32>(&r, PM_PRESENT, 1);
        SetFieldAt<UINT32>(&r, PM_FLAGS, c.modeFlags);
        ASSERT_EQ(fresh.StartPrintProc(0, &r), 4);
        EXPECT_EQ(ProcAccess::Job(fresh).bCardGroupsInTurn, c.inTurn);
        EXPECT_EQ(ProcAccess::Job(fresh).nGroupSplit, c.split);
        EXPECT_EQ(r.nLinePasses, c.inTurn ? 4 * c.groups : 4);
        fresh.StopPrintProc();
    }
}

TEST_F(JobStart, CopiesAndBarsWidenTheColumns) {
    // 360 dpi: a 10 mm gap is 142 columns, 2 mm bar offset 28, 5 mm bars 71, 1 mm bar gap 14.
    record.dwProcFlags = IPM_PROC_COPIES | IPM_PROC_BARS | (2u << 4); // bars on both sides
    record.fXCopies = 2.5f;
    record.fXGap = 10;
    record.fBarOffset = 2;
    record.fBarWidth = 5;
    record.fBarGap = 1;
    ASSERT_EQ(proc.StartPrintProc(0, &record), 4);
    // One 71-column bar, five 14-column bar gaps and the 28-column offset: 169 columns.
    const int region = 71 + 5 * 14 + 28;
    EXPECT_EQ(record.nBarMode, 3);
    EXPECT_EQ(record.nBarRegion, region);
    // 800 columns × 2.5 copies = 2000, plus 2 × 142 and a bar region on each side: 2000 + 284 +
    // 338 = 2622.
    EXPECT_EQ(record.anImageInfo[IPM_IMG_WIDTH], 2000 + 2 * 142 + 2 * region);
    proc.StopPrintProc();
}

TEST_F(JobStart, ZeroNozzleDoublingCountsAsOne) {
    param->spotGroupCount = 2;
    param->headRepeatCount = 0;
    ASSERT_EQ(proc.StartPrintProc(0, &record), 4);
    // Six head colours, spot groups included, are not divided when the repeat count is 0.
    EXPECT_EQ(steps->openedWith.nHeadColours, 6);
    proc.StopPrintProc();

    param->headRepeatCount = 2;
    ASSERT_EQ(proc.StartPrintProc(0, &record), 4);
    EXPECT_EQ(steps->openedWith.nHeadColours, 4); // (6 - 2) / 2 + 2
    EXPECT_EQ(Job().nNozzles, 512);
    proc.StopPrintProc();
}

TEST_F(JobStart, BottomUpFileLayerIsReadFromItsEnd) {
    record.bBottomUp = 1;
    ASSERT_EQ(proc.StartPrintProc(0, &record), 4);
    // A file layer read bottom-up is reopened with mode 5, and the fake is told to read backwards.
    EXPECT_EQ(record.layer[0].dwOpenMode, 5u);
    EXPECT_TRUE(steps->openedWith.bBottomUp);
    proc.StopPrintProc();

    // Reverse media order inverts it: the spool layer is then read from its start.
    tag_IMGPROCMODE spool = MakeRecord(4);
    spool.layer[0].dwOpenMode = 0;
    spool.bBottomUp = 1;
    spool.bReverseMedia = 1;
    // Without reverse media this spool record would be refused with −3, as in the refusal cases.
    ASSERT_EQ(proc.StartPrintProc(0, &spool), 4);
    EXPECT_FALSE(steps->openedWith.bBottomUp);
    proc.StopPrintProc();
}

TEST_F(JobStart, CalibrationRasterLoadsItsCompanionAndIsNotStored) {
    record.dwJobFlags = IPM_JOB_CALIBRATION;
    ASSERT_EQ(proc.StartPrintProc(0, &record), 4);
    // The fake records the path at which the companion was looked for.
    EXPECT_EQ(steps->companionPath, "/tmp/job.prt.ini");
    EXPECT_TRUE(Job().bCalibration);
    EXPECT_FALSE(ProcAccess::Storing(proc));
    proc.StopPrintProc();
}

// The companion counts as loaded only when it was, and the flag word it brings decides the X step.
TEST_F(JobStart, ACompanionsFlagWordIsTakenBeforeTheXStep) {
    record.dwJobFlags = IPM_JOB_CALIBRATION;
    ASSERT_EQ(proc.StartPrintProc(0, &record), 4);
    EXPECT_FALSE(Job().bCompanion) << "no companion ini beside the raster";
    proc.StopPrintProc();

    steps->layers[0].desc[IPM_IMG_XRES] = 720;
    steps->companionLoads = true;
    steps->companionFlags = IPM_JOB_CALIBRATION | IPM_JOB_NO_X_INTERLEAVE;
    tag_IMGPROCMODE r = MakeRecord(4);
    r.dwJobFlags = IPM_JOB_CALIBRATION;
    // Interleave is asked at 720 dpi, which would otherwise give step 2, as in the X-step cases.
    r.bXInterleave = 1;
    r.anImageInfo[IPM_IMG_XRES] = 720;
    ASSERT_EQ(proc.StartPrintProc(0, &r), 4);
    EXPECT_TRUE(Job().bCompanion);
    EXPECT_EQ(Job().dwJobFlags, steps->companionFlags);
    EXPECT_EQ(r.nXStep, 1u);
    proc.StopPrintProc();
}

TEST_F(JobStart, CustomMaskIsUsedUnlessDisabled) {
    tag_PRTMODE_DESC mask{};
    mask.yDpi = 360;
    record = MakeRecord(4);
    SetFieldAt<INT32>(&record, PM_PRESENT, 1);
    SetFieldAt<UINT32>(&record, PM_FLAGS, PMF_CYCLE); // turned off by the mask
    record.prtMode.customMask = &mask;
    // A mask whose yDpi fits the job is taken and turns cycle mode off; the 720 dpi mask in the
    // refusal cases gave −11.
    ASSERT_EQ(proc.StartPrintProc(0, &record), 4);
    EXPECT_EQ(record.bCustomMask, 1);
    EXPECT_EQ(record.bCycle, 0);
    proc.StopPrintProc();

    // A disabled mask is ignored, so the print mode's cycle flag comes through.
    mask.disable = 1;
    ASSERT_EQ(proc.StartPrintProc(0, &record), 4);
    EXPECT_EQ(record.bCustomMask, 0);
    EXPECT_EQ(record.bCycle, 1);
    proc.StopPrintProc();
}

} // namespace
