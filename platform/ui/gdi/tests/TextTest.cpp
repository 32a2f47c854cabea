#include "platform/ui/gdi/detail/FontEngine.h"
#include "testsupport/gdi/MemoryCanvas.h"

#include <cstring>
#include <string>

using Canvas = plat::test::MemoryCanvas;

namespace {

const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

HFONT Arial(int height, int width = 0, int escapement = 0) {
    return CreateFont(height, width, escapement, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Arial");
}

// Selects a font into a canvas for the life of the object.
struct WithFont {
    WithFont(HDC dc, HFONT font) : m_dc(dc), m_font(font), m_old(SelectObject(dc, font)) {}
    ~WithFont() {
        SelectObject(m_dc, m_old);
        DeleteObject(m_font);
    }
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_old;
};

SIZE Extent(HDC dc, const char *text) {
    SIZE s{0, 0};
    EXPECT_TRUE(GetTextExtentPoint32(dc, text, static_cast<int>(strlen(text)), &s));
    return s;
}

TEST(Text, MetricsFollowTheHeightRules) {
    Canvas c(4, 4);
    {
        WithFont f(c.dc(), Arial(-16));
        TEXTMETRIC tm{};
        ASSERT_TRUE(GetTextMetrics(c.dc(), &tm));
        EXPECT_GE(tm.tmHeight, 17); // the em height plus internal leading
        EXPECT_LE(tm.tmHeight, 20);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        EXPECT_GT(tm.tmAscent, tm.tmDescent);
        EXPECT_GT(tm.tmAveCharWidth, 4);
        char face[LF_FACESIZE];
        EXPECT_EQ(5, GetTextFace(c.dc(), LF_FACESIZE, face));
        EXPECT_STREQ("Arial", face);
    }
    {
        // A positive height is the whole cell.
        WithFont f(c.dc(), Arial(20));
        TEXTMETRIC tm{};
        ASSERT_TRUE(GetTextMetrics(c.dc(), &tm));
        EXPECT_EQ(20, tm.tmHeight);
    }
    LOGFONT lf{};
    HFONT font = Arial(36, 72, 1800);
    ASSERT_EQ(static_cast<int>(sizeof lf), GetObject(font, sizeof lf, &lf));
    EXPECT_EQ(36, lf.lfHeight);
    EXPECT_EQ(72, lf.lfWidth);
    EXPECT_EQ(1800, lf.lfEscapement);
    EXPECT_STREQ("Arial", lf.lfFaceName);
    DeleteObject(font);
}

TEST(Text, FaceNamesResolveToTheInstalledFreeFonts) {
    struct Case {
        const char *face;
        BYTE charSet;
        const char *family;
    };
    const Case cases[] = {
        {"Arial", ANSI_CHARSET, "Liberation Sans"},
        {"Tahoma", ANSI_CHARSET, "Liberation Sans"},
        {"MS Shell Dlg", DEFAULT_CHARSET, "Liberation Sans"},
        {"", DEFAULT_CHARSET, "Liberation Sans"},
        {"Courier New", ANSI_CHARSET, "Liberation Mono"},
        {"宋体", GB2312_CHARSET, "WenQuanYi Micro Hei"},
        {"Anything", GB2312_CHARSET, "WenQuanYi Micro Hei"},
    };
    for (const Case &c : cases) {
        LOGFONT lf{};
        lf.lfHeight = -12;
        lf.lfCharSet = c.charSet;
        std::strncpy(lf.lfFaceName, c.face, LF_FACESIZE - 1);
        plat::gdi::FontMetrics m;
        ASSERT_TRUE(plat::gdi::GetFontMetrics(lf, m)) << c.face;
        EXPECT_EQ(c.family, m.family) << c.face;
    }
}

TEST(Text, ExtentGrowsWithTextAndWidth) {
    Canvas c(4, 4);
    SIZE narrow, wide;
    {
        WithFont f(c.dc(), Arial(36));
        EXPECT_EQ(0, Extent(c.dc(), "").cx);
        narrow = Extent(c.dc(), "1280");
        EXPECT_GT(narrow.cx, Extent(c.dc(), "128").cx);
        EXPECT_EQ(36, narrow.cy);
    }
    {
        // An average character width of twice the height: much wider glyphs, same height.
        WithFont f(c.dc(), Arial(36, 72));
        wide = Extent(c.dc(), "1280");
    }
    EXPECT_GT(wide.cx, 3 * narrow.cx);
    EXPECT_EQ(narrow.cy, wide.cy);
}

TEST(Text, OneBitTextSetsOrClearsOnlyInsideItsCell) {
    // Set mode: white (bit 1) text on a cleared raster, transparent background.
    Canvas c(200, 60, 1);
    WithFont f(c.dc(), Arial(24));
    SetBkMode(c.dc(), TRANSPARENT);
    SetTextColor(c.dc(), kWhite);
    EXPECT_TRUE(TextOut(c.dc(), 20, 10, "BEXO", 4));
    SIZE ext = Extent(c.dc(), "BEXO");
    RECT ink;
    int set = c.Count(kWhite, &ink);
    EXPECT_GT(set, 50);
    EXPECT_GE(ink.left, 20);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.right, 20 + ext.cx + 1);
    EXPECT_LE(ink.bottom, 10 + ext.cy);
    // Clearing mode: black text over all ones clears the same glyph pixels and nothing else.
    Canvas full(200, 60, 1);
    WithFont g(full.dc(), Arial(24));
    PatBlt(full.dc(), 0, 0, 200, 60, WHITENESS);
    SetBkMode(full.dc(), TRANSPARENT);
    SetTextColor(full.dc(), kBlack);
    TextOut(full.dc(), 20, 10, "BEXO", 4);
    RECT cleared;
    EXPECT_EQ(set, full.Count(kBlack, &cleared));
    EXPECT_EQ(ink.left, cleared.left);
    EXPECT_EQ(ink.bottom, cleared.bottom);
}

TEST(Text, ColourTextIsAntiAliasedUnlessAskedNotTo) {
    auto greys = [](const Canvas &c) {
        int n = 0;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                COLORREF p = c.At(x, y);
                n += p != kBlack && p != kWhite;
            }
        return n;
    };
    Canvas soft(120, 40);
    {
        WithFont f(soft.dc(), Arial(-20));
        TextOut(soft.dc(), 2, 2, "Wave 0", 6);
    }
    EXPECT_GT(greys(soft), 10);
    Canvas crisp(120, 40);
    HFONT hard = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0,
                            NONANTIALIASED_QUALITY, FF_SWISS, "Tahoma");
    {
        WithFont f(crisp.dc(), hard);
        TextOut(crisp.dc(), 2, 2, "Wave 0", 6);
    }
    EXPECT_EQ(0, greys(crisp));
    EXPECT_GT(crisp.Count(kBlack), 20);
}

TEST(Text, UpsideDownTextRunsLeftAndUpFromItsAnchor) {
    Canvas c(200, 80, 1);
    WithFont f(c.dc(), Arial(16, 0, -1800));
    SetBkMode(c.dc(), TRANSPARENT);
    SetTextColor(c.dc(), kWhite);
    SIZE ext = Extent(c.dc(), "1280");
    EXPECT_TRUE(TextOut(c.dc(), 150, 50, "1280", 4));
    RECT ink;
    ASSERT_GT(c.Count(kWhite, &ink), 10);
    EXPECT_LE(ink.right, 150);
    EXPECT_LE(ink.bottom, 50);
    EXPECT_GE(ink.left, 150 - ext.cx - 1);
    EXPECT_GE(ink.top, 50 - ext.cy);
    // The same text upright, turned about the anchor, lands on the same pixels.
    Canvas upright(200, 80, 1);
    WithFont g(upright.dc(), Arial(16));
    SetBkMode(upright.dc(), TRANSPARENT);
    SetTextColor(upright.dc(), kWhite);
    TextOut(upright.dc(), 150, 50, "1280", 4);
    int matched = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x) {
            if (upright.At(x, y) != kWhite || 299 - x >= 200 || 99 - y >= 80 || 99 - y < 0)
                continue;
            ASSERT_EQ(kWhite, c.At(299 - x, 99 - y)) << x << "," << y;
            ++matched;
        }
    EXPECT_GT(matched, 10);
}

TEST(Text, DrawTextPlacesTextInsideTheRectangleItComputed) {
    Canvas c(240, 60);
    WithFont f(c.dc(), Arial(-14));
    TEXTMETRIC tm;
    GetTextMetrics(c.dc(), &tm);
    const char *text = "Nozzle check";
    RECT calc{10, 10, 10, 10};
    int h = DrawText(c.dc(), text, -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(tm.tmHeight, h);
    EXPECT_EQ(10 + Extent(c.dc(), text).cx, calc.right);
    EXPECT_EQ(10 + tm.tmHeight, calc.bottom);
    EXPECT_EQ(0, c.CountNot(kWhite)); // measuring draws nothing
    SetBkMode(c.dc(), TRANSPARENT);
    RECT box{20, 5, 220, 55};
    DrawText(c.dc(), text, -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    RECT ink;
    ASSERT_GT(c.CountNot(kWhite, &ink), 20);
    EXPECT_GE(ink.left, box.left);
    EXPECT_LE(ink.right, box.right);
    EXPECT_NEAR(ink.left - box.left, box.right - ink.right, 4);
    EXPECT_NEAR(ink.top - box.top, box.bottom - ink.bottom, 6);
    // Right and bottom alignment put the text against those edges.
    c.Fill(kWhite);
    DrawText(c.dc(), text, -1, &box, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    c.CountNot(kWhite, &ink);
    EXPECT_LE(ink.right, box.right);
    EXPECT_GE(ink.right, box.right - 3);
    EXPECT_GE(ink.bottom, box.bottom - tm.tmDescent - 1);
}

TEST(Text, DrawTextBreaksWordsEllipsisesAndUnderlinesPrefixes) {
    Canvas c(200, 100);
    WithFont f(c.dc(), Arial(-12));
    TEXTMETRIC tm;
    GetTextMetrics(c.dc(), &tm);
    const char *words = "print the nozzle check chart";
    RECT narrow{0, 0, Extent(c.dc(), "nozzle check").cx + 2, 0};
    int h = DrawText(c.dc(), words, -1, &narrow, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(3 * tm.tmHeight, h); // "print the" / "nozzle check" / "chart"
    EXPECT_EQ(3 * tm.tmHeight, narrow.bottom);
    // An end ellipsis keeps the text inside the rectangle even without clipping.
    RECT small{10, 10, 60, 30};
    SetBkMode(c.dc(), TRANSPARENT);
    DrawText(c.dc(), words, -1, &small, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    RECT ink;
    ASSERT_GT(c.CountNot(kWhite, &ink), 10);
    EXPECT_LE(ink.right, 60);
    // "&Open" measures as "Open" and underlines the O; without prefix handling it is literal.
    RECT a{0, 0, 0, 0}, b{0, 0, 0, 0};
    DrawText(c.dc(), "&Open", -1, &a, DT_SINGLELINE | DT_CALCRECT);
    DrawText(c.dc(), "&Open", -1, &b, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(Extent(c.dc(), "Open").cx, a.right);
    EXPECT_EQ(Extent(c.dc(), "&Open").cx, b.right);
    c.Fill(kWhite);
    RECT line{0, 40, 200, 80};
    DrawText(c.dc(), "&Open", -1, &line, DT_SINGLELINE);
    int underline = 40 + tm.tmAscent + 1;
    int inkOnRow = c.Count(kBlack, nullptr, RECT{0, underline - 1, 200, underline + 2});
    EXPECT_GE(inkOnRow, Extent(c.dc(), "O").cx - 2);
}

TEST(Text, ChineseTextComesFromTheCjkFont) {
    Canvas c(120, 40);
    WithFont f(c.dc(), Arial(-16));
    const char *text = "喷头"; // two ideographs
    SIZE ext = Extent(c.dc(), text);
    EXPECT_GE(ext.cx, 28);
    EXPECT_LE(ext.cx, 36);
    TextOut(c.dc(), 2, 2, text, static_cast<int>(strlen(text)));
    EXPECT_GT(c.CountNot(kWhite), 40);
}

// Chinese has no spaces between words: a line ends between any two characters, but never
// before a closing mark or after an opening one. Each box is just wide enough for the first
// line a reader expects.
TEST(Text, ChineseWrapsBetweenCharactersKeepingPunctuationWithItsNeighbour) {
    Canvas c(10, 10);
    WithFont f(c.dc(), Arial(-12));
    TEXTMETRIC tm;
    GetTextMetrics(c.dc(), &tm);
    const struct {
        const char *text, *firstLine;
        int lines;
    } cases[] = {
        {"喷头 Y 偏移和往返差。每一步先打印", "喷头 Y 偏移和往返差。", 2},
        {"每一步先打印校正图，再把", "每一步先打印校正", 2},
        {"数值填入（本页）", "数值填入", 2},
        {"按下一步开始按下一步开始按下一步开始", "按下一步开始", 3},
    };
    for (const auto &k : cases) {
        RECT box{0, 0, Extent(c.dc(), k.firstLine).cx + 1, 0};
        const int height = DrawText(c.dc(), k.text, -1, &box, DT_WORDBREAK | DT_CALCRECT);
        EXPECT_EQ(k.lines * tm.tmHeight, height) << k.text;
        EXPECT_EQ(Extent(c.dc(), k.firstLine).cx, box.right) << k.text;
    }
}

TEST(Text, AbsurdSizesAreRefusedNotAllocated) {
    Canvas c(10, 10);
    WithFont f(c.dc(), Arial(30000, 30000));
    std::string text(2000, 'W');
    EXPECT_FALSE(TextOut(c.dc(), 0, 0, text.c_str(), static_cast<int>(text.size())));
    EXPECT_EQ(0, c.CountNot(kWhite));
}

TEST(Text, OpaqueBackgroundFillsTheCell) {
    Canvas c(100, 30);
    WithFont f(c.dc(), Arial(20));
    SetBkColor(c.dc(), RGB(0, 0, 255));
    SetBkMode(c.dc(), OPAQUE);
    SetTextAlign(c.dc(), TA_RIGHT | TA_BOTTOM);
    TextOut(c.dc(), 90, 25, "ab", 2);
    SIZE ext = Extent(c.dc(), "ab");
    RECT cell;
    c.CountNot(kWhite, &cell);
    EXPECT_EQ(90 - ext.cx, cell.left);
    EXPECT_EQ(90, cell.right);
    EXPECT_EQ(5, cell.top);
    EXPECT_EQ(25, cell.bottom);
}

} // namespace
