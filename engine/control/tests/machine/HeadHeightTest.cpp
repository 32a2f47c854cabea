#include "engine/control/tests/machine/MachineFixture.h"

#include <functional>

using namespace machinetest;

namespace {

class HeadHeight : public MachineTest {
public:
    INT32 Encoder() { return static_cast<INT32>(MCA_GetCarVmPos()); }
    // The heads' mechanics changed by `change`, standing at `position`.
    void Heads(LONGLONG position, const std::function<void(boardsim::HeadHeightMechanics &)> &change = {}) {
        auto h = M().HeadMechanics();
        h.position = position;
        if (change) change(h);
        M().SetHeadHeight(h);
        MCA_SetCarVmPos(static_cast<INT>(position));
    }
};

} // namespace

TEST_F(HeadHeight, ZeroPrintHeightAndSafety) {
    Homed();
    EXPECT_EQ(1, ke.CheckCapingHeightIsSecurity(0));
    // Down to the print height: reference - gap - thickness, 36 mm below the zero; without the
    // thickness 38 mm.
    ke.m_capped = 1;
    ASSERT_EQ(1, ke.CMH_CarVHMovDest(nullptr, 0, 0));
    EXPECT_EQ(0, ke.m_capped);
    EXPECT_NEAR(36.0f, ke.CMH_GetCarVMHPos(), 0.05f);
    // 36 + 1.5 mm lies within reference - thickness (38 mm); 36 + 2.5 does not.
    EXPECT_EQ(1, ke.CheckCapingHeightIsSecurity(0));
    EXPECT_EQ(0, ke.CheckCapingHeightIsSecurity(2.5f));
    ASSERT_EQ(1, ke.CMH_CarVHMovDest(nullptr, 1, 0));
    EXPECT_NEAR(38.0f, ke.CMH_GetCarVMHPos(), 0.05f);
    EXPECT_EQ(0, ke.CheckCapingHeightIsSecurity(0));

    // A target within 0.1 mm moves nothing.
    const LONGLONG at = M().HeadHeightPosition();
    EXPECT_EQ(1, ke.CMH_CarMoveTo(Encoder() + 5, nullptr, 0));
    EXPECT_EQ(at, M().HeadHeightPosition());

    // Back to the zero: the search runs up to the zero switch, which sets the encoder to 0x8000.
    ke.m_capped = 1;
    MCA_SetCarVmPos(0x12345);
    ASSERT_EQ(1, ke.CMH_CarVHBackZero(nullptr, 0));
    EXPECT_EQ(0, ke.m_capped);
    EXPECT_EQ(0x8000, Encoder());
    EXPECT_LE(M().HeadHeightPosition(), kHeadTop);
    EXPECT_FALSE(M().DetectorLowered());

    // The detector lowered: no travel whatever the height.
    MCA_SetMHDetectorPos(1);
    EXPECT_EQ(0, ke.CheckCapingHeightIsSecurity(0));
    MCA_SetMHDetectorPos(0);
    // The cleaner not at home: no travel.
    P().machineOptions |= ktx::kOptCleanerInput;
    EXPECT_EQ(0, ke.CheckCapingHeightIsSecurity(0));
    M().SetInputs(1u << 9);
    EXPECT_EQ(1, ke.CheckCapingHeightIsSecurity(0));
}

TEST_F(HeadHeight, MovesWithoutWaitAndTheDetectorDuringATask) {
    Homed();
    EXPECT_EQ(0, ke.CMH_CarMove(-10.0f, 0, nullptr)); // started, not waited for
    EXPECT_TRUE(M().HeadHeightRunning());
    ke.ManualStopMove(0, 1);
    EXPECT_FALSE(M().HeadHeightRunning());
    // A motor that runs without moving is given up after the encoder move's time limit.
    M().StallHeadHeight(true);
    EXPECT_EQ(0, ke.CMH_CarMove(-10.0f, 1, nullptr));
    EXPECT_FALSE(M().HeadHeightRunning());
    M().StallHeadHeight(false);

    ke.m_taskActive = 1;
    ke.CMH_SetDetectorPos(1);
    EXPECT_FALSE(M().DetectorLowered());
    ke.m_taskActive = 0;
    ke.CMH_SetDetectorPos(1);
    EXPECT_TRUE(M().DetectorLowered());
}

TEST_F(HeadHeight, MeasuresTheMediaHeight) {
    Homed();
    ASSERT_EQ(0, ke.CMH_AutoDetected(nullptr, 0));
    // The detector touches the media at reference - thickness = 38 mm; the heads stay there.
    EXPECT_EQ(0x8000 + 3800, ktx::PrinterInfo().headHeightPosition);
    EXPECT_FALSE(M().DetectorLowered());
}

TEST_F(HeadHeight, MeasurementCodes) {
    struct Case {
        const char *fault;
        std::function<void(HeadHeight &)> inject;
        int raiseFull;
        int code;
    };
    const Case cases[] = {
        {"raise first: stops short of the top",
         [](HeadHeight &t) {
             t.P().axisFlags |= 0x80000000u;
             t.Heads(kHeadTop + 4000, [](auto &h) { h.upperLimit = LLONG_MIN, h.zeroFrom = 1, h.zeroTo = 0; });
         },
         1, -1},
        {"raise first: the motor never gets there",
         [](HeadHeight &t) {
             t.P().axisFlags |= 0x80000000u;
             t.Heads(kHeadTop + 1000);
             t.M().StallHeadHeight(true);
         },
         1, -2},
        {"raise first: the top reached without the zero switch",
         [](HeadHeight &t) {
             t.P().axisFlags |= 0x80000000u;
             t.Heads(kHeadTop + 1000, [](auto &h) { h.zeroFrom = 1, h.zeroTo = 0; });
             MCA_SetCarVmPos(0x20000); // nothing sets it back to the zero
         },
         1, -3},
        {"no media under the detector within the travel",
         [](HeadHeight &t) { t.Heads(kHeadTop, [](auto &h) { h.media = LLONG_MAX, h.lowerLimit = LLONG_MAX; }); },
         0, -4},
        {"the descent never ends",
         [](HeadHeight &t) {
             t.Heads(kHeadTop);
             t.M().StallHeadHeight(true);
         },
         0, -5},
        {"the heads did not move on a machine that moves the carriage",
         [](HeadHeight &t) {
             t.P().machineKind = 0;
             t.P().axisFlags |= 0x80000000u;
             t.Heads(kHeadTop - 20, [](auto &h) { h.zeroFrom = 1, h.zeroTo = 0; });
             MCA_SetCarVmPos(0x9000); // at the top, the encoder far from the zero
         },
         0, -9},
        {"the cleaner away on a machine that moves the carriage",
         [](HeadHeight &t) {
             t.P().machineKind = 0;
             t.P().machineOptions |= ktx::kOptCleanerInput;
         },
         0, -10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        TearDown();
        SetUp();
        Homed();
        c.inject(*this);
        EXPECT_EQ(c.code, ke.CMH_AutoDetected(nullptr, c.raiseFull));
        EXPECT_FALSE(M().DetectorLowered());
    }
    // Abort.
    TearDown();
    SetUp();
    Homed();
    int abort = 1;
    EXPECT_EQ(-6, ke.CMH_AutoDetected(&abort, 0));
}

TEST_F(HeadHeight, ZeroSearchWithoutTheSwitches) {
    // A unit without an upper limit or zero switch: the mechanical top, found by the encoder
    // standing still, is called the zero.
    Homed();
    Heads(kHeadTop + 2000, [](auto &h) {
        h.upperLimit = LLONG_MIN;
        h.zeroFrom = 1, h.zeroTo = 0;
        h.top = kHeadTop - 500;
    });
    ASSERT_EQ(1, ke.CMH_CarMoveToZeroNoLmt(nullptr));
    EXPECT_EQ(0x8000, Encoder());
    EXPECT_EQ(kHeadTop - 500, M().HeadHeightPosition());

    // An abort or a motor that does not start give 0 and leave the encoder alone.
    Heads(kHeadTop + 2000, [](auto &h) { h.upperLimit = LLONG_MIN, h.zeroFrom = 1, h.zeroTo = 0, h.top = kHeadTop - 500; });
    int abort = 1;
    EXPECT_EQ(0, ke.CMH_CarMoveToZeroNoLmt(&abort));
    EXPECT_NE(0x8000, Encoder());
    cards->SetWrongEcho(0, true);
    EXPECT_EQ(0, ke.CMH_CarMoveToZeroNoLmt(nullptr));
}

TEST_F(HeadHeight, CustomerVariants) {
    Homed();
    P().detectorDistance = 20; // mm raised first
    ASSERT_EQ(0, ke.CMH_AutoDetected_KASPO(nullptr, 1));
    EXPECT_EQ(0x8000 + 3800, ktx::PrinterInfo().headHeightPosition);

    // Back to the zero from 5 mm below it: up to the upper limit first, then down onto the zero
    // switch.
    ASSERT_EQ(1, ke.CMH_CarVHBackZero(nullptr, 0));
    ASSERT_EQ(1, ke.CMH_CarMoveTo(-5.0f, nullptr));
    MCA_SetCarVmPos(0x12345);
    ASSERT_EQ(1, ke.CMH_CarMoveTo_KASPO(0x8000, nullptr, 1));
    EXPECT_EQ(0x8000, Encoder());
    // Down to an encoder target, and nothing when it is where the heads are.
    ASSERT_EQ(1, ke.CMH_CarMoveTo_KASPO(0x8000 + 1000, nullptr, 0));
    EXPECT_GE(Encoder(), 0x8000 + 1000);
    EXPECT_FALSE(M().HeadHeightRunning());
    const LONGLONG at = M().HeadHeightPosition();
    EXPECT_EQ(1, ke.CMH_CarMoveTo_KASPO(Encoder(), nullptr, 0));
    EXPECT_EQ(at, M().HeadHeightPosition());
    // An abort ends the measurement with its code.
    int abort = 1;
    EXPECT_EQ(-6, ke.CMH_AutoDetected_KASPO(&abort, 0));
}
