// The roll-clip machines' cleaning on the simulated machine: the clip on the third axis wipes
// each group of heads in turn, its home sensor being the cleaner's home.
#include "engine/control/tests/machine/CleaningFixture.h"

using namespace machinetest;

namespace {

// A departure (false) or return (true) of the clip at a carriage position, as the test names it.
struct Pass {
    bool home;
    INT32 x;
    bool operator==(const Pass &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Pass &p) {
    return os << (p.home ? "back at " : "out at ") << p.x;
}

} // namespace

TEST_F(Cleaning, RollClipWipesEachHeadGroupInTurn) {
    struct Case {
        const char *what;
        std::function<int(Cleaner &)> clean;
        int result;
        // The clip's moves with the cleaner on, by the groups' positions (start, start - far).
        std::function<std::vector<Pass>(INT32 first, INT32 second)> passes;
        ULONGLONG maxMs; // machine time at most
    };
    constexpr INT32 home = ktx::kCarriageHome;
    const Case cases[] = {
        // Out under each group, the carriage to its turn-around (home) with the clip out, the
        // clip back there.
        {"out under the group, back at the turn-around",
         [](Cleaner &k) { return k.CleanHead_VelmoSc(nullptr, 0x7); }, 1,
         [](INT32 first, INT32 second) {
             return std::vector<Pass>{{false, first}, {true, home}, {false, second}, {true, home}};
         },
         30000},
        // Three turns under each group.
        {"turns under each group", [](Cleaner &k) { return k.CleanHead_VelmoSc2(nullptr, 0x7); }, 0,
         [](INT32 first, INT32 second) {
             std::vector<Pass> v;
             for (INT32 x : {first, second})
                 for (int turn = 0; turn < 3; ++turn) {
                     v.push_back({false, x});
                     v.push_back({true, x});
                 }
             return v;
         },
         60000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        RollClipReady();
        P().cleaningFlags = kHighFlash;
        const ULONGLONG began = GetTickCount64();
        EXPECT_EQ(c.result, c.clean(*cleaner));
        EXPECT_LT(GetTickCount64() - began, c.maxMs);
        const INT32 first = WipeX() - 1000; // less the smallest head offset
        std::vector<Pass> passes;
        for (const boardsim::RollClipEvent &e : M().RollClipEvents())
            if (e.cleanerOn)
                passes.push_back({e.home, static_cast<INT32>(e.carriage - kXHome) + home});
        EXPECT_EQ(c.passes(first, first - FarHead()), passes);
        // The clip ends at its home, the cleaner off, the heads at the print height, the flash
        // fired at home.
        EXPECT_TRUE(M().RollClipHome());
        EXPECT_FALSE(M().CleanerOn());
        EXPECT_NEAR(PrintDepth(), Depth(), 0.05f);
        EXPECT_EQ(home, X());
    }
}
