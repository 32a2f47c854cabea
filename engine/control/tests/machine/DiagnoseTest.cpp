#include "engine/control/tests/machine/MachineFixture.h"

#include "device/protocol/BoardProtocol.h"

#include <fstream>
#include <cstdio>

using namespace machinetest;

namespace {

class Diagnose : public MachineTest {
public:
    void SetUp() override {
        MachineTest::SetUp();
        P().nozzlesPerRow = 1280; // half a row: 30720 media units
    }
    INT32 HalfRow() { return P().nozzlesPerRow * 48 / 2; }

    std::vector<std::string> TraceLines() {
        std::ifstream in(Dir() + "/D/XENC.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

} // namespace

TEST_F(Diagnose, SwitchMotionAndKeyWords) {
    Homed();
    // The carriage at home stands beside its zero switch; the media sits on both zero switches.
    const unsigned base = ke.GetMotionSwitchState();
    EXPECT_EQ(0x20u | 0x40u, base & 0x7Fu);
    EXPECT_EQ(0u, base & 0x2000u);
    M().SetLogicInputs(boardproto::kLogicSensor);
    EXPECT_EQ(base | 0x2000u, ke.GetMotionSwitchState());
    M().SetLogicInputs(0);

    // The motion word: jog marks and running axes; nothing before the device is initialised.
    ke.m_jogMarkY = 1;
    ASSERT_EQ(1, MOV_MoveX(0, 0, 20000, 0));
    EXPECT_EQ(0x2u | 0x4u, ke.GetMotionState()); // Y jog mark, X running
    ke.m_deviceInitialised = 0;
    EXPECT_EQ(0u, ke.GetMotionState());
    ke.m_deviceInitialised = 1;
    MOV_StopAll(1);
    EXPECT_EQ(0x4u, ke.GetMotionState());

    // The crash-stop input makes the carriage safe for the lamps even while it runs.
    EXPECT_EQ(1, ke.UVSafeCheck());
    ASSERT_EQ(1, MOV_MoveX(0, 0, 20000, 0));
    EXPECT_EQ(0, ke.UVSafeCheck());
    MOV_StopAll(1);

    // Keys of the roll machine only; the flatbed leaves the word alone.
    unsigned short keys = 0x55;
    EXPECT_EQ(0, ke.GetExtKeyState(keys));
    EXPECT_EQ(0x55, keys);
    P().machineKind = ktx::kMachineRoll;
    EXPECT_EQ(1, ke.GetExtKeyState(keys));
    EXPECT_EQ(4, keys & 0x304);

    EXPECT_EQ(0, ke.QueryMovIsEmgency());
    M().SetLogicInputs(boardproto::kLogicCarEmergency);
    EXPECT_EQ(1, ke.QueryMovIsEmgency());
    ke.m_deviceInitialised = 0;
    EXPECT_EQ(0, ke.QueryMovIsEmgency());
}

TEST_F(Diagnose, YEncoderTestCodes) {
    struct Case {
        const char *fault;
        std::function<void(boardsim::Machine &)> inject;
        int code;
    };
    const Case cases[] = {
        {"none", [](boardsim::Machine &) {}, 0},
        {"media stands", [](boardsim::Machine &m) { m.StallAxis(1, true); }, -1},
        {"media backwards", [](boardsim::Machine &m) { m.ReverseAxis(1, true); }, -2},
        {"second motor stands", [](boardsim::Machine &m) { m.StallAxis(2, true); }, -3},
        {"second motor backwards", [](boardsim::Machine &m) { m.ReverseAxis(2, true); }, -4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        Homed();
        c.inject(M());
        const ULONGLONG start = GetTickCount64();
        EXPECT_EQ(c.code, ke.CheckYEncDev());
        EXPECT_FALSE(M().AxisRunning(1));
        if (c.code == -1) {
            EXPECT_LT(GetTickCount64() - start, 100u);
        }
        // The print manager's recount starts again from the encoder as it is.
        const tag_Printer_Info &info = ktx::PrinterInfo();
        EXPECT_EQ(1, info.yRecountStarted);
        EXPECT_EQ(MOV_GetYPosition(), info.yRecountLastEncoder);
        EXPECT_EQ(MOV_GetYPosition() - 0x80000, info.yRecountTotal);
        if (c.code == 0) {
            EXPECT_EQ(HalfRow(), info.yRecountTotal);
        }
        SYS_DestoryDevice();
        boardsim::UninstallSimulator();
    }
}

TEST_F(Diagnose, TravelMeasurement) {
    Start();
    EXPECT_EQ(0.0f, ke.CalMovMaxRange(0, nullptr)); // before the origin is found
    Homed();
    // Home to the far limit switch: the travel and the room behind the limit.
    const float mm = ke.CalMovMaxRange(0, nullptr);
    EXPECT_NEAR(ktx::DotsToMm(P().xTravel + 500, P().xDpi), mm, 1.0);
    EXPECT_TRUE(MOV_GetXPosiLmt());
    // The media on the flatbed table up to its far limit; none on a roll machine.
    const float table = ke.CalMovMaxRange(1, nullptr);
    EXPECT_NEAR(ktx::DotsToMmTenths((P().mediaDistance + 10000 - 3000) / 48, P().yDpi), table, 0.2);
    P().machineKind = ktx::kMachineRoll;
    EXPECT_EQ(0.0f, ke.CalMovMaxRange(1, nullptr));
    EXPECT_EQ(0.0f, ke.CalMovMaxRange(2, nullptr));
    // A set abort flag stops the carriage and measures nothing.
    Homed();
    int abort = 1;
    EXPECT_EQ(0.0f, ke.CalMovMaxRange(0, &abort));
    EXPECT_FALSE(M().AxisRunning(0));
}

TEST_F(Diagnose, MoveRatios) {
    Homed();
    float ratio = 0;
    ASSERT_EQ(1, ke.CalculateXMoveModules(&ratio));
    EXPECT_FLOAT_EQ(1.0f, ratio);
    EXPECT_LE(std::abs(X() - ktx::kCarriageHome), ke.m_carriageTolerance);
    // A carriage that covers half of what it is told.
    M().SetAxisRate(0, 0.5);
    ASSERT_EQ(1, ke.CalculateXMoveModules(&ratio));
    EXPECT_NEAR(0.5f, ratio, 0.001);
    M().SetAxisRate(0, 1.0);
    // One that does not move: no result, the ratio left as it was.
    M().StallAxis(0, true);
    ratio = 7.0f;
    EXPECT_EQ(0, ke.CalculateXMoveModules(&ratio));
    EXPECT_EQ(7.0f, ratio);
    M().StallAxis(0, false);

    ASSERT_EQ(1, ke.CalculateYMoveModules(&ratio));
    EXPECT_FLOAT_EQ(1.0f, ratio);
    P().yEncoderScale = 0;
    EXPECT_EQ(0, ke.CalculateYMoveModules(&ratio));
    EXPECT_EQ(1.0f, ratio);
}

TEST_F(Diagnose, YResolutionEstimate) {
    Homed();
    const INT32 y = MOV_GetYPosition();
    EXPECT_EQ(HalfRow(), ke.CalYResExpiation());
    EXPECT_EQ(y, MOV_GetYPosition()); // moved back by the three moves
    // A media that never comes to rest completes no move: a failure, not a division by zero.
    M().StallAxis(1, true);
    EXPECT_EQ(0, ke.CalYResExpiation());
}

TEST_F(Diagnose, XMovementTestStrokesTracesAndStops) {
    Homed();
    P().xTestDistance = 7200; // 10 inches
    ke.StartMovTst();
    EXPECT_EQ(0, ktx::Device().xTestStop.load()); // a stop given now is seen
    Sleep(20000);
    // Still running: started again, the first test is joined before the second moves.
    ke.StartMovTst();
    Sleep(20000);
    ke.ManualStopMove(1, 0);
    EXPECT_EQ(1, ktx::Device().xTestStop.load());
    ke.m_movTest.Stop();
    EXPECT_FALSE(ke.m_movTest.Running());

    const std::vector<std::string> lines = TraceLines();
    ASSERT_GE(lines.size(), 4u);
    for (const std::string &line : lines) {
        int h = -1, m = -1, s = -1, before = 0, after = 0, length = 0;
        ASSERT_EQ(5, std::sscanf(line.c_str(), "%2d:%2d:%2d  /tPOS1:%d/t  POS2:%d\r%n", &h, &m, &s,
                                 &before, &after, &length))
            << line;
        EXPECT_EQ(line.size(), static_cast<size_t>(length)) << line;
        EXPECT_EQ(ktx::kCarriageHome, before) << line;
        EXPECT_EQ(before, after); // the carriage comes back where it started
    }
    const size_t count = lines.size();
    Sleep(10000);
    EXPECT_EQ(count, TraceLines().size()); // nothing moves after the stop
    EXPECT_FALSE(M().AxisRunning(0));
}

TEST_F(Diagnose, XMovementTestStaysWithinTheTravel) {
    Homed();
    P().xTestDistance = 10 * P().xTravel; // cut to the travel
    ke.StartMovTst();
    Sleep(60000);
    ke.m_movTest.Stop();
    const std::vector<std::string> lines = TraceLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_GE(X(), ktx::kCarriageHome - P().xTravel);
}
