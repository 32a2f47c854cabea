#include "engine/print/TestPrints.h"
#include "engine/print/tests/BoardFixture.h"
#include "engine/print/tests/TestMachine.h"

#include "sim/Machine.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

bool Bit(const std::vector<BYTE> &buffer, size_t lineStart, int bit) {
    return (buffer[lineStart + bit / 8] >> (bit % 8)) & 1;
}

} // namespace

TEST(TestPrints, ChartDivisorNeverDividesByZero) {
    const struct {
        int headType;
        FLOAT xDpi, dpi;
        bool usb3;
        FLOAT divisor;
    } cases[] = {
        {0, 720, 720, true, 1.0f},      // below 5: the plain ratio
        {10, 7200, 720, true, 10.39f},  // 0.55 mm pitch: 15 dots a pitch
        {10, 7200, 720, false, 10.0f},  // without USB 3 always the plain ratio
        {17, 36000, 720, true, 29.91f}, // a pitch below the dot pitch counts as one
        {40, 1440, 720, false, 2.0f},   // beyond the pitch table
        {0, 720, 0, true, 1.0f},
    };
    for (const auto &c : cases) {
        const FLOAT e = ktx::ChartDivisor(c.headType, c.xDpi, c.dpi, c.usb3);
        EXPECT_TRUE(std::isfinite(e));
        EXPECT_NEAR(c.divisor, e, 0.01f) << c.headType << " " << c.xDpi << " " << c.dpi;
    }
}

TEST(TestPrints, ChartRowsLandInTheirChannelsRecordsInNozzleOrder) {
    auto p = TwoCardMachine();
    ktx::TestPrintGenerator gen;
    gen.Setup(720, nullptr, "", p.get(), {});
    ASSERT_EQ(3u, gen.CardMask());
    ASSERT_EQ(1, gen.PrepareChartGeometry(100, 1, 1, 720));
    EXPECT_EQ(3, gen.Spread());
    EXPECT_EQ(103, gen.Columns());
    EXPECT_EQ(16, gen.BytesPerLine());
    EXPECT_EQ(32, gen.RecordBytes(0));
    EXPECT_EQ(0u, gen.BufferOffset(0));
    EXPECT_EQ(0x10000u, gen.BufferOffset(1));
    EXPECT_EQ(0x20000u, gen.Buffer().size());
    EXPECT_EQ(0, gen.CardOf(1));
    EXPECT_EQ(1, gen.CardOf(2));

    // One pixel: column 5 of nozzle row 7 of a 16-pixel image.
    std::vector<BYTE> image(128 * 2, 0);
    image[7 * 2 + 0] = 0x04;
    gen.WriteRowsToPass(image.data(), 128, 2, 1, 1, 0, 0, false);
    const size_t slot1 = 16;
    EXPECT_TRUE(Bit(gen.Buffer(), slot1 + (3 + 5) * 32, 7));
    size_t set = 0;
    for (BYTE b : gen.Buffer()) set += __builtin_popcount(b);
    EXPECT_EQ(1u, set);
    // Direction 1 stores the columns last first; bottom-up takes the rows the other way; the second
    // card's channel goes to its own place, two nozzles further down by its head's Y offset.
    p->headYOffset[1][0] = 2 * 48;
    gen.PrepareChartGeometry(100, 1, 1, 720);
    EXPECT_EQ(0, gen.LineOffset(0));
    EXPECT_EQ(2, gen.LineOffset(2));
    gen.WriteRowsToPass(image.data(), 128, 2, 1, 2, 0, 1, true);
    EXPECT_TRUE(Bit(gen.Buffer(), 0x10000 + (103 - 1 - 5) * 32, 122));

    p->headType = 28;
    EXPECT_EQ(99, gen.NozzleOrder(99));
    EXPECT_EQ(104, gen.NozzleOrder(100));
    EXPECT_EQ(212, gen.NozzleOrder(204));
}

TEST(TestPrints, HeadType17NozzlesFollowTheSlant) {
    auto p = TwoCardMachine();
    p->headType = 17;
    p->channelXOffset[0][1][0] = 0;
    ktx::TestPrintGenerator gen;
    gen.Setup(720, nullptr, "", p.get(), {});
    ASSERT_EQ(1, gen.PrepareChartGeometry(100, 1, 1, 720));
    // One column of every nozzle: nozzle i lands int(i x 37.2 / 128) columns later.
    std::vector<BYTE> image(128, 0);
    for (int i = 0; i < 128; ++i) image[i] = 0x80;
    gen.WriteRowsToPass(image.data(), 128, 1, 1, 0, 10, 0, false);
    for (int i : {0, 1, 64, 127}) {
        const int column = 10 + static_cast<int>(i * (720.0 * 62 / 1200) / 128);
        EXPECT_TRUE(Bit(gen.Buffer(), size_t(column) * 32, i)) << i;
    }
    size_t set = 0;
    for (BYTE b : gen.Buffer()) set += __builtin_popcount(b);
    EXPECT_EQ(128u, set);
}

class NozzleStatusOnBoard : public BoardFixture {
protected:
    // Downloads straight to the board's image memory; `address` receives the last one's address.
    static ktx::TestPrintDownloads Downloads(UINT *address = nullptr) {
        ktx::TestPrintDownloads d;
        d.toBank = [address](int bank, const void *data, unsigned length) {
            INT at = 0;
            const INT sent =
                IMG_WriteImgMemory(const_cast<void *>(data), bank, static_cast<INT>(length), &at);
            if (address) *address = static_cast<UINT>(at);
            return sent;
        };
        d.waitOver = [] {
            for (int i = 0; i < 1000 && !IMG_WritePDIsOver(); ++i) Sleep(10);
            return IMG_WritePDIsOver();
        };
        return d;
    }
    std::shared_ptr<boardsim::PrintCards> cards;
};

TEST_F(NozzleStatusOnBoard, ChartLandsInImageMemoryAsDrawn) {
    auto p = TwoCardMachine();
    ktx::TestPrintDownloads downloads = Downloads();
    cards = MachineOnBoard(*board);
    ASSERT_TRUE(cards);
    ktx::TestPrintGenerator gen;
    gen.Setup(720, nullptr, "", p.get(), downloads);
    EXPECT_EQ(TRUE, gen.PrintNozzleStatus(1, 0, 1));
    const std::vector<BYTE> &buffer = gen.Buffer();
    ASSERT_FALSE(buffer.empty());
    ASSERT_EQ(buffer, board->ReadMemory(0, buffer.size()));
    // Swept once and back home: every set bit of the pass fired once.
    EXPECT_EQ(ktx::kCarriageHome, MOV_GetXPosition());
    ULONGLONG bits = 0;
    for (BYTE b : buffer) bits += __builtin_popcount(b);
    EXPECT_GT(bits, 0u);
    EXPECT_EQ(bits, board->GetMachine().TotalDrops());

    // A refused download prints nothing.
    downloads.toBank = [](int, const void *, unsigned) { return 0; };
    ktx::TestPrintGenerator refused;
    refused.Setup(720, nullptr, "", p.get(), downloads);
    EXPECT_EQ(FALSE, refused.PrintNozzleStatus(1, 0, 1));
    EXPECT_EQ(bits, board->GetMachine().TotalDrops());

    // Identity nozzle order: nozzle i of every channel has its dash at place i mod 10, the solid
    // block at the end and the grey block at the start.
    for (int j = 0; j < 4; ++j) {
        const int card = gen.CardOf(j);
        const size_t base = gen.BufferOffset(card) + (j - (card == 0 ? 0 : 2)) * 16;
        const int shift = gen.ColumnOffset(j, 0);
        auto at = [&](int column) { return base + static_cast<size_t>(column + shift) * 32; };
        for (int i = 0; i < 128; ++i) {
            SCOPED_TRACE(testing::Message() << "channel " << j << " nozzle " << i);
            EXPECT_TRUE(Bit(buffer, at(48 + 32 * (i % 10) + 12), i));
            EXPECT_TRUE(Bit(buffer, at(620), i));
            EXPECT_EQ(((i + 1) & 1) != 0, Bit(buffer, at(1), i)) << "grey as a checkerboard";
            const int other = 48 + 32 * ((i + 5) % 10) + 12;
            const double cross1 = 48 + 320.0 * i / 127, cross2 = 368 - 320.0 * i / 127;
            if (std::abs(other - cross1) > 2 && std::abs(other - cross2) > 2) {
                EXPECT_FALSE(Bit(buffer, at(other), i));
            }
        }
    }
}

TEST_F(NozzleStatusOnBoard, PurgePassFiresEveryNozzleOverItsLength) {
    auto p = TwoCardMachine();
    p->fireFrequency = 10000;
    p->xDistance[1] = 40000; // four dots a column keep the nozzles within their frequency
    UINT bankAddress = 0;
    ktx::TestPrintDownloads downloads = Downloads(&bankAddress);
    cards = MachineOnBoard(*board);
    ASSERT_TRUE(cards);
    ktx::TestPrintGenerator gen;
    gen.Setup(720, nullptr, "", p.get(), downloads);
    const int start = ktx::kCarriageHome - 5000;
    ASSERT_EQ(1, gen.BuildPurgePass(start, 1, 10.0f, 0, 1));
    EXPECT_FLOAT_EQ(4.0f, gen.Divisor());
    EXPECT_EQ(ktx::MmToDots(10.0f, 180.0f) + gen.Spread(), gen.Columns());
    EXPECT_GT(bankAddress, 0u) << "bank 3 lies beyond the start of image memory";
    const std::vector<BYTE> &buffer = gen.Buffer();
    ASSERT_EQ(buffer, board->ReadMemory(bankAddress, buffer.size()));
    ULONGLONG bits = 0;
    for (int card = 0; card < 2; ++card) {
        const size_t bytes = size_t(gen.Columns()) * gen.RecordBytes(card);
        for (size_t i = 0; i < bytes; ++i)
            ASSERT_EQ(0xFF, buffer[gen.BufferOffset(card) + i]) << "card " << card << " byte " << i;
        bits += bytes * 8;
    }
    // Armed on both cards: a sweep over it fires every nozzle in every column.
    for (int card = 0; card < 2; ++card) {
        INT left = 0;
        EXPECT_EQ(0, IMG_PrintIsOver(card, &left));
        EXPECT_EQ(gen.Columns(), left & 0xFFFFFF);
    }
    MOV_MoveX(1, 1, 400, 0);
    MOV_WaitUntilXStop();
    MOV_MoveX(0, 1, 400 + 5000 + gen.Columns() * 4 + 400, 0);
    MOV_WaitUntilXStop();
    EXPECT_EQ(bits, board->GetMachine().TotalDrops());

    // A refused download arms nothing.
    downloads.toBank = [](int, const void *, unsigned) { return 0; };
    ktx::TestPrintGenerator refused;
    refused.Setup(720, nullptr, "", p.get(), downloads);
    EXPECT_EQ(0, refused.BuildPurgePass(start, 1, 10.0f, 0, 1));
    EXPECT_EQ(0, gen.BuildPurgePass(start, 1, 0.0f, 0, 1)) << "no length";
}
