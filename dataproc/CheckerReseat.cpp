#include "dataproc/CheckerReseat.h"

#include <cstddef>
#include <vector>

namespace tarnix {

void ReseatCheckerboard(BYTE *pattern, int rowBytes, int rows) {
    if (!pattern || rowBytes <= 0 || rows <= 0) return;
    const size_t stride = size_t(rowBytes);
    std::vector<BYTE> stray(stride * size_t(rows));
    for (int r = 0; r < rows; ++r) {
        const BYTE keep = (r % 2) ? 0x55 : 0xAA;
        BYTE *row = pattern + stride * size_t(r);
        BYTE *out = stray.data() + stride * size_t(r);
        for (size_t b = 0; b < stride; ++b) {
            out[b] = BYTE(row[b] & ~keep);
            row[b] = BYTE(row[b] & keep);
        }
    }
    // Each bit position only looks at and writes its own position in the rows beside it, so the
    // bits of a byte are handled together; rows go downwards and see the dots put back so far.
    for (int r = 0; r < rows; ++r) {
        BYTE *row = pattern + stride * size_t(r);
        BYTE *above = r > 0 ? row - stride : nullptr;
        BYTE *below = r + 1 < rows ? row + stride : nullptr;
        const BYTE *b = stray.data() + stride * size_t(r);
        for (size_t i = 0; i < stride; ++i) {
            if (!b[i]) continue;
            const BYTE aboveOk = above ? above[i] : BYTE(0xFF);
            const BYTE belowOk = below ? below[i] : BYTE(0xFF);
            row[i] = BYTE(row[i] | (b[i] & aboveOk & belowOk));
            if (below) below[i] = BYTE(below[i] | (b[i] & aboveOk & ~belowOk));
            if (above) above[i] = BYTE(above[i] | (b[i] & ~aboveOk));
        }
    }
}

} // namespace tarnix
