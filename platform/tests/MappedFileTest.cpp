#include "platform/MappedFile.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using plat::MappedFile;
using plat::test::TempFolder;

std::string Pattern(size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(i * 7 + i / 65536);
    return data;
}

TEST(MappedFile, WindowsAtGranularityOffsets) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    EXPECT_EQ(info.dwAllocationGranularity, 65536u);

    TempFolder dir;
    const std::string data = Pattern(3 * 65536 + 100);
    std::string path = dir.Write("img.prn", data);
    MappedFile file;
    ASSERT_TRUE(file.Open((dir.Path() + "\\IMG.PRN").c_str()));
    EXPECT_EQ(file.Size(), data.size());

    ASSERT_TRUE(file.Map(2 * 65536, 2 * 65536)); // reaches past the end
    char buffer[200];
    ASSERT_TRUE(file.Copy(3 * 65536, buffer, 100));
    EXPECT_EQ(std::string(buffer, 100), data.substr(3 * 65536, 100));
    EXPECT_EQ(file.View()[5], static_cast<BYTE>(data[2 * 65536 + 5]));

    EXPECT_FALSE(file.Copy(3 * 65536 + 50, buffer, 100)); // past the file's end
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HANDLE_EOF));
    EXPECT_FALSE(file.Copy(65536, buffer, 10)); // before the window
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(file.Copy(4 * 65536 - 10, buffer, 20)); // past the window
    EXPECT_FALSE(file.Map(4096, 65536));                 // not aligned
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(file.Map(0, 0));

    MappedFile missing;
    EXPECT_FALSE(missing.Open((dir / "none.prn").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(MappedFile, FileShrunkUnderTheWindowFailsTheCopyInsteadOfCrashing) {
    TempFolder dir;
    const size_t size = 4 * 65536;
    std::string path = dir.Write("shrink.prn", Pattern(size));
    MappedFile file;
    ASSERT_TRUE(file.Open(path.c_str()));
    ASSERT_TRUE(file.Map(0, size));
    std::string buffer(size, '\0');
    ASSERT_TRUE(file.Copy(0, buffer.data(), size));

    ASSERT_EQ(::truncate(path.c_str(), 65536), 0);
    EXPECT_FALSE(file.Copy(2 * 65536, buffer.data(), 100));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HANDLE_EOF));
    EXPECT_TRUE(file.Copy(100, buffer.data(), 100)); // what is left still reads
}

TEST(MappedFile, GuardCatchesAShrinkTheSizeCheckCouldNotSee) {
    // A shrink between the size check and the copy: the copy itself hits the missing pages.
    TempFolder dir;
    const size_t size = 2 * 65536;
    std::string path = dir.Write("race.prn", Pattern(size));
    MappedFile file;
    ASSERT_TRUE(file.Open(path.c_str()));
    ASSERT_TRUE(file.Map(0, size));
    ASSERT_EQ(::truncate(path.c_str(), 0), 0);
    std::string buffer(size, '\0');
    EXPECT_FALSE(plat::detail::GuardedCopy(buffer.data(), file.View(), size));
    // The guard is gone once the copy returned: a later good copy works.
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
    EXPECT_TRUE(plat::detail::GuardedCopy(buffer.data(), file.View(), size));
}

TEST(MappedFile, AFaultOutsideAGuardedCopyStillEndsTheProcess) {
    const size_t size = 2 * 65536;
    MappedFile file;
    {
        // The death test runs this test again in a child that dies: its folder must be gone
        // before, the mapping of the removed file stays.
        TempFolder dir;
        std::string path = dir.Write("race.prn", Pattern(size));
        ASSERT_TRUE(file.Open(path.c_str()));
        ASSERT_TRUE(file.Map(0, size));
        ASSERT_EQ(::truncate(path.c_str(), 0), 0);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            volatile BYTE b = file.View()[65536];
            (void)b;
        },
        "");
}

} // namespace
