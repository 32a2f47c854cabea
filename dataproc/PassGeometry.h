// Pass geometry: for every pass the image lines its nozzle window covers, the media step before
// it, its X phase and the on-the-fly Y shift of double-image printing; the position queries of
// the print engine.
//
// Units: a position y counts job lines (lines at the job's Y resolution, the pass Y resolution
// times the Y pass count Py) from the image's first line; the blank lines Z lie before it, so the
// first pass starts at -Z. Nozzle k of a head prints job line y + k x Py + the head's line offset.
// The layers of a bottom-up job already deliver the image from its end, so the passes run forward
// over the layer's lines and nothing is inverted here; the queries report image positions.
#pragma once

#include "dataproc/PassImgDes.h"
#include "platform/WinTypes.h"

#include <vector>

namespace tarnix {

class MaskModule;
} // namespace tarnix

class CPHAController;

namespace tarnix {

struct DoubleImage {
    bool on = false;
    int dpi = 0;        // Y dots per inch of the positions
    int xDpi = 0;       // X resolution of the image
    int lineBytes = 0;  // bytes of an image line
    int left = 0, right = 0, centre = 0; // running print positions, dots
    int current = 0, requested = 0;      // Y shift in lines
    bool immediate = false;
    int maxPerPass = 0; // largest change of the shift per pass
    float skew[2] = {}; // per half: lines per 1/8 of a line's bytes
    int side[2] = {};   // per half: distance counted from the middle (0) or the outer edge (1)
    float skewMax = 0;
    int base[2] = {};   // per half: offset of the line at the middle
    float slope = 0;
};

struct PassGeometry {
    // Job values.
    int Py = 1;         // passes of one Y cycle
    int T = 0;          // pass count
    int K = 0;          // lead rows read ahead of a window
    int extraLines = 0; // lines a window needs beyond its first
    int N = 1;          // pass height in nozzles
    int Ov = 0;         // feather total
    int Z = 0;          // blank lines before the image
    int H = 0;          // image lines
    int U = 1;          // line unit of the media steps
    int Fo = 0;         // first line offset
    int spotMinStep = 0;
    bool cycle = false;
    bool stepped = false;
    int stepTablePeriod = 0; // step-table mode when 1..15
    int repeatUnit = 0;
    bool fixedStep = false;
    int stepRows = 0;
    int headsPerColour = 1;
    std::vector<int> oemSteps; // step data of a custom mask (empty: none)
    int oemBase = 0;
    int microStep = 0;  // a
    int microCount = 0; // m
    bool fixedFeed = false;
    int Xs = 1;
    float phaseShift = 0;
    bool reversedLayout = false;
    bool bottomUp = false;
    bool plainOrder = false;
    bool secondTable = false;
    // The skip table: the sub-line each pass of a cycle prints, planned when the job starts (empty:
    // not planned; the order tables then serve where the geometry asks for an order).
    std::vector<int> skipTable;
    bool noFeed = false; // passes leave the media where it is
    const MaskModule *mask = nullptr;
    const CPHAController *companion = nullptr; // a calibration raster's companion ini

    // Running values.
    int prevY = 0;
    bool firstPass = true;
    int minLine = 0;
    int y = 0;           // position of the pass being prepared
    int microOffset = 0; // micro offset of the pass, nozzles
    int xStart = 0;
    DoubleImage dbl;
};

// Y offset order of the passes of a cycle: entry index (0..Py-1) of the table for Py passes.
int PassOrder(int Py, int index, bool second);
// The skip table of Py passes: the order table's row, or beyond the tables the sub-lines in turn.
std::vector<int> PlanSkipTable(int Py, bool second);
// The Y offset of pass n within its cycle.
int VPassOffset(const PassGeometry &g, int n);

// Where pass k lies: its position, whether it starts a cycle, whether the image is done before it.
struct PassPlace {
    int y = 0;
    bool done = false;
    bool cycleStart = false;
    int microOffset = 0;
};
PassPlace PlacePass(const PassGeometry &g, int k, int advance, int orderSecond);

// The geometry of pass n into the descriptor (pass number, state, first line, media step, X
// phase, cycle start, column range start). False when the image is done (the pass prints
// nothing). The caller then waits for lines FirstLineToWait() .. + LinesToWait().
bool PreparePassGeometry(PassGeometry &g, unsigned n, tag_PASSIMG_DES &des, int largestColumns);
int FirstLineToWait(const PassGeometry &g);
int LinesToWait(const PassGeometry &g);

// The queries of the print engine.
int PassImgStartLine(const PassGeometry &g, unsigned n);
float FPDDisToZero(const PassGeometry &g, unsigned n);
int FirstDataLine(const PassGeometry &g);
int MicroJetLength(const PassGeometry &g);

// Double-image printing: moves the print positions by left, right and centre millimetres.
void ChangeImagePosition(DoubleImage &d, float left, float right, float centre, bool immediate,
                         bool reversedLayout);

} // namespace tarnix
