// The ink supply and circulation switches as calls.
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
