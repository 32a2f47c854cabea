// The axis configuration and the dual-Y limit as calls: what the board is sent, and when.
#include "engine/control/KeObj.h"
#include "engine/control/tests/DeviceFixture.h"

#include <cstring>

namespace {

class MotionCalls : public DeviceFixture {};

template <class T> T At(const std::vector<BYTE> &bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

} // namespace

TEST_F(MotionCalls, AxisConfigurationRecord) {
    tag_PRINT_PARAM &p = Param();
    p.xDpi = 720;
    p.yDpi = 600;
    p.xDistance[0] = 1234;
    p.xAccelFactor = 2.0f;
    p.yAccelFactor = 0.5f;
    p.xAccelDistance = 10; // mm: 283 dots
    p.yAccelDistance = 20; // mm: 472 dots
    p.axisFlags = 0x6 | 0x20000000;
    p.machineKind = ktx::kMachineFlatbed;
    CKeObj ke;
    ASSERT_EQ(1, ke.UpdateMovConfig());
    EXPECT_EQ((std::vector<std::string>{"MOV_UpdateConfig(p,8504)"}), Board().calls);
    const std::vector<BYTE> &r = Board().axisRecord;
    ASSERT_EQ(88u, r.size());
    EXPECT_EQ(1234, At<INT32>(r, 0));                  // the parameter block as it stands
    EXPECT_EQ(283 * 2 / 2000, At<INT32>(r, 48));       // X: dots x factor / 2000
    EXPECT_EQ(472 * 48 / 2 / 2000, At<INT32>(r, 52));  // Y: dots x 48 x factor / 2000
    EXPECT_EQ(0x6u, At<UINT32>(r, 56));                // the roll flag only on a roll machine
    p.machineKind = ktx::kMachineRoll;
    ke.UpdateMovConfig();
    EXPECT_EQ(0x20000006u, At<UINT32>(Board().axisRecord, 56));

    // Never while a task runs.
    ke.m_taskActive = 1;
    Board().calls.clear();
    EXPECT_EQ(1, ke.UpdateMovConfig());
    EXPECT_TRUE(Board().calls.empty());
}

TEST_F(MotionCalls, SyncLimitIsSentOnceUntilItChanges) {
    tag_PRINT_PARAM &p = Param();
    p.yDpi = 600;
    p.ySyncMaxOffset = 2.0f;
    p.yEncoderScale = 1.5f;
    ktx::Device().lastSyncOffset = 0;
    CKeObj ke;
    ke.SetYSyncMaxoff(); // before the device is initialised: nothing
    EXPECT_TRUE(Board().calls.empty());
    ke.m_deviceInitialised = 1;
    ke.SetYSyncMaxoff();
    ke.SetYSyncMaxoff();
    EXPECT_EQ((std::vector<std::string>{"MOV_SetMaxSyncOffset(3401)"}), Board().calls);
    p.ySyncMaxOffset = 1.0f;
    ke.SetYSyncMaxoff();
    EXPECT_EQ("MOV_SetMaxSyncOffset(1700)", Board().calls.back());
    p.mainCardType = 8; // single-Y drive: no dual-Y limit
    p.ySyncMaxOffset = 3.0f;
    ke.SetYSyncMaxoff();
    EXPECT_EQ(2u, Board().calls.size());
}
