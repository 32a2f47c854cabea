#include "skinui/detail/SkinDraw.h"

#include "skinui/tests/SkinTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(SkinFrameGeometry, HitRegionsCutTheClientIntoAThreeByThreeGrid) {
    const RECT client{0, 0, 100, 80};
    struct Case {
        POINT p;
        int region;
    } cases[] = {{{0, 0}, 1},   {{3, 3}, 1},   {{4, 3}, 2},   {{95, 3}, 2},
                 {{96, 0}, 3},  {{99, 3}, 3},  {{0, 4}, 4},   {{3, 75}, 4},
                 {{4, 4}, 5},   {{95, 75}, 5}, {{96, 40}, 6}, {{2, 76}, 7},
                 {{50, 76}, 8}, {{50, 79}, 8}, {{96, 76}, 9}, {{99, 79}, 9}};
    for (const Case &c : cases)
        EXPECT_EQ(zov::HitRegion(client, c.p, 4), c.region) << c.p.x << "," << c.p.y;
}

TEST(SkinFrameGeometry, CaptionPlacesAndTheTitleEnd) {
    EXPECT_EQ(zov::CaptionPlaceX(300, 0), 279);
    EXPECT_EQ(zov::CaptionPlaceX(300, 1), 259);
    EXPECT_EQ(zov::CaptionPlaceX(300, 2), 239);
    // The minimise button never moves the title's end: it sits at the end.
    struct Case {
        bool close, maximise;
        int end;
    } cases[] = {{false, false, 279}, {true, false, 259}, {false, true, 259}, {true, true, 239}};
    for (const Case &c : cases)
        EXPECT_EQ(zov::TitleEnd(300, c.close, c.maximise), c.end);
}

TEST(SkinFrameGeometry, SizeCursorsFollowTheRegion) {
    const int expected[10] = {32512, 32642, 32645, 32643, 32644, 32512, 32644, 32643, 32645, 32642};
    for (int region = 1; region <= 9; ++region)
        EXPECT_EQ(zov::SizeCursorId(region, false), expected[region]) << region;
    EXPECT_EQ(zov::SizeCursorId(5, true), 32514);
    EXPECT_EQ(zov::SizeCursorId(-1, false), 32512);
}

TEST(SkinFrameGeometry, KeyColouredCornerPixelsLeaveTheRegion) {
    plat::test::MemoryCanvas picture(40, 30);
    const POINT cut[] = {{0, 0}, {7, 7}, {39, 0}, {32, 29}, {0, 22}};
    for (POINT p : cut)
        SetPixel(picture.dc(), p.x, p.y, zov::kMagenta);
    // Key-coloured pixels outside the corner squares stay in.
    SetPixel(picture.dc(), 8, 0, zov::kMagenta);
    SetPixel(picture.dc(), 20, 15, zov::kMagenta);
    HRGN region = zov::CornerRegion(picture.dc(), 40, 30, zov::kMagenta);
    for (POINT p : cut)
        EXPECT_FALSE(PtInRegion(region, p.x, p.y)) << p.x << "," << p.y;
    EXPECT_TRUE(PtInRegion(region, 8, 0));
    EXPECT_TRUE(PtInRegion(region, 20, 15));
    EXPECT_TRUE(PtInRegion(region, 1, 0));
    DeleteObject(region);

    plat::test::MemoryCanvas plain(40, 30);
    HRGN whole = zov::CornerRegion(plain.dc(), 40, 30, zov::kMagenta);
    HRGN rect = CreateRectRgn(0, 0, 40, 30);
    EXPECT_TRUE(EqualRgn(whole, rect));
    DeleteObject(whole);
    DeleteObject(rect);
}

TEST(SkinFrameGeometry, TilesAreWholeAndMayReachPastTheRectangle) {
    plat::test::MemoryCanvas picture(20, 10);
    HBITMAP tile = skintest::SolidBitmap(3, 2, RGB(0, 0, 200));
    zov::TileBitmap(picture.dc(), tile, RECT{1, 1, 8, 4});
    // Tiles start at 1, 4, 7 and rows at 1, 3: the last ones reach x 9 and y 4.
    EXPECT_EQ(picture.At(9, 4), RGB(0, 0, 200));
    EXPECT_EQ(picture.At(10, 1), RGB(255, 255, 255));
    EXPECT_EQ(picture.At(1, 5), RGB(255, 255, 255));
    EXPECT_EQ(picture.At(0, 1), RGB(255, 255, 255));
    DeleteObject(tile);
}

} // namespace
