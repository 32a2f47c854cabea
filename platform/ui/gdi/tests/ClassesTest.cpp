#include "platform/ui/gdi/ImageList.h"
#include "testsupport/gdi/MemoryCanvas.h"

using Canvas = plat::test::MemoryCanvas;

namespace {

const COLORREF kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

TEST(Classes, SelectObjectHandsBackTheOldObjectToRestore) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(8, 8, 1, 32, nullptr));
    CBitmap *firstBitmap = dc.SelectObject(&bitmap);
    ASSERT_NE(nullptr, firstBitmap);
    CPen red(PS_SOLID, 1, kRed);
    CPen *oldPen = dc.SelectObject(&red);
    ASSERT_NE(nullptr, oldPen);
    EXPECT_EQ(GetStockObject(BLACK_PEN), oldPen->m_hObject);
    // The same handle always gives the same wrapper, and wrappers never delete what they wrap.
    EXPECT_EQ(oldPen, CPen::FromHandle(static_cast<HPEN>(GetStockObject(BLACK_PEN))));
    EXPECT_EQ(red.m_hObject, dc.GetCurrentPen()->m_hObject);
    dc.FillSolidRect(0, 0, 8, 8, kWhite);
    EXPECT_EQ(kWhite, dc.GetBkColor()); // as MFC leaves it
    dc.MoveTo(0, 0);
    dc.LineTo(4, 0);
    EXPECT_EQ(kRed, dc.GetPixel(3, 0));
    dc.SelectObject(oldPen);
    dc.SelectObject(firstBitmap);
    LOGPEN lp{};
    EXPECT_EQ(static_cast<int>(sizeof lp), red.GetLogPen(&lp));
    EXPECT_EQ(kRed, lp.lopnColor);
    // Stock objects survive DeleteObject; detached handles are left alive.
    CGdiObject stock;
    ASSERT_TRUE(stock.CreateStockObject(WHITE_BRUSH));
    EXPECT_TRUE(stock.DeleteObject());
    EXPECT_EQ(OBJ_BRUSH, GetObjectType(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ kept;
    {
        CBrush brush(kRed);
        kept = brush.Detach();
    }
    EXPECT_EQ(OBJ_BRUSH, GetObjectType(kept));
    DeleteObject(kept);
    EXPECT_EQ(0u, GetObjectType(kept));
}

TEST(Classes, PointFontsAndSystemColours) {
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, "Arial"));
    LOGFONT lf{};
    font.GetLogFont(&lf);
    EXPECT_EQ(-12, lf.lfHeight); // 9 points at 96 pixels per inch
    EXPECT_STREQ("Arial", lf.lfFaceName);
    EXPECT_EQ(RGB(255, 255, 255), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(0u, GetSysColor(-1));
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_EQ(face, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_TRUE(DeleteObject(face)); // shared: deleting it changes nothing
    LOGBRUSH lb{};
    EXPECT_EQ(static_cast<int>(sizeof lb), GetObject(face, sizeof lb, &lb));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), lb.lbColor);
}

TEST(Classes, Draw3dRectAndDisabledText) {
    Canvas c(40, 20);
    CDC *dc = CDC::FromHandle(c.dc());
    dc->Draw3dRect(2, 2, 10, 8, kRed, kBlack);
    EXPECT_EQ(kRed, c.At(2, 2));
    EXPECT_EQ(kRed, c.At(10, 2));
    EXPECT_EQ(kBlack, c.At(11, 2)); // the top right corner belongs to the right edge
    EXPECT_EQ(kBlack, c.At(2, 9));
    EXPECT_EQ(kWhite, c.At(5, 5));
    c.Fill(kWhite);
    CFont font;
    font.CreatePointFont(120, "Tahoma");
    CFont *old = dc->SelectObject(&font);
    dc->DrawState(CPoint(2, 2), CSize(0, 0), "Off", DSS_DISABLED, TRUE, 0, nullptr);
    EXPECT_GT(c.Count(GetSysColor(COLOR_3DSHADOW)), 5);
    EXPECT_EQ(0, c.Count(kBlack));
    dc->SelectObject(old);
}

TEST(Classes, ImageListDrawsWithItsMaskColourTransparent) {
    // A strip of two 4 x 4 images; magenta is the mask colour.
    Canvas strip(8, 4);
    strip.Fill(RGB(0, 0, 200));
    SetPixel(strip.dc(), 0, 0, RGB(255, 0, 255));
    SetPixel(strip.dc(), 5, 1, RGB(255, 0, 255));
    CImageList list;
    ASSERT_TRUE(list.Create(4, 4, ILC_COLOR24 | ILC_MASK, 2, 1));
    EXPECT_EQ(0, list.Add(CBitmap::FromHandle(strip.bitmap()), RGB(255, 0, 255)));
    EXPECT_EQ(2, list.GetImageCount());
    Canvas dst(10, 10);
    dst.Fill(RGB(10, 10, 10));
    CDC *dc = CDC::FromHandle(dst.dc());
    EXPECT_TRUE(list.Draw(dc, 1, CPoint(3, 3), ILD_TRANSPARENT));
    EXPECT_EQ(RGB(10, 10, 10), dst.At(4, 4)); // image 1's masked pixel at (1, 1)
    EXPECT_EQ(RGB(0, 0, 200), dst.At(3, 3));
    EXPECT_EQ(15, dst.Count(RGB(0, 0, 200)));
    EXPECT_FALSE(list.Draw(dc, 2, CPoint(0, 0), ILD_NORMAL)); // no such image
    HICON icon = list.ExtractIcon(0);
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(2, list.Add(icon));
    DestroyIcon(icon);
    EXPECT_TRUE(list.Remove(0));
    EXPECT_EQ(2, list.GetImageCount());
}

} // namespace
