// The ink supply and circulation switches and the print-card links as calls.
#include "engine/control/KeObj.h"
#include "engine/control/tests/DeviceFixture.h"

namespace {

class InkCalls : public DeviceFixture {};

} // namespace

TEST_F(InkCalls, CirculationTimersAndSupply) {
    Param().pumpFirstTime = 1.5f;
    Param().pumpSecondTime = 2.25f;
    Param().extInkTimer1 = 30;
    Param().extInkTimer2 = 600;
    CKeObj ke;
    ke.ResetInkCycleCtl();
    // While a task runs the external ink timer is programmed but not enabled.
    ke.m_taskActive = 1;
    ke.ResetInkCycleCtl();
    ke.EnableInkSupply(1, 0x0F);
    EXPECT_EQ((std::vector<std::string>{
                  "SYS_SetInkCyclePump(128,1500,2250)", "SYS_EnableExtInkTimer(1,30,600)",
                  "SYS_SetInkCyclePump(128,1500,2250)", "SYS_EnableExtInkTimer(0,30,600)",
                  "SYS_EnableSupply(1,15)"}),
              Board().calls);
}

TEST_F(InkCalls, FibreReconnectSendsEachCardItsColumnLength) {
    ktx::Device().bankMask = 0x3;
    CKeObj ke;
    ke.m_colDataLen[0] = 48;
    ke.m_colDataLen[1] = 96;
    EXPECT_EQ(1, ke.FiberReConnect());
    EXPECT_EQ("", Missing({"IMG_SetPrintState(0,3)", "SYS_EnableFilberCom(1)", "SYS_PHBComIsOk(0)",
                           "SYS_PHBComIsOk(1)", "SYS_MovCardInit(3)", "SYS_EnableSupply(1,255)"}));
    const std::vector<std::string> lengths = Board().CallsOf("IMG_SetColDataLen");
    ASSERT_EQ(2u, lengths.size());
    EXPECT_EQ("IMG_SetColDataLen(" + std::to_string(ke.m_colDataLen[0]) + ",0)", lengths[0]);
    EXPECT_EQ("IMG_SetColDataLen(" + std::to_string(ke.m_colDataLen[1]) + ",1)", lengths[1]);

    // The cards of the links as they were made (the recomputation above found no layout here).
    ktx::Device().bankMask = 0x3;
    Board().result["SYS_PHBComIsOk"] = 0;
    EXPECT_EQ(-4, ke.FiberReConnect());
    Board().result["SYS_EnableFilberCom"] = 0;
    EXPECT_EQ(-8, ke.FiberReConnect());
    ktx::Device().bankMask = 0;
}
