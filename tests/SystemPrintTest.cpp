// Raster jobs printed through the whole system on the simulated printer: the image source reads
// the raster print file, the print manager accepts the task and runs its passes on the print
// thread, the print data processing plans and lays out every pass, Vodrak, Ombel and the USB layer
// carry the passes and the moves to the simulated board, whose print cards fire them onto its
// media canvas. The canvas must hold every dot of the job exactly once, at its place.
#include "tests/SystemJob.h"

#include <cstdio>
#include <set>

using namespace systest;

namespace {

class SystemPrint : public SystemRun, public ::testing::WithParamInterface<Job> {
protected:
    const Job &TheJob() const override { return GetParam(); }

    void Print() {
        MakeJob();
        if (HasFatalFailure()) return;
        const int passes = ktx.PrintTask(&task);
        ASSERT_GT(passes, 0);
        RunUntilEnd();
        EXPECT_EQ(0, ktx.GetLastError());
    }
};

TEST_P(SystemPrint, EveryDotLandsOnceAtItsPlace) {
    const Job &job = GetParam();
    Print();
    if (HasFatalFailure()) return;
    const CanvasCheck check = Traced();
    boardsim::Machine &m = board->GetMachine();
    auto wanted = [&](int plane, int x, int line) { return Wanted(plane, x, line); };
    const std::string wrong = check.Compare(wanted);
    EXPECT_TRUE(wrong.empty()) << job.name << ": " << wrong;
    // Every pass fired once at a media position of its own, in one direction or in both.
    const std::vector<boardsim::CanvasPass> passes = m.CanvasPasses();
    ASSERT_FALSE(passes.empty());
    std::set<LONG> fired;
    size_t up = 0;
    for (const boardsim::CanvasPass &pass : passes) {
        EXPECT_TRUE(fired.insert(pass.y).second) << "a second pass at media " << pass.y;
        up += pass.reverse;
    }
    if (job.bidirectional) {
        EXPECT_GT(up, 0u);
        EXPECT_LT(up, passes.size());
    } else {
        EXPECT_TRUE(up == 0 || up == passes.size()) << up << " of " << passes.size() << " up";
    }
    if (job.whiteUnder) {
        // The white head lies upstream of the colour heads: under every coloured pixel the white
        // drop landed on an earlier pass.
        int over = 0;
        std::string first;
        for (int line = 0; line < kLines; ++line)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < kPlanes - 1; ++c) {
                    const LONG white = check.TravelAt(kPlanes - 1, x, line);
                    const LONG colour = check.TravelAt(c, x, line);
                    if (white < 0 || colour < 0 || white < colour) continue;
                    if (over++ == 0)
                        first = "colour " + std::to_string(c) + " x " + std::to_string(x) +
                                " line " + std::to_string(line);
                }
        EXPECT_EQ(over, 0) << "colour printed before its white, first at " << first;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, SystemPrint,
    ::testing::Values(Job{"OnePassTwoRows", &kTwoRows, 1, false, false},
                      Job{"OnePassFourRows", &kFourRows, 1, false, false},
                      Job{"TwoPassesTwoRows", &kTwoRows, 2, false, false},
                      Job{"FourPassesFourRows", &kFourRows, 4, false, false},
                      Job{"BidirectionalTwoRows", &kTwoRows, 2, true, false},
                      Job{"BidirectionalFourRows", &kFourRows, 3, true, false},
                      Job{"BottomUpTwoRows", &kTwoRows, 2, true, true},
                      Job{"BottomUpFourRows", &kFourRows, 1, false, true},
                      Job{"OnePassStaggered", &kStaggered, 1, false, false},
                      Job{"BidirectionalStaggered", &kStaggered, 2, true, false},
                      Job{"WhiteUnderColourStaggered", &kStaggered, 2, true, false, true},
                      Job{"WhiteUnderColourWhiteAhead", &kWhiteAhead, 1, false, false, true}),
    [](const auto &test) { return std::string(test.param.name); });

} // namespace
