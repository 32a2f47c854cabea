// The converters of every head family against the column stream a print card expects, worked out
// bit by bit from the lines: nozzle i's bits at the column's bits i x bits .. (least significant
// first), the pixel's first (most significant) source bit lowest.
#include "dataproc/RowConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

using namespace tarnix;

namespace {

bool SrcBit(const std::vector<BYTE> &lines, int lineBytes, int line, int bit) {
    return (lines[size_t(line) * lineBytes + size_t(bit / 8)] >> (7 - bit % 8)) & 1;
}

std::vector<BYTE> Lines(int lineBytes, int count, unsigned seed) {
    std::vector<BYTE> v(size_t(lineBytes) * count);
    for (size_t i = 0; i < v.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        v[i] = BYTE(seed >> 16);
    }
    return v;
}

// The expected column stream of the byte and word converters.
std::vector<BYTE> Expected(const ConvertJob &job, const std::vector<BYTE> &lines, int lineBytes,
                           int count, bool forward, bool reverse, int stride) {
    const int columns = ConvertedColumns(job);
    std::vector<BYTE> out(size_t(stride) * columns, 0);
    for (int i = 0; i < columns; ++i) {
        const int g = forward ? job.xStart + i * job.xStep
                              : (job.xStart <= 0 ? job.width - job.xStep : job.width - job.xStart) -
                                    i * job.xStep;
        if (g < 0) continue;
        for (int n = 0; n < count; ++n) {
            const int line = reverse ? count - 1 - n : n;
            for (int j = 0; j < job.bits; ++j)
                if (SrcBit(lines, lineBytes, line, g * job.bits + j)) {
                    const int bit = n * job.bits + j;
                    out[size_t(i) * stride + size_t(bit / 8)] |= BYTE(1u << (bit % 8));
                }
        }
    }
    return out;
}

TEST(RowConvert, TheWordConverterPutsEveryNozzleBitWhereTheCardExpectsIt) {
    struct Case {
        int bits, lines, width, xStep, xStart;
        bool forward, reverse;
    };
    const Case cases[] = {
        {1, 32, 200, 1, 0, true, false},  {1, 32, 200, 1, 0, false, true},
        {2, 64, 131, 1, 0, true, true},   {2, 64, 131, 1, 0, false, false},
        {4, 16, 77, 1, 0, true, false},   {1, 24, 90, 1, 0, true, true}, // groups of 8 lines
        {2, 40, 99, 2, 1, true, false},   {2, 40, 99, 2, 1, false, true},
        {1, 320, 300, 1, 0, false, true}, {2, 48, 64, 2, 0, false, false},
    };
    // Each case with the processor's widest vectors and as on one without AVX2.
    for (const bool noAvx2 : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(
                testing::Message()
                << "bits " << c.bits << " lines " << c.lines << " width " << c.width << " step "
                << c.xStep << " start " << c.xStart << (c.forward ? " forward" : " reverse")
                << (c.reverse ? " reversed lines" : "") << (noAvx2 ? " without AVX2" : ""));
            ConvertJob job;
            job.noAvx2 = noAvx2;
            job.width = c.width;
            job.bits = c.bits;
            job.xStep = c.xStep;
            job.xStart = c.xStart;
            job.bytesPerColumn = c.lines * c.bits / 8 + 4; // a column longer than its nozzles
            job.maxColumns = ConvertedColumns(job);
            const int lineBytes = (c.width * c.bits + 31) / 32 * 4;
            const auto lines = Lines(lineBytes, c.lines, unsigned(c.lines * 7 + c.bits));
            // Written into a wider stride, as into a pass buffer, over stale bytes.
            const int stride = job.bytesPerColumn + 12;
            std::vector<BYTE> out(size_t(stride) * job.maxColumns, 0xEE);
            std::vector<BYTE> scratch;
            int first = 1 << 20, last = -1;
            INT64 ink[4] = {};
            ConvertWords(job, lines.data(), lineBytes, c.lines, c.forward, c.reverse, out.data(),
                         stride, ColumnRange{&first, &last}, scratch, ink);
            const auto want =
                Expected(job, lines, lineBytes, c.lines, c.forward, c.reverse, stride);
            for (int i = 0; i < job.maxColumns; ++i) {
                ASSERT_EQ(0,
                          std::memcmp(out.data() + size_t(i) * stride,
                                      want.data() + size_t(i) * stride, size_t(job.bytesPerColumn)))
                    << "column " << i;
                ASSERT_EQ(out[size_t(i) * stride + size_t(job.bytesPerColumn)], 0xEE)
                    << "the next channel's bytes were touched";
            }
            EXPECT_EQ(first, 0);
            EXPECT_EQ(last, job.maxColumns);
            // The counts taken on the way are the ink count of the columns.
            const int weights[4] = {7, 7, 14, 21};
            float whole = 0;
            for (int i = 0; i < job.maxColumns; ++i)
                whole +=
                    InkUsage(want.data() + size_t(i) * stride, job.bytesPerColumn, c.bits, weights);
            if (c.bits <= 2) {
                EXPECT_NEAR(InkWeighted(ink, weights), whole, 1e-3);
            }
            // The same lines each in a buffer of its own, just as long, converted where they lie.
            std::vector<std::vector<BYTE>> apart;
            std::vector<const BYTE *> rows;
            for (int k = 0; k < c.lines; ++k)
                apart.emplace_back(lines.begin() + k * lineBytes,
                                   lines.begin() + (k + 1) * lineBytes);
            for (const auto &line : apart)
                rows.push_back(line.data());
            std::vector<BYTE> inPlace(out.size(), 0xEE);
            ConvertWords(job, rows.data(), lineBytes, c.lines, c.forward, c.reverse, inPlace.data(),
                         stride, ColumnRange{&first, &last}, scratch);
            EXPECT_TRUE(inPlace == out) << "lines read where they lie";
        }
}

TEST(RowConvert, TooFewOrUnevenLinesConvertNothing) {
    ConvertJob job;
    job.width = 64;
    job.bytesPerColumn = 8;
    job.maxColumns = 64;
    const auto lines = Lines(8, 12, 5);
    std::vector<BYTE> scratch, out(8 * 64, 0xAB);
    int first = 99, last = -1;
    for (int count : {4, 12}) {
        ConvertWords(job, lines.data(), 8, count, true, false, out.data(), 8,
                     ColumnRange{&first, &last}, scratch);
        EXPECT_EQ(out[0], 0xAB) << count;
        EXPECT_EQ(first, 99);
    }
    ConvertBytes(job, lines.data(), 8, 4, true, false, out.data(), ColumnRange{&first, &last});
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), long(out.size())) << "cleared, not converted";
    EXPECT_EQ(first, 99);
}

// With the row-conversion switch the range shrinks to the columns that carry data; an empty slot
// leaves the pass's range as it was.
TEST(RowConvert, TrimmingFindsTheColumnsWithData) {
    ConvertJob job;
    job.width = 100;
    job.bytesPerColumn = 2;
    job.maxColumns = 100;
    job.trim = true;
    std::vector<BYTE> lines(16 * 16, 0), out(2 * 100), scratch;
    lines[3 * 16 + 5] = 0x10;  // line 3, pixel 43
    lines[9 * 16 + 7] = 0x01;  // line 9, pixel 63
    int first = 100, last = 0; // as a pass starts
    ConvertWords(job, lines.data(), 16, 16, true, false, out.data(), 2,
                 ColumnRange{&first, &last}, scratch);
    EXPECT_EQ(first, 43);
    EXPECT_EQ(last, 63);
    std::fill(lines.begin(), lines.end(), 0);
    first = 100, last = 0;
    ConvertWords(job, lines.data(), 16, 16, false, false, out.data(), 2,
                 ColumnRange{&first, &last}, scratch);
    EXPECT_EQ(first, 100);
    EXPECT_EQ(last, 0);
}

TEST(RowConvert, TheByteConverterPlacesLinesByTheSlotMap) {
    ConvertJob job;
    job.width = 40;
    job.bits = 1;
    job.bytesPerColumn = 26; // 208 nozzle positions
    job.maxColumns = 40;
    const std::vector<int> map = BuildNozzleMap(28, 200);
    EXPECT_EQ(map[99], 99);
    EXPECT_EQ(map[100], 104);
    EXPECT_EQ(map[199], 203);
    job.slotMap = map.data();
    job.slotMapSize = int(map.size());
    const auto lines = Lines(8, 200, 11);
    std::vector<BYTE> out(size_t(26) * 40);
    int first = 0, last = 0;
    ConvertBytes(job, lines.data(), 8, 200, true, false, out.data(), ColumnRange{&first, &last});
    for (int col : {0, 17, 39})
        for (int n : {0, 99, 100, 150, 199}) {
            const int pos = map[size_t(n)];
            EXPECT_EQ(bool((out[size_t(col) * 26 + size_t(pos / 8)] >> (pos % 8)) & 1),
                      SrcBit(lines, 8, n, col))
                << col << " " << n;
        }
    // Four bits per pixel: the byte converter's own bit order within a byte.
    ConvertJob four = job;
    four.bits = 4;
    four.slotMap = nullptr;
    four.bytesPerColumn = 8;
    std::vector<BYTE> one(16 * 8, 0);
    one[0] = 0xA0; // line 0, pixel 0 = 1010
    std::vector<BYTE> got(8 * 40);
    ConvertBytes(four, one.data(), 8, 16, true, false, got.data(), ColumnRange{});
    EXPECT_EQ(got[0], 8 | 2); // stream bits 0 and 2 of the pixel: masks 8 and 2
}

TEST(RowConvert, TheAngledSlotTableIsAPermutationAndSixtyFourLinesStayInside) {
    const short *T = AngledSlotTable();
    std::set<int> seen(T, T + 1024);
    EXPECT_EQ(seen.size(), 1024u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 1023);
    EXPECT_EQ(T[64 * 3 + 4], 975 - 64 - 3);

    ConvertJob job;
    job.width = 16;
    job.bits = 1;
    job.maxColumns = 16;
    const int bpc = 128;
    std::vector<BYTE> lines(size_t(64) * 4, 0xFF);
    for (int slot : {0, 15, 16, 31}) {
        std::vector<BYTE> out(size_t(bpc) * 16 + size_t(bpc) * 2 * 16, 0);
        int first = 5, last = 0;
        ConvertAngled(job, lines.data(), out.data(), slot, 4, 64, bpc, bpc * 2, true, false,
                      ColumnRange{&first, &last});
        // Every line but one past the table found its bit: 63 of 64 in slots 15 and 16.
        int set = 0;
        const BYTE *column = out.data() + (slot >= 16 ? 16 * bpc : 0);
        for (int i = 0; i < bpc; ++i)
            set += __builtin_popcount(column[i]);
        EXPECT_EQ(set, (slot == 15 || slot == 16) ? 63 : 64) << slot;
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, 16);
    }
}

TEST(RowConvert, KJHeadsPlaceNozzlesByTheirTableAndRefuseWideGrey) {
    for (int type : {25, 31}) {
        int count = 0;
        const KJNozzle *table = KJTable(type, &count);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(count, type == 31 ? 2688 : 2656);
        std::set<int> lines;
        int empty = 0;
        for (int i = 0; i < count; ++i) {
            if (table[i].line < 0) {
                ++empty;
                continue;
            }
            EXPECT_TRUE(lines.insert(table[i].line).second) << "line placed twice";
            EXPECT_LE(table[i].line, 2753);
        }
        EXPECT_EQ(empty, type == 31 ? 32 : 0);
    }
    int count = 0;
    const KJNozzle *t31 = KJTable(31, &count);
    EXPECT_EQ(t31[4].line, 20);
    EXPECT_EQ(t31[4].offset, 90);
    EXPECT_EQ(t31[332].line, -1);

    ConvertJob job;
    job.width = 8;
    job.xStep = 1;
    job.kjOffsetScale = 1;
    job.kjMaxOffset = 481;
    job.kjWindowFirst = 98;
    job.kjWindowCount = 2656;
    std::vector<BYTE> lines(size_t(2656) * 4, 0);
    // Source line 98 + 0 carries pixel 0 set with two bits per pixel: value 2 (binary 10).
    lines[0] = 0x80;
    const int stride = 2688 * 2 / 32 * 4; // every word row of a column at two bits a nozzle
    std::vector<BYTE> out(size_t(stride) * (8 + 481 + 1), 0);
    job.bits = 3;
    ConvertKJ(job, 31, lines.data(), out.data(), 4, stride, true, false, ColumnRange{});
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), long(out.size()));
    job.bits = 2;
    int first = 9, last = 0;
    ConvertKJ(job, 31, lines.data(), out.data(), 4, stride, true, false,
              ColumnRange{&first, &last});
    // The first table position that holds line 98 and where it lands.
    int pos = 0, offset = 0;
    for (int i = 0; i < count; ++i)
        if (t31[i].line == 98) {
            pos = i;
            offset = t31[i].offset;
        }
    const int bit = (pos * 2) % 32, word = (pos * 2) / 32;
    UINT32 v;
    std::memcpy(&v, out.data() + size_t(offset) * stride + 4 * word, 4);
    EXPECT_EQ((v >> bit) & 3u, 2u) << "a 2-bit pixel keeps its value, its first bit the higher";
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 8 + 481);
}

TEST(RowConvert, InkCountsWeighDropsBySize) {
    const int weights[4] = {7, 7, 14, 21};
    const BYTE one[8] = {0xFF, 0x01, 0, 0, 0, 0, 0, 0x80};
    EXPECT_NEAR(InkUsage(one, 8, 1, weights), 10 * 7 / 1e6, 1e-9);
    // Two-bit fields: 01 counts as a value-1 drop, 10 as value 2, 11 as value 3.
    const BYTE grey[4] = {0b01101100, 0, 0, 0}; // fields (low first): 00, 11, 10, 01
    EXPECT_NEAR(InkUsage(grey, 4, 2, weights), (7 + 14 + 21) / 1e6, 1e-9);
    EXPECT_EQ(InkUsage(grey, 3, 2, weights), 0.0f);
    EXPECT_EQ(InkUsage(nullptr, 8, 1, weights), 0.0f);
    // A long run is counted four words at a time where the processor has AVX2: the same counts
    // as its pieces of one word, which are counted a word at a time.
    const auto run = Lines(4096, 1, 77);
    for (int bits : {1, 2}) {
        double pieces = 0;
        for (size_t at = 0; at < run.size(); at += 8)
            pieces += InkUsage(run.data() + at, 8, bits, weights);
        EXPECT_NEAR(InkUsage(run.data(), int(run.size()), bits, weights), pieces, 1e-6) << bits;
    }
    EXPECT_EQ(ValidBitCount(one, 8), 10);
    EXPECT_FLOAT_EQ(ValidBitRate(one, 8), 10.0f / 64);
}

} // namespace
