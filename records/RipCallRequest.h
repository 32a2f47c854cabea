// The 48-byte facts of a raster image, under one name: the request a RIP sends before the raster
// of a job it hands over directly (over TCP or in the request shared memory), the header of the
// raster print file, the first twelve words of the image source's image information, and the
// image facts of every print task (tag_PRINT_TASKITEM::imageInfo), which the print manager copies
// into the processing record. Read by field name wherever it is read.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

struct tag_RIPCALL_REQUEST {
    UINT32 signature;    // 0: the raster's type (0x2020 in a request with an id of its own)
    UINT32 xDpi;         // 4
    UINT32 yDpi;         // 8
    UINT32 bytesPerRow;  // 12: bytes of one colour row
    UINT32 lines;        // 16
    INT32 width;         // 20: pixels
    UINT32 taskId;       // 24: with signature 0x2020 only; else carried along
    UINT32 rowsPerLine;  // 28: colour rows per line
    UINT32 carried;      // 32: carried along
    UINT32 bitsPerPixel; // 36: a RIP's job gets it recomputed by the application
    INT32 originX;       // 40: 0.1 mm, with signature 0x2020 only; else carried along
    INT32 originY;       // 44: 0.1 mm, with signature 0x2020 only; else carried along
};
ZIRA_RECORD_SIZE(tag_RIPCALL_REQUEST, 48);
ZIRA_RECORD_OFFSET(tag_RIPCALL_REQUEST, xDpi, 4);
ZIRA_RECORD_OFFSET(tag_RIPCALL_REQUEST, yDpi, 8);
ZIRA_RECORD_OFFSET(tag_RIPCALL_REQUEST, bytesPerRow, 12);
ZIRA_RECORD_OFFSET(tag_RIPCALL_REQUEST, lines, 16);
ZIRA_RECORD_OFFSET(tag_RIPCALL_REQUEST, width, 20);
ZIRA_RECORD_OFFSET(tag_RIPCALL_REQUEST, taskId, 24);
ZIRA_RECORD_OFFSET(tag_RIPCALL_REQUEST, rowsPerLine, 28);
ZIRA_RECORD_OFFSET(tag_RIPCALL_REQUEST, carried, 32);
ZIRA_RECORD_OFFSET(tag_RIPCALL_REQUEST, bitsPerPixel, 36);
ZIRA_RECORD_OFFSET(tag_RIPCALL_REQUEST, originX, 40);
ZIRA_RECORD_OFFSET(tag_RIPCALL_REQUEST, originY, 44);
