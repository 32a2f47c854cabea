// The chart's scale and axes as values: what the value axis spans, where the plot sits in a
// client rectangle and where a coefficient lands.
#include "editors/inkcfg/InkChart.h"
#include "platform/ui/gdi/DC.h"
#include "testsupport/gdi/MemoryCanvas.h"
#include "testsupport/gdi/TextContrastIn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

InkConfigRecord NewRecord() {
    InkConfigRecord record;
    inkcfg::InitNew(record);
    return record;
}

TEST(InkChart, NewRecordSpansTheValueAxisAroundOne) {
    const pelvor::ChartScale scale = pelvor::ComputeScale(NewRecord());
    EXPECT_EQ(scale.points, 21);
    EXPECT_FLOAT_EQ(scale.span, 20.0f);
    EXPECT_FLOAT_EQ(scale.lower, 0.94f);
    EXPECT_FLOAT_EQ(scale.upper, 1.06f);
}

TEST(InkChart, ScaleTakesOnlyTheChannelsAndPointsInUse) {
    InkConfigRecord record = NewRecord();
    record.coefficient[6][0] = 5.0f;  // channel 7 of 6 in use
    record.coefficient[0][21] = 9.0f; // beyond the 21 points
    record.coefficient[2][3] = 1.5f;
    record.coefficient[5][20] = 0.5f;
    const pelvor::ChartScale scale = pelvor::ComputeScale(record);
    EXPECT_FLOAT_EQ(scale.lower, 0.44f);
    EXPECT_FLOAT_EQ(scale.upper, 1.58f); // 0.44 to 1.56, in six divisions of 0.19
}

TEST(InkChart, EveryValueLabelIsTheValueOfItsGridLine) {
    struct Case {
        float smallest, largest;
    };
    const Case cases[] = {{1.0f, 1.0f}, {0.9967f, 1.0f}, {0.5f, 1.5f}, {-3.21f, 7.777f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.smallest << " to " << c.largest);
        InkConfigRecord record = NewRecord();
        record.coefficient[0][0] = c.smallest;
        record.coefficient[1][0] = c.largest;
        const pelvor::ChartScale scale = pelvor::ComputeScale(record);
        EXPECT_LE(scale.lower, c.smallest - 0.06f + 1e-5f);
        EXPECT_GE(scale.upper, c.largest + 0.06f - 1e-5f);
        const pelvor::ChartAxes axes = pelvor::ComputeAxes(CRect(0, 0, 400, 300), scale);
        for (int j = 0; j <= 6; ++j) {
            // The label as drawn, and a coefficient of that value: on the grid line.
            char label[32];
            std::snprintf(label, sizeof label, "%0.2f",
                          scale.lower + static_cast<float>(j) * axes.dy);
            const float value = std::strtof(label, nullptr);
            EXPECT_EQ(pelvor::CurvePoint(axes, scale, 1.0f, 0, value).y, axes.y1 - j * axes.py)
                << label;
        }
    }
}

TEST(InkChart, AxesFitWholeDivisionsIntoTheClientArea) {
    const pelvor::ChartScale scale = pelvor::ComputeScale(NewRecord());
    const pelvor::ChartAxes axes = pelvor::ComputeAxes(CRect(0, 0, 400, 300), scale);
    EXPECT_EQ(axes.x0, 40);
    EXPECT_EQ(axes.y0, 50);
    EXPECT_EQ(axes.x1, 360); // 8 steps of 40 pixels
    EXPECT_EQ(axes.y1, 275); // 9 steps of 25 pixels
    EXPECT_EQ(axes.px, 32);
    EXPECT_EQ(axes.py, 37);
    EXPECT_FLOAT_EQ(axes.dx, 2.0f);
    EXPECT_NEAR(axes.dy, 0.02f, 1e-6);
    EXPECT_FLOAT_EQ(axes.pixelsPerDegree, 16.0f);
    EXPECT_NEAR(axes.pixelsPerUnit, 1850.0f, 0.1f);

    // 1.0 sits 0.06 above the axis' lower end; the last of 21 points at the plot's right.
    const CPoint first = pelvor::CurvePoint(axes, scale, 1.0f, 0, 1.0f);
    EXPECT_EQ(first.x, 40);
    EXPECT_NEAR(first.y, 275 - 111, 1);
    EXPECT_EQ(pelvor::CurvePoint(axes, scale, 1.0f, 20, 1.0f).x, 360);
    EXPECT_EQ(pelvor::CurvePoint(axes, scale, 1.0f, 5, 0.94f).y, 275);
    EXPECT_NEAR(pelvor::CurvePoint(axes, scale, 1.0f, 5, 1.06f).y, 53, 1);
}

TEST(InkChart, ARangeOfOneTemperatureDrawsItsPointOnTheValueAxis) {
    InkConfigRecord record = NewRecord();
    record.lowestTemperature = record.highestTemperature = 25.0f;
    const pelvor::ChartScale scale = pelvor::ComputeScale(record);
    ASSERT_EQ(scale.points, 1);
    const pelvor::ChartAxes axes = pelvor::ComputeAxes(CRect(0, 0, 400, 300), scale);
    EXPECT_EQ(axes.pixelsPerDegree, 0.0f); // no division by a span of 0
    EXPECT_EQ(pelvor::CurvePoint(axes, scale, 1.0f, 0, 1.0f).x, axes.x0);
}

TEST(InkChart, ChannelsHaveTheirNamesAndColours) {
    EXPECT_STREQ(pelvor::ChannelName(0), "C");
    EXPECT_STREQ(pelvor::ChannelName(7), "R2");
    EXPECT_STREQ(pelvor::ChannelName(8), "");
    EXPECT_EQ(pelvor::ChannelColour(4), RGB(109, 206, 246));
}

// Both axes' labels read on the white chart (the temperatures' pure green did not).
TEST(InkChart, AxisLabelsReadOnTheChart) {
    const CRect client(0, 0, 400, 300);
    const pelvor::ChartScale scale = pelvor::ComputeScale(NewRecord());
    const pelvor::ChartAxes axes = pelvor::ComputeAxes(client, scale);
    plat::test::MemoryCanvas canvas(client.Width(), client.Height());
    CDC dc;
    ASSERT_TRUE(dc.Attach(canvas.dc()));
    pelvor::DrawAxes(dc, client, axes, scale, 20.0f);
    dc.Detach();
    const auto pixel = [&](int x, int y) { return canvas.At(x, y); };
    const COLORREF white = RGB(255, 255, 255);
    // The first temperature under the axis, the lowest value beside it.
    EXPECT_GE(plat::test::TextContrastIn(
                  pixel, RECT{axes.x0 - 8, axes.y1 + 6, axes.x0 + 32, axes.y1 + 31}, white),
              plat::kLegibleContrast);
    EXPECT_GE(plat::test::TextContrastIn(
                  pixel, RECT{client.left, axes.y1 - 16, client.left + 36, axes.y1 - 1}, white),
              plat::kLegibleContrast);
}

} // namespace
