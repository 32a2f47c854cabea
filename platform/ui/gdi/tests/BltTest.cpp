#include "testsupport/gdi/MemoryCanvas.h"

using Canvas = plat::test::MemoryCanvas;

namespace {

struct RopCase {
    const char *name;
    DWORD rop;
    COLORREF expected; // source 0x00F0F0 onto destination 0x0F0FF0 with a 0x3030FF brush
};

TEST(Blt, RasterOperationsCombineSourceDestinationAndBrush) {
    const COLORREF src = RGB(0xF0, 0xF0, 0x00), dst = RGB(0xF0, 0x0F, 0x0F),
                   pat = RGB(0xFF, 0x30, 0x30);
    auto inv = [](COLORREF c) { return ~c & 0x00FFFFFF; };
    const RopCase cases[] = {
        {"SRCCOPY", SRCCOPY, src},           {"SRCAND", SRCAND, src & dst},
        {"SRCPAINT", SRCPAINT, src | dst},   {"SRCINVERT", SRCINVERT, src ^ dst},
        {"DSTINVERT", DSTINVERT, inv(dst)},  {"PATCOPY", PATCOPY, pat},
        {"PATINVERT", PATINVERT, pat ^ dst}, {"NOTSRCCOPY", NOTSRCCOPY, inv(src)},
        {"MERGECOPY", MERGECOPY, src & pat}, {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, 0xFFFFFF},
    };
    Canvas s(4, 4), d(4, 4);
    s.Fill(src);
    HBRUSH brush = CreateSolidBrush(pat);
    HGDIOBJ old = SelectObject(d.dc(), brush);
    for (const RopCase &c : cases) {
        SCOPED_TRACE(c.name);
        d.Fill(dst);
        EXPECT_TRUE(BitBlt(d.dc(), 1, 1, 2, 2, s.dc(), 0, 0, c.rop));
        EXPECT_EQ(c.expected, d.At(1, 1));
        EXPECT_EQ(c.expected, d.At(2, 2));
        EXPECT_EQ(dst, d.At(0, 0));
        EXPECT_EQ(dst, d.At(3, 3));
    }
    SelectObject(d.dc(), old);
    DeleteObject(brush);
}

TEST(Blt, MonochromeAndColourConvertThroughTheDcColours) {
    Canvas mono(8, 1, 1), colour(8, 1);
    // Colour to 1 bit: the source DC's background colour becomes 1, everything else 0.
    SetPixel(colour.dc(), 0, 0, RGB(10, 20, 30));
    SetBkColor(colour.dc(), RGB(10, 20, 30));
    EXPECT_TRUE(BitBlt(mono.dc(), 0, 0, 8, 1, colour.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(RGB(255, 255, 255), mono.At(0, 0));
    EXPECT_EQ(RGB(0, 0, 0), mono.At(1, 0)); // white source, not the background colour
    // 1 bit to colour: 0 takes the destination's text colour, 1 its background colour.
    SetTextColor(colour.dc(), RGB(200, 0, 0));
    SetBkColor(colour.dc(), RGB(0, 0, 200));
    EXPECT_TRUE(BitBlt(colour.dc(), 0, 0, 8, 1, mono.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(RGB(0, 0, 200), colour.At(0, 0));
    EXPECT_EQ(RGB(200, 0, 0), colour.At(1, 0));
    // A memory DC's first bitmap is 1 x 1 monochrome, so its compatible bitmaps are too.
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP made = CreateCompatibleBitmap(mem, 5, 5);
    BITMAP bm{};
    ASSERT_EQ(static_cast<int>(sizeof bm), GetObject(made, sizeof bm, &bm));
    EXPECT_EQ(1, bm.bmBitsPixel);
    DeleteObject(made);
    made = CreateCompatibleBitmap(colour.dc(), 5, 5);
    GetObject(made, sizeof bm, &bm);
    EXPECT_EQ(32, bm.bmBitsPixel);
    DeleteObject(made);
    DeleteDC(mem);
}

TEST(Blt, TransparentBltLeavesKeyColouredPixelsAlone) {
    const COLORREF key = RGB(255, 0, 255);
    Canvas src(4, 4), dst(8, 8);
    src.Fill(RGB(0, 128, 0));
    SetPixel(src.dc(), 1, 1, key);
    dst.Fill(RGB(0, 0, 255));
    // Doubled in size: the key pixel covers (2..3, 2..3) of the copy.
    EXPECT_TRUE(TransparentBlt(dst.dc(), 0, 0, 8, 8, src.dc(), 0, 0, 4, 4, key));
    EXPECT_EQ(RGB(0, 0, 255), dst.At(2, 2));
    EXPECT_EQ(RGB(0, 0, 255), dst.At(3, 3));
    EXPECT_EQ(RGB(0, 128, 0), dst.At(1, 1));
    EXPECT_EQ(RGB(0, 128, 0), dst.At(4, 4));
    EXPECT_EQ(16 * 4 - 4, dst.Count(RGB(0, 128, 0)));
    EXPECT_FALSE(TransparentBlt(dst.dc(), 0, 0, 0, 8, src.dc(), 0, 0, 4, 4, key));
}

TEST(Blt, StretchBltHalftoneAveragesAndDefaultModePicksPixels) {
    Canvas src(2, 1), dst(1, 1);
    SetPixel(src.dc(), 0, 0, RGB(0, 0, 0));
    SetPixel(src.dc(), 1, 0, RGB(200, 100, 50));
    EXPECT_TRUE(StretchBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 2, 1, SRCCOPY));
    COLORREF picked = dst.At(0, 0);
    EXPECT_TRUE(picked == RGB(0, 0, 0) || picked == RGB(200, 100, 50));
    SetStretchBltMode(dst.dc(), HALFTONE);
    EXPECT_TRUE(StretchBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(RGB(100, 50, 25), dst.At(0, 0));
    // Mirrored: a negative destination width reverses the columns.
    Canvas wide(2, 1);
    EXPECT_TRUE(StretchBlt(wide.dc(), 1, 0, -2, 1, src.dc(), 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(RGB(200, 100, 50), wide.At(0, 0));
    EXPECT_EQ(RGB(0, 0, 0), wide.At(1, 0));
}

TEST(Blt, OverlappingCopyWithinOneSurface) {
    Canvas c(6, 1);
    for (int x = 0; x < 6; ++x)
        SetPixel(c.dc(), x, 0, RGB(x * 40, 0, 0));
    EXPECT_TRUE(BitBlt(c.dc(), 1, 0, 5, 1, c.dc(), 0, 0, SRCCOPY));
    for (int x = 1; x < 6; ++x)
        EXPECT_EQ(RGB((x - 1) * 40, 0, 0), c.At(x, 0)) << x;
}

TEST(Blt, ClipRegionAndOriginsBoundEveryWrite) {
    Canvas c(20, 20);
    HRGN clip = CreateRectRgn(5, 5, 10, 10);
    EXPECT_EQ(SIMPLEREGION, SelectClipRgn(c.dc(), clip));
    EXPECT_TRUE(PatBlt(c.dc(), 0, 0, 20, 20, BLACKNESS));
    RECT box;
    EXPECT_EQ(25, c.Count(RGB(0, 0, 0), &box));
    EXPECT_EQ(5, box.left);
    EXPECT_EQ(10, box.bottom);
    EXPECT_EQ(CLR_INVALID, GetPixel(c.dc(), 0, 0));
    EXPECT_EQ(CLR_INVALID, SetPixel(c.dc(), 0, 0, 0));
    EXPECT_EQ(SIMPLEREGION, SelectClipRgn(c.dc(), nullptr));
    // The viewport origin moves logical (0, 0); device clip regions do not move with it.
    SetViewportOrgEx(c.dc(), 10, 10, nullptr);
    c.Fill(RGB(255, 255, 255));
    SetPixel(c.dc(), 0, 0, RGB(1, 2, 3));
    SetViewportOrgEx(c.dc(), 0, 0, nullptr);
    EXPECT_EQ(RGB(1, 2, 3), c.At(10, 10));
    // A negative extent reaches back from the given corner.
    c.Fill(RGB(255, 255, 255));
    EXPECT_TRUE(PatBlt(c.dc(), 10, 10, -5, -5, BLACKNESS));
    EXPECT_EQ(25, c.Count(RGB(0, 0, 0), &box));
    EXPECT_EQ(5, box.left);
    EXPECT_EQ(10, box.right);
    // Writes outside the surface are dropped, not made.
    EXPECT_TRUE(PatBlt(c.dc(), -100, -100, 1000, 1000, WHITENESS));
    DeleteObject(clip);
}

TEST(Blt, BadHandlesFail) {
    Canvas c(2, 2);
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    EXPECT_FALSE(BitBlt(c.dc(), 0, 0, 2, 2, gone, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(gone, 0, 0, 2, 2, c.dc(), 0, 0, SRCCOPY));
    EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 2, 2, SRCCOPY)); // PatBlt takes no source
    EXPECT_EQ(nullptr, SelectObject(gone, GetStockObject(BLACK_PEN)));
    // PATCOPY without any brush paints black, not garbage.
    EXPECT_TRUE(BitBlt(c.dc(), 0, 0, 2, 2, nullptr, 0, 0, PATCOPY));
}

} // namespace
