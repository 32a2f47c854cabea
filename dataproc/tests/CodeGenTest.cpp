#include "dataproc/CodeGen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Code 128 symbols in their printed form (1 = a bar module), as the standard lists them.
const char *const kSymbols[107] = {
    "11011001100", "11001101100", "11001100110", "10010011000", "10010001100", "10001001100",
    "10011001000", "10011000100", "10001100100", "11001001000", "11001000100", "11000100100",
    "10110011100", "10011011100", "10011001110", "10111001100", "10011101100", "10011100110",
    "11001110010", "11001011100", "11001001110", "11011100100", "11001110100", "11101101110",
    "11101001100", "11100101100", "11100100110", "11101100100", "11100110100", "11100110010",
    "11011011000", "11011000110", "11000110110", "10100011000", "10001011000", "10001000110",
    "10110001000", "10001101000", "10001100010", "11010001000", "11000101000", "11000100010",
    "10110111000", "10110001110", "10001101110", "10111011000", "10111000110", "10001110110",
    "11101110110", "11010001110", "11000101110", "11011101000", "11011100010", "11011101110",
    "11101011000", "11101000110", "11100010110", "11101101000", "11101100010", "11100011010",
    "11101111010", "11001000010", "11110001010", "10100110000", "10100001100", "10010110000",
    "10010000110", "10000101100", "10000100110", "10110010000", "10110000100", "10011010000",
    "10011000010", "10000110100", "10000110010", "11000010010", "11001010000", "11110111010",
    "11000010100", "10001111010", "10100111100", "10010111100", "10010011110", "10111100100",
    "10011110100", "10011110010", "11110100100", "11110010100", "11110010010", "11011011110",
    "11011110110", "11110110110", "10101111000", "10100011110", "10001011110", "10111101000",
    "10111100010", "11110101000", "11110100010", "10111011110", "10111101110", "11101011110",
    "11110101110", "11010000100", "11010010000", "11010011100", "1100011101011"};

// Code 39 characters in their printed form (a wide element two modules), with the gap after them.
const char *const kCode39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%";

std::string Code39Modules(const std::string &wn) {
    std::string m;
    for (size_t e = 0; e < wn.size(); ++e)
        m += std::string(wn[e] == '1' ? 2 : 1, e % 2 == 0 ? '1' : '0');
    return m;
}

const char *const kCode39Patterns[44] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000",
    "000100101", "100100100", "001100100", "100001001", "001001001", "101001000", "000011001",
    "100011000", "001011000", "000001101", "100001100", "001001100", "000011100", "100000011",
    "001000011", "101000010", "000010011", "100010010", "001010010", "000000111", "100000110",
    "001000110", "000010110", "110000001", "011000001", "111000000", "010010001", "110010000",
    "011010000", "010000101", "110000100", "011000100", "010010100", "010101000", "010100010",
    "010001010", "000101010"};

// The modules of one line across the code, read at the given pixels per module.
std::string Modules(const CCodeGen &code, int module, int left, bool vertical, int across) {
    std::string m;
    const int stride = code.Width() / 8;
    const int length = vertical ? code.Height() : code.Width();
    for (int at = left; at + module <= length; at += module) {
        int x = vertical ? across : at, y = vertical ? code.Height() - 1 - at : across;
        const bool bar = (code.Bits()[size_t(y) * stride + x / 8] >> (7 - x % 8)) & 1;
        m += bar ? '1' : '0';
    }
    return m;
}

// Reads a Code 128 from its modules: the text, or "?" when a symbol, the check or the frame fails.
std::string Decode128(const std::string &m) {
    auto symbolAt = [&](size_t at) -> int {
        for (int v = 0; v < 107; ++v)
            if (m.compare(at, std::strlen(kSymbols[v]), kSymbols[v]) == 0) return v;
        return -1;
    };
    if (symbolAt(0) != 104) return "?";
    std::vector<int> values;
    size_t at = 11;
    for (;;) {
        const int v = symbolAt(at);
        if (v < 0) return "?";
        if (v == 106) break;
        values.push_back(v);
        at += 11;
    }
    if (values.empty()) return "?";
    const int check = values.back();
    values.pop_back();
    int sum = 104;
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        sum += int(i + 1) * values[i];
        text += char(values[i] + 32);
    }
    return sum % 103 == check ? text : "?";
}

std::string Decode39(const std::string &m) {
    std::string text;
    for (size_t at = 0; at + 12 <= m.size(); at += 14) {
        char found = '?';
        for (int i = 0; i < 44; ++i)
            if (m.compare(at, 12, Code39Modules(kCode39Patterns[i])) == 0) found = kCode39Chars[i];
        text += found;
    }
    return text;
}

TEST(CodeGen, Code128DecodesBackToItsText) {
    for (const char *text : {"JOB-0042 Mesh 720x1440", "a", "~{|}", "0123456789"}) {
        for (int vertical = 0; vertical < 2; ++vertical) {
            CCodeGen code;
            code.SetLinePixelUnits(3);
            code.SetBarHight(40);
            ASSERT_EQ(code.GenBarCode128(text, nullptr, 0, 0, 5, 0, 12, vertical), 1);
            EXPECT_EQ(code.Width() % 32, 0);
            const int length = 5 + (11 * int(std::strlen(text)) + 35) * 3;
            EXPECT_EQ(vertical ? code.Height() : code.Width(), vertical ? length : (length + 31) / 32 * 32);
            // A vertical code starts at the bottom row; its left offset is the first column.
            const std::string m =
                Modules(code, 3, vertical ? 0 : 5, vertical != 0, vertical ? 5 + 20 : 20);
            EXPECT_EQ(Decode128(m), text) << (vertical ? "vertical" : "horizontal");
        }
    }
}

TEST(CodeGen, AnEmptyCode128IsStartCheckAndStop) {
    CCodeGen code;
    code.SetLinePixelUnits(1);
    code.SetBarHight(10);
    ASSERT_EQ(code.GenBarCode128("", nullptr, 0, 0, 0, 0, 8, 0), 1);
    const std::string m = Modules(code, 1, 0, false, 0);
    EXPECT_EQ(m.substr(0, 35), std::string(kSymbols[104]) + kSymbols[1] + kSymbols[106]);
    EXPECT_EQ(m.find('1', 35), std::string::npos);
}

TEST(CodeGen, Code39UpperCasesAndKeepsItsTextOutOfTheBits) {
    CCodeGen code;
    code.SetLinePixelUnits(2);
    code.SetBarHight(30);
    ASSERT_EQ(code.GenBarCode39("Lot 7-b#", nullptr, 0, 0, 0, 0, 14, 0), 1);
    EXPECT_EQ(Decode39(Modules(code, 2, 0, false, 0)), "*LOT 7-B *");
    // Below the bars the bits are empty; the bitmap holds the text there.
    const int stride = code.Width() / 8;
    size_t bitsBelow = 0, bitmapBelow = 0;
    for (int y = 30; y < code.Height(); ++y)
        for (int b = 0; b < stride; ++b) {
            bitsBelow += code.Bits()[size_t(y) * stride + b];
            bitmapBelow += code.Bitmap()[size_t(y) * stride + b];
        }
    EXPECT_EQ(bitsBelow, 0u);
    EXPECT_GT(bitmapBelow, 0u);

    // Code 128 keeps its text in the bits.
    ASSERT_EQ(code.GenBarCode128("AB", nullptr, 0, 0, 0, 0, 14, 0), 1);
    bitsBelow = 0;
    for (int y = 30; y < code.Height(); ++y)
        for (int b = 0; b < code.Width() / 8; ++b)
            bitsBelow += code.Bits()[size_t(y) * (code.Width() / 8) + b];
    EXPECT_GT(bitsBelow, 0u);
}

TEST(CodeGen, ARasterNarrowerThanTheCodeTakesTheLeftOfEachRow) {
    CCodeGen code;
    code.SetLinePixelUnits(0); // kept at 2
    code.SetBarHight(-5);      // kept at 200
    std::vector<BYTE> raster(4 * 300, 0);
    raster[0] = 0x01; // ORed, not overwritten
    ASSERT_EQ(code.GenBarCode128("Z", raster.data(), 4, 300, 0, 0, 16, 0), 1);
    EXPECT_EQ(code.Height(), 200 + 16 + 10);
    for (int y = 0; y < code.Height(); ++y)
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(raster[size_t(y) * 4 + b],
                      BYTE(code.Bits()[size_t(y) * (code.Width() / 8) + b] | (y == 0 && b == 0)))
                << y << " " << b;
    for (int y = code.Height(); y < 300; ++y)
        EXPECT_EQ(raster[size_t(y) * 4], 0);
    EXPECT_EQ(code.GenBarCode128(nullptr, raster.data(), 4, 300, 0, 0, 16, 0), 0);
}

} // namespace
