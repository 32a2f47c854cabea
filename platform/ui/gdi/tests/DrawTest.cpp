#include "platform/ui/gdi/SurfaceDC.h"
#include "testsupport/gdi/MemoryCanvas.h"

using Canvas = plat::test::MemoryCanvas;

namespace {

const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0);

TEST(Draw, LinesIncludeTheirStartAndExcludeTheirEnd) {
    Canvas c(20, 20);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ old = SelectObject(c.dc(), pen);
    MoveToEx(c.dc(), 2, 3, nullptr);
    EXPECT_TRUE(LineTo(c.dc(), 12, 8));
    EXPECT_EQ(kRed, c.At(2, 3));
    EXPECT_NE(kRed, c.At(12, 8));
    EXPECT_EQ(10, c.Count(kRed)); // one pixel per step of the longer axis, the end left out
    POINT at;
    GetCurrentPositionEx(c.dc(), &at);
    EXPECT_EQ(12, at.x);
    EXPECT_EQ(8, at.y);
    // A polyline leaves out only the last point.
    c.Fill(kWhite);
    POINT pts[] = {{0, 0}, {5, 0}, {5, 5}};
    EXPECT_TRUE(Polyline(c.dc(), pts, 3));
    EXPECT_EQ(10, c.Count(kRed));
    EXPECT_EQ(kRed, c.At(5, 0));
    EXPECT_NE(kRed, c.At(5, 5));
    SelectObject(c.dc(), old);
    DeleteObject(pen);
}

TEST(Draw, XorPenAndFocusRectangleUndoThemselves) {
    Canvas c(16, 16);
    c.Fill(RGB(10, 200, 30));
    HPEN pen = CreatePen(PS_SOLID, 3, kWhite);
    HGDIOBJ old = SelectObject(c.dc(), pen);
    SetROP2(c.dc(), R2_XORPEN);
    for (int pass = 0; pass < 2; ++pass) {
        MoveToEx(c.dc(), 1, 8, nullptr);
        LineTo(c.dc(), 15, 8);
        if (pass == 0) {
            EXPECT_EQ(RGB(245, 55, 225), c.At(5, 8)); // 3 pixels wide: rows 7 to 9
            EXPECT_EQ(RGB(245, 55, 225), c.At(5, 7));
        }
    }
    EXPECT_EQ(256, c.Count(RGB(10, 200, 30)));
    RECT r{2, 2, 12, 12};
    EXPECT_TRUE(DrawFocusRect(c.dc(), &r));
    EXPECT_LT(c.Count(RGB(10, 200, 30)), 256);
    EXPECT_TRUE(DrawFocusRect(c.dc(), &r));
    EXPECT_EQ(256, c.Count(RGB(10, 200, 30)));
    SelectObject(c.dc(), old);
    DeleteObject(pen);
}

TEST(Draw, DashedPenLeavesGaps) {
    Canvas c(40, 1);
    HPEN pen = CreatePen(PS_DASH, 1, kBlack);
    HGDIOBJ old = SelectObject(c.dc(), pen);
    SetBkMode(c.dc(), TRANSPARENT);
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 40, 0);
    EXPECT_EQ(kBlack, c.At(0, 0));
    EXPECT_EQ(kWhite, c.At(20, 0)); // the first gap
    EXPECT_EQ(kBlack, c.At(24, 0));
    SelectObject(c.dc(), old);
    DeleteObject(pen);
}

TEST(Draw, ShapesKeepInsideTheirBoxes) {
    Canvas c(30, 30);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(c.dc(), brush);
    // Rectangle: a pen outline on every edge pixel of the box, the inside in the brush.
    EXPECT_TRUE(Rectangle(c.dc(), 2, 2, 12, 10));
    EXPECT_EQ(kBlack, c.At(2, 2));
    EXPECT_EQ(kBlack, c.At(11, 9));
    EXPECT_EQ(kWhite, c.At(12, 10));
    EXPECT_EQ(kRed, c.At(3, 3));
    EXPECT_EQ(8 * 6, c.Count(kRed));
    // Ellipse: touches the middle of each side of its box, never its corners or beyond.
    c.Fill(kWhite);
    EXPECT_TRUE(Ellipse(c.dc(), 10, 10, 21, 21));
    RECT box;
    c.CountNot(kWhite, &box);
    EXPECT_EQ(10, box.left);
    EXPECT_EQ(10, box.top);
    EXPECT_EQ(21, box.right);
    EXPECT_EQ(21, box.bottom);
    EXPECT_EQ(kWhite, c.At(10, 10));
    EXPECT_EQ(kBlack, c.At(10, 15));
    EXPECT_EQ(kRed, c.At(15, 15));
    // A hollow brush leaves the inside alone; a null pen draws no outline.
    c.Fill(kWhite);
    SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
    RoundRect(c.dc(), 0, 0, 20, 20, 8, 8);
    EXPECT_EQ(kWhite, c.At(10, 10));
    EXPECT_EQ(kBlack, c.At(10, 0));
    EXPECT_EQ(kWhite, c.At(0, 0));
    SelectObject(c.dc(), brush);
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    c.Fill(kWhite);
    Rectangle(c.dc(), 0, 0, 10, 10);
    EXPECT_EQ(9 * 9, c.Count(kRed));
    SelectObject(c.dc(), oldBrush);
    DeleteObject(brush);
}

TEST(Draw, WidePensAndCircleOutlinesOnOneBitCanvases) {
    Canvas c(40, 40);
    // An inside-frame pen keeps its whole width inside the box; a plain one straddles the edge.
    HPEN frame = CreatePen(PS_INSIDEFRAME, 3, kBlack);
    HGDIOBJ old = SelectObject(c.dc(), frame);
    SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
    Rectangle(c.dc(), 5, 5, 25, 25);
    RECT box;
    EXPECT_EQ(20 * 20 - 14 * 14, c.Count(kBlack, &box));
    EXPECT_EQ(5, box.left);
    EXPECT_EQ(25, box.right);
    HPEN plain = CreatePen(PS_SOLID, 3, kBlack);
    SelectObject(c.dc(), plain);
    c.Fill(kWhite);
    Rectangle(c.dc(), 5, 5, 25, 25);
    c.Count(kBlack, &box);
    EXPECT_EQ(4, box.left);
    EXPECT_EQ(26, box.right);
    SelectObject(c.dc(), old);
    DeleteObject(frame);
    DeleteObject(plain);

    // A circle outline of radius 10 about (20, 20) on a white 1-bit canvas: a black pen one
    // pixel wide, the inside filled white, as print charts draw them.
    Canvas mono(40, 40, 1);
    PatBlt(mono.dc(), 0, 0, 40, 40, WHITENESS);
    HGDIOBJ oldPen = SelectObject(mono.dc(), GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(mono.dc(), GetStockObject(WHITE_BRUSH));
    Ellipse(mono.dc(), 10, 10, 31, 31);
    int ring = mono.Count(kBlack, &box);
    EXPECT_EQ(10, box.left);
    EXPECT_EQ(10, box.top);
    EXPECT_EQ(31, box.right);
    EXPECT_EQ(31, box.bottom);
    EXPECT_GT(ring, 50); // about 2 pi r pixels, a closed ring
    EXPECT_LT(ring, 100);
    EXPECT_EQ(kWhite, mono.At(20, 20));
    EXPECT_EQ(kBlack, mono.At(20, 10));
    EXPECT_EQ(kBlack, mono.At(30, 20));
    for (int y = 10; y < 31; ++y) // symmetric about the centre
        for (int x = 10; x < 31; ++x)
            ASSERT_EQ(mono.At(x, y), mono.At(40 - x, 40 - y)) << x << "," << y;
    SelectObject(mono.dc(), oldPen);
    SelectObject(mono.dc(), oldBrush);
}

TEST(Draw, RectangleFillsFramesAndEdges) {
    Canvas c(20, 20);
    RECT r{2, 2, 8, 6};
    // A system colour index plus one stands for that colour's brush.
    EXPECT_TRUE(FillRect(c.dc(), &r, reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1)));
    EXPECT_EQ(24, c.Count(GetSysColor(COLOR_HIGHLIGHT)));
    c.Fill(kWhite);
    HBRUSH red = CreateSolidBrush(kRed);
    EXPECT_TRUE(FrameRect(c.dc(), &r, red));
    EXPECT_EQ(16, c.Count(kRed));
    EXPECT_EQ(kWhite, c.At(4, 4));
    EXPECT_TRUE(InvertRect(c.dc(), &r));
    EXPECT_EQ(RGB(0, 255, 255), c.At(2, 2));
    EXPECT_EQ(kBlack, c.At(4, 4));
    // A sunken edge: dark on the top and left, light on the bottom and right; BF_ADJUST shrinks.
    c.Fill(kWhite);
    RECT e{0, 0, 10, 10};
    EXPECT_TRUE(DrawEdge(c.dc(), &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE));
    EXPECT_EQ(GetSysColor(COLOR_3DSHADOW), c.At(0, 5));
    EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), c.At(1, 5));
    EXPECT_EQ(GetSysColor(COLOR_3DHIGHLIGHT), c.At(9, 5));
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), c.At(5, 5));
    EXPECT_EQ(2, e.left);
    EXPECT_EQ(8, e.bottom);
    // Frame controls draw within their rectangle.
    c.Fill(kWhite);
    RECT f{4, 4, 20, 20};
    EXPECT_TRUE(DrawFrameControl(c.dc(), &f, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_FLAT));
    RECT box;
    c.CountNot(kWhite, &box);
    EXPECT_GE(box.left, 4);
    EXPECT_LE(box.right, 20);
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), c.At(10, 10)); // on the cross's stroke
    // On a wide button the cross stays square in the middle and leaves the sides to a label.
    Canvas button(60, 20);
    RECT wide{0, 0, 60, 20};
    EXPECT_TRUE(DrawFrameControl(button.dc(), &wide, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_FLAT));
    RECT cross;
    EXPECT_GT(button.Count(GetSysColor(COLOR_BTNTEXT), &cross), 0);
    EXPECT_GE(cross.left, 20);
    EXPECT_LE(cross.right, 40);
    EXPECT_EQ(cross.right - cross.left, cross.bottom - cross.top);
    DeleteObject(red);
}

TEST(Draw, RegionFillAndFrame) {
    Canvas c(20, 20);
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    CombineRgn(a, a, b, RGN_OR);
    HBRUSH red = CreateSolidBrush(kRed);
    EXPECT_TRUE(FillRgn(c.dc(), a, red));
    EXPECT_EQ(175, c.Count(kRed));
    c.Fill(kWhite);
    EXPECT_TRUE(FrameRgn(c.dc(), a, red, 1, 1));
    EXPECT_EQ(kRed, c.At(0, 0));
    EXPECT_EQ(kRed, c.At(14, 14));
    EXPECT_EQ(kWhite, c.At(7, 7));
    EXPECT_EQ(kRed, c.At(9, 2)); // the outer step of the L
    DeleteObject(red);
    DeleteObject(a);
    DeleteObject(b);
}

TEST(Draw, SaveDcRestoresObjectsColoursAndClip) {
    Canvas c(10, 10);
    HPEN red = CreatePen(PS_SOLID, 1, kRed);
    int level = SaveDC(c.dc());
    EXPECT_EQ(1, level);
    HGDIOBJ first = SelectObject(c.dc(), red);
    SetTextColor(c.dc(), kRed);
    IntersectClipRect(c.dc(), 0, 0, 2, 2);
    EXPECT_EQ(2, SaveDC(c.dc()));
    SetTextColor(c.dc(), RGB(1, 1, 1));
    EXPECT_TRUE(RestoreDC(c.dc(), -1));
    EXPECT_EQ(kRed, GetTextColor(c.dc()));
    EXPECT_TRUE(RestoreDC(c.dc(), level));
    EXPECT_EQ(first, GetCurrentObject(c.dc(), OBJ_PEN));
    EXPECT_EQ(kBlack, GetTextColor(c.dc()));
    RECT box;
    EXPECT_EQ(SIMPLEREGION, GetClipBox(c.dc(), &box));
    EXPECT_EQ(10, box.right);
    EXPECT_FALSE(RestoreDC(c.dc(), 1)); // already popped
    EXPECT_FALSE(RestoreDC(c.dc(), -1));
    // The pen deleted while selected stays usable by the DC it is in.
    SelectObject(c.dc(), red);
    EXPECT_TRUE(DeleteObject(red));
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 3, 0);
    EXPECT_EQ(kRed, c.At(1, 0));
    SelectObject(c.dc(), first);
}

TEST(Draw, SurfaceDcDrawsAtItsOriginInsideItsVisibleRegion) {
    // The window layer's seam: a child window at (10, 5) of a top-level picture, whose visible
    // part is the child's rectangle less a sibling above it.
    Canvas top(40, 30);
    HRGN visible = CreateRectRgn(0, 0, 20, 10);
    HRGN sibling = CreateRectRgn(15, 0, 20, 10);
    CombineRgn(visible, visible, sibling, RGN_DIFF);
    HDC dc = plat::CreateSurfaceDC(top.bitmap(), POINT{10, 5}, visible);
    ASSERT_NE(nullptr, dc);
    EXPECT_EQ(OBJ_DC, GetObjectType(dc));
    EXPECT_EQ(nullptr, SelectObject(dc, top.bitmap())); // a window DC takes no bitmap
    EXPECT_TRUE(PatBlt(dc, 0, 0, 100, 100, BLACKNESS));
    RECT box;
    EXPECT_EQ(15 * 10, top.Count(kBlack, &box));
    EXPECT_EQ(10, box.left);
    EXPECT_EQ(5, box.top);
    EXPECT_EQ(25, box.right);
    EXPECT_EQ(15, box.bottom);
    // Moved to another place with no region: the whole picture from there on.
    EXPECT_TRUE(plat::SetSurfaceDCOrigin(dc, POINT{0, 20}, nullptr));
    SetPixel(dc, 0, 0, kRed);
    EXPECT_EQ(kRed, top.At(0, 20));
    EXPECT_EQ(SIMPLEREGION, GetClipBox(dc, &box));
    EXPECT_EQ(-20, box.top);
    DeleteDC(dc);
    DeleteObject(visible);
    DeleteObject(sibling);
}

} // namespace
