// Jobs on machines whose heads are wired to two print cards. Where the channels of the colour
// set are shared out over both cards (colours 0 and 1 and the first row of colour 2 on card 0,
// the rest on card 1) each card fires its own part of the set on every line, also with a
// channel wired to no head inside a card's channels; where every card
// carries a whole head set and the print mode lets the card groups print in turn, each card
// prints its share of the lines. Either way every dot must land once at its place.
#include "tests/SystemJob.h"

#include <cstring>
#include <set>

using namespace systest;

namespace {

struct TwoCardJob {
    Job job;
    bool trimmed;
    // One channel wired to no head: channel 2 of card 0 (channels 0 to 5) is left out, colour 1
    // starts at channel 3, and card 1 keeps channel 11 free. A card's column record holds only
    // its wired channels, as the column length the card is told counts them.
    bool unwiredChannel = false;
};

class TwoCards : public SystemRun, public ::testing::WithParamInterface<TwoCardJob> {
protected:
    const Job &TheJob() const override { return GetParam().job; }

    void Machine(tag_PRINT_PARAM &p) override {
        SystemRun::Machine(p);
        p.printCardCount = 2;
        p.trimColumns = GetParam().trimmed ? 1 : 0;
        if (!GetParam().unwiredChannel) return;
        for (int c = 1; c < kPlanes; ++c)
            for (int r = 0; r < TheJob().layout->rows; ++r)
                p.channelMap[c][0][r] += 1;
        p.channelCount += 2;
        for (int ch = 0; ch < p.channelCount; ++ch)
            p.channelValue[ch] = 1;
    }
};

TEST_P(TwoCards, EveryDotLandsOnceAtItsPlace) {
    const Job &job = GetParam().job;
    PrintJob();
    if (HasFatalFailure()) return;
    const CanvasCheck check = Traced();
    const std::string wrong = check.Compare(Raster());
    EXPECT_TRUE(wrong.empty()) << job.name << ": " << wrong;
    // Both cards fired: the check traced their drops to the colours each card carries.
    std::set<int> fired;
    for (const boardsim::Dot &d : board->GetMachine().CanvasDots())
        fired.insert(d.channel);
    EXPECT_EQ((std::set<int>{0, 1}), fired);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, TwoCards,
    ::testing::Values(
        TwoCardJob{Job{"OnePass", &kTwoRows, 1, false, false}, false},
        TwoCardJob{Job{"TwoPasses", &kTwoRows, 2, false, false}, false},
        TwoCardJob{Job{"FourPassesBidirectional", &kFourRows, 4, true, false}, false},
        TwoCardJob{Job{"TwoPassesTrimmed", &kTwoRows, 2, true, false}, true},
        TwoCardJob{Job{"UnwiredChannelBidirectional", &kTwoRows, 2, true, false}, false, true},
        TwoCardJob{Job{"UnwiredChannelTrimmed", &kTwoRows, 2, true, false}, true, true}),
    [](const auto &test) { return std::string(test.param.job.name); });

// A machine built for card groups printing in turn: two heads a colour, head 0 of every colour on
// card 0 and head 1 beside it on card 1, the second set mounted half a line of the job further
// along the media (a nozzle pitch / (2 x passes), which the head offsets round down to none).
// Its print mode allows card grouping, so each card prints every other line of the job in every
// colour.
const systest::HeadLayout kSetPerCard{"SetPerCard", 2, 32,      {0, 3}, {0, 0, 0, 0, 0},
                                      true,         2, {0, 20}, {0, 0}};

class HeadSetPerCard : public TwoCards {
protected:
    void Machine(tag_PRINT_PARAM &p) override {
        TwoCards::Machine(p);
        const systest::HeadLayout &l = *TheJob().layout;
        for (int c = 0; c < kPlanes; ++c)
            for (int h = 0; h < l.heads; ++h) {
                p.headYOffset[c][h] = 48 * h / (2 * TheJob().passes);
                for (int r = 0; r < l.rows; ++r)
                    p.channelMap[c][h][r] = (h * kPlanes + c) * l.rows + r;
            }
    }

    void SetUp() override {
        TwoCards::SetUp();
        BYTE *words = reinterpret_cast<BYTE *>(&mode);
        const INT32 present = 1, flags = 1 << 8, groups = 1; // card grouping allowed
        const float strength = 1.0f;
        std::memcpy(words + 4, &present, 4);
        std::memcpy(words + 8, &flags, 4);
        std::memcpy(words + 32, &groups, 4);
        std::memcpy(words + 276, &strength, 4);
        cardGroupsInTurn = 2;
    }

    tag_PRTMODE_PARAM mode{};
};

TEST_P(HeadSetPerCard, EachCardPrintsItsLinesOnce) {
    const Job &job = TheJob();
    MakeJob();
    if (HasFatalFailure()) return;
    task.printMode = &mode;
    RunTask();
    if (HasFatalFailure()) return;
    const CanvasCheck check = Traced();
    const std::string wrong = check.Compare(Raster());
    EXPECT_TRUE(wrong.empty()) << job.name << ": " << wrong;
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, HeadSetPerCard,
    ::testing::Values(TwoCardJob{Job{"InTurnTwoPasses", &kSetPerCard, 2, false, false}, false},
                      TwoCardJob{Job{"InTurnFourPasses", &kSetPerCard, 4, true, false}, false},
                      TwoCardJob{Job{"InTurnBottomUp", &kSetPerCard, 2, true, true}, false},
                      TwoCardJob{Job{"InTurnTrimmed", &kSetPerCard, 2, true, false}, true}),
    [](const auto &test) { return std::string(test.param.job.name); });

} // namespace
