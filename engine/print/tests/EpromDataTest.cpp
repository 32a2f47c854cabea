/*
 * Tests the device's stored parameter block. ComputeCrc32 is checked against a known value,
 * FillEpromData against the conversions it makes from a print-parameter record, and, on the
 * simulated board, SaveEpromBlock, LoadEpromBlock and EraseEpromBlock. The board tests compare
 * byte images of the block with what the simulated EEPROM holds, and use FailRequests to make the
 * board refuse writes or reads.
 */
#include "engine/print/EpromData.h"
#include "engine/print/tests/BoardFixture.h"

#include <cstring>
#include <vector>

namespace {

// Takes the whole object, padding included, so that comparisons are byte for byte.
std::vector<BYTE> Bytes(const tag_EPROM_DATA &b) {
    const BYTE *p = reinterpret_cast<const BYTE *>(&b);
    return {p, p + sizeof b};
}

// The caller owns the record it gets back. Its values are chosen so that each conversion gives a
// round number in millimetres.
tag_PRINT_PARAM *MakeParam() {
    auto *p = new tag_PRINT_PARAM();
    std::memset(p, 0, sizeof *p);
    p->xDpi = 720;
    p->yDpi = 600;
    p->xTravel = 72000; // 2540 mm
    p->rightAccelDistance = 36; // 1.27 mm: 1.2 after the 0.005 and the cut
    p->leftAccelDistance = -36;
    p->mediaDistance = 600 * 48 * 10; // 254 mm
    p->xAccelFactor = 2.5f;
    p->yAccelFactor = 0.0f; // a zero factor must not divide
    p->xAccelDistance = 100;
    p->yAccelDistance = 100;
    p->mediaOriginX = 0.1f;
    p->headHeightStepsPerMm2 = -3.75e-7f;
    p->mediaDetectorOffsetX = 1e30f;
    p->ySyncMaxOffset = 0.3f;
    p->machineKind = 2;
    p->uvLampDistance = 45;
    p->xDistance[2] = 720;
    p->yDistance[1] = 48 * 600;
    return p;
}

} // namespace

TEST(EpromData, CrcIsTheStandardCrcWithoutItsFinalInversion) {
    EXPECT_EQ(0xCADBBE3Du, ktx::ComputeCrc32("abc", 3));
}

TEST(EpromData, FillConvertsTheParametersAsStored) {
    std::unique_ptr<tag_PRINT_PARAM> p(MakeParam());
    tag_EPROM_DATA b;
    ktx::EpromStoreInfo store;
    store.year = 2026;
    store.month = 12;
    store.day = 14;
    store.operatorName = "a very long operator name";
    store.machineName = "M1";
    store.chosenOptions = 0xFFFFFFFF;
    ktx::FillEpromData(b, *p, store);
    EXPECT_EQ(ktx::kEpromMarker, b.marker);
    // The date is packed as year << 16 | month << 8 | day.
    EXPECT_EQ((2026u << 16) | (12u << 8) | 14u, b.date);
    // The operator name is cut to 15 characters plus its NUL: "a very long ope" has 15.
    EXPECT_STREQ("a very long ope", b.operatorName);
    EXPECT_STREQ("M1", b.machineName);
    // With every option bit chosen, only those in kEpromOptionBits are kept.
    EXPECT_EQ(ktx::kEpromOptionBits, b.chosenOptions);
    EXPECT_FLOAT_EQ(2540.0f, b.xTravelMm);
    EXPECT_FLOAT_EQ(1.2f, b.rightAccelMm);
    EXPECT_FLOAT_EQ(-1.2f, b.leftAccelMm);
    EXPECT_FLOAT_EQ(254.0f, b.mediaDistanceMm);
    EXPECT_FLOAT_EQ(45.0f, b.uvLampDistanceMm);
    // 720 dots at 720 dpi is one inch, 25.4 mm; for Y, 48 × 600 units is also one inch.
    EXPECT_FLOAT_EQ(25.4f, b.xDistanceMm[2]);
    EXPECT_FLOAT_EQ(25.4f, b.yDistanceMm[1]);
    // The expected value is 28 times xAccelFactor, 2.5.
    EXPECT_DOUBLE_EQ(28 * 2.5, b.xMoveModule);
    // 100 x 2000 / 2.5 = 80000 dots, converted at the Y resolution.
    EXPECT_FLOAT_EQ(3387.0f, b.xAccelMm);
    // With yAccelFactor at 0, the result is 0 and no division takes place.
    EXPECT_FLOAT_EQ(0.0f, b.yAccelMm);
    EXPECT_EQ(2u, b.machineKind);
    // Floats in 32-bit words keep their bits.
    FLOAT back;
    std::memcpy(&back, &b.headHeight[6], 4);
    EXPECT_EQ(p->headHeightStepsPerMm2, back);
    std::memcpy(&back, &b.mediaDetector[0], 4);
    EXPECT_EQ(1e30f, back);
    std::memcpy(&back, &b.ySyncMaxOffset, 4);
    EXPECT_EQ(0.3f, back);
    for (BYTE z : b.zero273) ASSERT_EQ(0, z);
}

using EpromBoard = BoardFixture;

TEST_F(EpromBoard, SavedBlockLoadsBackByteForByteAndErasedOrDamagedBlocksDoNot) {
    std::unique_ptr<tag_PRINT_PARAM> p(MakeParam());
    tag_EPROM_DATA saved;
    // The braced values fill EpromStoreInfo in order: year, month, day, operator, machine, chosen
    // options.
    ktx::FillEpromData(saved, *p, {2026, 12, 14, "op", "machine", 0x12});
    ASSERT_EQ(1, ktx::SaveEpromBlock(&saved));
    // The CRC covers the first 1296 bytes and sits right after them; the flip test below checks
    // both byte 1295 and byte 1296.
    EXPECT_EQ(ktx::ComputeCrc32(&saved, 1296), saved.crc);
    EXPECT_EQ(Bytes(saved), board->ReadEprom(0, 0, sizeof saved));

    tag_EPROM_DATA loaded;
    // Filling with 0xAA shows that the load overwrites every byte.
    std::memset(&loaded, 0xAA, sizeof loaded);
    ASSERT_EQ(1, ktx::LoadEpromBlock(&loaded));
    EXPECT_EQ(Bytes(saved), Bytes(loaded));

    // One flipped bit anywhere under the CRC, or in the CRC itself, refuses the block.
    for (size_t at : {size_t{0}, size_t{240}, size_t{1295}, size_t{1296}}) {
        std::vector<BYTE> damaged = Bytes(saved);
        damaged[at] ^= 0x10;
        board->WriteEprom(0, 0, damaged);
        EXPECT_EQ(0, ktx::LoadEpromBlock(&loaded)) << at;
        EXPECT_EQ(damaged, Bytes(loaded)) << "the buffer holds what was read";
    }
    // The four bytes after the CRC are not covered.
    std::vector<BYTE> tail = Bytes(saved);
    // The block is 1304 bytes long; bytes 1300..1303 follow the CRC word.
    tail[1301] = 7;
    board->WriteEprom(0, 0, tail);
    EXPECT_EQ(1, ktx::LoadEpromBlock(&loaded));

    ASSERT_EQ(1, ktx::EraseEpromBlock());
    // An erased device reads 0xFF, except for kEpromErasedCrcWord at 1296, and a load refuses it.
    std::vector<BYTE> erased(1304, 0xFF);
    const UINT32 word = ktx::kEpromErasedCrcWord;
    std::memcpy(erased.data() + 1296, &word, 4);
    EXPECT_EQ(erased, board->ReadEprom(0, 0, 1304));
    EXPECT_EQ(0, ktx::LoadEpromBlock(&loaded));
    EXPECT_EQ(0, ktx::LoadEpromBlock(nullptr));
    EXPECT_EQ(0, ktx::SaveEpromBlock(nullptr));
}

TEST_F(EpromBoard, FailedWriteOrReadBackLeavesTheCallersBlock) {
    std::unique_ptr<tag_PRINT_PARAM> p(MakeParam());
    tag_EPROM_DATA block;
    ktx::FillEpromData(block, *p, {2026, 1, 2, "op", "m", 0});
    // The CRC is set in advance, so a successful save, which stores it in the block, leaves the
    // bytes as before.
    block.crc = ktx::ComputeCrc32(&block, 1296);
    const std::vector<BYTE> before = Bytes(block);

    // Ombel tries each request six times.
    board->FailRequests(6, {boardproto::kReqEpromWrite});
    EXPECT_EQ(0, ktx::SaveEpromBlock(&block));
    EXPECT_EQ(before, Bytes(block));

    board->FailRequests(6, {boardproto::kReqEpromRead});
    // A write that goes through but whose read-back fails also makes the save return 0.
    EXPECT_EQ(0, ktx::SaveEpromBlock(&block));
    EXPECT_EQ(before, Bytes(block));

    // With no failures left, the save succeeds.
    EXPECT_EQ(1, ktx::SaveEpromBlock(&block));
    EXPECT_EQ(before, Bytes(block));
}
