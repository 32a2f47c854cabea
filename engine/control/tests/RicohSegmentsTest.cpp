// The Ricoh segment planner on small pulses worked by hand.
#include "engine/control/RicohSegments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using ktx::RicohSegment;

// Runs the planner, answering every segment with the next correction of corrections (0 after).
std::vector<RicohSegment> Plan(const tag_GHPULSE &pulse, int p, int segments, bool compact,
                               float v, float &level, std::vector<float> corrections = {}) {
    std::vector<RicohSegment> sent;
    size_t next = 0;
    ktx::PlanRicohPulse(pulse, p, segments, compact, v, level, [&](const RicohSegment &s) {
        sent.push_back(s);
        return next < corrections.size() ? corrections[next++] : 0.0f;
    });
    return sent;
}

void Expect(const std::vector<RicohSegment> &sent, const std::vector<RicohSegment> &expected,
            const char *what) {
    ASSERT_EQ(sent.size(), expected.size()) << what;
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].index, expected[i].index) << what << " segment " << i;
        EXPECT_FLOAT_EQ(sent[i].slope, expected[i].slope) << what << " segment " << i;
        EXPECT_FLOAT_EQ(sent[i].time, expected[i].time) << what << " segment " << i;
    }
}

// Ramp from 20 V down to 10 V in 2 us, hold 1 us, back up to 20 V in 1 us, then four empty
// steps (time 0) whose ratio stays at the level reached, as the waveform editor leaves them. As
// pulse 0 the first segment is held flat for at least 0.5 us.
tag_GHPULSE Ramp() {
    tag_GHPULSE pulse;
    std::memset(&pulse, 0, sizeof pulse);
    const float ratio[4] = {1.0f, 0.5f, 0.5f, 1.0f};
    const float time[4] = {0.2f, 2.0f, 1.0f, 1.0f};
    for (int k = 0; k < 4; ++k) {
        pulse.ratio[k] = ratio[k];
        pulse.time[k] = time[k];
    }
    for (int k = 4; k < 8; ++k)
        pulse.ratio[k] = 1.0f;
    return pulse;
}

TEST(RicohSegments, EightSegmentPulsesCarryInsertedTimeAndCorrections) {
    const tag_GHPULSE pulse = Ramp();
    float level = 20.0f;
    // Pulse 0: four empty segments of 0.1 us, the last of them shortened by the 0.4 us inserted
    // (0.1 at least) and flagged.
    Expect(Plan(pulse, 0, 8, false, 20.0f, level),
           {{0, 0.0f, 0.5f},
            {1, -5.0f, 2.0f},
            {2, 0.0f, 1.0f},
            {3, 10.0f, 1.0f},
            {4, 0.0f, 0.1f},
            {5, 0.0f, 0.1f},
            {6, 0.0f, 0.1f},
            {7 | ktx::kRicohLastSegment, 0.0f, 0.1f}},
           "pulse 0");
    EXPECT_FLOAT_EQ(level, 20.0f);

    // Pulse 1 with the board reporting 0.25 V on segment 1: the first empty segment takes it back.
    level = 20.0f;
    Expect(Plan(pulse, 1, 8, false, 20.0f, level, {0.0f, 0.25f}),
           {{8, 0.0f, 0.2f},
            {9, -5.0f, 2.0f},
            {10, 0.0f, 1.0f},
            {11, 10.0f, 1.0f},
            {12, -2.5f, 0.1f},
            {13, 0.0f, 0.1f},
            {14, 0.0f, 0.1f},
            {15 | ktx::kRicohLastSegment, 0.0f, 0.1f}},
           "pulse 1");
}

TEST(RicohSegments, SixteenSegmentDriversMoveTheLastStepToTheEnd) {
    tag_GHPULSE pulse = Ramp();
    pulse.ratio[7] = 1.0f;
    pulse.time[7] = 3.0f;
    float level = 20.0f;
    // Segments 4..14 are empty (1.1 us inserted); segment 15 takes step 7's 3 us at the level
    // reached, less 1.1 us, less 0.175 us.
    const std::vector<RicohSegment> sent = Plan(pulse, 2, 16, false, 20.0f, level);
    ASSERT_EQ(sent.size(), 16u);
    EXPECT_EQ(sent[7].index, 39u);
    EXPECT_FLOAT_EQ(sent[7].time, 0.1f);
    EXPECT_EQ(sent[15].index, 47u | ktx::kRicohLastSegment);
    EXPECT_FLOAT_EQ(sent[15].slope, 0.0f);
    EXPECT_FLOAT_EQ(sent[15].time, 3.0f - 1.1f - 0.175f);
}

TEST(RicohSegments, CompactTablesGiveLevelsInThousandthsAndTimesInTenths) {
    tag_GHPULSE pulse;
    std::memset(&pulse, 0, sizeof pulse);
    // Sixteen uint16 times at byte 36 and ratios at byte 68: step k of 1 us to (1000 - 50 k)/1000.
    BYTE *bytes = reinterpret_cast<BYTE *>(&pulse);
    for (int k = 0; k < 16; ++k) {
        const WORD time = 10, ratio = static_cast<WORD>(1000 - 50 * k);
        std::memcpy(bytes + 36 + 2 * k, &time, 2);
        std::memcpy(bytes + 68 + 2 * k, &ratio, 2);
    }
    float level = 10.0f;
    const std::vector<RicohSegment> sent = Plan(pulse, 1, 16, true, 10.0f, level);
    ASSERT_EQ(sent.size(), 16u);
    for (int k = 0; k < 15; ++k) {
        EXPECT_EQ(sent[k].index, static_cast<UINT32>(16 + k));
        EXPECT_FLOAT_EQ(sent[k].slope, k == 0 ? 0.0f : -0.5f) << k;
        EXPECT_FLOAT_EQ(sent[k].time, 1.0f) << k;
    }
    EXPECT_FLOAT_EQ(sent[15].time, 1.0f - 0.175f);
    EXPECT_FLOAT_EQ(level, 2.5f);
}

} // namespace
