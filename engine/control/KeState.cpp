// Machine state queries: the switch, motion and input words the application polls for its status
// line and maintenance pages, and the carriage emergency stop.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/detail/Motion.h"
#include "platform/Clock.h"

using namespace ktx::detail;

namespace {

// The head-height unit's state bits and where the switch word shows them.
constexpr DWORD kHeadUpperLimit = 0x80, kHeadDetector = 0x40, kHeadZeroSwitch = 0x20;

// Returns the bit when the state holds and 0 otherwise, so each state can be ORed into the word
// without a branch.
DWORD Flag(bool on, DWORD bit) { return on ? bit : 0; }

} // namespace

// Packs the axis limits and zero signals, the head-height unit, crash stop, cap, cleaner and
// sensor into bits 0 to 13. The roll dual-axis readiness goes into bits 16 and 17, work ready into
// bit 19, and input bits 8 to 15 into bits 24 to 31.
unsigned CKeObj::GetMotionSwitchState() {
    unsigned word = 0;
    word |= Flag(MOV_GetXPosiLmt() != 0, 0x1);
    word |= Flag(MOV_GetXNegaLmt() != 0, 0x2);
    word |= Flag(MOV_GetXZeroSignal() != 0, 0x4);
    word |= Flag(MOV_GetYPosiLmt() != 0, 0x8);
    word |= Flag(MOV_GetYNegaLmt() != 0, 0x10);
    word |= Flag(MOV_GetYZeroSignal() != 0, 0x20);
    word |= Flag(MOV_GetZZeroSignal() != 0, 0x40);
    unsigned position = 0;
    // position is not read afterwards; only the returned state bits are used, mapped to 0x80,
    // 0x100 and 0x200.
    const unsigned head = CMH_GetModuleState(position);
    word |= Flag(head & kHeadUpperLimit, 0x80);
    word |= Flag(head & kHeadDetector, 0x100);
    word |= Flag(head & kHeadZeroSwitch, 0x200);
    word |= Flag(MOV_GetCrashStopState() != 0, 0x400);
    word |= Flag(SYS_GetCapState() != 0, 0x800);
    word |= Flag(SYS_GetCleanerState() != 0, 0x1000);
    word |= Flag(SYS_GetSensor() != 0, 0x2000);
    // Only the two low bits of the readiness value are kept: a value of 3 sets bits 16 and 17
    // (0x30000).
    word |= (static_cast<unsigned>(MOV_GetRollDubleAxisIsReady()) & 3u) << 16;
    word |= Flag(SYS_GetWorkReadyState() != 0, 0x80000);
    // Input bits 8 to 15 move to the top byte: an input word of 0x1200 contributes 0x12000000.
    word |= ((SYS_GetInputIO() >> 8) & 0xFFu) << 24;
    return word;
}

unsigned CKeObj::GetMotionState() {
    // Before the device is initialised the word is 0 and no motion query is made.
    if (!m_deviceInitialised) return 0;
    // The direction and remaining-distance outputs are filled by the queries but never used.
    INT direction = 0, remaining = 0;
    UINT headRemaining = 0;
    unsigned word = 0;
    word |= Flag(m_jogMarkX != 0, 0x1);
    word |= Flag(MOV_XIsMoving(&direction) != 0, 0x2);
    word |= Flag(m_jogMarkY != 0, 0x4);
    word |= Flag(MOV_YIsMoving(&direction, &remaining) != 0, 0x8);
    word |= Flag(m_jogMarkHead != 0, 0x10);
    word |= Flag(MOV_ZIsMoving(&direction, &headRemaining) != 0, 0x20);
    return word;
}

unsigned CKeObj::GetInputDevState() {
    unsigned word = SYS_GetInputIO();
    switch (Param().cardType) {
    // For card types 6, 8 and 14, bit 0x2 is forced on only when both it and bit 0x2000000 are
    // clear; all other bits pass through.
    case 6:
    case 8:
    case 14:
        // These cards wire the input inverted: an open input reads as set.
        if (!(word & 0x2) && !(word & 0x2000000)) word |= 0x2;
        break;
    default:
        break;
    }
    return word;
}

int CKeObj::GetExtKeyState(unsigned short &keys) {
    // Only a roll machine reports keys; otherwise keys is left as it was and 0 is returned.
    if (!RollMachine()) return 0;
    const unsigned input = SYS_GetInputIO();
    // keys starts at 4. It gains 0x204 when input bit 11 or 13 is set, and 0x100 more for bit 13,
    // so bit 13 alone gives 0x304.
    keys = 4;
    if (input & ((1u << 11) | (1u << 13))) keys |= 0x204;
    if (input & (1u << 13)) keys |= 0x100;
    return 1;
}

int CKeObj::IsYSyncOccurError() {
    // Main card type 8 never reports a synchronisation error.
    if (Param().mainCardType == 8) return 0;
    return MOV_QuerySyncError();
}

// Returns 1 on crash stop. While X moves, the result follows a second crash-stop read. Otherwise X
// is checked again 1 ms later and 1 is returned only if it is still stopped.
int CKeObj::UVSafeCheck() {
    if (MOV_GetCrashStopState()) return 1;
    INT direction = 0;
    if (MOV_XIsMoving(&direction)) return MOV_GetCrashStopState() ? 1 : 0;
    Sleep(1);
    return MOV_XIsMoving(&direction) ? 0 : 1;
}

int CKeObj::QueryMovIsEmgency() {
    // The emergency signal is read before and after the USB link check, and 1 is returned only
    // when both reads are set and the link is up.
    if (!m_deviceInitialised || SYS_CarEmgIsValid() == 0) return 0;
    if (!SYS_UsbComIsOk()) return 0;
    return SYS_CarEmgIsValid() ? 1 : 0;
}

int CKeObj::ResetCarMovEmgengcy() {
    // All axes are stopped before the emergency signal is reset; the result is the reset call's
    // return.
    MOV_StopAll(1);
    return SYS_ResetCarEmgSig();
}

int CKeObj::IsWorkReady() { return static_cast<int>(SYS_GetWorkReadyState()); }

int CKeObj::GetSecurityDoorState() { return SYS_GetDoorSwitchState(); }

int CKeObj::GetTcDetectoState() { return GetSecurityDoorState(); }
