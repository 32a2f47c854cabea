// The words of the codes a task's start returns, for the log of whoever handed the task over.
#include "engine/print/KTX.h"

#include "dataproc/ResultCodes.h"

#include <string>

namespace {

// The print data processing's refusals of the job start (its code r, the task's r - 10).
const char *DataRefusal(int r) {
    // Receives the data processing's own code, with the task's base already removed by
    // TaskRefusal. The labels must all be distinct values, so two parameter refusals that equal a
    // job code share that job code's case.
    switch (r) {
    case tarnix::kJobRunning:
        return "the print data processing still runs a job";
    case tarnix::kJobLayerFailed:
        return "its raster did not open";
    case tarnix::kJobNoParam: // also the parameter set-up's kParamTooManyPlanes, one lower
        return "the print data processing has no printer parameters, or the raster has more than "
               "32 planes";
    case tarnix::kJobBottomUpNotFile:
        return "printing from the image's end needs a raster file";
    // Parameter set-up refusals arrive through JobResultOfParam, which must be a constant
    // expression to serve as a case label.
    case tarnix::JobResultOfParam(tarnix::kParamXFactorBelowOne):
        return "the raster's X resolution is above the machine's";
    case tarnix::JobResultOfParam(tarnix::kParamNoRoomBesideSpareRows):
    case tarnix::JobResultOfParam(tarnix::kParamNegativeSpareBits):
        return "the heads' print channels hold fewer bits than a row has nozzles";
    case tarnix::JobResultOfParam(tarnix::kParamTooManyChannels):
        return "the machine has more than 256 print channels";
    case tarnix::JobResultOfParam(tarnix::kParamTooFewNozzles):
        return "fewer than 10 nozzles are left for a pass";
    case tarnix::JobResultOfParam(tarnix::kParamColumnTooBig):
        return "one column of all channels is above 64 MiB";
    case tarnix::kJobTooWide: // also the parameter set-up's kParamNoMemory, one lower
        return "its passes do not fit in the memory for pass buffers, or its columns in a pass "
               "buffer";
    case tarnix::kJobLayersDiffer:
        return "a further layer did not open, its resolution differs from the raster's, or the "
               "print mode's mask does not fit it";
    case tarnix::kMaskFailed:
        return "a pass mask the job needs could not be made";
    case tarnix::kJobRingTooSmall:
        return "the heads need more image lines at once than the read-ahead ring holds "
               "(ZIRA_RING_MIB)";
    // Any unlisted code still gets a sentence, so callers never receive a null text.
    default:
        return "the print data processing refused it";
    }
}

// The motion preparation's refusals (its code r, the task's r - 30); the table's is worded with
// its lengths by the caller.
const char *MotionRefusal(int r) {
    // Follows the same scheme as DataRefusal. TaskRefusal never passes kMotionTooLong here,
    // because it words that refusal itself first.
    switch (r) {
    case ktx::kMotionBadLineUnit:
        return "its resolution along the media is not one of the machine's line units";
    case ktx::kMotionTooWide:
        return "the image is wider than the carriage window from the print origin";
    case ktx::kMotionBeyondTravel:
        return "the carriage cannot travel as far as the image and its acceleration need";
    case ktx::kMotionBeyondHome:
        return "the image and the carriage's acceleration reach beyond its home";
    case ktx::kMotionTooLong:
        return "the image is longer than the table";
    case ktx::kMotionSpeedLevel:
        return "the configured carriage speed level is above what the job's firing allows";
    case ktx::kMotionShortAccel:
        return "the carriage's acceleration distance is too short for its speed";
    default:
        return "the carriage's motion could not be planned";
    }
}

} // namespace

// Picks the text in a fixed order: positive codes, then the table-length refusal, then the motion
// range and the data range with their bases removed, then the exact codes of the print manager.
std::string CKTX::TaskRefusal(int code) const {
    if (code > 0) return "started";
    // This test must come before the motion range, so that this refusal is worded with the image
    // length, print origin and table length held in m_move.
    if (code == KTX_TASK_MOTION_BASE + int(ktx::kMotionTooLong))
        return "the image (" + std::to_string(m_move.m_refusedLengthMm) +
               " mm, from a print origin " + std::to_string(m_move.m_refusedOriginMm) +
               " mm along the table) is longer than the " + "table (" +
               std::to_string(m_move.m_tableLengthMm) + " mm)";
    // Motion refusals lie strictly between KTX_TASK_NULL and KTX_TASK_MOTION_BASE. For example,
    // KTX_TASK_MOTION_BASE - 2 reaches MotionRefusal as -2.
    if (code < KTX_TASK_MOTION_BASE && code > KTX_TASK_NULL)
        return MotionRefusal(code - KTX_TASK_MOTION_BASE);
    // Data refusals run from just above KTX_TASK_MOTION_BASE up to KTX_TASK_DATA_BASE itself.
    // DoStartTask produces this range by clamping at kDataRefusalFloor, so KTX_TASK_DATA_BASE
    // gives DataRefusal(0).
    if (code <= KTX_TASK_DATA_BASE && code > KTX_TASK_MOTION_BASE)
        return DataRefusal(code - KTX_TASK_DATA_BASE);
    // Codes outside both ranges must match one of these exactly; anything else gets the generic
    // text.
    switch (code) {
    case KTX_TASK_BOTH_SPOOL:
        return "the print data processing takes no task whose first two layers both come from "
               "the spool";
    case KTX_TASK_BUSY:
        return "a task is printing";
    case KTX_TASK_BAD_START:
        return "its start pass is not below its pass count";
    case KTX_TASK_NOT_READY:
        return "the printer's start-up has not completed";
    case KTX_TASK_NO_TRAVEL:
        return "the heads may not travel (their height or the capping station)";
    case KTX_TASK_GRAY_MODE:
        return "the head boards did not take the grey mode";
    case KTX_TASK_NULL:
        return "no task was given";
    default:
        return "the print manager refused it";
    }
}
