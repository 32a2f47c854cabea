/*
 * Halftones an 8-bit grey image into 1-bit rows with CErrorHalftone, set up for one plane.
 */
#include "dataproc/GreyDots.h"

#include "dataproc/ErrorHalftone.h"

namespace tarnix {

std::vector<BYTE> HalftoneGrey(const std::vector<BYTE> &grey, int width, int rows, int outBytes) {
    std::vector<BYTE> out(size_t(rows > 0 ? rows : 0) * size_t(outBytes > 0 ? outBytes : 0), 0);
    // With invalid sizes or too little grey, the rows come back all clear, sized with negative
    // counts taken as 0.
    if (rows < 1 || outBytes < 1 || grey.size() < size_t(width) * size_t(rows)) return out;
    tag_HALFTONE_LAYOUT layout{};
    layout.width = width;
    layout.rows = rows;
    layout.planes = 1;
    layout.srcBitsPerPixel = 8;
    layout.planeBitOffset = 8;
    layout.srcStride = width;
    layout.outBitsPerPixel = 1;
    CErrorHalftone halftone(&layout);
    BYTE *planes[1] = {out.data()};
    halftone.Run(grey.data(), planes, unsigned(outBytes), rows);
    return out;
}

} // namespace tarnix
