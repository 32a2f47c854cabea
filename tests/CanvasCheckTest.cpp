// The canvas comparison itself: a canvas made by hand with one drop moved a column and one fired
// twice must be told as such, with the drop's card, bit and positions.
#include "engine/control/KtxGlobals.h"
#include "tests/CanvasCheck.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CanvasCheck, TellsWhichDotWentWrongWhere) {
    // One colour of one row of 8 nozzles; a diagonal image 4 pixels wide and 8 lines long.
    const systest::HeadLayout layout{"tiny", 1, 8, {0}, {0}, false};
    auto param = std::make_unique<tag_PRINT_PARAM>();
    for (auto &map : param->channelMap)
        for (auto &head : map)
            for (auto &row : head)
                row = ktx::kChannelUnset;
    param->channelMap[0][0][0] = 0;
    systest::Placement at;
    at.width = 4;
    at.lines = 8;
    at.planes = 1;
    at.homeColumn = 1000;
    at.mediaStart = 5000;
    auto wanted = [](int, int x, int line) { return x == line % 4; };
    // Nozzle n prints line n; bit 0 of the column is the last nozzle.
    std::vector<boardsim::Dot> dots;
    for (int line = 0; line < 8; ++line)
        dots.push_back({0, 7 - line, LONG(1000 - (3 - line % 4)), 5000});
    auto once = [](const boardsim::Dot &) { return DWORD(1); };
    {
        systest::CanvasCheck check(layout, *param, at);
        check.Trace(dots, once);
        EXPECT_EQ(check.Compare(wanted), "");
    }
    dots[1].x += 1; // line 1 lands on x 2
    systest::CanvasCheck check(layout, *param, at);
    check.Trace(dots, [](const boardsim::Dot &d) { return DWORD(d.row == 2 ? 2 : 1); });
    const std::string told = check.Compare(wanted);
    EXPECT_NE(told.find("1 dots missing, 1 printed more than once, 1 not in the job, 0 off"),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("missing: colour 0 x 1 line 1 holds 0 drops"), std::string::npos) << told;
    EXPECT_NE(told.find("not in the job: colour 0 x 2 line 1 holds 1 drops (last fired by card 0 "
                        "bit 6 at carriage 999 media 5000)"),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("printed more than once: colour 0 x 1 line 5 holds 2 drops"),
              std::string::npos)
        << told;
}

} // namespace
