// A job as wide as the machine prints (two bits a pixel, as a RIP sends a full-width job): its
// passes reach both ends of the table and print there, without a question to the operator.
#include "app/machine/tests/PrintFixture.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using zira::test::PrintOnSim;
using zira::test::RasterTask;

class WideJobOnSim : public PrintOnSim {};

TEST_F(WideJobOnSim, AFullWidthJobPrintsAcrossTheTable) {
    Start();
    if (HasFatalFailure()) return;
    constexpr int kWidth = 56000, kBits = 2, kStripe = 8, kHeight = 32;
    // Ink only in three stripes: at the first columns, the middle and the last, so that the
    // canvas stays small.
    const int stripes[] = {0, kWidth / 2 - kStripe / 2, kWidth - kStripe};
    const int pixelsPerByte = 8 / kBits;
    const std::string raster =
        folder.Raster("wide.prt", kWidth, kHeight, 5, kBits, 720, 600, [&](int, int, int index) {
            for (int s : stripes)
                if (index >= s / pixelsPerByte && index < (s + kStripe) / pixelsPerByte)
                    return BYTE(0xFF);
            return BYTE(0);
        });
    ASSERT_FALSE(raster.empty());
    auto task = RasterTask("wide", raster, app->GetNextTaskID());
    app->CommitTaskID(task->taskId);
    screen.queue.push_back(std::move(task));
    for (int i = 0; i < 8; ++i)
        plat::MessageBoxQueue::Push(IDCANCEL);
    app->StartFirstQueuedTask();
    ASSERT_EQ(1, app->m_printing.load());
    Pump();
    for (const auto &box : plat::MessageBoxQueue::Shown())
        ADD_FAILURE() << "asked: " << box.text;
    ASSERT_EQ(1u, screen.records.size());
    EXPECT_EQ(0u, screen.records[0].result);
    // The three stripes land whole: as many dots at the far end of the table as at its start
    // and in its middle. The first stripe's dots show how far apart the heads fire one column;
    // the print mode's colour bars lie beyond the image.
    const std::vector<boardsim::Dot> dots = board->GetMachine().CanvasDots();
    ASSERT_FALSE(dots.empty());
    LONG low = dots[0].x;
    for (const auto &d : dots)
        low = std::min(low, d.x);
    LONG spread = 0;
    for (const auto &d : dots)
        if (d.x - low < kWidth / 4) spread = std::max(spread, d.x - low);
    size_t landed[3] = {};
    for (const auto &d : dots)
        for (int s = 0; s < 3; ++s)
            if (d.x - low >= stripes[s] && d.x - low <= stripes[s] + spread) ++landed[s];
    EXPECT_GT(landed[0], 0u);
    EXPECT_EQ(landed[0], landed[1]);
    EXPECT_EQ(landed[0], landed[2]);
}

} // namespace
