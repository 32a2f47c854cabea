/*
 * Checks the firmware image reader and the RAM download built on it. ParseFirmwareImage is
 * compared with a hand-written image and with the image writer. RamDownload is then driven by a
 * lambda in place of the device request, which records or fails each write, so the order, address
 * and size of every piece can be checked, along with what happens on a failed request and on a
 * damaged image.
 */
#include "platform/usb/RamDownload.h"
#include "platform/usb/FirmwareImage.h"

#include <gtest/gtest.h>

#include <vector>

using namespace plat;

namespace {

// One recorded writer call: its address and a copy of its bytes; the equality lets EXPECT_EQ
// compare whole sequences of writes.
struct Write {
    DWORD address;
    std::vector<BYTE> data;
    bool operator==(const Write &o) const { return address == o.address && data == o.data; }
};

// The bytes differ by section (seed) and by position; the i >> 8 term shifts each 256-byte block,
// so a piece taken 256 bytes off does not compare equal. Example: i = 256 with seed 1 gives (1792
// + 1 + 1) mod 256 = 2, where i = 0 gives 1.
std::vector<BYTE> Bytes(size_t size, unsigned seed) {
    std::vector<BYTE> v(size);
    for (size_t i = 0; i < size; ++i)
        v[i] = static_cast<BYTE>(i * 7 + seed + (i >> 8));
    return v;
}

std::vector<BYTE> Slice(const std::vector<BYTE> &v, size_t from, size_t length) {
    return std::vector<BYTE>(v.begin() + long(from), v.begin() + long(from + length));
}

} // namespace

// The checksum sum wraps at 32 bits: 0x04030201 + 0xFFFFFFFF gives 0x04030200, plus 0x80000010
// gives 0x84030210, stored low byte first. Offsets 12 and 28 are where each section's data follows
// its 8-byte count-and-address header.
TEST(RamDownload, ReadsTheSectionsOfAnImageFile) {
    // Two sections written out by hand: 2 words at 0x40000000, 1 word at 0x100; entry 0x40000004.
    const std::vector<BYTE> image = {
        0x43, 0x59, 0x00, 0xB0,                         // signature, control, type
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, // 2 words at 0x40000000
        0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, //
        0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, // 1 word at 0x00000100
        0x10, 0x00, 0x00, 0x80,                         //
        0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x40, // end, entry 0x40000004
        0x10, 0x02, 0x03, 0x84,                         // 0x04030201 + 0xFFFFFFFF + 0x80000010
    };
    FirmwareLayout layout;
    ASSERT_EQ(FirmwareImageError::None, ParseFirmwareImage(image.data(), image.size(), &layout));
    ASSERT_EQ(2u, layout.sections.size());
    EXPECT_EQ(0x40000000u, layout.sections[0].address);
    EXPECT_EQ(12u, layout.sections[0].offset);
    EXPECT_EQ(8u, layout.sections[0].length);
    EXPECT_EQ(0x100u, layout.sections[1].address);
    EXPECT_EQ(28u, layout.sections[1].offset);
    EXPECT_EQ(4u, layout.sections[1].length);
    EXPECT_EQ(0x40000004u, layout.entry);
    // The image writer makes the same bytes.
    EXPECT_EQ(image,
              MakeFirmwareImage(
                  {{0x40000000, {1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF}}, {0x100, {0x10, 0, 0, 0x80}}},
                  0x40000004));
}

// A 10000-byte section goes out as 4096 + 4096 + 1808 bytes at addresses 0x1000 apart. A section
// of exactly 4096 bytes is one write with no empty write after it, and the entry is a last write
// of no bytes at the entry address.
TEST(RamDownload, SendsEachSectionInPiecesOf4KiBThenJumpsToTheEntry) {
    const std::vector<BYTE> big = Bytes(10000, 1), small = Bytes(8, 2), edge = Bytes(4096, 3);
    const std::vector<BYTE> image = MakeFirmwareImage(
        {{0x40000000, big}, {0x00000100, small}, {0x4007F000, edge}}, 0x40000040);
    std::vector<Write> writes;
    auto writer = [&](DWORD address, const BYTE *data, WORD length) {
        writes.push_back({address, std::vector<BYTE>(data, data + length)});
        return UsbStatus::Ok;
    };
    ASSERT_EQ(UsbStatus::Ok, RamDownload(writer, image.data(), image.size()));
    const std::vector<Write> expected = {{0x40000000, Slice(big, 0, 4096)},
                                         {0x40001000, Slice(big, 4096, 4096)},
                                         {0x40002000, Slice(big, 8192, 1808)},
                                         {0x00000100, small},
                                         {0x4007F000, edge},
                                         {0x40000040, {}}};
    EXPECT_EQ(expected, writes);
}

// The second piece, at 0x40001000, stalls: that status is returned, and neither the third piece at
// 0x40002000 nor the zero-length write at the entry is made.
TEST(RamDownload, StopsAtTheFirstFailedRequestWithoutStartingTheFirmware) {
    const std::vector<BYTE> image =
        MakeFirmwareImage({{0x40000000, Bytes(9000, 4)}}, 0x40000000);
    std::vector<DWORD> addresses;
    auto failing = [&](DWORD address, const BYTE *, WORD) {
        addresses.push_back(address);
        return address == 0x40001000 ? UsbStatus::Stall : UsbStatus::Ok;
    };
    EXPECT_EQ(UsbStatus::Stall, RamDownload(failing, image.data(), image.size()));
    EXPECT_EQ((std::vector<DWORD>{0x40000000, 0x40001000}), addresses);
}

TEST(RamDownload, RefusesABadImageBeforeAnyRequest) {
    const std::vector<BYTE> good =
        MakeFirmwareImage({{0x40000000, Bytes(64, 5)}, {0x0, Bytes(16, 6)}}, 0x40000000);
    // The image ends with an 8-byte end section (a zero word count and the entry) and a 4-byte
    // checksum, as in the first test's bytes.
    const size_t endSection = good.size() - 12; // the end section, then the checksum
    auto put32 = [](std::vector<BYTE> &v, size_t at, DWORD value) {
        for (int i = 0; i < 4; ++i)
            v[at + size_t(i)] = BYTE(value >> (8 * i));
    };
    struct Case {
        const char *name;
        std::function<void(std::vector<BYTE> &)> damage;
        FirmwareImageError error;
    };
    // Byte 4 is the first section's word count, byte 8 its address, and byte 20 lies in its data.
    // 0xFFFFFFFF words would be more than 2^32 bytes, and 0xFFFFFFF0 + 64 bytes passes 4 GiB, so
    // both must be refused rather than wrapped.
    const std::vector<Case> cases = {
        {"shorter than the header", [](auto &v) { v.resize(3); }, FirmwareImageError::Header},
        {"signature", [](auto &v) { v[1] = 'X'; }, FirmwareImageError::Header},
        {"data image", [](auto &v) { v[2] |= 1; }, FirmwareImageError::NotRunnable},
        {"image type", [](auto &v) { v[3] = 0xB2; }, FirmwareImageError::NotRunnable},
        {"section past the end", [&](auto &v) { put32(v, 4, 0x1000); },
         FirmwareImageError::Truncated},
        {"length of 2^32 - 1 words", [&](auto &v) { put32(v, 4, 0xFFFFFFFF); },
         FirmwareImageError::Truncated},
        {"no end section", [&](auto &v) { v.resize(endSection); }, FirmwareImageError::Truncated},
        {"no checksum", [](auto &v) { v.pop_back(); }, FirmwareImageError::Truncated},
        {"unaligned address", [&](auto &v) { put32(v, 8, 0x40000002); },
         FirmwareImageError::Address},
        {"section past 4 GiB", [&](auto &v) { put32(v, 8, 0xFFFFFFF0); },
         FirmwareImageError::Address},
        {"checksum", [](auto &v) { v.back() ^= 0x01; }, FirmwareImageError::Checksum},
        {"a data byte", [](auto &v) { v[20] ^= 0x80; }, FirmwareImageError::Checksum},
        {"nothing to load", [](auto &v) { v = MakeFirmwareImage({}, 0x40000000); },
         FirmwareImageError::Empty},
    };
    // Any call fails the test: every bad image must be refused before the first request.
    auto never = [](DWORD, const BYTE *, WORD) -> UsbStatus {
        ADD_FAILURE() << "no request expected";
        return UsbStatus::Ok;
    };
    for (const Case &c : cases) {
        std::vector<BYTE> image = good;
        c.damage(image);
        // A null layout is accepted when only the verdict is wanted.
        EXPECT_EQ(c.error, ParseFirmwareImage(image.data(), image.size(), nullptr)) << c.name;
        EXPECT_EQ(UsbStatus::InvalidParam, RamDownload(never, image.data(), image.size()))
            << c.name;
    }
    // A null image with a non-zero length is refused in the same way.
    EXPECT_EQ(UsbStatus::InvalidParam, RamDownload(never, nullptr, good.size()));
    // Bytes after the checksum are not part of the image and do no harm.
    std::vector<BYTE> padded = good;
    padded.resize(good.size() + 100, 0xFF);
    EXPECT_EQ(FirmwareImageError::None, ParseFirmwareImage(padded.data(), padded.size(), nullptr));
}
