#include "engine/control/tests/machine/MachineFixture.h"

using namespace machinetest;

namespace {

class FlashInk : public MachineTest {
public:
    void SetUp() override {
        MachineTest::SetUp();
        FlashRecord(P());
    }
};

constexpr DWORD kPurgeButton = 1u << 9;

} // namespace

TEST_F(FlashInk, IdleFlashNeedsAFrequencyAboveOne) {
    Homed();
    ke.SetFlashPrint(1);
    EXPECT_EQ(1, ke.GetFlashPrintState());
    ke.SetFlashPrint(0);
    EXPECT_EQ(0, ke.GetFlashPrintState());
    P().flashFrequency = 1.0f;
    ke.SetFlashPrint(1);
    EXPECT_EQ(0, ke.GetFlashPrintState());
}

TEST_F(FlashInk, HighFlashFiresAtHomeForItsTimeAndLeavesFlashOff) {
    Homed();
    ke.SetFlashPrint(1);
    // Until the head voltages are known to be in order nothing fires.
    EXPECT_EQ(0, ke.HighFlashJet(nullptr));
    ktx::Device().headVoltageOk = 1;
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(1, ke.HighFlashJet(nullptr));
    EXPECT_GT(GetTickCount64() - start, static_cast<ULONGLONG>(P().flashJetTimeLimit));
    EXPECT_EQ(0, ke.GetFlashPrintState());
    EXPECT_EQ(ktx::kCarriageHome, X());
    // A set abort flag cuts the time short.
    int abort = 1;
    const ULONGLONG aborted = GetTickCount64();
    EXPECT_EQ(1, ke.HighFlashJet(&abort));
    EXPECT_LT(GetTickCount64() - aborted, 100u);

    // A carriage that cannot reach home fires nothing where it stands.
    ASSERT_EQ(1, ke.CheckCarriagePosition(ktx::kCarriageHome - 20000, 0));
    M().StallAxis(0, true);
    EXPECT_EQ(0, ke.HighFlashJet(nullptr));
    EXPECT_EQ(0, ke.GetFlashPrintState());
    ktx::Device().headVoltageOk = 0;
}

TEST_F(FlashInk, InkPushRunsThePumpForItsTime) {
    Homed();
    // Other print cards have no carriage valves: nothing happens.
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(1, ke.SetShoveInk(0, 0x3, nullptr));
    EXPECT_EQ(start, GetTickCount64());

    P().cardType = 12;
    start = GetTickCount64();
    EXPECT_EQ(1, ke.SetShoveInk(0, 0x3, nullptr));
    EXPECT_GE(GetTickCount64() - start, static_cast<ULONGLONG>(P().inkPushTime));
    EXPECT_EQ(0u, SYS_GetOutputIO() & 0x2); // the pump stopped
    // Mode bit 0 only pulses the valves; a set abort flag ends the push at once.
    start = GetTickCount64();
    EXPECT_EQ(1, ke.SetShoveInk(1, 0x3, nullptr));
    int abort = 1;
    EXPECT_EQ(1, ke.SetShoveInk(0, 0x3, &abort));
    EXPECT_LT(GetTickCount64() - start, 200u);
}

TEST_F(FlashInk, PurgeButtonMustBeHeld) {
    Homed();
    EXPECT_EQ(0, ke.QueryManualPurgePressed());
    M().SetInputs(kPurgeButton);
    EXPECT_EQ(1, ke.QueryManualPurgePressed());
    // Released after 200 ms of machine time, by a thread the stepped clock wakes then.
    struct Release {
        static DWORD WINAPI Run(LPVOID machine) {
            Sleep(200);
            static_cast<boardsim::Machine *>(machine)->SetInputs(0);
            return 0;
        }
    };
    HANDLE release = CreateThread(nullptr, 0, &Release::Run, &M(), 0, nullptr);
    EXPECT_EQ(0, ke.QueryManualPurgePressed());
    WaitForSingleObject(release, INFINITE);
    CloseHandle(release);
}

TEST_F(FlashInk, TakeUpOutputsWithTheMiddleOneInverted) {
    Homed();
    ke.SetTcmSwitch(0);
    EXPECT_EQ(0x2u, ke.GetTcmSwitch());
    ke.SetTcmSwitch(0x7);
    EXPECT_EQ(0x5u, ke.GetTcmSwitch());
}
