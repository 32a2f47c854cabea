// Jobs on machines with two heads per colour stacked along the media. The heads of a colour make
// one long window: the second head starts where the first ends (its nozzles that overlap the first
// head print nothing), the pass steps by the summed window, and with stages the window is cut into
// equal parts that each print only the roles their stage names. Every dot must land once at its
// place, and only the nozzles inside the window may fire.
#include "tests/SystemJob.h"

#include <numeric>

using namespace systest;

namespace {

// Two heads of two rows of 32 nozzles, the second 56 nozzle pitches on (its first 8 nozzles
// overlap the first head) and 9 columns across; two such heads the second 60 pitches on, the
// colours stepped 2 pitches apart, the first head 6 columns across.
const systest::HeadLayout kOverlapping{"Overlapping", 2, 32,     {0, 3}, {0, 0, 0, 0, 0},
                                       true,          2, {0, 9}, {0, 56}};
const systest::HeadLayout kStepped{"Stepped", 2, 32,     {0, 4}, {0, 2, 4, 6, 8},
                                   true,      2, {6, 0}, {0, 60}};

// The nozzles of each head of a colour that may print, as the head windows lay them out: a head
// after the first starts at the nozzle that lies one head length past the start of the head
// before it; the window positions of a colour's heads follow each other; the window is cut into
// stages of equal size, a pass prints the stage's share less one trimmed nozzle row per stage,
// and a stage prints only the roles of its mask (colour, role 1, here).
std::vector<std::set<int>> WindowNozzles(const systest::HeadLayout &l, int passes,
                                         const std::vector<UINT32> &stageRoles) {
    const int nozzles = l.rows * l.columnBits;
    const HeadWindow window = WindowOf(l);
    const int stages = std::max(1, int(stageRoles.size()));
    const int step = window.summed / stages / passes;
    const int feed = step * passes - 1;
    std::vector<std::set<int>> allowed(size_t(l.heads));
    for (int h = 0; h < l.heads; ++h)
        for (int k = 0; k < nozzles; ++k) {
            const int pos = k - window.first[size_t(h)];
            const bool last = h == l.heads - 1;
            if (pos < 0 || (!last && pos >= nozzles - window.first[size_t(h)])) continue;
            const int w = pos + window.word[size_t(h)];
            const int stage = w / feed;
            if (stage >= stages) continue;
            if (!stageRoles.empty() && !(stageRoles[size_t(stage)] & 1u)) continue;
            allowed[size_t(h)].insert(k);
        }
    return allowed;
}

class SeveralHeads : public SystemRun, public ::testing::WithParamInterface<Job> {
protected:
    const Job &TheJob() const override { return GetParam(); }
};

TEST_P(SeveralHeads, EveryDotLandsOnceAndOnlyWindowNozzlesFire) {
    const Job &job = GetParam();
    PrintJob();
    if (HasFatalFailure()) return;
    const CanvasCheck check = Traced();
    const std::string wrong =
        check.Compare([&](int plane, int x, int line) { return Wanted(plane, x, line); });
    EXPECT_TRUE(wrong.empty()) << job.name << ": " << wrong;
    const std::vector<std::set<int>> allowed =
        WindowNozzles(*job.layout, job.passes, job.stageRoles);
    for (int c = 0; c < kPlanes; ++c)
        for (int h = 0; h < job.layout->heads; ++h) {
            const std::set<int> fired = check.NozzlesFired(c, h);
            std::vector<int> outside;
            std::set_difference(fired.begin(), fired.end(), allowed[size_t(h)].begin(),
                                allowed[size_t(h)].end(), std::back_inserter(outside));
            EXPECT_TRUE(outside.empty())
                << "colour " << c << " head " << h << ": " << outside.size()
                << " nozzles outside the window fired, the first " << outside.front();
            // Each head takes its part of the job: nearly every nozzle of its window fires (a
            // few meet only blank lines).
            EXPECT_GE(fired.size() * 10, allowed[size_t(h)].size() * 9)
                << "colour " << c << " head " << h << " fired " << fired.size() << " of "
                << allowed[size_t(h)].size() << " window nozzles";
        }
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, SeveralHeads,
    ::testing::Values(Job{"OnePassOverlapping", &kOverlapping, 1, false, false},
                      Job{"BidirectionalOverlapping", &kOverlapping, 2, true, false},
                      Job{"BottomUpOverlapping", &kOverlapping, 3, false, true},
                      Job{"FourPassesStepped", &kStepped, 4, false, false},
                      Job{"TwoStagesOverlapping", &kOverlapping, 1, false, false, false, {1, 4}},
                      Job{"TwoStagesStepped", &kStepped, 2, true, false, false, {4, 1}}),
    [](const auto &test) { return std::string(test.param.name); });

} // namespace
