// The description of one raster image, as the image source fills it when it opens an image. It is
// the first member of every image source, handed by pointer to other deliverables and to RIP driver
// plug-ins, and its first twelve words are the header of the raster print file.
#pragma once

#include "platform/WinTypes.h"

// Signature of the raster print file, the system's own raster format.
#define PRT_FILE_SIGNATURE 0x2012u
// Image types given to the three signature-less header layouts.
#define PRT_TYPE_NOSIG_280 1578u
#define PRT_TYPE_NOSIG_152 1579u
#define PRT_TYPE_NOSIG_1024 1580u

struct tag_PRT_IMAGE_INFO {
    UINT32 imageType;    // signature of the RIP type (or one of the fixed signature-less types)
    INT32 xDpi;          // X resolution
    INT32 yDpi;          // Y resolution
    INT32 bytesPerLine;  // bytes of one colour row (one plane of one line)
    INT32 lines;         // number of lines
    INT32 width;         // width in pixels
    INT32 reserved;      // not set by the reader
    INT32 planes;        // colour rows per line
    INT32 extra;         // extra word of the header (0 where the layout has none)
    INT32 bitsPerPixel;  // bits per pixel
    BYTE driverData[32]; // free for a RIP driver plug-in
};
ZIRA_RECORD_SIZE(tag_PRT_IMAGE_INFO, 72);
ZIRA_RECORD_OFFSET(tag_PRT_IMAGE_INFO, xDpi, 4);
ZIRA_RECORD_OFFSET(tag_PRT_IMAGE_INFO, yDpi, 8);
ZIRA_RECORD_OFFSET(tag_PRT_IMAGE_INFO, bytesPerLine, 12);
ZIRA_RECORD_OFFSET(tag_PRT_IMAGE_INFO, lines, 16);
ZIRA_RECORD_OFFSET(tag_PRT_IMAGE_INFO, width, 20);
ZIRA_RECORD_OFFSET(tag_PRT_IMAGE_INFO, reserved, 24);
ZIRA_RECORD_OFFSET(tag_PRT_IMAGE_INFO, planes, 28);
ZIRA_RECORD_OFFSET(tag_PRT_IMAGE_INFO, extra, 32);
ZIRA_RECORD_OFFSET(tag_PRT_IMAGE_INFO, bitsPerPixel, 36);
ZIRA_RECORD_OFFSET(tag_PRT_IMAGE_INFO, driverData, 40);
