// The print task record that the application hands to the print manager (CKTX::PrintTask), the
// engine message with which the print manager reports back, and the result codes of both.
//
// The record is the application's: it builds it (queue, print dialog, RIP-call requests, charts),
// keeps it alive and unmoved until the task-end message (code 0 with lParam 0, or code 3), and the
// print manager reads it and writes only the fields marked "manager writes" while the task runs.
// Bytes not named are zero and carried along when a record is copied.
#pragma once

#include "platform/WinTypes.h"
#include "records/RipCallRequest.h"

struct tag_PRTMODE_PARAM;

// One raster layer of a task (copied unchanged into the processing record's layers).
struct tag_TASK_LAYER {
    UINT32 sourceKind; // 1: a raster file named by path; 0: the shared-memory spool stream
    UINT32 reserved4;  // not set by the writers; copied with the layer
    UINT32 reserved8;
    CHAR path[260];
};
ZIRA_RECORD_SIZE(tag_TASK_LAYER, 272);
ZIRA_RECORD_OFFSET(tag_TASK_LAYER, sourceKind, 0);
ZIRA_RECORD_OFFSET(tag_TASK_LAYER, path, 12);

namespace ktx {
inline constexpr int kTaskLayers = 4;
inline constexpr int kLayerValues = 9;
} // namespace ktx

struct tag_PRINT_TASKITEM {
    UINT32 taskId;              // 0: the application's task number
    UINT32 layerValuesFromTask; // 4: 1: layer values, white and varnish sources come from here
    UINT32 queueState;          // 8: the application's row state; never touched by the manager
    UINT32 layerCount;          // 12: raster layers, 1..4
    tag_TASK_LAYER layers[ktx::kTaskLayers]; // 16: layer 1 is the colour image

    // ---- 1104..1983: the processing block, copied unchanged to the processing record ----
    UINT32 procFlags;     // 1104: bit 0 copies, bit 1 cropping, bit 2 frame marks, bits 4-6 marks
    FLOAT copiesAcross;   // 1108
    FLOAT copiesAlong;    // 1112
    FLOAT copyGapX;       // 1116: mm
    FLOAT copyGapY;       // 1120: mm
    FLOAT cropLeft;       // 1124: mm
    FLOAT cropTop;        // 1128
    FLOAT cropRight;      // 1132
    FLOAT cropBottom;     // 1136
    FLOAT scale1140;      // 1140: 1.0 from every writer
    FLOAT scale1144;      // 1144: 1.0 from every writer
    UINT32 passCount;     // 1148: passes over each band; overwritten by an extra layer run
    FLOAT xResolution;    // 1152: dpi
    FLOAT yResolution;    // 1156: dpi
    UINT32 reserved1160;
    UINT32 mirror;        // 1164
    UINT32 bottomUp;      // 1168
    UINT32 word1172;      // 1172: 0
    UINT32 reserved1176;
    UINT32 word1180;      // 1180: 0
    UINT32 reserved1184;
    UINT32 noWhite;       // 1188: non-zero: the white layer is not printed
    UINT32 word1192;      // 1192
    UINT32 frameMark[3];  // 1196: frame-mark settings
    UINT32 word1208;      // 1208
    UINT32 word1212;      // 1212
    UINT32 word1216;      // 1216
    UINT32 block1220[5];  // 1220: media values of the print dialog
    BYTE reserved1240[8];
    UINT32 labelOn;       // 1248: non-zero: the manager composes the label at acceptance
    UINT32 reserved1252;
    UINT32 layerValues[ktx::kLayerValues]; // 1256
    UINT32 whiteSource;   // 1292: white-layer source (0 none)
    INT32 varnishSource;  // 1296: varnish-layer source (0 none); > 0: extra layer runs
    UINT32 word1300;      // 1300: 1 from the application
    UINT32 reserved1304;
    UINT32 labelNameOn;   // 1308: manager writes at acceptance when labelOn is set
    CHAR labelFont[32];   // 1312
    CHAR labelText[256];  // 1344: first label line (manager writes the task name)
    CHAR labelInfo[256];  // 1600: second label line (manager writes it)
    BYTE reserved1856[128];

    tag_RIPCALL_REQUEST imageInfo; // 1984: layer 1's image facts (a RIP's job: its request)
    UINT32 taskFlags;    // 2032: ktx::kTask* bits
    UINT32 resumeState;  // 2036: 0 none, 1 stopped before its end, 2 failed
    UINT32 resumeStep;   // 2040: media step (1/48 dot) still owed before the resumed pass
    UINT32 startPass;    // 2044: pass to start from (resumed tasks)
    UINT32 frequencyLimit; // 2048: firing capacity of the job
    UINT32 passTotal;      // 2052: manager writes: passes of the current layer run
    INT32 copies;          // 2056: copies still to print
    FLOAT printedArea;     // 2060: manager clears it at acceptance
    UINT32 reverseStart;   // 2064: direction toggle of the first pass
    UINT32 rateFactor;     // 2068: manager writes the data processing's print-rate factor
    INT32 fixedStep;       // 2072: 1/48 dot, with kTaskFixedStep
    UINT32 fixedStepPasses; // 2076
    FLOAT originY;          // 2080: mm
    FLOAT originX;          // 2084: mm
    UINT32 reserved2088;
    UINT32 word2092;        // 2092: not read by the manager
    UINT32 uvMode;          // 2096: UV lamp power mode of the task
    UINT32 mediaCheckArg;   // 2100: read by nobody
    CHAR taskName[64];      // 2104
    UINT32 varnishPasses;   // 2168: passes of the first extra layer run
    UINT32 curePasses;      // 2172: passes of the ink-less extra run
    UINT32 reserved2176;
    INT32 extraRunCount;    // 2180: manager writes: 0 at acceptance, +1 per extra run
    tag_PRTMODE_PARAM *printMode; // 2184: the task's print mode; null means "no print mode"
    BYTE reserved2192[64];
    UINT32 layerSelect;     // 2256: 1 or 3 no colour layer, 2 or 4 no white layer, 0 all
    BYTE reserved2260[52];
};
ZIRA_RECORD_SIZE(tag_PRINT_TASKITEM, 2312);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, taskId, 0);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, layerValuesFromTask, 4);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, queueState, 8);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, layerCount, 12);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, layers, 16);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, layers[1], 288);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, layers[2], 560);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, layers[3], 832);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, procFlags, 1104);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, copiesAcross, 1108);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, copiesAlong, 1112);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, copyGapX, 1116);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, copyGapY, 1120);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, cropLeft, 1124);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, cropTop, 1128);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, cropRight, 1132);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, cropBottom, 1136);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, scale1140, 1140);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, scale1144, 1144);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, passCount, 1148);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, xResolution, 1152);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, yResolution, 1156);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, mirror, 1164);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, bottomUp, 1168);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, word1172, 1172);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, word1180, 1180);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, noWhite, 1188);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, word1192, 1192);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, frameMark, 1196);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, word1208, 1208);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, word1212, 1212);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, word1216, 1216);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, block1220, 1220);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, labelOn, 1248);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, layerValues, 1256);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, whiteSource, 1292);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, varnishSource, 1296);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, word1300, 1300);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, labelNameOn, 1308);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, labelFont, 1312);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, labelText, 1344);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, labelInfo, 1600);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, imageInfo, 1984);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, taskFlags, 2032);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, resumeState, 2036);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, resumeStep, 2040);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, startPass, 2044);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, frequencyLimit, 2048);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, passTotal, 2052);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, copies, 2056);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, printedArea, 2060);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, reverseStart, 2064);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, rateFactor, 2068);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, fixedStep, 2072);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, fixedStepPasses, 2076);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, originY, 2080);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, originX, 2084);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, word2092, 2092);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, uvMode, 2096);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, mediaCheckArg, 2100);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, taskName, 2104);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, varnishPasses, 2168);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, curePasses, 2172);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, extraRunCount, 2180);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, printMode, 2184);
ZIRA_RECORD_OFFSET(tag_PRINT_TASKITEM, layerSelect, 2256);

namespace ktx {

// The processing block: bytes 1104..1983 of the task, bytes 0..879 of the processing record.
inline constexpr size_t kProcBlockOffset = 1104;
inline constexpr size_t kProcBlockSize = 880;
static_assert(offsetof(tag_PRINT_TASKITEM, imageInfo) == kProcBlockOffset + kProcBlockSize);

// Bits of taskFlags.
inline constexpr UINT32 kTaskResume = 0x1;            // start at startPass after resumeStep
inline constexpr UINT32 kTaskChart = 0x2;             // chart: go on after a grey-mode failure
inline constexpr UINT32 kTaskNoStepFactor = 0x4;      // media steps without the class factor
inline constexpr UINT32 kTaskNoStopQuestion = 0x80;   // application only
inline constexpr UINT32 kTaskNoReplay = 0x100;        // no replay; blinks first; no first-pass waits
inline constexpr UINT32 kTaskSpeedGiven = 0x10000;    // application only
inline constexpr UINT32 kTaskToggleDirection = 0x100000; // toggle reverseStart per extra run
inline constexpr UINT32 kTaskMediaDetect = 0x400000;  // media and take-up wait (code 100)
inline constexpr UINT32 kTaskFixedStep = 0x2000000;   // fixedStep is valid
inline constexpr UINT32 kTaskGrey = 0x40000000;       // grey print
// Bits 8-15 and 23-31, shifted right by 8, become the processing record's job flags.
inline constexpr UINT32 kTaskJobFlagsMask = 0xFF80FF;

} // namespace ktx

// ---- The engine message ------------------------------------------------------------------------

inline constexpr UINT WM_KTX_NOTIFY = 0xC90;

// Codes (wParam); the lParam is given beside each.
enum : int {
    KTXN_TASK_STATE = 0,    // 0 ended normally, 2 parked for a pause, 1 printing again
    KTXN_PASS = 1,          // index of the pass now printed; 0 once when the first pass is ready
    KTXN_Y_ENCODER = 2,     // 1: Y encoder deviation too large
    KTXN_TASK_FAILED = 3,   // index of the pass reached; CKTX::GetLastError gives the code
    KTXN_LAYER = 5,         // an extra run started: 0 varnish, 1 varnish then cure, 2 cure
    KTXN_EXT_READY = 6,     // 1 waiting for the external ready input, 0 the wait is over
    KTXN_GRAY_MODE = 7,     // grey-mode set-up failed: 9 at a task start, 4 before a status print
    KTXN_STEP_CAL_DONE = 8, // posted by the application itself
    KTXN_ASK_MEDIA = 100,   // synchronous: keep waiting for the media? 6 (Yes) keeps waiting
};

// ---- Result codes ------------------------------------------------------------------------------
// CKTX::PrintTask returns the pass count of the first run (> 0) or one of these. The ranges do not
// overlap: a data-processing refusal r (< 1) gives r - 10 (-10 .. -29), a motion-preparation
// refusal r (-1 .. -7) gives r - 30 (-31 .. -37).
enum : int {
    KTX_TASK_BOTH_SPOOL = 0,      // the data processing refused a task whose layers 1 and 2 are
                                  // both open mode 2
    KTX_TASK_BUSY = -1,           // a task is running (still after one 300 ms wait)
    KTX_TASK_BAD_START = -2,      // startPass is not below the planned pass count
    KTX_TASK_NOT_READY = -3,      // the device start-up has not completed
    KTX_TASK_NO_TRAVEL = -6,      // the heads may not travel (height or capping)
    KTX_TASK_GRAY_MODE = -9,      // grey-mode set-up failed (not a chart task)
    KTX_TASK_DATA_BASE = -10,     // + the data processing's refusal (r - 10)
    KTX_TASK_MOTION_BASE = -30,   // + the motion preparation's refusal (r - 30)
    KTX_TASK_SPEED_LEVEL = -36,   // the configured speed level is above what the job allows
    KTX_TASK_NULL = -40,          // null task pointer
};

// CKTX::Initialize returns 0, a negative result of the device start-up (CKeObj::InitKTX) or this.
enum : int {
    KTX_INIT_VOLTAGE_REFUSED = -13, // the head voltages were not confirmed
};

// CKTX::GetLastError after code 3: why the task ended.
enum : int {
    KTX_ERR_DOWNLOAD = -9,        // a pass download failed (also after the device came back)
    KTX_ERR_NOT_HOME = -10,       // carriage not at home before a flatbed run
    KTX_ERR_X_PASS = -12,         // the carriage pass failed
    KTX_ERR_NOT_SENT = -13,       // a pass was not sent (no write function)
    KTX_ERR_POSITIONING = -14,    // media positioning before the print failed
    KTX_ERR_HEAD_STATE = -15,     // head state check before the print failed
    KTX_ERR_AFTER_PRINT = -17,    // media or take-up after the print failed
    KTX_ERR_CLEANING = -18,       // cleaning during the print failed
    KTX_ERR_TRANSPORT = -19,      // media transport to the start failed
    KTX_ERR_MEDIA_STEP = -41,     // a media step was refused by the device
    KTX_ERR_EXT_READY = -42,      // the external-ready wait failed or was given up
    KTX_ERR_LAYER_RUN = -43,      // a varnish or cure run could not start
    // Other negatives: the data processing's ProcessPass result (-8 no memory for stored passes).
};
