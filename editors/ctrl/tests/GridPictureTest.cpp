// The editors' grid painting: cells where the scrolled grid puts them, header faces, value cells
// in their ink with readable text, and scroll bars that show only where the grid scrolls.
#include "editors/ctrl/GridPicture.h"

#include "platform/ui/Wnd.h"
#include "platform/ui/ctrl/Controls.h"
#include "testsupport/gdi/TextContrastIn.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr COLORREF kFill = RGB(220, 225, 225), kLine = RGB(192, 192, 192);

// A 32-bit memory picture the grid is copied into.
struct Target {
    Target() {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(200, 100, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
    }
    ~Target() { dc.SelectObject(old); }
    COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
    // How many pixels of the area are darker than 64 (or lighter than 192) in every channel:
    // text is smoothed, so its strokes are only nearly black or white (and small text grey).
    int Count(const CRect &area, bool dark, int limit = 64) {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const COLORREF c = At(x, y);
                const int lo = std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
                const int hi = std::max({GetRValue(c), GetGValue(c), GetBValue(c)});
                n += dark ? hi < limit : lo > 255 - limit;
            }
        return n;
    }
    CDC dc;
    CBitmap bitmap;
    CBitmap *old = nullptr;
};

TEST(GridPicture, CellsLieWhereTheScrolledGridPutsThem) {
    CFont font;
    font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    for (const CPoint scroll : {CPoint(0, 0), CPoint(30, 10)}) {
        Target target;
        {
            editctrl::GridPicture picture(&target.dc, CRect(0, 0, 200, 100), &font, scroll);
            picture.Lines(3, 2, CSize(50, 20));
            picture.Header(CRect(0, 0, 50, 20), "A label far wider than its cell", RGB(0, 0, 0));
            picture.Value(CRect(51, 21, 100, 40), "1.25", RGB(0, 0, 0));      // black ink
            picture.Value(CRect(101, 21, 150, 40), "2.50", RGB(255, 242, 0)); // yellow ink
            picture.Show();
        }
        auto at = [&](int x, int y) { return target.At(x - scroll.x, y - scroll.y); };
        // Lines close every cell, the grid's right and bottom edges included; beyond is fill.
        EXPECT_EQ(at(150, 30), kLine);
        EXPECT_EQ(at(120, 40), kLine);
        EXPECT_EQ(at(160, 30), kFill);
        EXPECT_EQ(at(120, 45), kFill);
        // Values: their ink and text that reads on it (white on black, black on yellow).
        CRect dark(51, 21, 100, 40), light(101, 21, 150, 40);
        dark.OffsetRect(-scroll.x, -scroll.y);
        light.OffsetRect(-scroll.x, -scroll.y);
        EXPECT_EQ(at(53, 23), RGB(0, 0, 0));
        EXPECT_EQ(at(103, 23), RGB(255, 242, 0));
        EXPECT_GT(target.Count(dark, false), 10);
        EXPECT_GT(target.Count(light, true), 10);
        if (scroll.x == 0) {
            // The header's face, and all of its long label inside it: the last letters' ink
            // stops short of the cell's right edge.
            EXPECT_GT(target.Count(CRect(2, 2, 47, 18), true, 160), 20);
            EXPECT_EQ(target.Count(CRect(47, 3, 48, 17), true, 160), 0);
        }
    }
}

// Headers in an ink's colour and values on an ink read on every ink, the pale and bright ones
// (yellow, white, light cyan) and the mid ones included.
TEST(GridPicture, HeadersAndValuesReadOnEveryInk) {
    CFont font;
    font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    const COLORREF inks[] = {RGB(0, 174, 239),   RGB(236, 0, 140),   RGB(255, 242, 0),
                             RGB(0, 0, 0),       RGB(109, 206, 246), RGB(244, 153, 193),
                             RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128)};
    for (const COLORREF ink : inks) {
        Target target;
        {
            editctrl::GridPicture picture(&target.dc, CRect(0, 0, 200, 100), &font, CPoint(0, 0));
            picture.Header(CRect(0, 0, 60, 20), "黄 Y", ink);
            picture.Value(CRect(61, 21, 120, 40), "12.50", ink);
            picture.Show();
        }
        const auto pixel = [&](int x, int y) { return target.At(x, y); };
        const COLORREF face = target.At(3, 10);
        EXPECT_GE(plat::test::TextContrastIn(pixel, RECT{2, 2, 58, 18}, face),
                  plat::kLegibleContrast)
            << "header in " << std::hex << ink << " on " << face;
        EXPECT_GE(plat::test::TextContrastIn(pixel, RECT{62, 22, 119, 39}, ink),
                  plat::kLegibleContrast)
            << "value on " << std::hex << ink;
    }
}

TEST(GridPicture, ScrollBarsShowOnlyWhereTheGridScrolls) {
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "grid", WS_POPUP | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                                CRect(0, 0, 200, 100), nullptr, 0));
    editctrl::ShowScrollBars(window.m_hWnd, CPoint(0, 70), CPoint(0, 30), CSize(200, 100));
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(::GetScrollInfo(window.m_hWnd, SB_VERT, &info));
    // Positions 0 to 70 with a page of 100.
    EXPECT_EQ(info.nMax - static_cast<int>(info.nPage) + 1, 70);
    EXPECT_EQ(info.nPos, 30);
    const LONG style = ::GetWindowLong(window.m_hWnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_FALSE(style & WS_HSCROLL);
    window.DestroyWindow();
}

} // namespace
