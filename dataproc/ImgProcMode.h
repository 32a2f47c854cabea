// The per-job processing record that the print engine fills for every task and that the job start
// reads and writes back into.
#pragma once

#include "records/PrtModeParam.h"
#include "platform/WinTypes.h"

// One raster layer of a job.
struct tag_IMGPROCLAYER {
    UINT32 dwOpenMode; // the image source's open mode; bit 2 = read bottom-up
    BYTE byReserved[8];
    CHAR szPath[260];
};

ZIRA_RECORD_SIZE(tag_IMGPROCLAYER, 272);
ZIRA_RECORD_OFFSET(tag_IMGPROCLAYER, dwOpenMode, 0);
ZIRA_RECORD_OFFSET(tag_IMGPROCLAYER, szPath, 12);

// Process flag bits (offset 0).
enum : UINT32 {
    IPM_PROC_COPIES = 0x01, // step-and-repeat copies
    IPM_PROC_CROP = 0x02,
    IPM_PROC_BARS = 0x04, // colour bars; bits 4-5 the bar side, bit 6 the channel-selective bars
    IPM_PROC_BAR_SIDE = 0x30, // shifted by 4
    IPM_PROC_BAR_OPTION = 0x40,
};

// Job flag bits (offset 1972).
enum : UINT32 {
    IPM_JOB_CALIBRATION = 1u << 0,
    IPM_JOB_KEEP_HEAD_YOFF = 1u << 1,
    IPM_JOB_FIXED_DIR = 1u << 2,
    IPM_JOB_DES_FLAG = 1u << 3,
    IPM_JOB_NO_WHITE = 1u << 4,
    IPM_JOB_FLAG5 = 1u << 5,
    IPM_JOB_NO_GROUP_SPLIT = 1u << 6,
    IPM_JOB_BLANK_BY_YOFF = 1u << 13,
    IPM_JOB_NO_X_INTERLEAVE = 1u << 21,
};

struct tag_IMGPROCMODE {
    UINT32 dwProcFlags; // IPM_PROC_*
    FLOAT fXCopies;     // whole part: count, fraction: part copy
    FLOAT fYCopies;
    FLOAT fXGap; // mm
    FLOAT fYGap; // mm
    FLOAT fCropLeft;
    FLOAT fCropTop;
    FLOAT fCropRight;
    FLOAT fCropBottom;
    FLOAT fYScale;     // used when 0.8 <= value <= 1.2
    FLOAT fWidthScale; // used when 0.8 < value < 1.2
    UINT32 nPassCount; // pass count asked by the task
    FLOAT fXRes;       // X resolution of the print, dpi
    FLOAT fPassYRes;   // Y resolution of one pass
    INT nReserved56;
    INT bMirror;
    INT bBottomUp;
    INT nReserved68;
    INT nJobFlag5; // written: bit 5 of the job flags
    INT bYRatio;   // without a print mode: Y ratio factor 0.2 when set
    INT nReserved80[2];
    INT bFeather;     // without a print mode
    FLOAT fBarOffset; // mm
    FLOAT fBarWidth;  // mm
    FLOAT fBarGap;    // mm
    INT nLabelGap;    // mm
    INT nLabelHeight; // mm
    INT nCycleMode;   // without a print mode
    INT bFrameMarks;
    FLOAT fFrame[4]; // mm
    INT nFrameOption;
    INT nWhiteEdge;
    INT bLabel;
    INT bXInterleave;
    BYTE byReserved152[48];
    INT nStepTablePeriod; // 1..15 with the companion ini
    INT bBarCode;
    CHAR szFontFace[32];
    CHAR szBarCode[256];
    CHAR szLabel[256];
    INT bHeadYOffByNumber;
    BYTE byReserved756[124];
    tag_IMGPROCLAYER layer[4];
    UINT32 nLayerCount;
    UINT32 dwJobFlags; // IPM_JOB_*
    INT bReverseMedia;
    INT bCustomMask; // written
    // Before the job the task's image block (X resolution in word 1, Y resolution in word 2);
    // written: the first 48 bytes of the first layer's image description, word 5 the job's columns.
    INT32 anImageInfo[12];
    FLOAT fPrintRate;   // written
    UINT32 nYPassCount; // written
    INT nPassHeight;    // written, nozzles
    UINT32 nXStep;      // written
    UINT32 nResumePass; // 0 or 1: from the beginning
    INT nReserved2052[2];
    INT nBarRegion; // written, columns
    INT nBarMode;   // written
    INT nGreyBits;  // written: bits per pixel of the first layer
    INT nReserved2072;
    INT bStepped; // written
    INT bCycle;   // written
    INT bReplay;
    INT nLinePasses; // written: passes over each image line
    INT nReserved2092;
    // The task's print-mode record; its word at 4 (record offset 2100) is 0 when the task has none.
    tag_PRTMODE_PARAM prtMode;
    INT bPlanned; // written: 1
    INT nReserved2868;
};

ZIRA_RECORD_SIZE(tag_IMGPROCMODE, 2872);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, dwProcFlags, 0);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, fXCopies, 4);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, fYCopies, 8);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, fXGap, 12);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, fYGap, 16);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, fCropLeft, 20);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, fCropTop, 24);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, fCropRight, 28);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, fCropBottom, 32);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, fYScale, 36);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, fWidthScale, 40);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, nPassCount, 44);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, fXRes, 48);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, fPassYRes, 52);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, bMirror, 60);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, bBottomUp, 64);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, nJobFlag5, 72);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, bYRatio, 76);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, bFeather, 88);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, fBarOffset, 92);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, fBarWidth, 96);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, fBarGap, 100);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, nLabelGap, 104);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, nLabelHeight, 108);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, nCycleMode, 112);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, bFrameMarks, 116);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, fFrame, 120);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, nFrameOption, 136);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, nWhiteEdge, 140);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, bLabel, 144);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, bXInterleave, 148);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, nStepTablePeriod, 200);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, bBarCode, 204);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, szFontFace, 208);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, szBarCode, 240);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, szLabel, 496);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, bHeadYOffByNumber, 752);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, layer, 880);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, nLayerCount, 1968);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, dwJobFlags, 1972);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, bReverseMedia, 1976);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, bCustomMask, 1980);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, anImageInfo, 1984);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, fPrintRate, 2032);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, nYPassCount, 2036);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, nPassHeight, 2040);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, nXStep, 2044);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, nResumePass, 2048);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, nBarRegion, 2060);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, nBarMode, 2064);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, nGreyBits, 2068);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, bStepped, 2076);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, bCycle, 2080);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, bReplay, 2084);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, nLinePasses, 2088);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, prtMode, 2096);
ZIRA_RECORD_OFFSET(tag_IMGPROCMODE, bPlanned, 2864);

// Words of the image block at offset 1984.
enum {
    IPM_IMG_XRES = 1,
    IPM_IMG_YRES = 2,
    IPM_IMG_ROW_BYTES = 3,
    IPM_IMG_LINES = 4,
    IPM_IMG_WIDTH = 5, // written: the job's column count
    IPM_IMG_PLANES = 7,
    IPM_IMG_BITS = 9,
    IPM_IMG_OUT_WIDTH = 10, // output width set by the layer's width scale
};
