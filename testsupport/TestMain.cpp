// The main of every test program. Before any test runs, the program takes names of its own for
// the objects other processes can meet (shared memories, named mutexes): a prefix with its process
// id, so that test programs running at once, and a ZIRA or RIP of the same session, never meet
// one of them. Processes a test starts inherit it, so a test's own children still meet each other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char **argv) {
    const std::string prefix = "zira-test-" + std::to_string(getpid()) + "-";
    setenv("ZIRA_SHM_PREFIX", prefix.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
