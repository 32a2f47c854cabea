#include "testsupport/TempFolder.h"
#include "platform/ui/gdi/SurfaceDC.h"
#include "testsupport/gdi/MemoryCanvas.h"

#include <cstring>
#include <random>
#include <vector>

using Canvas = plat::test::MemoryCanvas;
using plat::test::TempFolder;

namespace {

const COLORREF kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// A picture with four colours in known places.
void Paint(const Canvas &c) {
    c.Fill(kWhite);
    SetPixel(c.dc(), 0, 0, kRed);
    SetPixel(c.dc(), c.width() - 1, 0, RGB(0, 128, 0));
    SetPixel(c.dc(), 0, c.height() - 1, RGB(0, 0, 255));
    SetPixel(c.dc(), 2, 1, kBlack);
}

COLORREF PixelOf(HBITMAP b, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

TEST(BitmapFile, WrittenAndReadBackAtEveryDepth) {
    TempFolder tmp;
    Canvas c(7, 3); // an odd width exercises the row padding
    Paint(c);
    for (int bpp : {4, 8, 24, 32}) {
        SCOPED_TRACE(bpp);
        std::string path = tmp / ("p" + std::to_string(bpp) + ".bmp");
        ASSERT_TRUE(plat::SaveBitmapAsBmp(c.bitmap(), path.c_str(), bpp));
        std::string bytes = TempFolder::Read(path);
        size_t stride = ((7 * bpp + 31) / 32) * 4;
        size_t palette = bpp <= 8 ? (size_t(1) << bpp) * 4 : 0;
        EXPECT_EQ(54 + palette + stride * 3, bytes.size());
        auto b = static_cast<HBITMAP>(
            LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        ASSERT_NE(nullptr, b);
        BITMAP bm{};
        GetObject(b, sizeof bm, &bm);
        EXPECT_EQ(7, bm.bmWidth);
        EXPECT_EQ(3, bm.bmHeight);
        EXPECT_EQ(kRed, PixelOf(b, 0, 0));
        EXPECT_EQ(RGB(0, 128, 0), PixelOf(b, 6, 0));
        EXPECT_EQ(RGB(0, 0, 255), PixelOf(b, 0, 2));
        EXPECT_EQ(kBlack, PixelOf(b, 2, 1));
        EXPECT_EQ(kWhite, PixelOf(b, 3, 1));
        DeleteObject(b);
    }
    // Too many colours for 4 bits: refused rather than written wrong.
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 3; ++y)
            SetPixel(c.dc(), x, y, RGB(x * 30, y * 80, 5));
    EXPECT_FALSE(plat::SaveBitmapAsBmp(c.bitmap(), (tmp / "many.bmp").c_str(), 4));
}

TEST(BitmapFile, OneBitFileKeepsItsPaletteAndBits) {
    TempFolder tmp;
    // White then black, as a printer's stripe file has them: bit 1 is black.
    std::vector<uint8_t> file(62 + 4 * 2, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&file[at], &v, 4); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 62);
    put32(14, 40);
    put32(18, 9);          // width
    put32(22, 2);          // height, bottom-up
    file[26] = 1;          // planes
    file[28] = 1;          // bits
    put32(54, 0x00FFFFFF); // white
    put32(58, 0x00000000); // black
    file[62] = 0x80;       // bottom row: the first pixel black
    file[66] = 0x00;
    file[67] = 0x80; // top row: the ninth pixel (x 8) black
    std::string path = tmp.Write("one.bmp", std::string(file.begin(), file.end()));
    auto b = static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                            LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_NE(nullptr, b);
    DIBSECTION ds{};
    ASSERT_EQ(static_cast<int>(sizeof ds), GetObject(b, sizeof ds, &ds));
    EXPECT_EQ(1, ds.dsBm.bmBitsPixel);
    EXPECT_NE(nullptr, ds.dsBm.bmBits);
    EXPECT_EQ(4, ds.dsBm.bmWidthBytes);
    EXPECT_EQ(kBlack, PixelOf(b, 0, 1));
    EXPECT_EQ(kWhite, PixelOf(b, 1, 1));
    EXPECT_EQ(kBlack, PixelOf(b, 8, 0));
    std::string again = tmp / "again.bmp";
    ASSERT_TRUE(plat::SaveBitmapAsBmp(b, again.c_str()));
    std::string round = TempFolder::Read(again);
    ASSERT_EQ(file.size(), round.size());
    EXPECT_EQ(0, std::memcmp(file.data() + 54, round.data() + 54, file.size() - 54));
    DeleteObject(b);
}

TEST(BitmapFile, HostileFilesAreRefusedWithoutHarm) {
    Canvas c(5, 4);
    Paint(c);
    TempFolder tmp;
    std::string path = tmp / "ok.bmp";
    ASSERT_TRUE(plat::SaveBitmapAsBmp(c.bitmap(), path.c_str(), 8));
    std::string good = TempFolder::Read(path);
    auto with = [&](size_t at, uint32_t v) {
        std::string s = good;
        std::memcpy(&s[at], &v, 4);
        return s;
    };
    const std::string bad[] = {
        "",
        "BM",
        good.substr(0, 30),
        good.substr(0, good.size() - 1), // pixel rows cut short
        with(10, 0xFFFFFF00),            // pixel data beyond the end
        with(18, 0x7FFFFFFF),            // absurd width
        with(22, 0x80000000),            // absurd height
        with(14, 0xFFFFFFF0),            // header size beyond the file
        with(28, 7),                     // 7 bits per pixel
        with(30, BI_RLE8),               // compression not read
    };
    for (const std::string &s : bad)
        EXPECT_EQ(nullptr, plat::CreateBitmapFromBmpData(s.data(), s.size())) << s.size();
    // Random damage anywhere never crashes; whatever loads has the size it claims.
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        std::string s = good;
        for (int k = 0; k < 4; ++k)
            s[rng() % s.size()] = static_cast<char>(rng());
        HBITMAP b = plat::CreateBitmapFromBmpData(s.data(), s.size());
        if (b) {
            BITMAP bm{};
            GetObject(b, sizeof bm, &bm);
            EXPECT_GT(bm.bmWidth, 0);
            DeleteObject(b);
        }
    }
    EXPECT_EQ(nullptr, LoadImage(nullptr, (tmp / "missing.bmp").c_str(), IMAGE_BITMAP, 0, 0,
                                 LR_LOADFROMFILE));
    EXPECT_EQ(nullptr, LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, 0)); // no loader
}

// A 2 x 2 icon of 24 bits: red, green / blue, white, with the white pixel masked out.
std::string TinyIcon() {
    std::vector<uint8_t> f;
    auto p16 = [&](uint16_t v) { f.insert(f.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    auto p32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f.push_back(uint8_t(v >> (8 * i)));
    };
    p16(0);
    p16(1);
    p16(1);
    const uint32_t image = 40 + 2 * 8 + 2 * 4;
    f.insert(f.end(), {2, 2, 0, 0});
    p16(1);
    p16(24);
    p32(image);
    p32(22);
    p32(40);
    p32(2);
    p32(4); // twice the height: picture and mask
    p16(1);
    p16(24);
    for (int i = 0; i < 6; ++i)
        p32(0);
    // Bottom row first: blue, white; then red, green (BGR, rows padded to 8 bytes).
    f.insert(f.end(), {255, 0, 0, 255, 255, 255, 0, 0});
    f.insert(f.end(), {0, 0, 255, 0, 255, 0, 0, 0});
    // Mask, bottom row first: the second pixel of the bottom row transparent.
    p32(0x40);
    p32(0x00);
    return std::string(f.begin(), f.end());
}

TEST(IconFile, LoadedWithItsMaskAndDrawnTransparently) {
    TempFolder tmp;
    std::string path = tmp.Write("tiny.ico", TinyIcon());
    auto icon =
        static_cast<HICON>(LoadImage(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(nullptr, icon);
    Canvas c(8, 8);
    c.Fill(RGB(9, 9, 9));
    EXPECT_TRUE(DrawIconEx(c.dc(), 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(kRed, c.At(1, 1));
    EXPECT_EQ(RGB(0, 255, 0), c.At(2, 1));
    EXPECT_EQ(RGB(0, 0, 255), c.At(1, 2));
    EXPECT_EQ(RGB(9, 9, 9), c.At(2, 2)); // masked out
    // DrawIcon draws at the system icon size: 32 x 32, clipped to the canvas here.
    c.Fill(RGB(9, 9, 9));
    EXPECT_TRUE(DrawIcon(c.dc(), 0, 0, icon));
    EXPECT_EQ(kRed, c.At(7, 7)); // still the first of the 2 x 2 pixels
    EXPECT_EQ(kRed, c.At(0, 0));
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    EXPECT_EQ(kWhite, PixelOf(info.hbmMask, 1, 1));
    HICON again = CreateIconIndirect(&info);
    EXPECT_NE(nullptr, again);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    EXPECT_TRUE(DestroyIcon(again));
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    // Damaged icon files are refused.
    std::string ico = TinyIcon();
    for (size_t cut : {size_t(0), size_t(5), size_t(21), ico.size() - 9})
        EXPECT_EQ(nullptr, plat::CreateIconFromIcoData(ico.data(), cut, TRUE, 0, 0)) << cut;
    std::string far = ico;
    far[18] = '\x7F'; // image offset beyond the file
    EXPECT_EQ(nullptr, plat::CreateIconFromIcoData(far.data(), far.size(), TRUE, 0, 0));
}

TEST(Bitmap, BitsInAndOutOfDeviceBitmapsAndDibs) {
    // A 1-bit device bitmap: rows of whole 16-bit words, top row first.
    const uint8_t bits[] = {0x80, 0x01, 0xFF, 0xFF};
    HBITMAP mono = CreateBitmap(16, 2, 1, 1, bits);
    ASSERT_NE(nullptr, mono);
    EXPECT_EQ(kWhite, PixelOf(mono, 0, 0));
    EXPECT_EQ(kBlack, PixelOf(mono, 1, 0));
    EXPECT_EQ(kWhite, PixelOf(mono, 15, 0));
    uint8_t out[4] = {};
    EXPECT_EQ(4, GetBitmapBits(mono, 4, out));
    EXPECT_EQ(0, std::memcmp(bits, out, 4));
    const uint8_t cleared[] = {0, 0};
    EXPECT_EQ(2, SetBitmapBits(mono, 2, cleared));
    EXPECT_EQ(kBlack, PixelOf(mono, 0, 0));
    EXPECT_EQ(kWhite, PixelOf(mono, 0, 1));
    BITMAP bm{};
    GetObject(mono, sizeof bm, &bm);
    EXPECT_EQ(2, bm.bmWidthBytes);
    EXPECT_EQ(nullptr, bm.bmBits);
    DeleteObject(mono);
    EXPECT_EQ(nullptr, CreateBitmap(-1, 5, 1, 1, nullptr));
    EXPECT_EQ(nullptr, CreateBitmap(100000, 100000, 1, 32, nullptr));

    // A bottom-up 32-bit DIB section: its memory holds the last row first.
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *mem = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &mem, nullptr, 0);
    ASSERT_NE(nullptr, dib);
    ASSERT_NE(nullptr, mem);
    static_cast<uint32_t *>(mem)[0] = 0x00112233; // bottom-left, 0x00RRGGBB
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), PixelOf(dib, 0, 1));
    // GetDIBits to 24 bits, top-down.
    BITMAPINFO want{};
    want.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    uint8_t rows[2 * 12] = {};
    EXPECT_EQ(2, GetDIBits(nullptr, dib, 0, 2, rows, &want, DIB_RGB_COLORS));
    EXPECT_EQ(0x33, rows[12]);
    EXPECT_EQ(0x22, rows[13]);
    EXPECT_EQ(0x11, rows[14]);
    // SetDIBits from 8 bits with a palette.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[2];
    } pal{{sizeof(BITMAPINFOHEADER), 3, 2, 1, 8, BI_RGB, 0, 0, 0, 2, 0},
          {{0, 0, 255, 0}, {255, 0, 0, 0}}};
    const uint8_t idx[8] = {1, 1, 1, 0, 0, 0, 0, 0}; // bottom row blue, top row red
    EXPECT_EQ(2, SetDIBits(nullptr, dib, 0, 2, idx, reinterpret_cast<BITMAPINFO *>(&pal),
                           DIB_RGB_COLORS));
    EXPECT_EQ(kRed, PixelOf(dib, 2, 0));
    EXPECT_EQ(RGB(0, 0, 255), PixelOf(dib, 2, 1));
    // Asking for the header only.
    BITMAPINFO head{};
    head.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    EXPECT_EQ(2, GetDIBits(nullptr, dib, 0, 2, nullptr, &head, DIB_RGB_COLORS));
    EXPECT_EQ(32, head.bmiHeader.biBitCount);
    EXPECT_EQ(24u, head.bmiHeader.biSizeImage);
    DeleteObject(dib);
}

TEST(Bitmap, TwentyFourBitDibSectionHoldsBgrRows) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void *mem = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &mem, nullptr, 0);
    ASSERT_NE(nullptr, dib);
    auto *bytes = static_cast<uint8_t *>(mem);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    SetPixel(dc, 2, 1, RGB(0x11, 0x22, 0x33));
    // Rows of 9 bytes padded to 12; blue, green, red.
    EXPECT_EQ(0x33, bytes[12 + 6]);
    EXPECT_EQ(0x22, bytes[12 + 7]);
    EXPECT_EQ(0x11, bytes[12 + 8]);
    Canvas colour(3, 2);
    EXPECT_TRUE(BitBlt(colour.dc(), 0, 0, 3, 2, dc, 0, 0, SRCCOPY));
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), colour.At(2, 1));
    EXPECT_EQ(kBlack, colour.At(0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
}

TEST(Png, SavedPictureReadsBackThroughLibpng) {
    TempFolder tmp;
    Canvas c(6, 4);
    Paint(c);
    std::string path = tmp / "shot.png";
    ASSERT_TRUE(plat::SaveBitmapAsPng(c.bitmap(), path.c_str()));
    std::string png = TempFolder::Read(path);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(0, std::memcmp(png.data(), "\x89PNG", 4));
    // An icon file may hold a PNG picture: reading it back shows the same pixels.
    std::vector<uint8_t> ico = {0, 0, 1, 0, 1, 0, 6, 4, 0, 0, 1, 0, 32, 0};
    uint32_t size = static_cast<uint32_t>(png.size()), offset = 22;
    for (uint32_t v : {size, offset})
        for (int i = 0; i < 4; ++i)
            ico.push_back(uint8_t(v >> (8 * i)));
    ico.insert(ico.end(), png.begin(), png.end());
    HICON icon = plat::CreateIconFromIcoData(ico.data(), ico.size(), TRUE, 0, 0);
    ASSERT_NE(nullptr, icon);
    Canvas d(6, 4);
    DrawIconEx(d.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(kRed, d.At(0, 0));
    EXPECT_EQ(RGB(0, 128, 0), d.At(5, 0));
    EXPECT_EQ(RGB(0, 0, 255), d.At(0, 3));
    DestroyIcon(icon);
    EXPECT_FALSE(plat::SaveBitmapAsPng(c.bitmap(), (tmp / "no/such/dir/x.png").c_str()));
}

} // namespace
