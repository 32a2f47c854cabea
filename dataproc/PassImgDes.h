// The pass descriptor handed to the print engine for every pass, and the engine's callbacks.
#pragma once

#include "platform/WinTypes.h"

// One prepared pass. The processor owns it; ProcessPass hands out a pointer that stays valid until
// the next call.
struct tag_PASSIMG_DES {
    INT nPass;      // pass number (-1 in the sent descriptor before the first send)
    INT nState;     // 1 being prepared, 2 prepared, 3 sent
    INT nDirection; // print direction (0 or 1)
    INT nMediaStep; // media step before this pass, 1/48 Y dot (0 for the first pass of a replay)
    INT nFirstLine; // first image line of the pass
    INT nFirstCol;  // first column with data
    INT nLastCol;   // last column with data
    INT nColumns;   // column count of the pass
    INT nBufIndex;  // buffer index 0 or 1, also the board's image-memory bank
    INT nReserved36;
    BYTE *pBuffer;     // pass buffer
    BYTE *pBuffers[2]; // the two pass buffers of double buffering
    INT nBufToggle;
    INT bTrimColumns;        // column trimming on
    INT nBufSize;            // pass-buffer size
    INT nDataLen;            // data length
    INT bNoCallback;         // set when no write callback is registered
    INT nFirstLineUnit;      // first image line in pass units
    INT nXShift;             // X interleave shift of the pass
    INT nJobFlag3;           // job flag bit 3
    INT bSkipSend;           // the pass holds no data: nothing is written
    INT bCycleStart;         // first pass of each cycle after the first (cycle mode)
    UINT32 dwCardMask;       // print-card mask of the job
    INT nCards;              // print cards of the parameter record (its offset 164)
    UINT32 dwDataOffset;     // byte offset of the first sent column in the buffer
    UINT32 dwCardSendOff[4]; // per-card send offsets with two or more cards in use
    UINT32 dwCardBufOff[4];  // per-card byte offset of the card's data in the buffer
    FLOAT fInk[16];          // ink counts by ink index
    INT nReserved212;
};

ZIRA_RECORD_SIZE(tag_PASSIMG_DES, 216);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, nPass, 0);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, nState, 4);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, nDirection, 8);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, nMediaStep, 12);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, nFirstLine, 16);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, nFirstCol, 20);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, nLastCol, 24);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, nColumns, 28);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, nBufIndex, 32);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, pBuffer, 40);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, pBuffers, 48);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, nBufToggle, 64);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, bTrimColumns, 68);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, nBufSize, 72);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, nDataLen, 76);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, bNoCallback, 80);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, nFirstLineUnit, 84);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, nXShift, 88);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, nJobFlag3, 92);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, bSkipSend, 96);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, bCycleStart, 100);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, dwCardMask, 104);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, nCards, 108);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, dwDataOffset, 112);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, dwCardSendOff, 116);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, dwCardBufOff, 132);
ZIRA_RECORD_OFFSET(tag_PASSIMG_DES, fInk, 148);

// The engine's pass write function: (buffer index, data, length); non-zero = written.
typedef int (*PassWriteCallback)(int nBufIndex, unsigned char *pData, unsigned int nLength);

// Optional function called after each preparation that found data: (prepared descriptor, stop
// flag).
typedef int (*StartPassCallback)(tag_PASSIMG_DES *pDes, int *pStop);
