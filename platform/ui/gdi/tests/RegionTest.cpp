#include "platform/ui/gdi/WinGdi.h"

#include <gtest/gtest.h>

namespace {

struct CombineCase {
    int mode;
    int kind;
    RECT box;
    POINT in;
    POINT out;
};

TEST(Region, CombineGivesTheSetAndItsKind) {
    // Two overlapping squares: a = [0,10)x[0,10), b = [5,15)x[5,15).
    const CombineCase cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {5, 5}, {4, 4}},
        {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {14, 14}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {7, 7}},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {2, 7}, {7, 7}},
        {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {9, 9}, {10, 10}},
    };
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    for (const CombineCase &c : cases) {
        SCOPED_TRACE(c.mode);
        HRGN d = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(c.kind, CombineRgn(d, a, b, c.mode));
        RECT box;
        EXPECT_EQ(c.kind, GetRgnBox(d, &box));
        EXPECT_EQ(c.box.left, box.left);
        EXPECT_EQ(c.box.top, box.top);
        EXPECT_EQ(c.box.right, box.right);
        EXPECT_EQ(c.box.bottom, box.bottom);
        EXPECT_TRUE(PtInRegion(d, c.in.x, c.in.y));
        EXPECT_FALSE(PtInRegion(d, c.out.x, c.out.y));
        DeleteObject(d);
    }
    // Cutting b out and adding it back gives the union, in the same normal form.
    HRGN diff = CreateRectRgn(0, 0, 0, 0);
    HRGN uni = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(diff, a, b, RGN_DIFF);
    CombineRgn(diff, diff, b, RGN_OR);
    CombineRgn(uni, a, b, RGN_OR);
    EXPECT_TRUE(EqualRgn(diff, uni));
    // Disjoint AND is empty.
    HRGN far = CreateRectRgn(20, 20, 30, 30);
    EXPECT_EQ(NULLREGION, CombineRgn(diff, a, far, RGN_AND));
    for (HRGN r : {a, b, diff, uni, far})
        DeleteObject(r);
}

TEST(Region, RoundRectCutsItsCorners) {
    HRGN r = CreateRoundRectRgn(0, 0, 40, 30, 12, 12);
    for (POINT corner : {POINT{0, 0}, POINT{39, 0}, POINT{0, 29}, POINT{39, 29}})
        EXPECT_FALSE(PtInRegion(r, corner.x, corner.y)) << corner.x << "," << corner.y;
    // The straight edges are whole; the right and bottom edges lie outside.
    EXPECT_TRUE(PtInRegion(r, 0, 15));
    EXPECT_TRUE(PtInRegion(r, 20, 0));
    EXPECT_TRUE(PtInRegion(r, 39, 15));
    EXPECT_TRUE(PtInRegion(r, 20, 29));
    EXPECT_FALSE(PtInRegion(r, 40, 15));
    RECT box;
    EXPECT_EQ(COMPLEXREGION, GetRgnBox(r, &box));
    EXPECT_EQ(0, box.left);
    EXPECT_EQ(40, box.right);
    EXPECT_EQ(30, box.bottom);
    // An ellipse of an even box is symmetric.
    HRGN e = CreateEllipticRgn(0, 0, 10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(PtInRegion(e, x, y), PtInRegion(e, 9 - x, 9 - y)) << x << "," << y;
    DeleteObject(r);
    DeleteObject(e);
}

TEST(Region, OffsetAndBadHandles) {
    HRGN r = CreateRectRgn(0, 0, 4, 4);
    EXPECT_EQ(SIMPLEREGION, OffsetRgn(r, 10, 20));
    EXPECT_TRUE(PtInRegion(r, 10, 20));
    EXPECT_FALSE(PtInRegion(r, 0, 0));
    RECT probe{13, 23, 50, 50};
    EXPECT_TRUE(RectInRegion(r, &probe));
    EXPECT_TRUE(DeleteObject(r));
    // A deleted handle is refused, not followed.
    EXPECT_FALSE(DeleteObject(r));
    EXPECT_EQ(ERROR, OffsetRgn(r, 1, 1));
    EXPECT_EQ(ERROR, CombineRgn(r, r, r, RGN_OR));
    HRGN ok = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(ERROR, CombineRgn(ok, ok, ok, 99));
    DeleteObject(ok);
}

} // namespace
