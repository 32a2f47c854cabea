// White and varnish layer masks. The spot layers print with a density, a pass split and feather
// zones of their own, set per layer in the print mode: each active layer gets a mask family (one
// plane, or two complementary planes that the layer's heads take in turn) and, when it feathers,
// a feather ramp over its window's edge rows. Layer 0 masks white lines, layer 1 varnish lines;
// layers 2 and 3 are worked out alike and never applied.
#pragma once

#include "records/PrintParam.h"
#include "records/PrtModeParam.h"
#include "platform/WinTypes.h"

#include <vector>

namespace tarnix {

struct SpotLayer {
    int enabled = 0; // the job prints the layer
    int active = 0;  // printed with a mask this job
    int feather = 0; // the layer splits its passes and feathers
    int W = 0;       // window rows: nozzle rows of the layer's pass window
    int Q = 0;       // overlap (lead) passes
    int D = 0;       // edge rows, also the feather ramp's rows
    int G = 0;       // feather passes
    int overlap = 0; // the job's overlap value
    int R = 0;       // the layer's nozzle rows
    int S = 0;       // rows advanced per pass
    int passCount = 0;
    int planes = 0;   // 1 or 2; 0 without a mask
    int maskRows = 0; // rows of a plane
    size_t planeStride = 0;
    int lineBytes = 0; // E: bytes of a mask row
    std::vector<BYTE> mask;        // planes x rows of E bytes, and 4096 zero bytes
    std::vector<BYTE> featherRamp; // D rows of E bytes
};

// What a layer's mask rows are built for.
struct SpotMaskShape {
    int lineBytes = 0; // bytes of an image line; rounded up to 4 for a mask row
    int bitsPerPixel = 1;
    int xStep = 1; // also the count of X phases
};

class SpotLayers {
public:
    static constexpr int kLayers = ktx::kSpotLayers;
    static constexpr int kNoStep = 0xFFFFFF; // the job minimum without an active layer
    static constexpr int kMaxPatternWidth = 8192;

    // The print mode's spot fields for the next job; null: no print mode (the layers print at full
    // density and do not feather).
    void TakeMode(const tag_PRTMODE_PARAM *mode);
    // Whether the job prints layer i and its nozzle rows, before InitSpotParam.
    void SetLayer(int i, bool enabled, int rows);
    // Per-layer parameters from the pass count a; returns the job minimum of the layers' step
    // (kNoStep without an active layer), the largest Y step the layers allow.
    int InitSpotParam(int passCount, int overlap);
    // The layer's window once the job's Y step is known: with a pass split of its own its lead and
    // feather passes, else `fixedRows`.
    void SetWindow(int i, int yStep, int trim, int fixedRows);
    // Builds the layer's masks; 1, or 0 when the grey module failed (the layer then has no mask).
    int InitSpotMask(int i, const SpotMaskShape &shape);
    // The plane a head of a layer prints (its number among the layer's heads).
    void SetHeadPlane(int layer, int colour, int head, int number);

    // Null for a layer above 3; else the layer's mask buffer, bytes + 4096 zero bytes.
    BYTE *CreateSpotMaskBuf(unsigned layer, int bytes);
    // Null for a layer above 3; else the layer's feather buffer, bytes zero bytes.
    BYTE *CreateSpotFeatherBuf(unsigned layer, int bytes);

    // Masks a white or varnish line (flags 4: varnish, else white) of `bytes` bytes: cleared outside
    // the layer's window or before the image, else ANDed with the mask row of the image line (the
    // phase shifts it by 16 bytes per X phase, wrapping inside the row) and the feather ramp at
    // the window's edges. A layer without a mask leaves the line as it is.
    void MaskSpotData(BYTE *line, int bytes, int imageLine, unsigned flags, int colour, int head,
                      int windowRow, int phase) const;

    const SpotLayer &Layer(int i) const { return m_layer[i & 3]; }
    int MinStep() const { return m_minStep; }
    void Release();

private:
    SpotLayer m_layer[kLayers];
    bool m_hasMode = false;
    INT32 m_splitMode[kLayers] = {};
    float m_edge[kLayers] = {};
    float m_featherFactor[kLayers] = {};
    float m_density[kLayers] = {};
    int m_minStep = kNoStep;
    int m_xPhases = 1;
    BYTE m_plane[kLayers][ktx::kMaxColours][ktx::kMaxHeadsPerColour] = {};
};

} // namespace tarnix
