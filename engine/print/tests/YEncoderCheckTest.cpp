// The Y-encoder deviation check on the simulated board: the encoder reading stands for the media
// travel the encoder counted, against the steps commanded so far.
#include "engine/print/KTX.h"
#include "engine/print/tests/KtxFixture.h"

#include "platform/MessageBox.h"
#include "platform/Thread.h"
#include "platform/ui/WinUser.h"
#include "sim/Machine.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
constexpr INT32 kBase = 0x80000;
constexpr UINT32 kOpt2YEncoderCheck = 0x800;
} // namespace

class YEncoderCheck : public KtxCardsOnBoard {
protected:
    void SetUp() override {
        KtxCardsOnBoard::SetUp();
        ktx::PrintParam().yEncoderScale = 2.0f; // encoder counts per media unit
        ktx.SetMsgHandle(nullptr, GetCurrentThreadId(), nullptr);
        Drain();
    }
    // A recount running from the base, and the encoder `counts` further on since.
    void Travelled(INT32 counts) {
        tag_Printer_Info &info = ktx::PrinterInfo();
        info.yRecountStarted = 1;
        info.yRecountLastEncoder = kBase;
        info.yRecountTotal = 0;
        ASSERT_EQ(1, MOV_SetYPosition(kBase + counts, 0));
    }
    // The Y-encoder reports (2, 1) posted since the last call.
    int Drain() {
        int reports = 0;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message == WM_KTX_NOTIFY && msg.wParam == KTXN_Y_ENCODER && msg.lParam == 1)
                ++reports;
        return reports;
    }
    std::string Trace() {
        std::ifstream in(std::filesystem::path(getenv("ZIRA_DRIVE_D")) / "veklogo.txt");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    CKTX ktx;
};

TEST_F(YEncoderCheck, CorrectsADeviationWithinTheLimitAndDropsALargerOne) {
    struct Case {
        const char *name;
        int step;
        INT32 counts; // travel counted: 2 counts per media unit
        float factor;
        int reported;
    } cases[] = {
        {"no deviation", 4800, 2 * 9600, 1.0f, 0},
        {"200 units too far: the step shrinks", 4800, 2 * 9800, float(1.0 - 200 * 1.3 / 4800), 0},
        {"200 units short: the step grows", 4800, 2 * 9400, float(1.0 + 200 * 1.3 / 4800), 0},
        {"backwards step", -4800, 2 * 9800, float(1.0 + 200 * 1.3 / 4800), 0},
        {"400 units too far: beyond 0.1, dropped", 4800, 2 * 10000, 1.0f, 1},
        {"400 units short: beyond 0.1, dropped", 4800, 2 * 9200, 1.0f, 1},
        {"step 0: nothing to scale", 0, 2 * 10000, 1.0f, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Travelled(c.counts);
        ktx.m_yAdvCommanded = 9600;
        EXPECT_FLOAT_EQ(c.factor, ktx.ProPaperAdvLen(c.step));
        EXPECT_EQ(9600 + c.step, ktx.m_yAdvCommanded) << "the step is counted either way";
        EXPECT_EQ(c.reported, Drain());
    }
    EXPECT_NE(std::string::npos, Trace().find("INSOFF=-400,REAL ML=9200"));
    EXPECT_NE(std::string::npos, Trace().find("INSOFF=400,REAL ML=10000"));

    // A pending restart compares nothing and counts the commanded steps from this one.
    Travelled(2 * 20000);
    ktx.m_yAdvCommanded = 9600;
    ktx.m_yAdvResetPending = 1;
    EXPECT_FLOAT_EQ(1.0f, ktx.ProPaperAdvLen(4800));
    EXPECT_EQ(4800, ktx.m_yAdvCommanded);
    EXPECT_EQ(0, ktx.m_yAdvResetPending);
    EXPECT_EQ(0, Drain());

    // No encoder scale: no factor to compare with.
    ktx::PrintParam().yEncoderScale = 0.0f;
    Travelled(2 * 20000);
    EXPECT_FLOAT_EQ(1.0f, ktx.ProPaperAdvLen(4800));
    EXPECT_EQ(0, Drain());
}

// A media axis that does not come to rest asks the operator: Retry waits again, Cancel switches
// the check off and leaves the counts as they were.
TEST_F(YEncoderCheck, AMediaAxisThatDoesNotStopAsksTheOperator) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    board->GetMachine().StallAxis(1, true);
    for (const int answer : {IDRETRY, IDCANCEL}) {
        SCOPED_TRACE(answer == IDRETRY ? "retry" : "cancel");
        plat::MessageBoxQueue::Clear();
        p.options2 |= kOpt2YEncoderCheck;
        Travelled(2 * 9800);
        ktx.m_yAdvCommanded = 9600;
        ASSERT_EQ(1, MOV_MoveY(0, 0, 1000, 0, 0));
        plat::MessageBoxQueue::Push(answer);
        const float factor = ktx.ProPaperAdvLen(4800);
        ASSERT_EQ(1u, plat::MessageBoxQueue::Shown().size());
        EXPECT_EQ("Y Encoder Process Time Out!", plat::MessageBoxQueue::Shown()[0].text);
        if (answer == IDRETRY) {
            EXPECT_EQ(kOpt2YEncoderCheck, p.options2 & kOpt2YEncoderCheck);
            EXPECT_EQ(9600 + 4800, ktx.m_yAdvCommanded);
        } else {
            EXPECT_FLOAT_EQ(1.0f, factor);
            EXPECT_EQ(0u, p.options2 & kOpt2YEncoderCheck);
            EXPECT_EQ(9600, ktx.m_yAdvCommanded);
        }
    }
}
