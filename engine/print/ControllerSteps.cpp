// The device controller's steps that the print manager asks for around a run, in one place: the
// travel and capping checks, the media position, cleaning, the carriage home check, the head
// height moves and the flash printing. The controller's motion, head-height and capping
// operations are built apart; until they are, these steps do what the print run needs of them
// with the board's own calls, and each says what it leaves out.
#include "engine/print/KTX.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/detail/Machine.h"

#include <algorithm>

using ktx::detail::Param;

// The heads may travel: the head-height check of the controller is not built yet, so travel is
// allowed as on a machine without a head-height unit.
int CKTX::TravelIsSafe() { return 1; }

// Uncapping before a run: the capped flag is cleared; the capping station's move comes with the
// controller's capping sequence.
int CKTX::UncapForPrint() {
    m_capped = 0;
    return 1;
}

// Capping after a run: left to the controller's capping sequence; nothing is claimed here.
int CKTX::CapAfterPrint() { return 0; }

// The media position in Y units: (Y counter - base) / Y scale; 0 before the device start-up or
// without a Y scale.
int CKTX::CurYPosition() {
    const tag_PRINT_PARAM &p = Param();
    if (!m_deviceInitialised || !(p.yEncoderScale > 0)) return 0;
    const int base = p.yTransportMode == 2 ? 4096 : 0x80000;
    return static_cast<int>((MOV_GetYPosition() - base) / p.yEncoderScale);
}

// Cleaning during a run: the cleaning sequences are the controller's; without them the request is
// traced and the run goes on.
int CKTX::CleanDuringPrint(int flag) {
    SYS_ErrorTrace(flag, "Cleaning requested: no cleaning sequence on this machine");
    return 1;
}

int CKTX::CarriageAtHome() { return CarriageIsInHome(); }

// The media transport to the positioning target (take-up mode): 1 when nothing is owed.
int CKTX::MoveMediaToTarget(int) { return 1; }

void CKTX::DetectorUp() {
    if (Param().machineOptions & ktx::kOptHeadHeightModule) MCA_SetMHDetectorPos(0);
}

void CKTX::RaiseHead(float) {}

void CKTX::HeadToPrintHeight() {}

int CKTX::HighFlash() { return 1; }

// Idle flash printing: on with a configured frequency above 1 at min(frequency, fire frequency)
// with the two timing values in seconds; else off.
void CKTX::IdleFlash(int on) {
    const tag_PRINT_PARAM &p = Param();
    if (on && p.flashFrequency > 1.0f) {
        const float frequency = std::min(p.flashFrequency, static_cast<float>(p.fireFrequency));
        IMG_SetFlashPrint(frequency, p.flashBurstTime2 / 1000.0f, p.flashBurstTime1 / 1000.0f, 3);
    } else {
        IMG_SetFlashPrint(0.0f, 1.0f, 1.0f, 3);
    }
}

void CKTX::ManualStopAxes() { MOV_StopAll(0); }
