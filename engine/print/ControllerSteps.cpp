// The device controller's steps that the print manager asks for around a run, in one place: the
// travel and capping checks, the media position, cleaning, the carriage home checks, the head
// height moves and the flash printing.
#include "engine/print/KTX.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/detail/Machine.h"

using ktx::detail::Param;

int CKTX::TravelIsSafe() { return CheckCapingHeightIsSecurity(0.0f) ? 1 : 0; }

int CKTX::UncapForPrint() { return DoPrintHeadCaping(0, nullptr) > 0 ? 1 : 0; }

int CKTX::CapAfterPrint() { return DoPrintHeadCaping(1, nullptr); }

int CKTX::CurYPosition() { return GetCurYPosition(); }

// The roll working mode counts once the machine may roll and the operator switched it on.
int CKTX::RollModeOn() {
    return m_rollModeEnable && GetRollMode() != 0 ? 1 : 0;
}

// Cleaning during a run, as the cleaning flag word configures it: 1 done, 0 failed or stopped.
// The run's stop request ends it: the controller reads its abort word atomically, and the stop
// request is that word.
int CKTX::CleanDuringPrint(int flag) {
    static_assert(sizeof(ktx::StopFlag) == sizeof(int) && ktx::StopFlag::is_always_lock_free);
    return CleanHead(reinterpret_cast<int *>(&m_stop), flag, 255) > 0 ? 1 : 0;
}

// A check only: the carriage within half an inch of X dots of home.
int CKTX::CarriageAtHome() { return CarriageIsInHome(); }

// The carriage brought to home within the controller's tolerance (moves it when it is off).
int CKTX::CarriageCheckedHome() { return CheckCarriagePosition(ktx::kCarriageHome, -1); }

int CKTX::CarriageConfirmedHome() { return CheckHomePosition(1, 0); }

int CKTX::MoveMediaToTarget(int target) { return MoveYToDestPos(target); }

void CKTX::DetectorUp() { CMH_SetDetectorPos(0); }

void CKTX::RaiseHead(float mm) { CMH_CarMove(mm, 1, nullptr); }

void CKTX::HeadToPrintHeight() { CMH_CarVHMovDest(nullptr, 0, 1); }

// The high flash onto the capping station; it ends by its own time limit (the controller takes
// no stop word of the print manager's).
int CKTX::HighFlash() { return HighFlashJet(nullptr); }

void CKTX::IdleFlash(int on) { SetFlashPrint(on); }

void CKTX::ManualStopAxes() { ManualStopMove(3, 0); }
