#include "engine/control/tests/machine/MachineFixture.h"

#include <atomic>

using namespace machinetest;

namespace {

constexpr LONGLONG kNear = kXHome - 20000, kFar = kXHome - 50000; // the media's edges
constexpr INT32 kEncoderAtMech = ktx::kCarriageHome - kXHome;     // carriage encoder - mechanics

class Media : public MachineTest {
public:
    void SetUp() override {
        MachineTest::SetUp();
        P().mediaEdgeDistance = 850; // the sensor's offset, X dots
    }
    // A measurement as the application makes it: one record, the carriage travel as the scan.
    int Measure(tag_MATERIAL_INFO &info, int count = 1) {
        return ke.MeasureMaterial(&info, count, P().xTravel, nullptr);
    }
};

} // namespace

TEST_F(Media, EdgesFoundBothWaysAreAveraged) {
    Homed();
    M().LayMedia(kNear, kFar);
    tag_MATERIAL_INFO info{0, 0, 0, 1234};
    ASSERT_EQ(0, Measure(info));
    EXPECT_NEAR(kNear + kEncoderAtMech - 850, info.nearEdge, 1);
    EXPECT_NEAR(kFar + kEncoderAtMech - 850, info.farEdge, 1);
    EXPECT_EQ(info.nearEdge - info.farEdge, info.width);
    EXPECT_EQ(1234, info.thickness); // the application's word
    // Home again with idle flash printing on.
    EXPECT_EQ(ktx::kCarriageHome, X());
}

TEST_F(Media, FailuresReturnTheCarriageHome) {
    struct Case {
        const char *what;
        LONGLONG from, to;
        int count;
        int code;
    };
    const Case cases[] = {
        {"bare table", 0, 0, 1, -2},
        {"media beyond the travel: one edge", kNear, kXHome - 10 * P().xTravel, 1, -3},
        {"two records asked for", kNear, kFar, 2, -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Homed();
        M().LayMedia(c.from, c.to);
        tag_MATERIAL_INFO info{1, 2, 3, 4};
        EXPECT_EQ(c.code, Measure(info, c.count));
        EXPECT_EQ(1, info.farEdge);
        EXPECT_EQ(3, info.width);
        EXPECT_EQ(ktx::kCarriageHome, X());
        SYS_DestoryDevice();
        boardsim::UninstallSimulator();
    }
}

TEST_F(Media, EscapeCancelsTheScan) {
    Homed();
    M().LayMedia(kXHome - 60000, kXHome - 70000); // three seconds into the scan
    tag_MATERIAL_INFO info{};
    {
        CancelAfter cancel(ke, 1500);
        EXPECT_EQ(-2, Measure(info));
    }
    EXPECT_EQ(ktx::kCarriageHome, X());
}

// The operator's stop (the abort word of the wait dialog) and a carriage that stalls mid-scan both
// end the measurement: no edges, the carriage stopped. Stopped by the operator it stays where it
// stopped (no way back home over the media) and no edge is reported; a stall is reported as such.
TEST_F(Media, TheOperatorsStopOrAStalledCarriageEndsTheScan) {
    struct Case {
        const char *what;
        bool stall;
        int result;
    };
    for (const Case c : {Case{"operator's stop", false, -2}, Case{"stalled", true, -4}}) {
        SCOPED_TRACE(c.what);
        Homed();
        M().LayMedia(kXHome - 60000, kXHome - 70000); // three seconds into the scan
        tag_MATERIAL_INFO info{1, 2, 3, 4};
        int abort = 0;
        int result = 0;
        {
            AfterMachineTime after(1500, [&] {
                if (c.stall)
                    M().StallAxis(0, true);
                else
                    std::atomic_ref<int>(abort).store(1);
            });
            result = ke.MeasureMaterial(&info, 1, P().xTravel, &abort);
        }
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(1, info.farEdge);
        EXPECT_FALSE(M().AxisRunning(0));
        M().StallAxis(0, false);
        if (!c.stall) {
            EXPECT_LT(X(), ktx::kCarriageHome - 1000);
        }
        SYS_DestoryDevice();
        boardsim::UninstallSimulator();
    }
}

TEST_F(Media, HeadsNotSafeMeasureNothing) {
    Homed();
    P().machineOptions |= ktx::kOptCappingStation; // the caps report no safe state
    const LONGLONG at = M().AxisPosition(0);
    tag_MATERIAL_INFO info{};
    EXPECT_EQ(-7, Measure(info));
    EXPECT_EQ(at, M().AxisPosition(0));
}

TEST_F(Media, ScanStartsAtTheWipePositionOr100Mm) {
    // Media 500 to 800 mm from home is seen only by a scan that starts before it.
    Homed();
    const LONGLONG mm500 = kXHome - ktx::MmToDots(500, P().xDpi);
    M().LayMedia(mm500, mm500 - ktx::MmToDots(300, P().xDpi));
    tag_MATERIAL_INFO info{};
    P().wipeXPos = 2.0f; // below 100 dots: the scan starts 100 mm out
    EXPECT_EQ(0, Measure(info));
    EXPECT_NEAR(ktx::MmToDots(300, P().xDpi), info.width, 1);
    P().wipeXPos = 900.0f;
    EXPECT_EQ(-2, Measure(info));
}

TEST_F(Media, MediaStartAtTheYZeroSwitch) {
    Homed();
    // Homed, the media covers the zero switch: fed until it clears.
    P().ySearchDistance = 100000;
    const int dots = ke.DetectMediaByZero(nullptr);
    EXPECT_GT(dots, 0);
    EXPECT_FALSE(MOV_GetYZeroSignal());
    // Switch free: nothing moves.
    const LONGLONG y = M().AxisPosition(1);
    EXPECT_EQ(-1, ke.DetectMediaByZero(nullptr));
    EXPECT_EQ(y, M().AxisPosition(1));
    // A media that never clears the switch in 30 s.
    Homed();
    M().StallAxis(1, true);
    M().StallAxis(2, true);
    EXPECT_EQ(-2, ke.DetectMediaByZero(nullptr));
    M().StallAxis(1, false);
    M().StallAxis(2, false);
    Homed();
    int abort = 1;
    EXPECT_EQ(0, ke.DetectMediaByZero(&abort));
}
