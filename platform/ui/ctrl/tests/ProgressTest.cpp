#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include <gtest/gtest.h>

using ctrltest::Canvas;
using ctrltest::Parent;

namespace {

TEST(Progress, PositionStaysInTheRangeAndSteps) {
    Parent parent;
    HWND bar = parent.Make(PROGRESS_CLASS, "", 0, 1, RECT{0, 0, 100, 10});
    EXPECT_EQ(SendMessage(bar, PBM_SETRANGE32, 10, 20), MAKELRESULT(0, 100));
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 10); // pulled into the new range
    PBRANGE range{};
    EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 10);
    EXPECT_EQ(range.iHigh, 20);
    EXPECT_EQ(SendMessage(bar, PBM_SETPOS, 99, 0), 10);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 20);
    SendMessage(bar, PBM_SETSTEP, 4, 0);
    SendMessage(bar, PBM_SETPOS, 15, 0);
    SendMessage(bar, PBM_STEPIT, 0, 0);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 19);
    SendMessage(bar, PBM_STEPIT, 0, 0); // past the end: back to the start
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 10);
    SendMessage(bar, PBM_DELTAPOS, 3, 0);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 13);
}

TEST(Progress, FillsInProportionToThePosition) {
    struct Case {
        int low, high, pos;
        int filled; // columns of 100
    } cases[] = {{0, 100, 50, 50}, {0, 100, 0, 0}, {0, 100, 100, 100}, {0, 3, 1, 33}, {5, 5, 5, 0}};
    Canvas canvas(120, 20);
    Parent parent(120, 20);
    HWND bar = parent.Make(PROGRESS_CLASS, "", 0, 1, RECT{0, 0, 100, 10});
    SendMessage(bar, PBM_SETBARCOLOR, 0, RGB(0, 0, 255));
    for (const Case &c : cases) {
        SendMessage(bar, PBM_SETRANGE32, static_cast<WPARAM>(c.low), c.high);
        SendMessage(bar, PBM_SETPOS, static_cast<WPARAM>(c.pos), 0);
        Canvas::Repaint(bar);
        int filled = 0;
        for (int x = 0; x < 100; ++x)
            filled += canvas.Pixel(x, 5) == RGB(0, 0, 255);
        EXPECT_EQ(filled, c.filled) << c.low << ".." << c.high << " at " << c.pos;
    }
}

} // namespace
