// A flatbed's table bounds the image it accepts in flat mode; in roll working mode the media runs
// on and the table does not count.
#include "engine/print/tests/run/PrintRunFixture.h"

using namespace ktx::test;

TEST_F(PrintRun, TheFlatbedTableBoundsTheImageOutsideRollMode) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    p.machineKind = ktx::kMachineFlatbed;
    p.printOriginX = 150.0f; // the image starts clear of the acceleration room beside home
    const struct {
        const char *what;
        double tableMm;
        bool roll;
        bool accepted;
    } cases[] = {
        {"the table holds the image", 5.0, false, true},
        {"a table shorter than the image", 3.0, false, false},
        {"the shorter table in roll mode", 3.0, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MakeTask(60); // 60 lines at 360 dpi: 4 mm
        p.mediaDistance = ktx::MmToYUnits(c.tableMm, p.yDpi);
        if (c.roll) {
            ktx.EnableRollMode(1);
            ASSERT_EQ(1, ktx.SetRollOrFlatMode(1));
        }
        const int started = ktx.PrintTask(&task);
        if (c.accepted) {
            EXPECT_GT(started, 0);
        } else {
            EXPECT_EQ(KTX_TASK_MOTION_BASE + int(ktx::kMotionTooLong), started);
            // Its words name the cause and both lengths.
            EXPECT_EQ("the image (4 mm, from a print origin 0 mm along the table) is longer than "
                      "the table (3 mm)",
                      ktx.TaskRefusal(started));
        }
        ktx.StopPrint();
        if (started > 0) RunUntilEnd();
        messages.clear();
        ktx.m_stop = 0;
    }
}
