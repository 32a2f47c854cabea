// The fire configuration of a job on a machine of X1001 head drivers (driver type 7): every linked
// driver gets the clock ratio of the job's carriage speed and X scale, divided by the clock
// divider the driver reports.
#include "engine/print/tests/run/PrintRunFixture.h"

using namespace ktx::test;

namespace {

class X1001FireConfig : public PrintRun {
protected:
    void Machine(tag_PRINT_PARAM &p) override {
        RollMachine(p);
        p.driverType = 7;
    }

    // The clock words (class 6) a driver accepted.
    std::vector<DWORD> ClockWords(int driver) const {
        std::vector<DWORD> words;
        for (DWORD w : cards->DriverWords(0, driver))
            if ((w & 0x3F000000u) == 0x06000000u) words.push_back(w & 0xFFFFFFu);
        return words;
    }
};

} // namespace

TEST_F(X1001FireConfig, EachLinkedDriverGetsTheRatioOfTheJobsSpeed) {
    CPrintMove &m = ktx.m_move;
    const int drivers = 4; // sixteen channels, four a driver
    ASSERT_EQ(0xFu, ktx::Device().linkedDrivers.load() & 0xFFu);
    for (int d = 0; d < drivers; ++d)
        cards->SetDriverInfo(0, d, 6, 10u << 16); // clock divider 10: ratio unit 120
    // At 720 dpi: the pulse limit (1e6 / (s x 1.05 / k) - 8.5) x 500 and the column limit
    // 680 x 1e6 / (s x 1.05); the smaller one counts.
    struct Case {
        const char *name;
        int speed;
        float xScale;
        DWORD word; // divider << 16 | ratio
    } cases[] = {
        {"the pulse limit", 800, 1.0f, 10u << 16 | 590988 / 120},
        {"the column limit at X scale 2", 800, 2.0f, 10u << 16 | 809524 / 120},
        {"half the speed", 400, 1.0f, 10u << 16 | 1186226 / 120},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cards->ClearLogs();
        m.m_speedValue = c.speed;
        m.m_xScale = c.xScale;
        m.ApplyFireConfig();
        for (int d = 0; d < drivers; ++d)
            EXPECT_EQ(std::vector<DWORD>{c.word}, ClockWords(d)) << "driver " << d;
    }
    // Other driver types have no clock to set.
    ktx::PrintParam().driverType = 1;
    cards->ClearLogs();
    m.ApplyFireConfig();
    EXPECT_TRUE(ClockWords(0).empty());
}
