#include "platform/String.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CString, SearchesReturnPositionOrMinusOne) {
    const CString s("a\\b\\c.txt");
    struct {
        int got;
        int want;
    } cases[] = {
        {s.Find('\\'), 1},        {s.Find('\\', 2), 3},      {s.Find('\\', 4), -1},
        {s.Find('a', -1), -1},    {s.Find('t', 99), -1},     {s.Find("c.t"), 4},
        {s.Find("", 9), 9},       {s.Find("x", 10), -1},     {s.Find("b", 3), -1},
        {s.ReverseFind('\\'), 3}, {s.ReverseFind('z'), -1},  {s.FindOneOf("./"), 5},
        {s.FindOneOf(""), -1},    {CString().Find('a'), -1}, {CString().ReverseFind('a'), -1},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(CString, ExtractsClampOutOfRangeArguments) {
    const CString s("abcdef");
    struct {
        CString got;
        const char *want;
    } cases[] = {
        {s.Left(2), "ab"},
        {s.Left(-1), ""},
        {s.Left(99), "abcdef"},
        {s.Right(2), "ef"},
        {s.Right(-3), ""},
        {s.Right(99), "abcdef"},
        {s.Mid(4), "ef"},
        {s.Mid(6), ""},
        {s.Mid(7), ""},
        {s.Mid(-2), "abcdef"},
        {s.Mid(1, 2), "bc"},
        {s.Mid(4, 99), "ef"},
        {s.Mid(2, -1), ""},
        {s.Mid(-1, 2), "ab"},
        {s.SpanIncluding("cba"), "abc"},
        {s.SpanExcluding("dx"), "abc"},
        {s.SpanExcluding("xyz"), "abcdef"},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_STREQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(CString, TokenizeSkipsRunsOfDelimitersAndEndsWithMinusOne) {
    const CString s(",,a,bc;;d,");
    int pos = 0;
    std::vector<std::string> tokens;
    for (CString t = s.Tokenize(",;", pos); pos >= 0; t = s.Tokenize(",;", pos))
        tokens.push_back(t.GetString());
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "bc", "d"}));

    pos = 0;
    EXPECT_STREQ(CString(";;;").Tokenize(";", pos), "");
    EXPECT_EQ(pos, -1);
    const CString ab("ab");
    pos = 0;
    EXPECT_STREQ(ab.Tokenize("", pos), "ab"); // no delimiters: the rest, then done
    ab.Tokenize("", pos);
    EXPECT_EQ(pos, -1);
}

TEST(CString, EditingMembers) {
    CString s("  a-b--c \t\r\n");
    EXPECT_STREQ(s.Trim(), "a-b--c");
    EXPECT_EQ(s.Replace("--", "+"), 1);
    EXPECT_EQ(s.Replace('-', '_'), 1);
    EXPECT_STREQ(s, "a_b+c");
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Replace("+", ""), 1);
    EXPECT_EQ(s.Remove('_'), 1);
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(s.Insert(99, 'z'), 4);
    EXPECT_EQ(s.Insert(0, "<<"), 6);
    EXPECT_EQ(s.Delete(1, 99), 1);
    EXPECT_STREQ(s, "<");

    CString t("xxhixx");
    EXPECT_STREQ(t.TrimLeft('x'), "hixx");
    EXPECT_STREQ(t.TrimRight("x"), "hi");
    EXPECT_STREQ(CString("MixEd1").MakeUpper(), "MIXED1");
    EXPECT_STREQ(CString("MixEd1").MakeLower(), "mixed1");
    EXPECT_STREQ(CString("abc").MakeReverse(), "cba");
    EXPECT_EQ(CString("abc").CompareNoCase("ABC"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    EXPECT_GT(CString("b").Compare("a"), 0);
    EXPECT_TRUE(CString("a") == "a" && "a" == CString("a") && CString("a") != "b");
    EXPECT_STREQ("x" + CString("y") + 'z', "xyz");
}

TEST(CString, FormatHandlesLongOutputAndAppends) {
    CString s;
    s.Format("%s-%04d-%.1f", "ab", 7, 2.25);
    EXPECT_STREQ(s, "ab-0007-2.2");
    std::string big(1000, 'q');
    s.AppendFormat("|%s|", big.c_str());
    EXPECT_EQ(s.GetLength(), 11 + 1002);
    EXPECT_EQ(s.Right(3), CString("qq|"));
}

TEST(CString, BufferAccessAndRelease) {
    CString s("abc");
    char *p = s.GetBuffer(11);
    std::strcpy(p, "hello world");
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "hello world");
    p = s.GetBufferSetLength(3);
    p[0] = 'H';
    s.ReleaseBuffer(2);
    EXPECT_STREQ(s, "He");
    s.ReleaseBuffer(99); // never longer than the buffer
    EXPECT_EQ(s.GetLength(), 2);
}

TEST(CString, WideTextBecomesUtf8AndBack) {
    CString s(L"A\u00e9\u4e2d\U0001F600");
    EXPECT_STREQ(s, "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(plat::ToWide(s), std::wstring(L"A\u00e9\u4e2d\U0001F600"));
    EXPECT_EQ(plat::ToWide("a\xFF"
                           "b"),
              std::wstring(L"a\uFFFDb")); // invalid byte
}

TEST(CString, FixedFieldCutsAtCharacterBoundary) {
    const char *chinese = "\xE4\xB8\xAD\xE6\x96\x87"; // two 3-byte characters
    struct {
        const char *src;
        size_t size;
        const char *want;
    } cases[] = {
        {"abcdef", 4, "abc"},         {chinese, 7, chinese}, {chinese, 6, "\xE4\xB8\xAD"},
        {chinese, 4, "\xE4\xB8\xAD"}, {chinese, 3, ""},      {"a\xE4\xB8\xAD", 5, "a\xE4\xB8\xAD"},
        {"a\xE4\xB8\xAD", 4, "a"},    {nullptr, 4, ""},      {"", 1, ""},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        char field[16];
        std::memset(field, 'X', sizeof field);
        size_t kept = plat::CopyToFixedField(field, cases[i].size, cases[i].src);
        EXPECT_STREQ(field, cases[i].want) << "case " << i;
        EXPECT_EQ(kept, std::strlen(cases[i].want)) << "case " << i;
        for (size_t k = kept; k < cases[i].size; ++k)
            EXPECT_EQ(field[k], '\0') << "case " << i << " byte " << k;
        EXPECT_EQ(field[cases[i].size], 'X') << "case " << i << ": wrote past the field";
    }
}

} // namespace
