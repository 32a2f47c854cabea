#include "imgsrc/ImageHeader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

// A header of h bytes with the given words at their byte offsets, the rest 0.
std::vector<BYTE> Header(UINT32 h, const std::map<size_t, INT32> &words) {
    std::vector<BYTE> bytes(h, 0);
    for (const auto &[offset, value] : words)
        std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

struct Expected {
    UINT32 type;
    INT32 xDpi, yDpi, bytesPerLine, lines, width, planes, extra, bitsPerPixel;
};

} // namespace

TEST(ImageHeader, EachLayoutFillsTheDescription) {
    struct Case {
        const char *what;
        UINT32 h;
        std::map<size_t, INT32> words;
        Expected expected;
    };
    const INT32 kUnchanged = -77; // the extra word of layouts that leave it alone
    const Case cases[] = {
        {"raster print file",
         48,
         {{0, 0x2012},
          {4, 720},
          {8, 360},
          {12, 2400},
          {16, 10},
          {20, 9600},
          {28, 4},
          {32, 5},
          {36, 1}},
         {0x2012, 720, 360, 2400, 10, 9600, 4, 5, 2}},
        {"48 bytes, 0x515A0000",
         48,
         {{0, 0x515A0000}, {4, 600}, {8, 300}, {12, 800}, {16, 20}, {20, 100}, {24, 2}, {36, 1}},
         {0x515A0000, 600, 300, 100, 20, 800, 2, 0, 1}},
        {"280 bytes, no signature",
         280,
         {{0, 540}, {4, 720}, {8, 1001}, {12, 30}, {16, 2}, {20, 6}},
         {1578, 540, 720, 251, 30, 1001, 6, 0, 2}},
        {"152 bytes, no signature",
         152,
         {{0, 1601}, {4, 40}, {8, 720}, {12, 540}, {16, 4}, {24, 1}},
         {1579, 720, 540, 201, 40, 1601, 4, kUnchanged, 1}},
        {"1024 bytes, pixels per byte",
         1024,
         {{0, 0xFAFA}, {8, 360}, {12, 360}, {16, 50}, {20, 8}, {24, 0}, {28, 4}, {32, 3}},
         {1580, 360, 360, 50, 8, 0, 3, kUnchanged, 2}},
        {"1024 bytes, width wins",
         1024,
         {{8, 360}, {12, 360}, {16, 50}, {20, 8}, {24, 400}, {28, 4}, {32, 3}},
         {1580, 360, 360, 50, 8, 400, 3, kUnchanged, 1}},
        {"generic 64 bytes",
         64,
         {{0, 0x1234},
          {8, 160},
          {12, 9},
          {16, 2},
          {20, 8},
          {24, 300},
          {28, 150},
          {36, 40},
          {44, 11}},
         {0x1234, 300, 150, 40, 9, 160, 2, 11, 2}},
    };
    for (const Case &c : cases) {
        const auto bytes = Header(c.h, c.words);
        tag_PRT_IMAGE_INFO info{};
        info.extra = kUnchanged;
        ASSERT_TRUE(qelt::FillImageInfo(bytes.data(), c.h, info)) << c.what;
        const Expected &e = c.expected;
        EXPECT_EQ(info.imageType, e.type) << c.what;
        EXPECT_EQ(info.xDpi, e.xDpi) << c.what;
        EXPECT_EQ(info.yDpi, e.yDpi) << c.what;
        EXPECT_EQ(info.bytesPerLine, e.bytesPerLine) << c.what;
        EXPECT_EQ(info.lines, e.lines) << c.what;
        EXPECT_EQ(info.width, e.width) << c.what;
        EXPECT_EQ(info.planes, e.planes) << c.what;
        EXPECT_EQ(info.extra, e.extra) << c.what;
        EXPECT_EQ(info.bitsPerPixel, e.bitsPerPixel) << c.what;
    }
}

TEST(ImageHeader, BitsPerPixelFollowRowBytesAndWidth) {
    tag_PRT_IMAGE_INFO info{};
    auto two = Header(48, {{0, 0x2012}, {12, 2400}, {16, 1}, {20, 9600}, {28, 1}, {36, 1}});
    ASSERT_TRUE(qelt::FillImageInfo(two.data(), 48, info));
    EXPECT_EQ(info.bitsPerPixel, 2);
    auto one = Header(48, {{0, 0x2012}, {12, 1200}, {16, 1}, {20, 9600}, {28, 1}, {36, 2}});
    ASSERT_TRUE(qelt::FillImageInfo(one.data(), 48, info));
    EXPECT_EQ(info.bitsPerPixel, 1);
    auto stored = Header(48, {{0, 0x2012}, {12, 1200}, {16, 1}, {20, 0}, {28, 1}, {36, 2}});
    ASSERT_TRUE(qelt::FillImageInfo(stored.data(), 48, info));
    EXPECT_EQ(info.bitsPerPixel, 2); // width 0: the stored word stands
}

TEST(ImageHeader, HeadersTooSmallForTheirLayoutAreRefused) {
    const auto bytes = Header(1024, {{0, 0x1234}});
    tag_PRT_IMAGE_INFO info{};
    for (UINT32 h : {0u, 3u, 4u, 40u, 47u, 1025u})
        EXPECT_FALSE(qelt::FillImageInfo(bytes.data(), h, info)) << h;
    EXPECT_TRUE(qelt::FillImageInfo(bytes.data(), 48, info));
    EXPECT_TRUE(qelt::FillImageInfo(bytes.data(), 49, info));
}

TEST(ImageHeader, UnusableSizesAreRefused) {
    tag_PRT_IMAGE_INFO good{};
    good.bytesPerLine = 100;
    good.planes = 4;
    good.lines = 10;
    good.width = 800;
    good.bitsPerPixel = 1;
    ASSERT_TRUE(qelt::IsUsableImageInfo(good)); // resolutions not given
    for (INT32 dpi : {720, qelt::kMaxResolution}) {
        tag_PRT_IMAGE_INFO edge = good;
        edge.xDpi = edge.yDpi = dpi;
        EXPECT_TRUE(qelt::IsUsableImageInfo(edge)) << dpi;
    }
    struct Case {
        const char *what;
        void (*spoil)(tag_PRT_IMAGE_INFO &);
    };
    const Case cases[] = {
        {"zero row bytes", [](tag_PRT_IMAGE_INFO &i) { i.bytesPerLine = 0; }},
        {"negative row bytes", [](tag_PRT_IMAGE_INFO &i) { i.bytesPerLine = -8; }},
        {"zero planes", [](tag_PRT_IMAGE_INFO &i) { i.planes = 0; }},
        {"negative planes", [](tag_PRT_IMAGE_INFO &i) { i.planes = -1; }},
        {"zero lines", [](tag_PRT_IMAGE_INFO &i) { i.lines = 0; }},
        {"negative lines", [](tag_PRT_IMAGE_INFO &i) { i.lines = INT32_MIN; }},
        {"negative width", [](tag_PRT_IMAGE_INFO &i) { i.width = -800; }},
        {"no bits per pixel", [](tag_PRT_IMAGE_INFO &i) { i.bitsPerPixel = 0; }},
        {"product overflows 32 bits",
         [](tag_PRT_IMAGE_INFO &i) {
             i.bytesPerLine = 0x10000001;
             i.planes = 16;
         }},
        {"huge line", [](tag_PRT_IMAGE_INFO &i) { i.bytesPerLine = INT32_MAX; }},
        {"X resolution near the int limit", [](tag_PRT_IMAGE_INFO &i) { i.xDpi = INT32_MAX; }},
        {"Y resolution near the int limit", [](tag_PRT_IMAGE_INFO &i) { i.yDpi = INT32_MAX - 7; }},
        {"Y resolution above the bound",
         [](tag_PRT_IMAGE_INFO &i) { i.yDpi = qelt::kMaxResolution + 1; }},
        {"negative X resolution", [](tag_PRT_IMAGE_INFO &i) { i.xDpi = -720; }},
        {"negative Y resolution", [](tag_PRT_IMAGE_INFO &i) { i.yDpi = INT32_MIN; }},
    };
    for (const Case &c : cases) {
        tag_PRT_IMAGE_INFO info = good;
        c.spoil(info);
        EXPECT_FALSE(qelt::IsUsableImageInfo(info)) << c.what;
    }
}
