// What both views of the ink configuration editor share: the names and display colours of the
// record's eight rows, and the chart's scale and axes computed as values from the record and the
// view's size, so that they can be checked without drawing.
#pragma once

#include "editors/common/InkConfig.h"
#include "platform/ui/gdi/Rect.h"

class CDC;

namespace pelvor {

const char *ChannelName(int row); // "C", "M", ... "R2"; "" outside 0..7
COLORREF ChannelColour(int row);  // the row's display colour

// The value axis and the temperature span of a record: the smallest and largest coefficient of
// the channels and points in use, widened by 0.06 each way and then to six divisions of whole
// hundredths (the axis is labelled to two decimals).
struct ChartScale {
    float lower = 0, upper = 0; // ends of the value axis
    float span = 0;             // highest - lowest temperature
    int points = 0;             // n
};
ChartScale ComputeScale(const InkConfigRecord &record);

// The plot inside a client rectangle: 10 temperature divisions across, 6 value divisions up.
struct ChartAxes {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // plot left, top, right, bottom
    int px = 0, py = 0;                 // pixels per division
    float dx = 0, dy = 0;               // degrees and coefficient units per division
    float pixelsPerDegree = 0, pixelsPerUnit = 0;
};
ChartAxes ComputeAxes(const CRect &client, const ChartScale &scale);

// Where point i of a row with the given coefficient is drawn.
CPoint CurvePoint(const ChartAxes &axes, const ChartScale &scale, float step, int i,
                  float coefficient);

// Draws the axes, their grid and labels into dc (the client area filled white first).
void DrawAxes(CDC &dc, const CRect &client, const ChartAxes &axes, const ChartScale &scale,
              float lowest);
// Draws row's curve through its points in use with a solid pen of width pixels.
void DrawCurve(CDC &dc, const ChartAxes &axes, const ChartScale &scale,
               const InkConfigRecord &record, int row, int width);

} // namespace pelvor
