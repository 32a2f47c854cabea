#include "app/core/RipCallRequest.h"

namespace zira {

namespace {
INT64 Signed(UINT32 word) {
    return static_cast<INT32>(word);
}
} // namespace

INT64 RipCallTotal(const tag_RIPCALL_REQUEST &request) {
    return Signed(request.bytesPerRow) * Signed(request.lines) * Signed(request.rowsPerLine) + 48;
}

INT64 RipCallBitsPerPixel(const tag_RIPCALL_REQUEST &request) {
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
    // Each factor is below 2^31, so the product stays within 64 bits.
    return RipCallTotal(request) <= static_cast<INT64>(kRipCallMaxTotal);
}

} // namespace zira
