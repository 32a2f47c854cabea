// The thumbnail list's small files: filter settings, facts caches and print counts.
#include "app/workspace/ListFiles.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using zira::ImageInfoCache;
using zira::ImgViewFilter;

// Each case writes a file of that many 0x01 bytes, so any field the reader reached holds
// 0x01010101 (four bytes) or 0x0101 (a WORD) and any field it did not reach stays 0. A 30-byte
// file reaches unprintedOnly and rangeStart's hour but not its minute or sortAscending. A 60-byte
// file reaches all four. A 61-byte file reads the same as 60, so an extra byte is not refused.
TEST(ListFiles, FilterFileFillsWhatItHas) {
    plat::test::TempFolder folder;
    const struct {
        size_t bytes;
        UINT32 first, last;
        WORD hour, minute;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {30, 0x01010101, 0, 0x0101, 0},
        {60, 0x01010101, 0x01010101, 0x0101, 0x0101},
        {61, 0x01010101, 0x01010101, 0x0101, 0x0101},
    };
    for (const auto &c : cases) {
        const std::string path = folder.Write("filter.ini", std::string(c.bytes, '\x01'));
        const ImgViewFilter filter = zira::ReadImgViewFilter(path.c_str());
        EXPECT_EQ(filter.unprintedOnly, c.first) << c.bytes;
        EXPECT_EQ(filter.rangeStart.wHour, c.hour) << c.bytes;
        EXPECT_EQ(filter.rangeStart.wMinute, c.minute) << c.bytes;
        EXPECT_EQ(filter.sortAscending, c.last) << c.bytes;
    }
    // A file that does not exist is not an error: the filter comes back zeroed.
    const ImgViewFilter missing = zira::ReadImgViewFilter((folder / "none.ini").c_str());
    EXPECT_EQ(missing.sortKey, 0u);
    EXPECT_EQ(missing.sortAscending, 0u);

    ImgViewFilter written{};
    written.dateFilter = 1;
    written.recentPeriod = 2;
    written.rangeEnd.wYear = 2026;
    written.sortKey = 2;
    // The writer must succeed before the size and the read-back below mean anything, hence ASSERT
    // rather than EXPECT.
    ASSERT_TRUE(zira::WriteImgViewFilter((folder / "LogFile-filter.ini").c_str(), written));
    // 60 bytes is the length at which the loop above found every checked field filled.
    EXPECT_EQ(std::filesystem::file_size(folder / "LogFile-filter.ini"), 60u);
    const ImgViewFilter read = zira::ReadImgViewFilter((folder / "LogFile-filter.ini").c_str());
    // The whole struct is compared bytewise, so every field must survive the write and read,
    // including those set here and never checked by name.
    EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
}

// The cache is used only when its file is exactly sizeof(ImageInfoCache) bytes (756 here; 755 and
// 757 are refused) and not older than the raster it describes.
TEST(ListFiles, FactsCacheOnlyWhenWholeAndFresh) {
    plat::test::TempFolder folder;
    const std::string raster = folder.Write("a.tif", std::string(1000, 'x'));
    ImageInfoCache cache{};
    cache.dataSizeLow = 1000;
    cache.info.xDpi = 720;
    tag_RIPITEM item{};
    // Filling the name field with no terminating zero checks that CachedRipItem ends the copied
    // name inside the field: its length is one less than the field's size.
    std::memset(item.name, 'N', sizeof item.name); // no end within the field
    // ripItem is kept as raw bytes inside the cache, so the item is copied in with memcpy.
    std::memcpy(cache.ripItem, &item, sizeof item);
    std::string bytes(sizeof cache, '\0');
    std::memcpy(bytes.data(), &cache, sizeof cache);
    // Every case's timestamp is set relative to this raster time. An age of 0 (same time) still
    // counts as fresh.
    const auto now = std::filesystem::last_write_time(raster);
    const struct {
        const char *what;
        std::string content;
        std::chrono::seconds age; // relative to the raster
        bool used;
    } cases[] = {
        {"756 bytes", bytes, std::chrono::seconds(0), true},
        {"755 bytes", bytes.substr(0, 755), std::chrono::seconds(0), false},
        {"757 bytes", bytes + "x", std::chrono::seconds(0), false},
        {"older than the raster", bytes, std::chrono::seconds(-60), false},
    };
    for (const auto &c : cases) {
        const std::string path = folder.Write("a.tif.info", c.content);
        // The timestamp must be set after the write, because writing the file gives it the current
        // time.
        std::filesystem::last_write_time(path, now + c.age);
        ImageInfoCache read{};
        EXPECT_EQ(zira::ReadImageInfoCache(path.c_str(), raster.c_str(), read), c.used) << c.what;
        if (c.used) {
            EXPECT_EQ(read.info.xDpi, 720);
            const tag_RIPITEM rip = zira::CachedRipItem(read);
            EXPECT_EQ(std::strlen(rip.name), sizeof rip.name - 1);
        }
    }
    // Written whole, and read back.
    ASSERT_TRUE(zira::WriteImageInfoCache((folder / "b.tif.info").c_str(), cache));
    // The writer produces the same 756 bytes that the loop accepted.
    EXPECT_EQ(std::filesystem::file_size(folder / "b.tif.info"), 756u);
    ImageInfoCache again{};
    // b.tif.info is written after the raster, so it is fresh and is read back.
    EXPECT_TRUE(zira::ReadImageInfoCache((folder / "b.tif.info").c_str(), raster.c_str(), again));
    EXPECT_EQ(again.dataSizeLow, 1000u);
}

// A 33-byte file counts 2, so only whole records are counted and the trailing partial one is not.
// Both an empty file and a missing file count 0.
TEST(ListFiles, PrintCountIsWholeRecords) {
    plat::test::TempFolder folder;
    EXPECT_EQ(zira::PrintCountOf(folder.Write("a.prt.rtk", std::string(33, 'r')).c_str()), 2);
    EXPECT_EQ(zira::PrintCountOf(folder.Write("b.prt.rtk", "").c_str()), 0);
    EXPECT_EQ(zira::PrintCountOf((folder / "none.rtk").c_str()), 0);
}

} // namespace
