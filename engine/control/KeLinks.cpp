// The print-card links re-established after a loss, the head-voltage mark, the alarm and the
// take-up control outputs.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/KtxGlobals.h"
#include "engine/control/detail/Motion.h"

using namespace ktx::detail;

int CKeObj::FiberReConnect() {
    IMG_SetPrintState(0, 3);
    FlashOff();
    if (!SYS_EnableFilberCom(1)) return -8;
    const UINT32 banks = ktx::Device().bankMask.load();
    for (int card = 0; card < 2; ++card)
        if ((banks >> card & 1) && !SYS_PHBComIsOk(card)) return -4;
    if (!SYS_MovCardInit(static_cast<INT>(banks))) return -4;
    SYS_EnableSupply(1, 255);
    CalCVPDMask();
    // Each card of the links its own column length (not all of them to card 0).
    for (int card = 0; card < 4; ++card)
        if (banks >> card & 1) IMG_SetColDataLen(m_colDataLen[card], card);
    return 1;
}

int CKeObj::IsFiberConnected() { return SYS_IsFiberComed(); }

void CKeObj::AlarmOutput(int on) { SYS_SetAlarmFlag(on); }

int CKeObj::CheckPhVoltageIsOk() {
    ktx::Device().headVoltageOk = 1;
    return 1;
}

void CKeObj::SetTcmSwitch(unsigned bits) { SYS_VelmoTcmSetSwitch(static_cast<INT>((bits & 7u) ^ 2u)); }

unsigned CKeObj::GetTcmSwitch() { return (SYS_GetOutputIO() >> 12) & 0xFu; }
