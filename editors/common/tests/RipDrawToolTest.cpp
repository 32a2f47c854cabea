// The raster drawing tool on 1-bit buffers: the exact pixels of lines, rectangles, runs and dotted
// lines, circles and text, and clipping of every primitive at the buffer's edges.
#include "editors/common/RipDrawTool.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using Pixels = std::set<std::pair<int, int>>; // (x, y)

// A width x height buffer between guard bytes that no primitive may touch.
class Buffer {
public:
    Buffer(int w, int h, BYTE fill = 0)
        : width(w), height(h), m_bytes(kGuard * 2 + static_cast<size_t>(w / 8) * h, fill) {
        std::fill(m_bytes.begin(), m_bytes.begin() + kGuard, kCanary);
        std::fill(m_bytes.end() - kGuard, m_bytes.end(), kCanary);
    }
    BYTE *bits() { return m_bytes.data() + kGuard; }
    bool At(int x, int y) const {
        return (m_bytes[kGuard + static_cast<size_t>(y) * (width / 8) + x / 8] >> (7 - x % 8)) & 1;
    }
    Pixels Set() const {
        Pixels p;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y)) p.insert({x, y});
        return p;
    }
    bool GuardsIntact() const {
        for (size_t i = 0; i < kGuard; ++i)
            if (m_bytes[i] != kCanary || m_bytes[m_bytes.size() - 1 - i] != kCanary) return false;
        return true;
    }
    // The bounding box of the set pixels: left, top, right, bottom (inclusive).
    RECT Box() const {
        RECT r{width, height, -1, -1};
        for (auto [x, y] : Set()) {
            r.left = std::min<LONG>(r.left, x);
            r.top = std::min<LONG>(r.top, y);
            r.right = std::max<LONG>(r.right, x);
            r.bottom = std::max<LONG>(r.bottom, y);
        }
        return r;
    }

    const int width, height;

private:
    static constexpr size_t kGuard = 64;
    static constexpr BYTE kCanary = 0xA5;
    std::vector<BYTE> m_bytes;
};

const CRipDrawTool tool;

TEST(RipDrawTool, LinesStepAlongTheLongerAxis) {
    struct Case {
        int x0, y0, x1, y1;
        Pixels expected;
    };
    auto along = [](int from, int to, auto point) {
        Pixels p;
        for (int i = from; i <= to; ++i) p.insert(point(i));
        return p;
    };
    const Case cases[] = {
        // Closer to horizontal: the end column is left out.
        {0, 0, 10, 0, along(0, 9, [](int x) { return std::pair{x, 0}; })},
        {0, 0, 10, 5, along(0, 9, [](int x) { return std::pair{x, x / 2}; })},
        {10, 5, 0, 0, along(1, 10, [](int x) { return std::pair{x, x / 2}; })},
        // Closer to vertical (and vertical): the end row is drawn.
        {0, 0, 0, 10, along(0, 10, [](int y) { return std::pair{0, y}; })},
        {0, 0, 2, 10, along(0, 10, [](int y) { return std::pair{y / 5, y}; })},
        {4, 4, 4, 4, {}},
    };
    for (const Case &c : cases) {
        Buffer b(32, 16);
        tool.DrawLine(b.bits(), b.width, b.height, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(b.Set(), c.expected) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
    }
}

TEST(RipDrawTool, RectangleRunsAndDottedLines) {
    Buffer rect(32, 16);
    tool.DrawRect(rect.bits(), 32, 16, 0, 0, 10, 10);
    Pixels expected;
    for (int i = 0; i <= 10; ++i) {
        if (i < 10) expected.insert({i, 0}), expected.insert({i, 10});
        expected.insert({0, i}), expected.insert({10, i});
    }
    EXPECT_EQ(expected.size(), 40u);
    EXPECT_EQ(rect.Set(), expected);

    Buffer run(16, 1);
    tool.SetBitRun(run.bits(), 16, 6, 4);
    EXPECT_EQ(run.bits()[0], 0x03);
    EXPECT_EQ(run.bits()[1], 0xC0);
    tool.SetBitRun(run.bits(), 16, -1, 4);
    tool.SetBitRun(run.bits(), 16, 0, 0);
    EXPECT_EQ(run.bits()[0], 0x03);

    Buffer runs(32, 1);
    tool.SetBitRuns(runs.bits(), 32, 2, 20, 8, 3); // offsets 0, 8, 16
    EXPECT_EQ(runs.Set(), (Pixels{{2, 0}, {3, 0}, {4, 0}, {10, 0}, {11, 0}, {12, 0}, {18, 0},
                                  {19, 0}, {20, 0}}));

    Buffer dots(16, 16);
    tool.DrawDotHLine(dots.bits(), 16, 16, 3, 1, 10, 3);
    tool.DrawDotVLine(dots.bits(), 16, 16, 0, 2, 7, 2);
    tool.DrawDotHLine(dots.bits(), 16, 16, 9, 5, 9, 1); // x0 >= x1: nothing
    EXPECT_EQ(dots.Set(), (Pixels{{3, 1}, {6, 1}, {9, 1}, {0, 2}, {0, 4}, {0, 6}}));
}

TEST(RipDrawTool, CircleOutlineInItsBoxKeepsTheInside) {
    Buffer b(64, 64, 0);
    b.bits()[32 * 8 + 4] = 0xFF; // row 32, pixels 32..39 inside the circle
    tool.DrawCircle(b.bits(), 64, 64, 32, 32, 20);
    const RECT box = b.Box();
    EXPECT_EQ(box.left, 12);
    EXPECT_EQ(box.top, 12);
    EXPECT_GE(box.right, 50); // the box's right and bottom edges are excluded
    EXPECT_LE(box.right, 51);
    EXPECT_GE(box.bottom, 50);
    EXPECT_LE(box.bottom, 51);
    EXPECT_TRUE(b.At(32, 12));
    EXPECT_TRUE(b.At(12, 32));
    EXPECT_FALSE(b.At(31, 31)); // the inside stays empty ...
    EXPECT_TRUE(b.At(35, 32));  // ... and what was there stays
}

TEST(RipDrawTool, EveryPrimitiveIsClippedToItsBuffer) {
    // Shapes that reach past every edge, on widths that are and are not whole 32-bit words.
    for (int width : {40, 64, 96}) {
        Buffer b(width, 24);
        BYTE *p = b.bits();
        tool.DrawLine(p, width, 24, -50, -10, width + 50, 30);
        tool.DrawLine(p, width, 24, 5, -100, 9, 100);
        tool.DrawLine(p, width, 24, width + 3, 23, -7, 23);
        tool.DrawRect(p, width, 24, -5, -5, width + 5, 30);
        tool.DrawCircle(p, width, 24, width - 2, 20, 15);
        tool.DrawCircle(p, width, 24, -100, -100, 5);
        tool.DrawDotHLine(p, width, 24, -7, 3, width * 3, 2);
        tool.DrawDotHLine(p, width, 24, 0, 24, width, 1);
        tool.DrawDotVLine(p, width, 24, width - 1, -9, 500, 3);
        tool.DrawDotVLine(p, width, 24, width, 0, 24, 1);
        tool.SetBitRun(p + (23 * width / 8), width, width - 3, 50);
        tool.SetBitRuns(p + (23 * width / 8), width, 1, 400, 7, 20);
        tool.DrawString(p, width, 24, width - 4, 20, "WWWWWW", 30, 1.0f, 0, 0);
        tool.DrawString(p, width, 24, 4, 2, "MMMMMM", 30, 1.0f, 0, -1800);
        EXPECT_TRUE(b.GuardsIntact()) << width;
        // Something landed on every edge.
        const RECT box = b.Box();
        EXPECT_EQ(box.left, 0);
        EXPECT_EQ(box.top, 0);
        EXPECT_EQ(box.right, width - 1);
        EXPECT_EQ(box.bottom, 23);
    }
}

TEST(RipDrawTool, TextUprightAndUpsideDownAboutItsPoint) {
    Buffer up(128, 64), down(128, 64);
    tool.DrawString(up.bits(), 128, 64, 40, 20, "H8", 24, 1.0f, 0, 0);
    tool.DrawString(down.bits(), 128, 64, 100, 40, "H8", 24, 1.0f, 0, -1800);
    const RECT u = up.Box(), d = down.Box();
    ASSERT_GE(u.right, u.left);
    ASSERT_GE(d.right, d.left);
    // Upright the text lies right of and below its point, upside down left of and above it.
    EXPECT_GE(u.left, 40);
    EXPECT_GE(u.top, 20);
    EXPECT_LE(d.right, 99);
    EXPECT_LE(d.bottom, 39);
    // The same glyphs turned half a circle: the same extent.
    EXPECT_EQ(u.right - u.left, d.right - d.left);
    EXPECT_EQ(u.bottom - u.top, d.bottom - d.top);
    EXPECT_EQ(up.Set().size(), down.Set().size());
}

TEST(RipDrawTool, TextWidthFollowsHeightAndRatio) {
    // Up to height 16 the font keeps its own width whatever the ratio; above it height x ratio.
    auto extent = [](int height, float ratio, bool second) {
        Buffer b(512, 64);
        if (second)
            tool.DrawString2(b.bits(), 512, 64, 2, 2, "MMMM", height, ratio, 0, 0);
        else
            tool.DrawString(b.bits(), 512, 64, 2, 2, "MMMM", height, ratio, 0, 0);
        const RECT r = b.Box();
        return r.right - r.left;
    };
    EXPECT_EQ(extent(16, 2.0f, false), extent(16, 1.0f, false));
    EXPECT_GT(extent(36, 2.0f, false), extent(36, 1.0f, false) * 3 / 2);
    EXPECT_GT(extent(14, 2.0f, true), extent(14, 1.0f, true) * 3 / 2);
}

TEST(RipDrawTool, ClearingTextLeavesLettersUnsetInASolidArea) {
    Buffer b(64, 32, 0xFF);
    tool.DrawString(b.bits(), 64, 32, 4, 2, "88", 24, 1.0f, 1, 0);
    const size_t total = 64 * 32;
    const size_t set = b.Set().size();
    EXPECT_LT(set, total);
    EXPECT_GT(set, total / 2);
    EXPECT_TRUE(b.At(0, 0));   // outside the text
    EXPECT_TRUE(b.At(63, 31));
    EXPECT_TRUE(b.GuardsIntact());
}

} // namespace
