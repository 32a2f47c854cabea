// The 48-byte request a RIP sends before the raster of a job it hands to ZIRA directly, over TCP
// or in the request shared memory: the first twelve words of the raster's image information.
#pragma once

#include "platform/WinTypes.h"

struct tag_PRTMODE_PARAM;

namespace zira {

// A request with this signature carries a task id and an origin of its own.
inline constexpr UINT32 kRipCallWithOrigin = 0x2020;
// The named shared memory in which a RIP leaves its request before it calls StartPrint.
inline constexpr char kRipCallRequestMemory[] = "#JO20090426#";
// The largest job a request may announce (its raster plus the request): far above any medium.
inline constexpr UINT64 kRipCallMaxTotal = UINT64{1} << 40;

} // namespace zira

struct tag_RIPCALL_REQUEST {
    UINT32 signature;    // 0: kRipCallWithOrigin, or a plain request (normally 0x2012)
    UINT32 xDpi;         // 4
    UINT32 yDpi;         // 8
    UINT32 bytesPerRow;  // 12: bytes of one colour row
    UINT32 lines;        // 16
    INT32 width;         // 20: pixels
    UINT32 taskId;       // 24: with kRipCallWithOrigin only
    UINT32 rowsPerLine;  // 28: colour rows per line
    UINT32 carried;      // 32: carried along
    UINT32 bitsPerPixel; // 36: recomputed by the application
    INT32 originX;       // 40: 0.1 mm, with kRipCallWithOrigin only
    INT32 originY;       // 44: 0.1 mm, with kRipCallWithOrigin only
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

namespace zira {

// The bytes a job of this request puts into the spool: bytes per colour row × lines × colour
// rows per line (each word taken as signed 32 bits, as the producer always did) + 48, held within
// 64 bits.
ZIRA_EXPORT INT64 RipCallTotal(const tag_RIPCALL_REQUEST &request);
// The bits per pixel the task gets: bytes per colour row × 8 / width with a width above 0, else
// the request's own word.
ZIRA_EXPORT INT64 RipCallBitsPerPixel(const tag_RIPCALL_REQUEST &request);
// Whether the request describes a raster that can be printed: both resolutions above 0, lines,
// bytes per colour row and colour rows per line above 0 (as signed words), a width of 0 or more,
// bits per pixel within 1..8 and a total within kRipCallMaxTotal. Everything that divides by a
// word or sizes a buffer from one relies on this.
ZIRA_EXPORT bool ValidRipCallRequest(const tag_RIPCALL_REQUEST &request);

// The passes of a RIP-call task: v = trunc((request Y dpi + 100) / printer Y dpi); with a print
// mode M (32-bit words by index) whose word 3 is 0: trunc(v × m × float word 9 + 0.1) × word 8,
// m being 2 above 500 dpi across when word 16 is set, and the varnish and cure passes from words
// 22 and 23; with word 3 set: word 3. Without a print mode: v.
ZIRA_EXPORT UINT32 RipCallPassCount(const tag_RIPCALL_REQUEST &request, FLOAT printerYDpi,
                                    const tag_PRTMODE_PARAM *mode, UINT32 *varnishPasses,
                                    UINT32 *curePasses);

} // namespace zira
