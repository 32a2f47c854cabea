#include "app/core/DataFolder.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using plat::test::TempFolder;

// The first start copies the shipped state; a later one keeps what the user's copy became, and
// copies only what is still missing.
TEST(DataFolder, SeededOnceFromTheProgramFolderAndThenTheUsersOwn) {
    TempFolder program, user;
    program.Write("sysparam.cfg", "shipped parameters");
    program.Write("sysparam.cfg.dat", "shipped twin");
    const std::string data = user / "VEK";
    EXPECT_TRUE(zira::SeedDataFolder(program.Path(), data).empty());
    EXPECT_EQ("shipped parameters", TempFolder::Read(data + "/sysparam.cfg"));
    EXPECT_EQ("shipped twin", TempFolder::Read(data + "/sysparam.cfg.dat"));
    EXPECT_FALSE(std::filesystem::exists(data + "/inkjetctl.dat")); // none shipped

    user.Write("VEK/sysparam.cfg", "the user's parameters");
    program.Write("inkjetctl.dat", "shipped table");
    EXPECT_TRUE(zira::SeedDataFolder(program.Path(), data).empty());
    EXPECT_EQ("the user's parameters", TempFolder::Read(data + "/sysparam.cfg"));
    EXPECT_EQ("shipped table", TempFolder::Read(data + "/inkjetctl.dat"));
}

// A data folder that cannot be made is told, with its path, and nothing is copied elsewhere.
TEST(DataFolder, AFolderThatCannotBeMadeIsTold) {
    TempFolder program, user;
    program.Write("sysparam.cfg", "shipped parameters");
    user.Write("VEK", "a file where the folder belongs");
    const std::vector<std::string> failed = zira::SeedDataFolder(program.Path(), user / "VEK");
    ASSERT_EQ(1u, failed.size());
    EXPECT_EQ(0u, failed[0].find(user / "VEK")) << failed[0];
}

} // namespace
