/*
 * Tests that a MaskModule loads from the full test module folder but not from the partial one,
 * which lacks the release entry point, or from the empty one. They also check that a
 * CPrintDataProc whose module fails to load still runs its pool and starts and stops a job.
 */
#include "dataproc/MaskModule.h"
#include "dataproc/tests/FakeJob.h"

#include "testsupport/TestData.h"

#include <gtest/gtest.h>

using namespace tarnix;
using namespace tarnix::test;

namespace {

std::string TestModules(const char *variant) {
    return plat::test::TestData(std::string("tarnix-tests/") + variant);
}

TEST(MaskModule, UsedOnlyWithAllFourEntryPoints) {
    struct Case {
        std::string folder;
        bool loaded;
    } const cases[] = {
        {TestModules("full"), true},
        {TestModules("partial"), false}, // no release entry point
        {TestModules("none"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        MaskModule module;
        // Load's result, Loaded and the release pointer must all agree for each folder.
        EXPECT_EQ(module.Load(c.folder), c.loaded);
        EXPECT_EQ(module.Loaded(), c.loaded);
        EXPECT_EQ(module.ReleaseMask != nullptr, c.loaded);
    }
}

TEST(MaskModule, MissingModuleLeavesTheRestOfTheSetUpWorking) {
    auto param = MakeParam();
    FakeSteps *steps = new FakeSteps;
    CPrintDataProc proc;
    ProcAccess::SetSteps(proc, steps);
    proc.SetPrintParam(param.get());
    std::string folder = TestModules("partial");
    proc.InitModule(folder.data(), 0);
    EXPECT_FALSE(ProcAccess::MaskModuleLoaded(proc));
    EXPECT_TRUE(ProcAccess::Pool(proc).Running());
    tag_IMGPROCMODE record = MakeRecord(4);
    // Without the mask module the job still starts, returning the 4 the record was made with, and
    // stops with 0.
    EXPECT_EQ(proc.StartPrintProc(0, &record), 4);
    EXPECT_EQ(proc.StopPrintProc(), 0);

    CPrintDataProc withModule;
    ProcAccess::SetSteps(withModule, new FakeSteps);
    withModule.SetPrintParam(param.get());
    std::string full = TestModules("full");
    withModule.InitModule(full.data(), 0);
    EXPECT_TRUE(ProcAccess::MaskModuleLoaded(withModule));
}

} // namespace
