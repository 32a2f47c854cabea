// The application killed in the middle of a job and started again: the board lives on in this
// process (served on a local socket), the application runs in a child process (print_child) that
// the test kills with SIGKILL, and a second child resumes the job from the resume point the print
// manager kept. The resumed job lays its passes where an uninterrupted run of the same job lays
// them, each once (a pass cut in the middle of its sweep is printed again in full), and the job's
// files are whole. The children run on stepped clocks that the board follows, so a loaded machine
// changes nothing of what they find on it; a child to be killed holds at its line, the machine
// standing where that line found it, until the kill.
#include "app/core/PrintRecordFile.h"
#include "app/core/RunningRipJob.h"
#include "app/machine/tests/AppFixture.h"
#include "sim/SocketBackend.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using zira::test::UserFolders;

namespace {

// A child process running print_child, its standard output read line by line.
class Child {
public:
    explicit Child(std::vector<std::string> arguments) {
        int out[2];
        if (pipe(out) != 0) return;
        const std::string program = plat::ProgramFolder() + "/print_child";
        // Made before the fork: the child of a process with threads may not allocate (a lock
        // another thread held at the fork stays taken in it).
        std::vector<char *> argv{const_cast<char *>(program.c_str())};
        for (std::string &a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        fd_ = out[0];
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }

    // The next line, or empty when the child ended or nothing came within the real-time bound.
    std::string Line(int timeoutMs = 120000) {
        for (;;) {
            const size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) return "";
            char chunk[512];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0) return "";
            buffer_.append(chunk, size_t(n));
        }
    }
    // Reads until a line equals `wanted`: true when it came.
    bool Until(const std::string &wanted) {
        for (std::string line = Line(); !line.empty(); line = Line()) {
            lines.push_back(line);
            if (line == wanted) return true;
        }
        return false;
    }
    void Kill() {
        kill(pid_, SIGKILL);
        Wait();
    }
    // The exit status (-1 for a signal).
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<std::string> lines;

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
};

class KillResume : public ::testing::Test {
protected:
    void SetUp() override {
        user = std::make_unique<UserFolders>();
        ASSERT_TRUE(zira::test::WriteMachine(folder.Path()));
        ASSERT_TRUE(boardsim::ReadMachineFile(folder / boardsim::kMachineFileName, machine));
        boardsim::BoardOptions o;
        o.startInBootLoader = false;
        o.fpgaConfigured = true;
        o.speed = machine.speed;
        board = std::make_shared<boardsim::Board>(o);
        cards = boardsim::BuildMachine(*board, machine);
        server = std::make_unique<boardsim::BoardSocketServer>(board, user->Path("run") + "/board",
                                                               boardsim::ServedTime::Host);
        ASSERT_TRUE(server->Listening());
        setenv("ZIRA_USB", ("simsock:" + server->Path()).c_str(), 1);
        raster = folder.Raster("job.prt", 64, 400, 5, 1, 720, 600);
        taskFile = user->Path("data") + "/queue.task";
    }
    void TearDown() override {
        unsetenv("ZIRA_USB");
        server.reset();
        user.reset();
    }

    // The media positions of the passes laid since `from`, relative to the first of them.
    std::vector<LONG> PassesSince(size_t from) {
        const auto all = board->GetMachine().CanvasPasses();
        std::vector<LONG> y;
        for (size_t i = from; i < all.size(); ++i)
            y.push_back(all[i].y - all[from].y);
        return y;
    }

    std::unique_ptr<UserFolders> user;
    tarnix::test::LayerFolder folder;
    boardsim::MachineDescription machine;
    std::shared_ptr<boardsim::Board> board;
    std::shared_ptr<boardsim::PrintCards> cards;
    std::unique_ptr<boardsim::BoardSocketServer> server;
    std::string raster, taskFile;
};

struct KillPoint {
    const char *name;
    std::vector<std::string> extra; // arguments of the first child
    std::string killAt;             // the line at which it holds and is killed
    size_t repeated;                // passes the resumed job may print again
};

} // namespace

TEST_F(KillResume, AKilledJobResumesWithEveryPassOnce) {
    // The job once without a kill: where its passes land.
    std::vector<LONG> reference;
    {
        const size_t from = board->GetMachine().CanvasPasses().size();
        Child run({folder.Path(), taskFile, "start", raster});
        const bool ended = run.Until("end");
        ASSERT_EQ(0, run.Wait()) << testing::PrintToString(run.lines);
        ASSERT_TRUE(ended);
        reference = PassesSince(from);
        ASSERT_GT(reference.size(), 3u);
    }
    const KillPoint points[] = {
        {"during a pass", {}, "message 1 2", 1},
        {"while paused", {"pause:1"}, "message 0 2", 0},
    };
    for (const KillPoint &k : points) {
        SCOPED_TRACE(k.name);
        const size_t from = board->GetMachine().CanvasPasses().size();
        {
            std::vector<std::string> args{folder.Path(), taskFile, "start", raster};
            args.insert(args.end(), k.extra.begin(), k.extra.end());
            args.push_back("hold:" + k.killAt);
            Child first(args);
            const bool reached = first.Until(k.killAt);
            if (!reached) {
                ASSERT_EQ(0, first.Wait()) << testing::PrintToString(first.lines);
                FAIL() << testing::PrintToString(first.lines);
            }
            first.Kill();
        }
        Child second({folder.Path(), taskFile, "resume"});
        const bool ended = second.Until("end");
        ASSERT_EQ(0, second.Wait()) << testing::PrintToString(second.lines);
        ASSERT_TRUE(ended);
        ASSERT_FALSE(second.lines.empty());
        EXPECT_EQ(0u, second.lines[0].rfind("resume ", 0)) << second.lines[0];

        const std::vector<LONG> got = PassesSince(from);
        std::map<LONG, int> count;
        for (LONG y : got)
            ++count[y];
        size_t twice = 0;
        for (auto [y, n] : count) {
            EXPECT_LE(n, 2) << "media " << y;
            if (n == 2) ++twice;
        }
        EXPECT_LE(twice, k.repeated);
        std::vector<LONG> unique;
        for (auto [y, n] : count)
            unique.push_back(y);
        std::vector<LONG> wanted = reference;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(wanted, unique) << "every pass of the job, none elsewhere";
        // The queue's file stayed whole.
        EXPECT_EQ(sizeof(tag_PRINT_TASKITEM), std::filesystem::file_size(taskFile));
    }
}

// A RIP's job cannot be resumed (its raster was only in the spool), but it must not vanish with
// the program: the next start writes it to the print records as interrupted, with the passes it
// had printed, and reports it aborted; a start after that finds nothing more.
TEST_F(KillResume, ARipJobKilledWithTheProgramIsRecordedAsInterrupted) {
    setenv("ZIRA_SHM_PREFIX", ("zira-test-" + std::to_string(getpid()) + "-").c_str(), 1);
    std::string id;
    {
        Child first({folder.Path(), taskFile, "rip", raster, "hold:message 1 2"});
        const bool reached = first.Until("message 1 2");
        if (!reached) {
            ASSERT_EQ(0, first.Wait()) << testing::PrintToString(first.lines);
            FAIL() << testing::PrintToString(first.lines);
        }
        // The job's start was reported: "report <id> 0".
        const std::string &started = first.lines.at(0);
        ASSERT_EQ(0u, started.rfind("report ", 0)) << started;
        ASSERT_EQ(" 0", started.substr(started.size() - 2)) << started;
        id = started.substr(7, started.size() - 9);
        first.Kill();
    }
    EXPECT_TRUE(zira::LoadPrintRecords(folder.Path()).empty());
    for (int start = 0; start < 2; ++start) {
        Child next({folder.Path(), taskFile, "recover"});
        const bool ended = next.Until("recovered");
        ASSERT_EQ(0, next.Wait()) << testing::PrintToString(next.lines);
        ASSERT_TRUE(ended);
        // The second start has nothing left to tell.
        const std::vector<std::string> reports =
            start == 0 ? std::vector<std::string>{"report " + id + " 4", "recovered"}
                       : std::vector<std::string>{"recovered"};
        EXPECT_EQ(reports, next.lines) << start;
        const std::vector<tag_PRINT_RECORD> records = zira::LoadPrintRecords(folder.Path());
        ASSERT_EQ(1u, records.size());
        const tag_PRINT_RECORD &r = records[0];
        EXPECT_STREQ("RIP CALL", r.task.taskName);
        EXPECT_EQ(id, std::to_string(r.task.taskId));
        EXPECT_EQ(zira::RecordResult::Failed, zira::RecordResultOf(r.result));
        EXPECT_EQ(zira::kRecordFailed | zira::kRecordInterrupted, r.result);
        EXPECT_EQ(1u, r.passesPrinted);
        EXPECT_GT(r.totalPasses, 1u);
    }
    EXPECT_FALSE(std::filesystem::exists(zira::RunningRipJobPath(folder.Path())));
    unsetenv("ZIRA_SHM_PREFIX");
}
