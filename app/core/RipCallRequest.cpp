/*
 * Derives figures from a RIP-call request, taking each 32-bit word as signed. The total is
 * computed in 128 bits and clamped to 64 bits. ValidRipCallRequest combines resolution, size,
 * bits-per-pixel and total checks.
 */
#include "app/core/RipCallRequest.h"

#include <cstdint>
#include <cstring>

namespace zira {

namespace {
// 0xFFFFFFFF becomes -1, so an oversized word fails the "above 0" checks instead of passing them.
INT64 Signed(UINT32 word) {
    return static_cast<INT32>(word);
}
} // namespace

tag_RIPCALL_REQUEST ImageFactsOf(const tag_PRT_IMAGE_INFO &info) {
    tag_RIPCALL_REQUEST facts;
    std::memcpy(&facts, &info, sizeof facts);
    return facts;
}

INT64 RipCallTotal(const tag_RIPCALL_REQUEST &request) {
    // Three words of up to 31 bits each: the product is taken in 128 bits and held to 64.
    const __int128 total = static_cast<__int128>(Signed(request.bytesPerRow)) *
                               Signed(request.lines) * Signed(request.rowsPerLine) +
                           48;
    if (total > INT64_MAX) return INT64_MAX;
    if (total < INT64_MIN) return INT64_MIN;
    return static_cast<INT64>(total);
}

INT64 RipCallBitsPerPixel(const tag_RIPCALL_REQUEST &request) {
    // Integer division: 1000 bytes per row × 8 / width 4000 gives 2 bits per pixel.
    if (request.width > 0) return Signed(request.bytesPerRow) * 8 / request.width;
    return Signed(request.bitsPerPixel);
}

bool ValidRipCallRequest(const tag_RIPCALL_REQUEST &request) {
    if (Signed(request.xDpi) <= 0 || Signed(request.yDpi) <= 0) return false;
    if (Signed(request.lines) <= 0 || Signed(request.bytesPerRow) <= 0 ||
        Signed(request.rowsPerLine) <= 0 || request.width < 0)
        return false;
    const INT64 bits = RipCallBitsPerPixel(request);
    if (bits < 1 || bits > 8) return false;
    // The total includes the 48 bytes of the request itself.
    return RipCallTotal(request) <= static_cast<INT64>(kRipCallMaxTotal);
}

} // namespace zira
