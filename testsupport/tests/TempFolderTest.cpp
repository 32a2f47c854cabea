#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using plat::test::TempFolder;

TEST(TempFolder, OnlyTheProcessThatMadeItRemovesIt) {
    std::optional<TempFolder> folder(std::in_place);
    ASSERT_FALSE(folder->Path().empty());
    const std::string path = folder->Path();
    folder->Write("sub/file", "content");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        folder.reset(); // the child's copy ends as a test's fixture would
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(std::filesystem::exists(path + "/sub/file"));

    folder.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
