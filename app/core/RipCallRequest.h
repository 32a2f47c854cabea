// The 48-byte request a RIP sends before the raster of a job it hands to ZIRA directly, over TCP
// or in the request shared memory (records/RipCallRequest.h: the first twelve words of the
// raster's image information), and what the application reckons from it.
#pragma once

#include "imgsrc/PrtImageInfo.h"
#include "platform/WinTypes.h"
#include "records/RipCallRequest.h"

// The image source's image information begins with the twelve words of the image facts.
static_assert(offsetof(tag_PRT_IMAGE_INFO, imageType) == offsetof(tag_RIPCALL_REQUEST, signature));
static_assert(offsetof(tag_PRT_IMAGE_INFO, xDpi) == offsetof(tag_RIPCALL_REQUEST, xDpi));
static_assert(offsetof(tag_PRT_IMAGE_INFO, yDpi) == offsetof(tag_RIPCALL_REQUEST, yDpi));
static_assert(offsetof(tag_PRT_IMAGE_INFO, bytesPerLine) ==
              offsetof(tag_RIPCALL_REQUEST, bytesPerRow));
static_assert(offsetof(tag_PRT_IMAGE_INFO, lines) == offsetof(tag_RIPCALL_REQUEST, lines));
static_assert(offsetof(tag_PRT_IMAGE_INFO, width) == offsetof(tag_RIPCALL_REQUEST, width));
static_assert(offsetof(tag_PRT_IMAGE_INFO, planes) == offsetof(tag_RIPCALL_REQUEST, rowsPerLine));
static_assert(offsetof(tag_PRT_IMAGE_INFO, bitsPerPixel) ==
              offsetof(tag_RIPCALL_REQUEST, bitsPerPixel));
static_assert(sizeof(tag_PRT_IMAGE_INFO) >= sizeof(tag_RIPCALL_REQUEST));

struct tag_PRTMODE_PARAM;

namespace zira {

// A request with this signature carries a task id and an origin of its own.
inline constexpr UINT32 kRipCallWithOrigin = 0x2020;
// The named shared memory in which a RIP leaves its request before it calls StartPrint.
inline constexpr char kRipCallRequestMemory[] = "#JO20090426#";
// The largest job a request may announce (its raster plus the request): far above any medium.
inline constexpr UINT64 kRipCallMaxTotal = UINT64{1} << 40;

// The image facts of an image's information: its first 48 bytes.
ZIRA_EXPORT tag_RIPCALL_REQUEST ImageFactsOf(const tag_PRT_IMAGE_INFO &info);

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
