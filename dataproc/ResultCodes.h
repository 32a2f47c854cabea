// The result codes of the print data processing: the parameter set-up, the job start and the pass
// pipeline. The numbers are the ones the print engine and the processing's interface use; a code
// keeps its number even where two stages happen to share one.
#pragma once

namespace tarnix {

// The parameter set-up (InitProcParam): 0 or one of these.
inline constexpr int kParamTooManyPlanes = -1;   // the first layer has more than 32 planes
inline constexpr int kParamXFactorBelowOne = -3; // the X interleave factor is below 1
// The bits of a channel column beside its spare rows are fewer than the nozzles of a row.
inline constexpr int kParamNoRoomBesideSpareRows = -4;
inline constexpr int kParamTooManyChannels = -5; // more than 256 print channels
inline constexpr int kParamTooFewNozzles = -6;   // fewer than 10 nozzles remain for a pass
inline constexpr int kParamColumnTooBig = -7;    // one column of all channels above 64 MiB
// Not enough free memory for the pass buffers, no pass buffer could be set up, or none can hold
// the job's columns.
inline constexpr int kParamNoMemory = -8;
// The bits of a channel column are fewer than the nozzles of a row: negative spare bits.
inline constexpr int kParamNegativeSpareBits = -9;

// The job start (StartPrintProc): the job's pass count (above 0) or one of these.
inline constexpr int kJobRunning = 0;          // a job is running; nothing was done
inline constexpr int kJobLayerFailed = -1;     // the first layer does not open
inline constexpr int kJobNoParam = -2;         // no printer parameter record was set
inline constexpr int kJobBottomUpNotFile = -3; // bottom-up asked of a first layer not a file
// The job's columns (copies, gaps, bars) are more than any pass buffer holds.
inline constexpr int kJobTooWide = -9;
// A further layer does not open or its resolution differs from the first layer's, or the
// custom mask does not fit the first layer's Y resolution.
inline constexpr int kJobLayersDiffer = -11;
inline constexpr int kMaskFailed = -12; // a mask the job needs could not be built
// The lines a pass waits for are more than a layer's read-ahead ring holds within its bound in
// bytes.
inline constexpr int kJobRingTooSmall = -13;
// A parameter set-up failure reaches the job start's caller one lower (-2, -4 .. -10).
constexpr int JobResultOfParam(int paramResult) {
    return paramResult - 1;
}

// The pass pipeline (ProcessPass): above 0 a pass was sent, 0 the job is complete, else one of
// these.
inline constexpr int kPassNoBuffer = -8; // no buffer for the next pass
// The write callback failed: nothing moved on, the same call sends the same pass again.
inline constexpr int kPassSendFailed = -9;

} // namespace tarnix
