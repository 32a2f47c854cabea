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

// Cleaning during a run: the cleaning sequences of the controller are not built yet; the request
// is traced and the run goes on.
int CKTX::CleanDuringPrint(int flag) {
    SYS_ErrorTrace(flag, "Cleaning requested: no cleaning sequence on this machine");
    return 1;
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
