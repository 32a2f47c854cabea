// The in-house error-diffusion halftoner: serpentine Floyd-Steinberg weights with a threshold
// raised near the last dots and lowered far from them, so light tones get evenly spaced single dots
// instead of clusters and worms. A grey byte v asks for the dot density v / 255.
#pragma once

#include "dataproc/HalftoneNoise.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <vector>

// The caller's description of the grey source and the 1-bit output.
struct tag_HALFTONE_LAYOUT {
    INT32 width;          // pixels per row
    INT32 rows;           // rows of the whole image
    INT32 planes;         // 1..8
    INT32 srcBitsPerPixel; // 8 per plane: plane p of a pixel is its byte p
    INT32 planeBitOffset; // 8
    INT32 srcStride;      // bytes per source row
    INT32 reserved;
    INT32 startBit;       // output pixel of the row's first pixel
    INT32 startRow;
    INT32 outBitsPerPixel; // 1, 2, 4 or 8; a dot sets all the pixel's bits
};
static_assert(sizeof(tag_HALFTONE_LAYOUT) == 40);
static_assert(offsetof(tag_HALFTONE_LAYOUT, startBit) == 28);

// A screen pattern: rows of bytesPerRow bytes.
struct tag_NetDotData {
    BYTE *pBits;
    INT32 nLength;
    INT32 nBytesPerRow;
    INT32 nRows;
};

class ZIRA_EXPORT CErrorHalftone {
public:
    static constexpr int kMaxPlanes = 8;

    // Keeps a pointer to the layout, which must outlive the halftoner.
    explicit CErrorHalftone(const tag_HALFTONE_LAYOUT *pLayout);
    virtual ~CErrorHalftone() = default;
    CErrorHalftone(const CErrorHalftone &) = delete;
    CErrorHalftone &operator=(const CErrorHalftone &) = delete;

    // Halftones the next nRows rows (clipped to the layout's rows) of every plane whose output
    // pointer is not null; outputs advance by nOutStride bytes per row. The first call runs the
    // first row many times unwritten so that the errors and dot spacing have settled before the
    // first real row. False when the layout is unusable or no rows are left.
    virtual bool Run(const BYTE *pSource, BYTE *const *ppOut, unsigned nOutStride, int nRows);

private:
    // The distance of a pixel to its nearest earlier dot, kept incrementally: horizontal and
    // vertical increments are 2 dx + 1 and 2 dy + 1, so a step adds the increment to the square.
    // The horizontal increment stays small (the square stops growing at the far square, about
    // 70 pixels); the vertical one is held at kFarIncrement, beyond which only the far square
    // counts. 8 bytes, so that the state every dark pixel leaves is one store.
    struct DotState {
        INT16 inc;
        INT16 vinc;
        INT32 sq;
    };
    static_assert(sizeof(DotState) == 8);

    // One row of a plane in the given direction; each pixel's dot goes to m_fired and its error,
    // after the dot, to m_settled. Packed: one byte a source pixel.
    template <bool Forward, bool Packed> void HalftoneRow(const BYTE *src, int plane);
    // The settled errors of the row just halftoned, spread into the plane's error row for the next.
    template <bool Forward> void SpreadErrors(int plane);
    // The row's dots from m_fired into the output row, keeping the bits outside the row.
    void EmitRow(BYTE *out) const;

    const tag_HALFTONE_LAYOUT *m_pLayout;
    // The threshold falls by the weight for each fired neighbour (left and above); 0: no effect.
    static constexpr INT32 kNeighbourWeight = 0;
    static constexpr INT32 kDistanceGain = 419424;
    static constexpr INT32 kDistanceLimit = 0x3FFF; // levels below it use distance modulation
    bool m_valid = false;
    bool m_forward[kMaxPlanes] = {};
    INT32 m_rowsDone = 0;
    tarnix::HalftoneNoise m_noise{0x2545F491u}; // the object's own: threads do not share it
    std::vector<INT32> m_error[kMaxPlanes];
    std::vector<DotState> m_state[kMaxPlanes];
    // Per grey byte v: the base threshold of its level, plus for levels below the distance limit
    // the reciprocal term of the distance modulation x the gain.
    INT32 m_threshold[256] = {};
    std::vector<BYTE> m_fired;    // a byte per pixel, after (start bit mod 8) leading zeros
    std::vector<INT32> m_settled; // the row's errors after their dots, with a spare entry each side
};
