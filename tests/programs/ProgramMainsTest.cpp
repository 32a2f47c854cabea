// A program that shows its windows on a screen shows its questions and messages there too: every
// source outside the tests that starts the display also installs the message boxes on screen
// (without them each question gets the headless default answer, and a file is overwritten
// without asking).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What is not a program's source: tests, their equipment, fuzz harnesses, benchmarks, build trees
// and the display layer that defines the call.
bool Skipped(const fs::path &relative) {
    const std::string first = relative.begin()->string();
    if (first.rfind("build", 0) == 0 || first[0] == '.' || first == "testsupport" ||
        first == "fuzz" || first == "bench")
        return true;
    for (const fs::path &part : relative)
        if (part == "tests") return true;
    return relative.parent_path() == "platform/ui/display";
}

TEST(ProgramMains, EveryProgramThatStartsTheDisplayShowsItsMessageBoxesOnIt) {
    const fs::path top = ZIRA_SOURCE_DIR;
    std::vector<std::string> starting, missing;
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path relative = fs::relative(it->path(), top);
        if (it->is_directory() && Skipped(relative)) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || it->path().extension() != ".cpp" || Skipped(relative))
            continue;
        std::ifstream in(it->path());
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find("StartDisplay()") == std::string::npos &&
            text.str().find("StartDisplayOrSay(") == std::string::npos)
            continue;
        starting.push_back(relative.string());
        if (text.str().find("InstallMessageBoxDialog()") == std::string::npos)
            missing.push_back(relative.string());
    }
    // The scan found the editors' programs at least.
    for (const char *main :
         {"editors/headcfg/main.cpp", "editors/inkcfg/main.cpp", "editors/wavetool/main.cpp"})
        EXPECT_NE(std::find(starting.begin(), starting.end(), main), starting.end()) << main;
    EXPECT_TRUE(missing.empty()) << "starts the display without the message boxes on screen: "
                                 << ::testing::PrintToString(missing);
}

} // namespace
