// Feathering: where the nozzle window of one pass meets that of the next, the ink of a pass fades
// out over the rows at the end of its window and the next pass's fades in over the rows at the
// start of its window, with complementary dot rows so that together they print every pixel once.
//
// The feather buffer holds one block per X phase of (o + h) rows: rows 0 .. h - 1 serve the end
// zone (row e for the e-th window row counted back from the window's end), the rows after them the
// start zone, counted back from row o + h - 1, as complements of the end-zone rows.
#pragma once

#include "platform/WinTypes.h"

#include <vector>

namespace tarnix {

struct FeatherSpec {
    int type = 0;          // feather type 0..9 and above
    float strength = 0.8f; // 0..1
    int lead = 0;          // h: rows of the end zone
    int total = 0;         // o: rows of the start zone
    int windowRows = 0;    // nozzle rows of a pass window
    int passHeight = 0;    // window rows between two passes over one line (0: the lead)
    int bits = 1;          // F
    int xStep = 1;
    int phases = 1;        // C
    int expansion = 1;     // q
    int passes = 1;        // passes of the job (widens the rows for the colour offsets)
    int colours = 1;
    bool useGeneric = false; // skip the ramp feather of the grey module
};

class Feather {
public:
    // Builds the feather of the job's type. Types below 7 try the ramp of the grey-to-1-bit
    // module first; when that fails, "Default Dither" is shown and the in-house build runs.
    // False when no feather could be made.
    bool InitShapeFearther(const FeatherSpec &spec);
    // The ramp feather of types below 7 (the grey module); false without the module.
    bool InitShapeFearther2(const FeatherSpec &spec);
    // The in-house feather of every type.
    bool BuildGeneric(const FeatherSpec &spec);
    // A stepped boundary: for each head group g the rows from g x (o / groups) on are set.
    void InitStpFearther(const FeatherSpec &spec, int groups);
    // A cosine boundary of the given period in pixels; the start zone holds its complement.
    void InitWaveFearther(const FeatherSpec &spec, int period);
    void Release();
    bool Built() const { return !m_buf.empty(); }

    // Applies the feather row of a window row to one line; 1 when one was applied, else 0. The
    // feather line and side (0 start zone, 1 end zone) of the row go to the optional outputs.
    int FeatherProc(BYTE *line, int windowRow, int bytes, unsigned colour, int phase,
              int *featherLine = nullptr, int *side = nullptr) const;

    // Row r of the block of X phase `phase` (rowLength() bytes), for the tests.
    const BYTE *Row(int phase, int r) const;
    int RowLength() const { return m_rowLen; }
    int BlockRows() const { return m_blockRows; }
    int ColourStep() const { return m_colourStep; }

private:
    // Drops the old feather and keeps the feather settings with their values made usable.
    FeatherSpec Start(const FeatherSpec &spec);
    // An empty boundary feather of 1024-byte rows; false when it has no rows.
    bool StartBoundary(const FeatherSpec &spec);
    // The block rows (patterns of patternBytes each, bits from the top) into the buffer: block i
    // takes bit i + n C (or n + i C) of each row, widened by `widen` bits, rows repeated `q` times.
    void Lay(const std::vector<std::vector<BYTE>> &rows, int widen, int q, INT64 firstBit,
             bool interleaved);

    FeatherSpec m_spec;
    std::vector<BYTE> m_buf;
    int m_rowLen = 0;
    int m_blockRows = 0; // o + h
    int m_colourStep = 0;
};

} // namespace tarnix
