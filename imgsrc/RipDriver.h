// The interface between the image source and a RIP driver plug-in: a module named in a ".rdv"
// file, loaded from the RIP folder, that reads an image format of its own. It exports IGD_Start,
// IGD_GetImageInfo, IGD_GetLineData and IGD_Close with C linkage, and may read the image file or
// the spool through the callbacks of the context it receives.
#pragma once

#include "imgsrc/PrtImageInfo.h"
#include "platform/WinTypes.h"

#define RIP_DRIVER_INTERFACE_VERSION 1001
#define RIP_DRIVER_PATH_SIZE 264

struct RipDriverContext {
    INT32 version;                   // RIP_DRIVER_INTERFACE_VERSION
    UINT32 mode;                     // open mode of the image (bits 0-1: 1 file, other spool;
                                     // bit 2 bottom-up)
    char path[RIP_DRIVER_PATH_SIZE]; // path of the image
    // Opens the current reader: a file when bits 0-1 of mode are 1, else the spool. 1 when open.
    int (*open)(const char *path, unsigned mode);
    // Reads from the current reader: bytes delivered, 0 without a reader.
    int (*read)(char *buffer, int length);
    // Moves the current reader (origin 0 start, 1 position, 2 end): the position, 0 without one.
    INT64 (*seek)(INT64 offset, int origin);
    // Closes the current reader.
    void (*close)();
};
ZIRA_RECORD_SIZE(RipDriverContext, 304);
ZIRA_RECORD_OFFSET(RipDriverContext, mode, 4);
ZIRA_RECORD_OFFSET(RipDriverContext, path, 8);
ZIRA_RECORD_OFFSET(RipDriverContext, open, 272);
ZIRA_RECORD_OFFSET(RipDriverContext, read, 280);
ZIRA_RECORD_OFFSET(RipDriverContext, seek, 288);
ZIRA_RECORD_OFFSET(RipDriverContext, close, 296);

// The plug-in's entry points.
// Non-zero when the plug-in accepts the image named in the context.
typedef int (*IGD_StartProc)(RipDriverContext *context);
// Fills the whole description (the bytes at 40..71 are the plug-in's); non-zero when filled.
typedef int (*IGD_GetImageInfoProc)(tag_PRT_IMAGE_INFO *info);
// One line: plane >= 0 that plane's row, plane < 0 all planes one after the other; 1 = delivered.
typedef int (*IGD_GetLineDataProc)(unsigned char *destination, int line, int plane);
// The image source closes the image; the result is not used.
typedef int (*IGD_CloseProc)(tag_PRT_IMAGE_INFO *info);
