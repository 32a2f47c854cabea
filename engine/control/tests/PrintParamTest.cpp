#include "records/PrintParamInit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/control/tests/RecordImage.h"

namespace {

std::unique_ptr<tag_PRINT_PARAM> Defaults() {
    auto p = std::make_unique<tag_PRINT_PARAM>();
    std::memset(static_cast<void *>(p.get()), 0xA5, sizeof(*p)); // every byte must be set
    ktx::InitPrintParamDefaults(*p);
    return p;
}

// The load-time defaults written at raw offsets with the figures they must have.
RecordImage ExpectedDefaults() {
    RecordImage e(132128);
    const struct {
        size_t offset;
        INT32 value;
    } ints[] = {
        {12, 1},         {16, 1},         {20, 85039},   {24, 8504},      {28, 2835},
        {36, 500},       {92, 300},       {96, 300},     {164, 1},        {176, 79942807},
        {180, 79999500}, {184, 56693},    {228, 850},    {17340, 1},      {17344, 1},
        {17388, 3},      {17400, 6},      {17404, 1},    {17408, 256},    {17412, 2},
        {17416, 1},      {17424, 128},    {34848, 3},    {34852, 300},    {34860, 0x20000000},
        {34920, 28346},  {34924, 204096}, {34944, 5200}, {76364, 340176}, {131452, 8},
    };
    for (const auto &f : ints)
        e.Put<INT32>(f.offset, f.value);
    const struct {
        size_t offset;
        FLOAT value;
    } floats[] = {
        {0, 720.0f},    {4, 180.0f},    {8, 5.0f},       {32, 10.0f},
        {84, 1.0f},     {88, 1.0f},     {220, 1.0f},     {224, 90.0f},
        {17360, 10.0f}, {17364, 10.0f}, {17368, 10.0f},  {17392, 30.0f},
        {17396, 5.0f},  {34840, 1.0f},  {34844, 200.0f}, {34856, 2.0f},
    };
    for (const auto &f : floats)
        e.Put<FLOAT>(f.offset, f.value);

    const INT32 xDistances[] = {5669, 11339, 17008, 22677, 28346};
    const INT32 yDistances[] = {3408, 6816, 10224, 13584, 16992};
    for (int i = 0; i < 5; ++i) {
        e.Put<INT32>(44 + 4 * i, xDistances[i]);
        e.Put<INT32>(64 + 4 * i, yDistances[i]);
    }
    for (int i = 0; i < 24; ++i) {
        e.Put<FLOAT>(17148 + 4 * i, 1.0f);
        e.Put<INT32>(17244 + 4 * i, i * 256 + 1);
    }

    // Ricoh waveform block.
    e.Put<INT32>(76484, 0x1003);
    const struct {
        INT32 pulses;
        UINT32 value, bits;
        FLOAT volts;
    } tables[] = {{1, 1672, 1, 20.0f}, {3, 1616, 2, 15.0f}, {7, 1672, 4, 15.0f}};
    for (int t = 0; t < 3; ++t) {
        e.Put<INT32>(76488 + t * 12876, tables[t].pulses);
        e.Put<UINT32>(76492 + t * 12876, tables[t].value);
        e.Put<UINT32>(76496 + t * 12876, tables[t].bits);
        for (int c = 0; c < 8; ++c)
            e.Put<FLOAT>(76500 + t * 12876 + c * 804, tables[t].volts);
    }
    for (int i = 0; i < 8; ++i)
        e.Put<UINT32>(76484 + 51508 + 4 * i, 0x07150E07);
    e.Put<INT32>(128056, 7);

    // Channel maps: colour c, row r on channel 2c + r, and 128 above in the second map.
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 2; ++r) {
            e.Put<INT32>(17432 + 4 * (c * 128 + r), 2 * c + r);
            e.Put<INT32>(25624 + 4 * (c * 128 + r), 2 * c + r + 128);
        }
    return e;
}

} // namespace

// 6 colours x 1 head x 2 rows on channels 0..11 (128..139), 720 x 180 dpi.
TEST(PrintParamDefaults, AreTheStatedFiguresOnAZeroRecord) {
    auto p = Defaults();
    EXPECT_EQ(ExpectedDefaults().Diff(p.get()), "");
    EXPECT_EQ(p->inkVolTable, nullptr);
}

TEST(PrintParam, MillimetreToDotRuleAddsPoint45AndTruncates) {
    const struct {
        double mm, dpi;
        INT32 dots;
    } cases[] = {
        {200, 720, 5669},
        {1000, 720, 28346},
        {2000, 720, 56693},
        {10, 180, 71},
        {2.55, 25.4, 3},
        {2.549, 25.4, 2},
        {0, 720, 0},
        {-1, 25.4, 0},
        {-2, 25.4, -1},
        {std::nan(""), 720, 0},
        {1e30, 720, 1000000000},
        {-1e30, 720, -1000000000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ktx::MmToDots(c.mm, c.dpi), c.dots) << c.mm << " mm at " << c.dpi << " dpi";
    EXPECT_EQ(ktx::MmToYUnits(600, 180), 204096);
    EXPECT_EQ(ktx::MmToYUnits(1e30, 180), INT32_MAX); // a damaged record never overflows
}

TEST(PrintParam, DotsBackToMillimetres) {
    const struct {
        INT32 dots;
        double dpi;
        INT32 mm;
        FLOAT tenths;
    } cases[] = {
        {126, 720, 4, 4.4f},   {-127, 720, -4, -4.4f}, {720, 720, 25, 25.4f},
        {36, 720, 1, 1.2f},    // 1.27 mm: cut to tenths after the 0.005, not rounded
        {-36, 720, -1, -1.2f}, {0, 720, 0, 0.0f},      {100, 0, 0, 0.0f},
        {2000000000, 1e-6, 0, 0.0f}, // beyond any machine
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ktx::DotsToMm(c.dots, c.dpi), c.mm) << c.dots << " at " << c.dpi;
        EXPECT_FLOAT_EQ(ktx::DotsToMmTenths(c.dots, c.dpi), c.tenths) << c.dots << " at " << c.dpi;
    }
}

TEST(PrintParam, TakeInNeverKeepsTheStoredPointer) {
    auto image = Defaults();
    image->inkVolTable =
        reinterpret_cast<tag_InkJetVolTbl *>(static_cast<uintptr_t>(0xDEADBEEF0000));
    image->optionCount = 12;
    auto live = std::make_unique<tag_InkJetVolTbl>();
    std::vector<BYTE> longer(ktx::kPrintParamSize + 100, 0x11);
    std::memcpy(longer.data(), image.get(), ktx::kPrintParamSize);

    const struct {
        const char *name;
        const void *bytes;
        size_t length;
        tag_InkJetVolTbl *liveTable;
        size_t copied;
        INT32 optionCount; // 131452: beyond a short image the record keeps its own value
    } cases[] = {
        {"whole image, live table", image.get(), ktx::kPrintParamSize, live.get(),
         ktx::kPrintParamSize, 12},
        {"whole image, no table", image.get(), ktx::kPrintParamSize, nullptr, ktx::kPrintParamSize,
         12},
        {"earlier short layout", image.get(), 131288, live.get(), 131288, 8},
        {"longer input", longer.data(), longer.size(), nullptr, ktx::kPrintParamSize, 12},
        {"no image", nullptr, 500, live.get(), 0, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto dst = Defaults();
        EXPECT_EQ(ktx::TakeInPrintParam(*dst, c.bytes, c.length, c.liveTable), c.copied);
        EXPECT_EQ(dst->inkVolTable, c.liveTable);
        EXPECT_EQ(dst->optionCount, c.optionCount);
    }

    auto self = Defaults(); // handed back to its own owner
    self->inkVolTable = reinterpret_cast<tag_InkJetVolTbl *>(static_cast<uintptr_t>(0xBAD0));
    EXPECT_EQ(ktx::TakeInPrintParam(*self, self.get(), ktx::kPrintParamSize, live.get()),
              ktx::kPrintParamSize);
    EXPECT_EQ(self->inkVolTable, live.get());
    EXPECT_EQ(self->optionCount, 8);
}

TEST(PrintParam, FileImageCarriesZeroForThePointer) {
    auto p = Defaults();
    auto live = std::make_unique<tag_InkJetVolTbl>();
    p->inkVolTable = live.get();
    std::vector<BYTE> out(ktx::kPrintParamSize, 0xEE);
    ktx::PrintParamFileImage(*p, out.data());

    EXPECT_EQ(p->inkVolTable, live.get()) << "the record itself keeps its live pointer";
    const BYTE *rec = reinterpret_cast<const BYTE *>(p.get());
    for (size_t i = 0; i < out.size(); ++i) {
        const bool pointer = i >= 132112 && i < 132120;
        ASSERT_EQ(out[i], pointer ? 0 : rec[i]) << "offset " << i;
    }
}
