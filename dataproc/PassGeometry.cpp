#include "dataproc/PassGeometry.h"

#include "dataproc/PhaController.h"

#include "dataproc/MaskModule.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tarnix {

namespace {

// Y offset order of the passes of a cycle (row Py - 1). Rows the passes take in plain order are
// left empty. The first table has no order of its own for 15 passes: it takes the second's.
const signed char kFirstOrder[16][16] = {
    {0},
    {0, 1},
    {0, 1, 2},
    {0, 2, 3, 1},
    {0, 1, 2, 3, 4},
    {0, 3, 2, 5, 4, 1},
    {0, 4, 2, 5, 1, 6, 3},
    {0, 5, 2, 7, 4, 1, 6, 3},
    {0, 4, 6, 1, 3, 7, 2, 8, 5},
    {0, 5, 2, 9, 4, 7, 8, 1, 6, 3},
    {-1},
    {0, 7, 4, 11, 2, 9, 6, 3, 10, 1, 8, 5},
    {-1},
    {-1},
    {0, 7, 3, 13, 9, 1, 6, 10, 12, 4, 14, 2, 5, 11, 8},
    {0, 9, 4, 15, 2, 11, 6, 13, 8, 1, 14, 5, 10, 3, 12, 7},
};
const signed char kSecondOrder[16][16] = {
    {0},
    {0, 1},
    {0, 1, 2},
    {0, 3, 1, 2},
    {0, 1, 2, 3, 4},
    {0, 3, 5, 2, 4, 1},
    {0, 4, 2, 5, 1, 6, 3},
    {0, 4, 2, 7, 1, 5, 3, 6},
    {0, 4, 6, 1, 3, 7, 2, 8, 5},
    {0, 2, 4, 6, 8, 1, 3, 5, 7, 9},
    {-1},
    {0, 7, 3, 10, 6, 1, 9, 4, 11, 2, 8, 5},
    {-1},
    {-1},
    {0, 7, 3, 13, 9, 1, 6, 10, 12, 4, 14, 2, 5, 11, 8},
    {-1},
};

INT64 FloorDiv(INT64 a, INT64 b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int FloorTo(int value, int unit) {
    return unit > 1 ? int(FloorDiv(value, unit) * unit) : value;
}

int Clamp(INT64 v) {
    return int(std::clamp<INT64>(v, INT_MIN / 2, INT_MAX / 2));
}

// The offset of pass k: the outside mask module first, else the processor's own order.
int OrderOffset(const PassGeometry &g, int k, int second) {
    if (g.mask && g.mask->Loaded() && g.mask->GetPassImgLineOff) {
        const int off = g.mask->GetPassImgLineOff(unsigned(k), second);
        if (off >= 0) return off;
    }
    return VPassOffset(g, int(FloorDiv(k, 1) % std::max(g.Py, 1)));
}

} // namespace

int PassOrder(int Py, int index, bool second) {
    if (Py < 1 || Py > 16) return Py > 0 ? index % Py : 0;
    index %= Py;
    const signed char *row = (second ? kSecondOrder : kFirstOrder)[Py - 1];
    return row[0] < 0 ? index : row[index];
}

std::vector<int> PlanSkipTable(int Py, bool second) {
    std::vector<int> order(size_t(std::max(Py, 1)), 0);
    for (int i = 0; i < Py; ++i)
        order[size_t(i)] = PassOrder(Py, i, second);
    return order;
}

int VPassOffset(const PassGeometry &g, int n) {
    const int Py = std::max(g.Py, 1);
    n = ((n % Py) + Py) % Py;
    if (g.skipTable.size() == size_t(Py)) return g.skipTable[size_t(n)];
    return g.plainOrder ? n : PassOrder(Py, n, g.secondTable);
}

PassPlace PlacePass(const PassGeometry &g, int k, int advance, int orderSecond) {
    PassPlace at;
    const int Py = std::max(g.Py, 1);
    const INT64 N = std::max(advance, 1);
    INT64 y;
    if (!g.oemSteps.empty()) {
        // The custom mask's step data: the summed steps of the passes before.
        const INT64 m = INT64(g.oemSteps.size());
        y = g.oemBase;
        for (int i = 1; i <= k; ++i) {
            if (g.Xs < 2)
                y += g.oemSteps[size_t(i % m)];
            else if (i % 2 == 0)
                y += g.oemSteps[size_t((i / g.Xs) % m)];
        }
    } else if (g.cycle) {
        // The window stays for a whole cycle of Py passes; the passes of a cycle print its
        // sub-lines in the order of the table (or, with micro steps, each a few nozzles lower).
        const INT64 u = N * Py * (k / Py) - g.Z - g.Fo;
        const int off = OrderOffset(g, k, orderSecond);
        if (k % Py == 0 && k >= Py) at.cycleStart = true;
        // A cycle that would start past the image has nothing left to print.
        if (k >= Py && INT64(g.H) <= u) at.done = true;
        y = u + off;
        if (g.microCount > 0) {
            const int v = k % Py;
            at.microOffset = v * g.microStep;
            y = u + v + INT64(v) * g.microStep * Py;
        }
    } else if (g.stepped) {
        y = OrderOffset(g, k, orderSecond) + INT64(k - k % 2) * N - g.Z - g.Fo;
    } else if (g.stepTablePeriod > 0) {
        const int Tp = g.stepTablePeriod;
        const INT64 u = (g.repeatUnit > 0 && g.repeatUnit > 100)
                            ? INT64(g.repeatUnit) * (k / Tp) * Py
                            : INT64(Tp) * (k / Tp) * N;
        y = u + OrderOffset(g, k, orderSecond) - g.Z - g.Fo;
        const int kk = g.Xs < 2 ? k : k - k % 2;
        y += INT64(kk % Tp) * Py;
    } else if (g.spotMinStep == 1) {
        y = INT64(k) * N - g.Z - g.Fo;
    } else {
        // A pass height that is a whole number of sub-lines lands every pass of a cycle on the
        // same sub-line; the order table spreads them. Any other height (the usual one, one
        // nozzle short of the Y step times Py) moves the sub-line by itself from pass to pass,
        // and an order on top of it would print some lines twice and others never.
        const int off = (N % Py == 0) ? OrderOffset(g, k, orderSecond) : 0;
        y = INT64(k) * N + off - g.Z - g.Fo;
    }
    if (g.fixedStep) y = INT64(g.headsPerColour) * g.stepRows * k;
    at.y = Clamp(y);
    return at;
}

bool PreparePassGeometry(PassGeometry &g, unsigned n, tag_PASSIMG_DES &des, int largestColumns) {
    const int Py = std::max(g.Py, 1);
    des.nPass = int(n);
    des.nState = 1;
    des.nFirstCol = largestColumns - 1;
    des.nLastCol = 0;
    des.bCycleStart = 0;
    const int k = int(n);
    const int subPhase = g.U > 1 ? g.prevY - FloorTo(g.prevY, g.U) : 0;
    PassPlace at = PlacePass(g, k, g.N, subPhase);
    int y = at.y;
    des.bCycleStart = at.cycleStart ? 1 : 0;
    g.microOffset = at.microOffset;

    // Double-image Y shift, moved towards the requested one. A window never moves back onto the
    // lines the layers have already let go (the blank lines before the image never go).
    DoubleImage &d = g.dbl;
    if (d.on && d.requested != d.current) {
        if (d.immediate)
            d.current = d.requested;
        else
            d.current += std::clamp(d.requested - d.current, -d.maxPerPass, d.maxPerPass);
        if (g.minLine > 0 && y + d.current < g.minLine) d.current = g.minLine - y;
    }
    if (d.on) y += d.current;
    g.y = y;

    // First line of the pass, in job lines and in pass units.
    des.nFirstLine = std::clamp(y, 0, std::max(g.H, 0));
    des.nFirstLineUnit = (y < g.H ? std::max(y, 0) : g.H) / Py;

    // X phase.
    g.xStart = 0;
    des.nXShift = 0;
    if (g.Xs >= 2) {
        g.xStart = !g.oemSteps.empty() ? k % g.Xs : ((y % g.Xs) + g.Xs) % g.Xs;
        int shift = int(std::trunc(g.xStart * g.phaseShift + 0.5f));
        des.nXShift = g.reversedLayout ? -shift : shift;
    }

    // A calibration raster's companion ini names the direction of each position.
    if (g.companion) {
        const int direction = g.companion->PassDirection(y);
        if (direction >= 0) des.nDirection = g.reversedLayout ? 1 - direction : direction;
    }

    if (at.done || y >= g.H) {
        des.nMediaStep = 0;
        return false;
    }

    // Media step in 1/48 of a Y dot, from position to position: with a Py that does not divide 48
    // a step is not a whole number of 48ths, and the fractions it drops must not add up over the
    // passes.
    int step;
    if (g.firstPass) {
        step = 0;
        g.firstPass = false;
    } else if (g.fixedFeed) {
        step = int(INT64(g.N - g.Ov) * 48 / Py);
    } else {
        step = Clamp(FloorDiv(INT64(FloorTo(y, g.U)) * 48, Py) -
                     FloorDiv(INT64(FloorTo(g.prevY, g.U)) * 48, Py));
    }
    // A calibration raster's companion ini may scale the longer steps down.
    if (g.companion && step > 192 && g.companion->StepRate() < 0.95f)
        step = int(std::trunc(step * double(g.companion->StepRate())));
    if (g.noFeed && !(g.stepTablePeriod > 0 && step <= 192)) step = 0;
    des.nMediaStep = step;
    g.prevY = y;
    return true;
}

int FirstLineToWait(const PassGeometry &g) {
    return std::max(g.minLine, g.y - g.K);
}

int LinesToWait(const PassGeometry &g) {
    return g.extraLines + 2 * g.K;
}

int PassImgStartLine(const PassGeometry &g, unsigned n) {
    PassPlace at = PlacePass(g, int(n), g.N - g.Ov, int(n));
    int y = at.y;
    if (g.bottomUp) y = g.H - g.extraLines - y - 1;
    return std::max(y - g.K, g.minLine);
}

float FPDDisToZero(const PassGeometry &g, unsigned n) {
    const int Py = std::max(g.Py, 1);
    const PassPlace zero = PlacePass(g, 0, g.N, 0);
    const PassPlace at = PlacePass(g, int(n), g.N, int(n));
    return float(at.y - zero.y) / float(Py);
}

int FirstDataLine(const PassGeometry &g) {
    const int Py = std::max(g.Py, 1);
    const int p = g.y;
    int line;
    if (p >= g.H)
        line = g.bottomUp ? 0 : g.H;
    else if (g.bottomUp)
        line = p < 0 ? g.H : g.H - p;
    else
        line = p;
    return line / Py;
}

int MicroJetLength(const PassGeometry &g) {
    if (g.microStep <= 0) return 0;
    const int Py = std::max(g.Py, 1);
    if (Py < g.T) return std::min(g.T / Py, 2) * g.microCount;
    return g.microStep * (Py - 1);
}

void ChangeImagePosition(DoubleImage &d, float left, float right, float centre, bool immediate,
                         bool reversedLayout) {
    if (!d.on || d.dpi <= 0) return;
    auto dots = [&](float mm) {
        const double v = std::trunc(double(mm) * d.dpi / 25.4 + 0.45);
        return v == v ? int(std::clamp(v, -1e7, 1e7)) : 0;
    };
    d.left = std::clamp(d.left + dots(left), -10000000, 10000000);
    d.right = std::clamp(d.right + dots(right), -10000000, 10000000);
    d.centre = std::clamp(d.centre + dots(centre), -d.dpi, d.dpi);
    const int middle = (d.left + d.right) / 2 + d.centre;
    d.requested = std::min({d.left, d.right, middle});
    d.immediate = immediate;
    // Per half of the line: how far its outer side lies from the middle, spread over the half's
    // bytes in steps of 1/8 line.
    const int bytes = std::max(d.lineBytes, 1);
    const int diff[2] = {d.left - middle, d.right - middle};
    d.skewMax = 0;
    for (int h = 0; h < 2; ++h) {
        d.side[h] = diff[h] < 0 ? 1 : 0;
        d.skew[h] = float(std::abs(diff[h])) * 8 / bytes;
        d.skewMax = std::max(d.skewMax, float(std::abs(diff[h])));
    }
    d.base[0] = (reversedLayout ? d.right : d.left) - d.requested;
    d.base[1] = (reversedLayout ? d.left : d.right) - d.requested;
    const double slope = d.xDpi > 0 ? double(d.right - d.left) / (double(d.xDpi) * bytes) : 0.0;
    d.slope = float(reversedLayout ? -slope : slope);
}

} // namespace tarnix
