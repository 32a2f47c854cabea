#include "platform/AtomicFile.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using plat::detail::AtomicWriteStep;
using plat::test::TempFolder;

// The step at which the child kills itself, and how many of that step it lets pass first.
AtomicWriteStep g_killStep;
int g_killAfter;

void KillAtStep(AtomicWriteStep step) {
    if (step == g_killStep && g_killAfter-- == 0) ::kill(::getpid(), SIGKILL);
}

// The names in the folder that are not hidden (temporary files left by a killed writer are).
std::vector<std::string> VisibleNames(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename();
        if (name[0] != '.') names.push_back(name);
    }
    return names;
}

TEST(AtomicFile, KilledAtEveryStepLeavesTheOldOrTheNewFile) {
    const std::string oldContent(3000, 'o');
    const std::string newFirst(2500, 'N');
    const std::string newSecond(2500, 'n');
    struct {
        AtomicWriteStep step;
        int after;   // occurrences of the step to let pass
        bool stream; // two Write calls (a torn temporary file) or the one-call form
        bool isNew;  // the new content is expected
    } cases[] = {
        {AtomicWriteStep::TempCreated, 0, false, false},
        {AtomicWriteStep::Wrote, 0, false, false},
        {AtomicWriteStep::Flushed, 0, false, false},
        {AtomicWriteStep::Renamed, 0, false, true},
        {AtomicWriteStep::FolderFlushed, 0, false, true},
        {AtomicWriteStep::Wrote, 0, true, false}, // half the new content in the temporary file
        {AtomicWriteStep::Wrote, 1, true, false},
        {AtomicWriteStep::Flushed, 0, true, false},
        {AtomicWriteStep::Renamed, 0, true, true},
    };
    for (bool existed : {true, false}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "step " << static_cast<int>(c.step) << " after " << c.after
                         << " stream " << c.stream << " existed " << existed);
            TempFolder dir;
            std::string path = dir / "mode.pmc";
            if (existed) dir.Write("mode.pmc", oldContent);
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                g_killStep = c.step;
                g_killAfter = c.after;
                plat::detail::g_atomicWriteHook = KillAtStep;
                if (c.stream) {
                    plat::AtomicFileWriter writer;
                    if (writer.Open(path.c_str()) && writer.Write(newFirst) &&
                        writer.Write(newSecond))
                        writer.Commit();
                } else {
                    plat::WriteFileAtomically(path.c_str(), newFirst + newSecond);
                }
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), SIGKILL);

            if (c.isNew)
                EXPECT_EQ(TempFolder::Read(path), newFirst + newSecond);
            else if (existed)
                EXPECT_EQ(TempFolder::Read(path), oldContent);
            else
                EXPECT_FALSE(std::filesystem::exists(path));
            // Nothing but the target is visible, and a later write is not hindered by leftovers.
            EXPECT_LE(VisibleNames(dir.Path()).size(), 1u);
            EXPECT_TRUE(plat::WriteFileAtomically(path.c_str(), "again"));
            EXPECT_EQ(TempFolder::Read(path), "again");
        }
    }
}

TEST(AtomicFile, FailuresKeepTheOldFileAndSetTheSystemError) {
    TempFolder dir;
    std::string file = dir.Write("keep.mat", "old");
    std::string readOnly = dir.Write("ro.mat", "old ro");
    ::chmod(readOnly.c_str(), 0444);
    std::filesystem::create_directory(dir / "folder.mat");
    struct {
        std::string path;
        DWORD error;
    } cases[] = {
        {dir / "no/such/x.mat", ERROR_PATH_NOT_FOUND},
        {readOnly, ERROR_ACCESS_DENIED},
        {dir / "folder.mat", ERROR_ACCESS_DENIED},
    };
    for (const auto &c : cases) {
        SetLastError(0);
        EXPECT_FALSE(plat::WriteFileAtomically(c.path.c_str(), "new")) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    EXPECT_EQ(TempFolder::Read(readOnly), "old ro");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.mat"));

    // A write the file system refuses half-way (here: beyond the process's file size limit).
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        plat::AtomicFileWriter writer;
        bool opened = writer.Open(file.c_str());
        bool wrote = writer.Write(std::string(80, 'a'));
        bool refused = !writer.Write(std::string(80, 'b')) && GetLastError() == ERROR_DISK_FULL;
        bool later = !writer.Write("c", 1);
        bool committed = writer.Commit();
        ::_exit(opened && wrote && refused && later && !committed &&
                        GetLastError() == ERROR_DISK_FULL
                    ? 0
                    : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(TempFolder::Read(file), "old");
    EXPECT_EQ(dir.Count(), 3u); // no temporary file left behind
}

TEST(AtomicFile, ReplacesTheExistingFileItsLinkOrItsOtherSpelling) {
    TempFolder dir;
    std::string shipped = dir.Write("Medium/PAPER.MAT", "old");
    ::chmod(shipped.c_str(), 0640);
    EXPECT_TRUE(plat::WriteFileAtomically((dir.Path() + "\\medium\\paper.mat").c_str(), "new"));
    EXPECT_EQ(TempFolder::Read(shipped), "new");
    struct stat st;
    ASSERT_EQ(::stat(shipped.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    std::filesystem::create_symlink(shipped, dir / "link.mat");
    EXPECT_TRUE(plat::WriteFileAtomically((dir / "link.mat").c_str(), "via link"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.mat"));
    EXPECT_EQ(TempFolder::Read(shipped), "via link");

    // Nothing changes until Commit; a writer dropped before it leaves the file and no leftovers.
    {
        plat::AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(shipped.c_str()));
        EXPECT_TRUE(writer.Write("part"));
        EXPECT_EQ(TempFolder::Read(shipped), "via link");
    }
    plat::AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(shipped.c_str()));
    writer.Discard();
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(TempFolder::Read(shipped), "via link");
    EXPECT_EQ(VisibleNames(dir / "Medium").size(), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "Medium"),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
