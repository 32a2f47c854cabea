// A RIP's 48-byte request (over TCP or in the request memory) and the print mode it meets: the
// check must hold every request that reaches a division or a size, and the pass rule must take
// any mode record.
#include "app/core/RipCallRequest.h"
#include "records/PrtModeParam.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    tag_RIPCALL_REQUEST request{};
    std::memcpy(&request, data, size < sizeof request ? size : sizeof request);
    if (!zira::ValidRipCallRequest(request)) return 0;
    // What a valid request promises.
    if (request.xDpi == 0 || request.yDpi == 0) std::abort();
    const INT64 total = zira::RipCallTotal(request);
    const INT64 bits = zira::RipCallBitsPerPixel(request);
    if (total <= 48 || total > static_cast<INT64>(zira::kRipCallMaxTotal) || bits < 1 || bits > 8)
        std::abort();
    tag_PRTMODE_PARAM mode{};
    if (size > sizeof request) {
        const size_t n = size - sizeof request;
        std::memcpy(&mode, data + sizeof request, n < sizeof mode ? n : sizeof mode);
    }
    UINT32 varnish = 0, cure = 0;
    for (float yDpi : {300.0f, 1e-30f, 7e30f})
        zira::RipCallPassCount(request, yDpi, &mode, &varnish, &cure);
    return 0;
}
