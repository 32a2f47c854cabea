/*
 * Uses forked children to check three things. Only the process that made a TempFolder removes it.
 * RemoveLeftOvers removes the folders of ended processes and spares those of live ones. A
 * sanitizer report removes the dying test's folder.
 */
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using plat::test::TempFolder;

TEST(TempFolder, OnlyTheProcessThatMadeItRemovesIt) {
    // The optional lets each process end the folder at a point it chooses, just as the destructor
    // would.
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
    // The child's getpid differs from the folder's owner, so its destructor removed nothing.
    EXPECT_TRUE(std::filesystem::exists(path + "/sub/file"));

    folder.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TempFolder, FoldersOfEndedProcessesAreRemoved) {
    TempFolder own; // of a process that runs
    std::string left;
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Dies without its destructors, as a crashed test does.
        auto *folder = new TempFolder;
        folder->Write("file", "content");
        const std::string path = folder->Path();
        (void)!::write(pipe[1], path.data(), path.size());
        // _exit skips destructors, so the folder made with new stays behind.
        _exit(0);
    }
    ::close(pipe[1]);
    char buffer[4096];
    ssize_t n;
    // Reads until end of file, which comes once the child has exited, because the parent closed
    // its own write end.
    while ((n = ::read(pipe[0], buffer, sizeof buffer)) > 0)
        left.append(buffer, static_cast<size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    // The child is reaped before the scan because an unreaped child still answers kill(pid, 0),
    // and its folder would then be kept.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(std::filesystem::exists(left + "/file"));

    TempFolder::RemoveLeftOvers();
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(own.Path()));
}

TEST(TempFolder, ATestEndedByTheSanitizerLeavesNoFolder) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "built without AddressSanitizer";
#else
    TempFolder parent; // the dying test's temporary folder is made inside it
    // TMPDIR is set only inside the dying child, so that child's folder is made inside parent. An
    // empty parent afterwards shows that the death callback removed it.
    EXPECT_DEATH(
        {
            ::setenv("TMPDIR", parent.Path().c_str(), 1);
            TempFolder folder;
            folder.Write("file", "content");
            volatile char *freed = new char[8];
            delete[] freed;
            freed[0] = 1; // reported: the process ends without its destructors
        },
        "AddressSanitizer");
    EXPECT_EQ(parent.Count(), 0u);
#endif
}

} // namespace
