// The pass mask of multi-pass printing: a family of complementary 1-bit planes made from an
// error-diffused mid grey, so that of the passes over an image line each prints a share of its
// pixels and together they print every pixel once. Optional feather rows fade the zone where one
// window's end meets the next window's start.
#pragma once

#include "platform/WinTypes.h"

#include <vector>

namespace tarnix {

struct PassMaskSpec {
    int passes = 1;      // P: complementary planes (head-group mode: already times the heads)
    bool headGroup = false;
    int heads = 1;       // G: heads in use in head-group mode
    int groupPasses = 1; // passes of one head group
    int period = 1;      // R: window rows of one plane (a plane has R + 1 rows)
    int sets = 1;        // S: colour sets (each a rotation of set 0)
    int phases = 1;      // C: X phases
    int phaseDiv = 1;    // V
    int bits = 1;        // F: bits per pixel
    int lineBytes = 0;   // E: bytes of a line (a multiple of 4)
    int width = 0;       // W: image width in pixels
    int featherRows = 0; // h: rows of the fading zone (0: none)
};

// P complementary planes of rows x rowBytes bytes from a 1-bit pattern of density 1/2 (two-way
// split) or 2/3 (three-way), dealt further as the passes ask. Exposed for the tests.
std::vector<std::vector<BYTE>> SplitPlanes(const BYTE *pattern, int rowBytes, int rows,
                                           const PassMaskSpec &spec);

class PassMask {
public:
    // Builds the mask and its feather rows with the grey-to-1-bit module; false when the module
    // is missing or fails (no mask is kept then).
    bool InitErrorNetDot(const PassMaskSpec &spec);
    void Release();
    bool Built() const { return !m_rows.empty(); }

    // ANDs one nozzle line with its mask row and fades it in the feather zones. set: the colour's
    // mask set; head: the head's index among the heads in use; windowRow: the nozzle's row in
    // the pass window; phase: the line's X phase. Returns the last row applied, or null.
    const BYTE *MaskPrintData(BYTE *line, int bytes, int set, int imageLine, int head, int windowRow,
                      int phase) const;

    int RowCount() const { return m_spec.sets * m_spec.phases * m_blockRows; }
    const BYTE *Row(int f) const;
    const BYTE *FeatherRow(int i) const;
    int EndFeatherOffset() const { return m_endOffset; }

private:
    PassMaskSpec m_spec;
    std::vector<BYTE> m_rows;    // S x C blocks of (R + 1) x P rows of E bytes
    std::vector<BYTE> m_feather; // h rows of E bytes
    int m_blockRows = 0;         // T
    int m_stride = 1;            // X mask stride
    int m_endOffset = 0;
};

// ANDs bytes of line with mask (word by word, then the last bytes).
void AndLine(BYTE *line, const BYTE *mask, int bytes);

} // namespace tarnix
