// The thumbnail list's rules: extensions, keywords, labels and name keys, the view filter and
// the cell grid.
#include "app/workspace/ListRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Noon is set and every other field is left zero, including wDayOfWeek. The range test below
// relies on that when it changes only the weekday.
SYSTEMTIME Day(int year, int month, int day) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = 12;
    return t;
}

// The patterns are the lowercased extension followed by ever shorter prefixes ending in '*', down
// to one letter plus '*'. A one-letter extension yields only itself and a bare trailing dot yields
// none.
TEST(ListRules, ExtensionsWithTheirWildcardRetries) {
    EXPECT_EQ(zira::ExtensionPatterns("x.abcd"), (Strings{".abcd", ".abc*", ".ab*", ".a*"}));
    EXPECT_EQ(zira::ExtensionPatterns("x.AB"), (Strings{".ab", ".a*"}));
    EXPECT_EQ(zira::ExtensionPatterns("x.a"), (Strings{".a"}));
    EXPECT_EQ(zira::ExtensionPatterns("x."), Strings{});
    const struct {
        const char *name, *extensions;
        bool listed;
    } cases[] = {
        {"a.PRT", ".prt.tif", true},       {"a.pr", ".prt.tif", true},
        {"a.pdf", ".prt.tif", false},      {"a.pdf", ".prt.tif.p*", true},
        {"README", ".prt.tif", false},     {"job.tiff", ".prt.tif", false},
        {"a.prt.pvw2", ".prt.tif", false},
    };
    // As the cases show, a name is listed when one of its patterns occurs literally in the
    // extension list. '.pr' is found inside '.prt.tif', while '.p*' matches only where the list
    // itself holds '.p*'. Only the last extension counts ('a.prt.pvw2'), and a name without a dot
    // is never listed.
    for (const auto &c : cases)
        EXPECT_EQ(zira::HasRipExtension(c.name, c.extensions), c.listed)
            << c.name << " " << c.extensions;
}

// Keywords must appear in the given order, may have text between them and are case-sensitive. An
// empty keyword list matches any name.
TEST(ListRules, KeywordsInOrder) {
    const Strings keywords{"ab", "cd"};
    EXPECT_TRUE(zira::MatchesKeywords("xxabcd", keywords));
    EXPECT_TRUE(zira::MatchesKeywords("abxcd", keywords));
    EXPECT_FALSE(zira::MatchesKeywords("cdab", keywords));
    EXPECT_FALSE(zira::MatchesKeywords("ABcd", keywords));
    EXPECT_TRUE(zira::MatchesKeywords("anything", Strings{}));
}

TEST(ListRules, LabelsAndNameKeys) {
    // A label longer than ten characters is cut to ten and given "..". A name of exactly ten stays
    // whole.
    EXPECT_EQ(zira::CellLabel("abcdefghijk"), "abcdefghij..");
    EXPECT_EQ(zira::CellLabel("abcdefghij"), "abcdefghij");
    // Ten characters, not ten bytes, of a UTF-8 name.
    EXPECT_EQ(zira::CellLabel("图像文件测试一二三四五.prt"), "图像文件测试一二三四..");
    // With kNameKeySignature the key drops the extension and the part from an underscore onward.
    // For '_a_b.prt' the key is '_a', so a leading underscore does not end the key. With another
    // signature only the extension is dropped, and a leading dot ('.hidden') is not taken as one.
    const struct {
        const char *label;
        UINT32 signature;
        const char *key;
    } keys[] = {
        {"job_1.x", zira::kNameKeySignature, "job"},
        {"job_2.x", zira::kNameKeySignature, "job"},
        {"job_1.x", 0x2012, "job_1"},
        {".hidden", 0x2012, ".hidden"},
        {"_a_b.prt", zira::kNameKeySignature, "_a"},
        {"noext", 0x2012, "noext"},
    };
    for (const auto &k : keys)
        EXPECT_EQ(zira::NameKey(k.label, k.signature), k.key) << k.label << " " << k.signature;
}

// A zeroed filter passes everything. unprintedOnly rejects any item with a nonzero print count.
TEST(ListRules, ViewFilter) {
    const SYSTEMTIME now = Day(2026, 3, 2);
    zira::ImgViewFilter none{};
    EXPECT_TRUE(zira::PassesViewFilter(none, 3, Day(2001, 1, 1), now));

    zira::ImgViewFilter unprinted{};
    unprinted.unprintedOnly = 1;
    EXPECT_FALSE(zira::PassesViewFilter(unprinted, 1, now, now));
    EXPECT_TRUE(zira::PassesViewFilter(unprinted, 0, now, now));

    zira::ImgViewFilter recent{};
    recent.dateFilter = 1;
    recent.dateKind = 1;
    // The periods, as the cases show: 0 keeps one day back, 1 seven days, 2 back to the same day
    // of the previous month, 3 the same day of the previous year. Any other value falls back to
    // one day.
    const struct {
        UINT32 period;
        SYSTEMTIME written;
        bool kept;
    } recents[] = {
        {1, Day(2026, 2, 24), false}, // 30 + 2 - 24: 8 days by the calendar's reckoning
        {1, Day(2026, 2, 25), true},  // 7 days
        {0, Day(2026, 3, 1), true},   {0, Day(2026, 2, 28), false}, {2, Day(2026, 2, 2), true},
        {2, Day(2026, 2, 1), false},  {3, Day(2025, 3, 2), true},   {3, Day(2025, 3, 1), false},
        {9, Day(2026, 3, 1), true}, // an unknown period counts as one day
        {9, Day(2026, 2, 28), false},
    };
    // One filter is reused and only its period changes, so dateFilter and dateKind stay set for
    // every case.
    for (const auto &r : recents) {
        recent.recentPeriod = r.period;
        EXPECT_EQ(zira::PassesViewFilter(recent, 0, r.written, now), r.kept)
            << r.period << " " << r.written.wMonth << "-" << r.written.wDay;
    }

    // The range includes both of its ends: the 10th and the 20th pass, the 9th and the 21st do
    // not.
    zira::ImgViewFilter range{};
    range.dateFilter = 1;
    range.rangeStart = Day(2026, 1, 10);
    range.rangeEnd = Day(2026, 1, 20);
    EXPECT_FALSE(zira::PassesViewFilter(range, 0, Day(2026, 1, 9), now));
    EXPECT_TRUE(zira::PassesViewFilter(range, 0, Day(2026, 1, 10), now));
    EXPECT_FALSE(zira::PassesViewFilter(range, 0, Day(2026, 1, 21), now));
    SYSTEMTIME otherWeekday = Day(2026, 1, 20);
    otherWeekday.wDayOfWeek = 6;
    // Only the weekday differs from an accepted date, so the comparison ignores wDayOfWeek.
    EXPECT_TRUE(zira::PassesViewFilter(range, 0, otherWeekday, now));
}

// extent is how far the rows overrun the height. It is negative when everything fits (-568 in the
// second case), and the offset is then reset to 0. Otherwise the offset is clamped to -extent, as
// with -100 becoming -48 in the first case.
TEST(ListRules, CellGrid) {
    const struct {
        int count, width, height, offset;
        int columns, extent, scrolled;
        CRect sixth; // the rectangle of cell 5
    } cases[] = {
        // Four columns; three rows scroll by 48, so an offset of -100 stops at -48.
        {10, 500, 300, -100, 4, 48, -48, CRect(113, 69, 208, 169)},
        // Everything fits: no scrolling, the offset goes back to 0.
        {10, 1000, 800, -30, 9, -568, 0, CRect(557, 1, 652, 101)},
        // Five columns without a scroll bar, four with it.
        {12, 545, 200, 0, 4, 148, 0, CRect(113, 117, 208, 217)},
    };
    for (const auto &c : cases) {
        const zira::ListLayout layout = zira::LayOutCells(c.count, c.width, c.height, c.offset);
        EXPECT_EQ(layout.columns, c.columns) << c.width;
        EXPECT_EQ(layout.extent, c.extent) << c.width;
        EXPECT_EQ(layout.scrollOffset, c.scrolled) << c.width;
        ASSERT_EQ(layout.cells.size(), static_cast<size_t>(c.count));
        EXPECT_EQ(layout.cells[5], c.sixth) << c.width;
    }
    const zira::ListLayout scrolled = zira::LayOutCells(10, 500, 300, -100);
    // Cell 0 is shifted up by 48 yet still counts as visible, because part of it remains on
    // screen.
    EXPECT_TRUE(scrolled.visible[0]);
    // A width of 90 fits no column, so the column count is 0 rather than being forced to 1.
    EXPECT_EQ(zira::LayOutCells(3, 90, 300, 0).columns, 0);
}

} // namespace
