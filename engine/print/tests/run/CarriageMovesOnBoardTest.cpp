// The carriage moves of the pass motion on the simulated machine, watched as they happen: the way
// back of one-way printing, the carriage found beyond home after a pass, the wait on the cleaning
// side at the end of a run of head type 13, and a carriage whose counter reads out of the
// machine's frame.
#include "engine/print/detail/RunOptions.h"
#include "engine/print/tests/run/PrintRunFixture.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>

using namespace ktx::test;

namespace {

// What the machine did while a move ran: the carriage position and the UV shutters at every
// millisecond of machine time, with the lamp 1 range whenever the shutters were open.
struct Watched {
    std::vector<LONG> positions;
    bool opened = false;
    std::pair<LONG, LONG> lampWhileOpen{0, 0};

    LONG Lowest() const { return *std::min_element(positions.begin(), positions.end()); }
    // The largest distance the carriage covered in one millisecond.
    LONG TopSpeed() const {
        LONG top = 0;
        for (size_t i = 1; i < positions.size(); ++i)
            top = std::max(top, std::abs(positions[i] - positions[i - 1]));
        return top;
    }
};

class CarriageMovesOnBoard : public PrintRun {
protected:
    void SetUp() override {
        PrintRun::SetUp();
        tag_PRINT_PARAM &p = ktx::PrintParam();
        p.options2 |= 0x3u << ktx::kOpt2UvLampShift; // UV lamp 1 in both directions
        Prepare();
    }

    void Prepare() { ASSERT_EQ(0, PrepareJobMotion(ktx.m_move, record)); }

    // Runs `action` on the test thread while a thread of the platform samples the machine.
    Watched Watch(const std::function<void()> &action) {
        Watched w;
        std::atomic<bool> done{false};
        struct Context {
            CarriageMovesOnBoard *self;
            Watched *w;
            std::atomic<bool> *done;
        } context{this, &w, &done};
        auto sample = [](LPVOID parameter) -> DWORD {
            auto *c = static_cast<Context *>(parameter);
            boardsim::Board &sim = *c->self->board;
            while (!c->done->load()) {
                c->w->positions.push_back(LONG(sim.GetMachine().AxisEncoder(0)));
                if (sim.Register(boardproto::kRegSystem) & boardproto::kSysUvPositionControl) {
                    c->w->opened = true;
                    c->w->lampWhileOpen = {LONG(sim.Register(boardproto::kRegUvLamp1Start)),
                                           LONG(sim.Register(boardproto::kRegUvLamp1End))};
                }
                Sleep(1);
            }
            return 0;
        };
        HANDLE thread = CreateThread(nullptr, 0, sample, &context, 0, nullptr);
        EXPECT_NE(nullptr, thread);
        Sleep(2);
        action();
        MOV_WaitUntilXStop();
        Sleep(2);
        done = true;
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        return w;
    }

    void CarriageTo(int x) {
        ktx.m_move.MoveCarriageTo(x, 3, 1);
        MOV_WaitUntilXStop();
    }

    // The lamp range over the job's window, lowest end first.
    std::pair<LONG, LONG> Window() const {
        return {ktx.m_move.m_windowStart, ktx.m_move.m_imageStart};
    }

    tag_IMGPROCMODE record{};
    ktx::StopFlag stop{0};
};

std::pair<LONG, LONG> Ordered(std::pair<LONG, LONG> range) {
    return {std::min(range.first, range.second), std::max(range.first, range.second)};
}

} // namespace

TEST_F(CarriageMovesOnBoard, TheOneWayReturnRunsFastWithTheLampsOverTheWindow) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    CPrintMove &m = ktx.m_move;
    const vodrak::AxisRecord axes = Axes(); // one count a pulse: speeds in counts per second
    struct Case {
        const char *name;
        int passMode, from;
        bool fast;
    } cases[] = {
        {"a long way back", 1, ktx::kCarriageHome - 30000, true},
        {"a short way back", 1, ktx::kCarriageHome - 6000, false},
        {"printing both ways", 0, ktx::kCarriageHome - 30000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        p.passMode = c.passMode;
        m.m_rememberedTarget = 0;
        CarriageTo(c.from);
        const Watched w =
            Watch([&] { EXPECT_EQ(1, m.PositionCarriage(m.m_imageStart, 0, &stop)); });
        EXPECT_LE(std::abs(MOV_GetXPosition() - (m.m_imageStart + m.m_leftAccel)),
                  m.m_accelMin / 2);
        EXPECT_EQ(c.fast, w.opened);
        if (c.fast) {
            EXPECT_EQ(Window(), Ordered(w.lampWhileOpen));
        }
        const int level = c.fast ? 4 : m.m_speedLevel;
        EXPECT_NEAR(axes.xSpeeds[level] / 1000, w.TopSpeed(), axes.xSpeeds[level] / 50000);
    }
    EXPECT_EQ(0u, board->Register(boardproto::kRegSystem) & boardproto::kSysUvPositionControl)
        << "the shutters close once the carriage is at the start";
}

TEST_F(CarriageMovesOnBoard, ACarriageBeyondHomeAfterAPassIsTracedAndTakenBack) {
    CPrintMove &m = ktx.m_move;
    const int xr = int(ktx::PrintParam().xDpi);
    const std::filesystem::path trace = std::filesystem::path(folder.Path()) / "D" / "veklogo.txt";
    struct Case {
        const char *name;
        int passes, traced;
    } cases[] = {
        {"before the first pass: positioned", 0, 0},
        {"after a pass: traced and taken back", 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(trace);
        m.m_passesStarted = c.passes;
        ASSERT_EQ(1, MOV_SetXPosition(ktx::kCarriageHome + 2 * xr));
        const int result = m.PositionCarriage(m.m_imageStart, 0, &stop);
        MOV_WaitUntilXStop();
        EXPECT_EQ(!c.traced, result);
        std::ifstream in(trace);
        std::string line, found;
        while (std::getline(in, line))
            if (line.find("CODE:902") != std::string::npos) found = line;
        EXPECT_EQ(c.traced, !found.empty()) << found;
        if (c.traced) {
            EXPECT_NE(std::string::npos, found.find("->ncurmcposcnt<nMinPos REG[0x30]=")) << found;
            EXPECT_EQ(ktx::kCarriageHome + xr, MOV_GetXPosition()) << "one X resolution back";
        }
    }
}

// A carriage whose counter reads far from anywhere it can stand (the counter out of the machine's
// frame, as one reset by the zero switch reads) is not sent home by the way that reading gives:
// it stays where it is, instead of running into its end while the wait for home never ends.
TEST_F(CarriageMovesOnBoard, ACarriageReadOutOfItsFrameIsNotDrivenHome) {
    CPrintMove &m = ktx.m_move;
    CarriageTo(ktx::kCarriageHome - 6000);
    const LONGLONG standing = board->GetMachine().AxisPosition(0);
    for (const INT32 reading : {0x10000 + 4356, -1}) {
        SCOPED_TRACE(reading);
        ASSERT_EQ(1, MOV_SetXPosition(reading));
        m.ReturnCarriageHome(0);
        MOV_WaitUntilXStop();
        EXPECT_EQ(standing, board->GetMachine().AxisPosition(0));
    }
}

TEST_F(CarriageMovesOnBoard, HeadType13EndsARunOnTheCleaningSideCuringTheWindow) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    CPrintMove &m = ktx.m_move;
    p.wipeXPos = 20000 * 25.4f / 720; // the cleaning side 20000 counts below home
    struct Case {
        const char *name;
        int headType, ok;
        UINT32 cleaner;
        bool cleaningSide;
    } cases[] = {
        {"head type 13 with the cleaner", 13, 1, ktx::kOptCleanerInput, true},
        {"another head type", 10, 1, ktx::kOptCleanerInput, false},
        {"a failed run", 13, 0, ktx::kOptCleanerInput, false},
        {"no cleaner", 13, 1, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        p.headType = c.headType;
        p.machineOptions = (p.machineOptions & ~ktx::kOptCleanerInput) | c.cleaner;
        Prepare();
        ASSERT_EQ(ktx::kCarriageHome - 20000, m.m_cleanPosition);
        CarriageTo(ktx::kCarriageHome - 10000);
        const Watched w = Watch([&] { EXPECT_EQ(1, m.PrintEndMove(c.ok, 0, &stop, 0)); });
        EXPECT_EQ(c.cleaningSide, w.Lowest() <= m.m_cleanPosition) << w.Lowest();
        EXPECT_EQ(c.cleaningSide, w.opened);
        if (c.cleaningSide) {
            EXPECT_EQ(Window(), Ordered(w.lampWhileOpen));
        }
        EXPECT_TRUE(m.IsCarriageNearHome());
    }
}
