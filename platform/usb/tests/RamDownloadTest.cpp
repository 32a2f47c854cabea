#include "platform/usb/RamDownload.h"

#include <gtest/gtest.h>

#include <vector>

using namespace plat;

namespace {

struct Write {
    WORD address;
    std::vector<BYTE> data;
};

} // namespace

TEST(RamDownload, HoldsResetWritesPiecesThenReleases) {
    std::vector<BYTE> image(5000);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<BYTE>(i * 7);
    std::vector<Write> writes;
    auto writer = [&](WORD address, const BYTE *data, WORD length) {
        writes.push_back({address, std::vector<BYTE>(data, data + length)});
        return UsbStatus::Ok;
    };
    ASSERT_EQ(UsbStatus::Ok, RamDownload(writer, image.data(), image.size()));
    ASSERT_EQ(4u, writes.size());
    EXPECT_EQ(0xE600, writes[0].address);
    EXPECT_EQ(std::vector<BYTE>{1}, writes[0].data);
    EXPECT_EQ(0, writes[1].address);
    EXPECT_EQ(std::vector<BYTE>(image.begin(), image.begin() + 4096), writes[1].data);
    EXPECT_EQ(4096, writes[2].address);
    EXPECT_EQ(std::vector<BYTE>(image.begin() + 4096, image.end()), writes[2].data);
    EXPECT_EQ(0xE600, writes[3].address);
    EXPECT_EQ(std::vector<BYTE>{0}, writes[3].data);
}

TEST(RamDownload, StopsAtFirstFailureAndRejectsBadImages) {
    std::vector<BYTE> image(9000, 0x55);
    int calls = 0;
    auto failing = [&](WORD address, const BYTE *, WORD) {
        ++calls;
        return address == 4096 ? UsbStatus::Stall : UsbStatus::Ok;
    };
    EXPECT_EQ(UsbStatus::Stall, RamDownload(failing, image.data(), image.size()));
    EXPECT_EQ(3, calls); // reset hold, first piece, the failing piece; the CPU stays held

    auto never = [](WORD, const BYTE *, WORD) -> UsbStatus {
        ADD_FAILURE() << "no request expected";
        return UsbStatus::Ok;
    };
    std::vector<BYTE> tooLarge(0x10001);
    EXPECT_EQ(UsbStatus::InvalidParam, RamDownload(never, tooLarge.data(), tooLarge.size()));
    EXPECT_EQ(UsbStatus::InvalidParam, RamDownload(never, image.data(), 0));
    EXPECT_EQ(UsbStatus::InvalidParam, RamDownload(never, nullptr, 10));
}
