#include "dataproc/WidestJob.h"

#include "dataproc/tests/FakeJob.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace tarnix;
using namespace tarnix::test;

namespace {

// A machine of one channel with no head layout (the channel count alone says how many print).
std::unique_ptr<tag_PRINT_PARAM> Machine(int headType, float xDpi, int window, int columnBits,
                                         int nozzles, int spare, int channels) {
    auto p = MakeParam();
    p->colourCount = 0;
    p->rowsPerHead = 1;
    p->headType = headType;
    p->xDpi = xDpi;
    p->carriageWindowWidth = window;
    p->channelColumnBits = columnBits;
    p->nozzlesPerRow = nozzles;
    p->dataLineOffset = spare;
    p->channelCount = channels;
    return p;
}

// At the largest figures the head configuration's reader takes, a KJ machine's widest job is
// sized exactly: its block offsets widen with the resolution.
TEST(WidestJob, SizedAtTheLargestFiguresTaken) {
    const auto p = Machine(31, 1e5f, 100000, 4096, 65536, 4096, 1);
    EXPECT_EQ(SlotRows(*p), 65536 + 4096 + 16);
    const WidestJob w = WidestJobOf(*p);
    // 100000 + 64 columns and 480 block-offset columns for each 600 dpi, 1024 bytes a column.
    const UINT64 columns = 100000 + 64 + 480 * (100000 / 600);
    EXPECT_EQ(w.passBufSize, UINT32(columns * 1024 + 4096 + 0x480000));
    EXPECT_EQ(w.slotIn, size_t(65536 + 4096 + 16) * (100000 * 2 / 8 + 64));
    EXPECT_EQ(w.slotOut, 0u); // KJ heads size their own
}

// Figures no reader takes (a record from elsewhere) give no size beyond what a buffer can have,
// and nothing wraps: nothing is taken ahead.
TEST(WidestJob, FiguresBeyondAnyMachineTakeNothingAhead) {
    struct Case {
        int headType;
        float xDpi;
    } cases[] = {{31, std::nanf("")}, {25, 1e30f}, {25, -1e30f}, {22, 1e14f}, {0, 720.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.headType);
        const auto p = Machine(c.headType, c.xDpi, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX);
        EXPECT_EQ(SlotRows(*p), INT_MAX);
        const WidestJob w = WidestJobOf(*p);
        EXPECT_EQ(w.passBufSize, 0u);
        EXPECT_EQ(w.slotIn, 0u);
        EXPECT_EQ(w.slotOut, 0u);
    }
}

} // namespace
