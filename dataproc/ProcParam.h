// The working parameters of a print job, derived when the job starts from the printer parameter
// record, the job's settings and its first layer: which nozzles of every head print, the Y step
// and height of a pass and its feather zones, the pass count, the X interleave factor, the head
// X shifts and line offsets, the pass-buffer size and whether passes are stored for a reprint.
//
// Reading of the nozzle fields: the nozzle count of the record (17408) is the nozzles of one head;
// nozzle row r of a head takes nozzles r, r + rows, r + 2 rows..., so a print channel (one row)
// holds nozzles / rows of them.
#pragma once

#include "dataproc/JobValues.h"
#include "records/PrintParam.h"
#include "platform/WinTypes.h"

#include <climits>
#include <functional>

namespace tarnix {

// The nozzle window of one head.
struct HeadWindow {
    int first = 0;          // first usable nozzle
    int usable = 0;         // usable nozzle count
    int lineOffset = 0;     // image lines by which the head's data is shifted
    int lineBase = 0;       // first usable nozzle x Y pass count + line offset
    int windowWord = 0;     // where the head's nozzles continue the colour's window
    bool inRange = false;   // its first channel is a channel of the machine
    bool whiteEdge = false; // within 16 nozzles of the outermost white head
    int whiteNumber = -1, whiteGroup = -1, varnishNumber = -1;
};

struct ProcParams {
    // Inputs the other set-up steps provide (defaults: none of them active).
    int nTrim = 1;            // nozzles left out at the end of a pass
    int nStepLimit = INT_MAX; // largest Y step the spot layers allow
    // Called once the heads' roles and usable sums are known: the spot layers' step limit.
    std::function<int(const ProcParams &)> spotStepLimit;
    int nImgYJetOffset = 0;   // image Y nozzle offset of the pass geometry
    // Free physical memory in bytes (tests make it small).
    std::function<UINT64()> memory;

    // Heads.
    int anRole[ktx::kMaxColours] = {};
    HeadWindow head[ktx::kMaxColours][ktx::kMaxHeadsPerColour];
    int anUsableSum[ktx::kMaxColours] = {};
    int nWhiteHeads = 0, nWhiteGroups = 0, nVarnishHeads = 0;
    int nMainRole = 1;
    float fHeadSkew = 0;
    float fKJOffsetScale = 1;
    int nKJMaxOffset = 0;
    int nSpareBits = 0;

    // Pass geometry.
    int nUsable = 0;         // nozzles a pass uses
    int nUsablePerStage = 0; // ... per layer stage
    int nImageLines = 0;     // H
    bool bModuleGeometry = false;
    int nModuleFlags = 0;
    int nFeatherMode = 0;
    int nYStep = 0;
    int nPassHeight = 0; // N
    int nFeedWindow = 0;
    int nFeatherLead = 0, nFeatherMiddle = 0, nFeatherTotal = 0, nFeatherShare = 0;
    int nFeatherBlockHeight = 0; // rows of one X-phase block of the feather buffer
    int anFeatherStart[2] = {};
    int nBlankLines = 0; // Z
    int nFirstDataLine = 0;
    int nTotalLines = 0;
    int nPassCount = 0; // T

    // X.
    float fXFactor = 1;
    float fPrintRate = 1;
    int nChannels = 0; // the converter's channel count
    int anRowShift[ktx::kMaxColours][ktx::kMaxHeadsPerColour][ktx::kMaxRowsPerHead][2] = {};
    int anChannelShift[ktx::kMaxChannels][2] = {};
    int nExtraColumns = 0;
    int nWhiteShift = 0;
    int nMaxYOffset = 0; // the largest participating head Y offset, 1/48 Y dot

    // Buffers.
    int nColumnBytes = 0;      // bytes of one channel column
    INT64 nAllColumnBytes = 0; // one column of all channels
    int nSlotSize = 0;
    int nPassColumnBytes = 0;
    int nUsedChannels = 0;
    UINT32 dwCardMask = 0;
    UINT32 nPassBufSize = 0;
    UINT32 nStoredPassSize = 0;
    bool bStorePasses = false;
    UINT32 adwCardBufOff[4] = {};
    int anCardColumnGroup[4] = {}; // CardColumnGroup of each card in use: trimmed sends start on it
    int nInitialDirection = 0;
    int nSplitFlag = 1;

    // Ink drop control (CopyInkRecords).
    ktx::InkVolHead ink[ktx::kMaxColours][ktx::kMaxHeadsPerColour] = {};
    int nGreyBits = 1;
    int nOverJetType = 0;
    int nOverJetFactor = 1;
};

// Whether the job prints its white or its varnish layer.
bool WhitePrinted(const JobValues &job);
bool VarnishPrinted(const JobValues &job);

// The white heads' bidirectional correction w (columns) on a channel's two direction shifts: a
// w of 0 or more, or one the direction-0 shift can take, moves direction 0; else -w moves
// direction 1.
void ApplyWhiteShift(int shift[2], int w);

// Head X pitch of a head type in mm (the pitch of type 0 for unknown types).
double HeadPitchMm(int headType);

// Derives the job's parameters into `out` (its inputs kept) and the fields of the job that the
// pipeline reads (pass count, pass height, X factor, pass-buffer sizes, first direction, split
// flag). 0, or a kParam... code of dataproc/ResultCodes.h.
int InitProcParam(JobValues &job, ProcParams &out);

// The ink drop set-up's share: copies the ink record of every colour and head from the
// application's ink volume table (without one: zero records with factor 1.0, no over-jet), keeps
// the grey bits per pixel and takes the over-jet type and factor (1..32) from the table.
void CopyInkRecords(const tag_PRINT_PARAM *param, ProcParams &out, int greyBits);

} // namespace tarnix
