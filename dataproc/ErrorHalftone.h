// The in-house error-diffusion halftoner: serpentine Floyd-Steinberg weights with a threshold
// raised near the last dots and lowered far from them, so light tones get evenly spaced single dots
// instead of clusters and worms. A grey byte v asks for the dot density v / 255.
#pragma once

#include "dataproc/HalftoneLight.h"
#include "dataproc/HalftoneNoise.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <memory>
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

    // How stretches of light pixels are halftoned: with the processor's vectors where it has
    // them, or one pixel at a time as on a processor without (the same dots; tests compare both).
    enum class LightLoop { Vectors, Plain };

    // Keeps a pointer to the layout, which must outlive the halftoner.
    explicit CErrorHalftone(const tag_HALFTONE_LAYOUT *pLayout,
                            LightLoop lightLoop = LightLoop::Vectors);
    virtual ~CErrorHalftone() = default;
    CErrorHalftone(const CErrorHalftone &) = delete;
    CErrorHalftone &operator=(const CErrorHalftone &) = delete;

    // Halftones the next nRows rows (clipped to the layout's rows) of every plane whose output
    // pointer is not null; outputs advance by nOutStride bytes per row. The first call runs the
    // first row many times unwritten so that the errors and dot spacing have settled before the
    // first real row. Each plane has its own errors, dot spacing and noise, so a plane's dots are
    // those a halftoner of that plane alone makes; large images run their planes on threads of
    // their own. False when the layout is unusable or no rows are left.
    virtual bool Run(const BYTE *pSource, BYTE *const *ppOut, unsigned nOutStride, int nRows);

    // Takes the next image of the same job: with the same width and planes the settled errors, dot
    // spacing and noise carry on into it, so it needs no warm-up rows. False, and nothing
    // changes, when the layout is unusable or its width or planes differ (a new halftoner serves
    // that image). The layout must outlive the halftoner.
    bool NextObject(const tag_HALFTONE_LAYOUT *pLayout);

private:
    // The distance of a pixel to its nearest earlier dot. The horizontal increment stays small
    // (the square stops growing at the far square, about 70 pixels); the vertical one is held at
    // the far increment, beyond which only the far square counts.
    using DotState = tarnix::HalftoneDotState;

    // Everything one plane carries from row to row, and its row scratch.
    struct Plane {
        explicit Plane(int width);
        bool forward = false;
        tarnix::HalftoneNoise noise{0x2545F491u};
        std::vector<INT32> error;
        std::vector<DotState> state;
        std::vector<BYTE> fired;    // a byte per pixel, after (start bit mod 8) leading zeros
        std::vector<INT32> settled; // the row's errors after their dots, a spare entry each side
    };

    static bool Usable(const tag_HALFTONE_LAYOUT *l);
    // Rows of one plane: the warm-up when asked, then `rows` rows into `out`.
    void RunPlane(Plane &plane, const BYTE *src, BYTE *out, unsigned outStride, int rows,
                  bool warmUp);
    // One row of a plane in its direction; each pixel's dot goes to the plane's fired bytes and its
    // error, after the dot, to its settled errors. Packed: one byte a source pixel.
    template <bool Forward, bool Packed> void HalftoneRow(const BYTE *src, Plane &plane) const;
    // The settled errors of the row just halftoned, spread into the plane's error row for the next.
    template <bool Forward> void SpreadErrors(Plane &plane) const;
    // The row's dots from the plane's fired bytes into the output row, keeping the bits outside the
    // row.
    void EmitRow(const Plane &plane, BYTE *out) const;

    const tag_HALFTONE_LAYOUT *m_pLayout;
    // The threshold falls by the weight for each fired neighbour (left and above); 0: no effect.
    static constexpr INT32 kNeighbourWeight = 0;
    static constexpr INT32 kDistanceGain = tarnix::kHalftoneDistanceGain;
    static constexpr INT32 kDistanceLimit = 0x3FFF; // levels below it use distance modulation
    bool m_lightVectors;                            // light stretches through the vector loop
    bool m_valid = false;
    bool m_warm = false; // the first call has run (its warm-up with it)
    INT32 m_rowsDone = 0;
    // Per grey byte v: the base threshold of its level, plus for levels below the distance limit
    // the reciprocal term of the distance modulation x the gain.
    INT32 m_threshold[256] = {};
    std::vector<std::unique_ptr<Plane>> m_planes; // the object's own: threads do not share them
};
