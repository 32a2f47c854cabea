// ZIRA run as a RIP's printer: the program on an Xvfb screen, the simulated printer in a process of
// its own (sim_printer, whose media canvas the test reads), jobs sent to the network receiver with
// nc, and the automation service on a private session bus of the test, reached with dbus-send
// from other processes; the bus starts ZIRA when a RIP calls and none runs, and a second start of
// ZIRA brings the first to the front through it. The print screen as the operator uses it, with
// the mouse on the screen: the browser, the status face, the print dialog and the job list, each
// saved as a picture of the screen into the folder ZIRA_PNG names (else the test's own).
#include "tests/programs/OperatorClose.h"
#include "tests/programs/ProgramRun.h"

#include "imgsrc/RasterFileWriter.h"
#include "testsupport/JoinedThread.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/ScreenClient.h"
#include "testsupport/ui/XvfbServer.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using plat::test::JoinedThread;
using plat::test::TempFolder;
using plat::ui::test::ScreenClient;
using plat::ui::test::XvfbServer;
using programtest::ProgramRun;
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Generous: ZIRA built with the sanitizers initialises the printer slowly on a loaded machine.
constexpr std::chrono::seconds kLimit(180);
// The user ZIRA runs as where a test needs one other than the test's own.
constexpr uid_t kUser = 65534;
// Machine time in the program and the simulated printer alike: real time, as ZIRA's other program
// tests run it. The start's origin search looks at the zero switches every 10 ms of machine time;
// a sanitizer-built ZIRA on a loaded computer looks late, and each real millisecond late carries
// the carriage as far as the clock's scale says, while the carriage's switch holds it for 0.35 s
// of machine time. At four times real time a look 90 ms late missed it (the start ended with the
// origin not found), and at twice real time, 175 ms late, it still did once at load 27-35. In
// real time a look may be 350 ms late. The tests take about a quarter longer (the machine's moves
// and the jobs' sweeps at their own pace).
const char *const kTimeScale = "1";

bool WaitFor(const std::function<bool()> &condition, std::chrono::milliseconds limit = kLimit) {
    return programtest::WaitUntil(condition, limit, std::chrono::milliseconds(50));
}

bool Has(ProgramRun &run, const std::string &text) {
    return run.Output().find(text) != std::string::npos;
}

// The numbers of the lines "ZIRA: job <id> printed", in order.
std::vector<unsigned> PrintedJobs(ProgramRun &run) {
    static const std::regex line("ZIRA: job ([0-9]+) printed");
    std::vector<unsigned> ids;
    const std::string output = run.Output();
    for (std::sregex_iterator i(output.begin(), output.end(), line), end; i != end; ++i)
        ids.push_back(unsigned(std::stoul((*i)[1])));
    return ids;
}

// Waits until n jobs have printed, or one was aborted or refused (it will never print); whether
// n printed.
bool Printed(ProgramRun &run, size_t n) {
    WaitFor([&] {
        return PrintedJobs(run).size() >= n || Has(run, "aborted") || Has(run, " refused: ");
    });
    return PrintedJobs(run).size() == n;
}

// The inodes of the process's local (unix) sockets, as "socket:[inode]" names them.
std::set<std::string> LocalSockets(pid_t pid) {
    std::set<std::string> inodes;
    std::ifstream table("/proc/" + std::to_string(pid) + "/net/unix");
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string field;
        // Num, RefCount, Protocol, Flags, Type, St, then the inode.
        for (int i = 0; i < 7 && fields >> field; ++i) {
            if (i == 6) inodes.insert("socket:[" + field + "]");
        }
    }
    return inodes;
}

// Descriptors a job could leave behind: files, pipes and network connections. Local sockets are
// not counted: the link to the simulated board keeps one connection for every request that ran at
// the same moment as another, so under load it may hold one more after a job without leaking.
int OpenDescriptors(pid_t pid) {
    const std::set<std::string> local = LocalSockets(pid);
    int n = 0;
    std::error_code error;
    for (const auto &entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        if (!local.count(std::filesystem::read_symlink(entry.path(), error).string())) ++n;
    return n;
}

// What the open descriptors refer to, one a line: told when a count differs.
std::string DescriptorTargets(pid_t pid) {
    std::string targets;
    std::error_code error;
    for (const auto &entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        targets += entry.path().filename().string() + " -> " +
                   std::filesystem::read_symlink(entry.path(), error).string() + "\n";
    return targets;
}

class ZiraJobs : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_FALSE(m_server.Display().empty()) << "Xvfb did not start";
        m_screen.emplace(m_server.Display());
        ASSERT_TRUE(m_screen->Connected());
        // The receiver on a free port of this machine only; no web service to report to.
        m_folder.Write("config/VEK/ZIRA.ini",
                       "[NET]\nPort=0\nListen=127.0.0.1\n[WEBAPI]\nEnabled=0\n");
        m_folder.Write("run/.keep", "");
        m_board = std::make_unique<ProgramRun>(
            "../tools/sim_printer",
            std::vector<std::string>{Bin(), m_folder / "run/board", m_folder / "canvas.png"},
            Environment{{"ZIRA_TIME_SCALE", kTimeScale}}, m_folder / "sim_printer.out");
        ASSERT_TRUE(WaitFor([&] { return Has(*m_board, "sim_printer: listening"); }))
            << m_board->Output();
    }

    static std::string Bin() {
        return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    }

    // What ZIRA and the bus it may start run with: the test's screen, user folders, board and
    // shared-memory names.
    Environment ZiraEnvironment() const {
        return {{"DISPLAY", m_server.Display()},
                {"WAYLAND_DISPLAY", std::nullopt},
                {"ZIRA_DISPLAY", std::nullopt},
                {"XDG_CONFIG_HOME", m_folder / "config"},
                {"XDG_DATA_HOME", m_folder / "data"},
                {"XDG_RUNTIME_DIR", m_folder / "run"},
                {"ZIRA_DRIVE_D", m_folder / "D"},
                {"ZIRA_USB", "simsock:" + std::string(m_folder / "run/board")},
                {"ZIRA_SHM_PREFIX", "zira-test-" + std::to_string(getpid()) + "-"},
                {"ZIRA_TIME_SCALE", kTimeScale},
                {"DBUS_SESSION_BUS_ADDRESS", m_bus.empty() ? "disabled:" : m_bus}};
    }

    std::unique_ptr<ProgramRun> StartZira(const std::string &name) {
        auto run = std::make_unique<ProgramRun>("ZIRA", std::vector<std::string>{},
                                                ZiraEnvironment(), m_folder / (name + ".out"));
        EXPECT_TRUE(run->Started());
        return run;
    }

    // Waits for the ready state; the receiver's port. 0 at once when ZIRA ended or its printer
    // was not initialised (its receiver then takes no connection).
    static int ReadyPort(ProgramRun &zira) {
        const std::string line = "ZIRA: receiving jobs on port ";
        WaitFor([&] {
            return Has(zira, line) || Has(zira, "ZIRA: printer not initialised") ||
                   Has(zira, "ZIRA: printer initialisation failed") || !zira.Running();
        });
        const std::string output = zira.Output();
        const size_t at = output.find(line);
        return at == std::string::npos ? 0 : std::atoi(output.c_str() + at + line.size());
    }

    // A raster print file at the default machine's resolutions: a square in every colour.
    std::string Raster(const std::string &name, int width, int lines) {
        const std::string path = m_folder / name;
        qelt::RasterFileWriter writer;
        EXPECT_TRUE(writer.Create(path.c_str(), width, lines, 5, 1, 720, 600));
        std::vector<BYTE> line(size_t(writer.BytesPerRow()) * 5, 0);
        for (int p = 0; p < 4; ++p)
            for (int i = 0; i < writer.BytesPerRow(); ++i)
                line[size_t(p) * size_t(writer.BytesPerRow()) + size_t(i)] = 0xFF;
        for (int l = 0; l < lines; ++l)
            writer.WriteLine(line.data());
        EXPECT_TRUE(writer.Close());
        return path;
    }

    // The RIP: nc sends the file and ends when the receiver has closed the connection, which it
    // does once the job has ended.
    static int Send(int port, const std::string &file) {
        return std::system(
            ("nc -N 127.0.0.1 " + std::to_string(port) + " < " + file + " >/dev/null").c_str());
    }

    // A connection of the test's own to ZIRA's receiver on this machine.
    static int ConnectTo(int port) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(0, connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address));
        return fd;
    }

    // What the simulated printer's media took so far: drops, and whether the picture was saved.
    std::pair<unsigned long long, bool> Canvas() {
        return {Drops(*m_board, m_canvasAsked), std::filesystem::exists(m_folder / "canvas.png")};
    }
    // The drops a simulated printer's media took so far; asked counts the board's answers.
    static unsigned long long Drops(ProgramRun &board, size_t &asked) {
        const size_t answer = asked++;
        kill(board.Pid(), SIGUSR1);
        std::vector<std::string> lines;
        EXPECT_TRUE(WaitFor([&] {
            lines.clear();
            std::istringstream output(board.Output());
            for (std::string line; std::getline(output, line);)
                if (line.find(" drops in ") != std::string::npos) lines.push_back(line);
            return lines.size() > answer && Has(board, "canvas");
        }));
        if (lines.size() <= answer) return 0;
        return std::stoull(lines[answer].substr(std::strlen("sim_printer: ")));
    }

    // Closes ZIRA as its operator does (the exit and capping questions answered Yes) until
    // ended() holds; what was answered is told on a failure.
    ::testing::AssertionResult CloseZira(pid_t pid, const std::function<bool()> &ended) {
        std::string answered;
        if (programtest::CloseAsOperator(*m_screen, pid, ended, kLimit, &answered))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "windows answered:\n" << answered;
    }

    // Closes ZIRA as the operator does; it must end with status 0.
    void ExpectClosesCleanly(ProgramRun &zira) {
        std::optional<int> status;
        EXPECT_TRUE(CloseZira(zira.Pid(), [&] {
            status = zira.WaitForExit(std::chrono::milliseconds(100));
            return status.has_value();
        })) << zira.Output();
        EXPECT_EQ(std::optional<int>(0), status) << zira.Output();
    }

    // A private session bus that starts ZIRA from the build's service file when a RIP calls it and
    // none runs; what it starts prints into the bus's output.
    void StartBus() {
        const std::string services =
            (std::filesystem::path(Bin()).parent_path() / "share/dbus-1/services").string();
        ASSERT_TRUE(std::filesystem::exists(services + "/OKLAN.Application.service"));
        const std::string config = m_folder.Write(
            "bus.conf",
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:path=" +
                std::string(m_folder / "run/bus") + "</listen><servicedir>" + services +
                "</servicedir><policy context=\"default\"><allow send_destination=\"*\" "
                "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                "<limit name=\"service_start_timeout\">300000</limit></busconfig>\n");
        m_bus = "unix:path=" + std::string(m_folder / "run/bus");
        m_daemon = std::make_unique<ProgramRun>(
            "/usr/bin/dbus-daemon",
            std::vector<std::string>{"--config-file=" + config, "--nofork", "--print-address=1"},
            ZiraEnvironment(), m_folder / "bus.out");
        ASSERT_TRUE(WaitFor([&] { return Has(*m_daemon, "unix:path="); })) << m_daemon->Output();
    }

    // A call of another process on the bus (dbus-send): its reply as dbus-send prints it.
    std::string Call(const std::string &destination, const std::string &method,
                     const std::string &arguments = "") const {
        const std::string path =
            destination == "OKLAN.Application" ? "/OKLAN/Application" : "/org/freedesktop/DBus";
        const std::string command = "DBUS_SESSION_BUS_ADDRESS='" + m_bus +
                                    "' dbus-send --session --print-reply --reply-timeout=300000 "
                                    "--dest=" +
                                    destination + " " + path + " " + method + " " + arguments +
                                    " 2>&1";
        std::string reply;
        if (FILE *out = popen(command.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, out))
                reply += buffer;
            pclose(out);
        }
        return reply;
    }
    std::string CallZira(const std::string &method, const std::string &arguments = "") const {
        return Call("OKLAN.Application", "OKLAN.IOKLANApplication." + method, arguments);
    }

    // What ZIRA shows and wrote, for a failure message: a job that does not end may be waiting
    // for an answer to a question on the screen.
    std::string Seen(ProgramRun &zira) const {
        return programtest::ShownWindows(*m_screen, zira.Pid()) + "\noutput:\n" + zira.Output();
    }

    // ZIRA's main window on the screen (its largest).
    unsigned long MainWindow(pid_t pid) const {
        auto windows = m_screen->WindowsOf(pid);
        if (windows.empty()) return 0;
        return std::max_element(
                   windows.begin(), windows.end(),
                   [](auto &a, auto &b) { return a.width * a.height < b.width * b.height; })
            ->id;
    }

    std::string PicturePath(const std::string &name) const {
        const char *wanted = std::getenv("ZIRA_PNG");
        const std::filesystem::path folder = wanted && *wanted
                                                 ? std::filesystem::path(wanted)
                                                 : std::filesystem::path(m_folder.Path());
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        return (folder / (name + ".png")).string();
    }

    // The window's picture once two in a row are the same (nothing left to draw).
    bool SettledPicture(unsigned long window, const std::string &path) const {
        std::string last;
        return WaitFor(
            [&] {
                if (!m_screen->SavePng(window, path)) return false;
                std::string now = TempFolder::Read(path);
                const bool same = !now.empty() && now == last;
                last = std::move(now);
                return same;
            },
            std::chrono::seconds(60));
    }

    // The profile ZIRA starts with: the receiver as SetUp wrote it, the browser on folder.
    void BrowseAtStart(const std::string &folder) {
        m_folder.Write("config/VEK/ZIRA.ini",
                       "[NET]\nPort=0\nListen=127.0.0.1\n[WEBAPI]\nEnabled=0\n"
                       "[PRINTER]\nRunFlag=0\nBrowseDir=" +
                           folder + "\n");
    }

    void TearDown() override {
        // A ZIRA the bus started is the bus's child, not the test's.
        if (m_startedByBus > 0) kill(m_startedByBus, SIGKILL);
    }

    static bool Gone(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        std::getline(stat, text);
        const size_t close = text.rfind(')');
        return text.empty() || (close != std::string::npos && text.substr(close + 2, 1) == "Z");
    }

    TempFolder m_folder;
    XvfbServer m_server{std::chrono::seconds(20)};
    std::optional<ScreenClient> m_screen;
    std::unique_ptr<ProgramRun> m_board;
    std::string m_bus;
    std::unique_ptr<ProgramRun> m_daemon;
    pid_t m_startedByBus = 0;
    size_t m_canvasAsked = 0;
};

// A RIP that calls ZIRA on the session bus while none runs has the bus start it (with
// --automation) and is answered once it holds the name; another process then calls the running
// ZIRA, and a second start of ZIRA asks the running one to come to the front, tells the operator
// and ends with its code.
TEST_F(ZiraJobs, TheBusStartsZiraForARipAndASecondStartRaisesIt) {
    StartBus();
    if (HasFatalFailure()) return;
    auto monitor = std::make_unique<ProgramRun>(
        "/usr/bin/dbus-monitor",
        std::vector<std::string>{"--address", m_bus,
                                 "type='method_call',interface='OKLAN.IOKLANApplication'"},
        Environment{}, m_folder / "monitor.out");
    ASSERT_TRUE(WaitFor([&] { return Has(*monitor, "NameAcquired"); })) << monitor->Output();

    EXPECT_NE(std::string::npos, CallZira("IsPrinterInited").find("boolean true"))
        << m_daemon->Output();
    const std::string pid =
        Call("org.freedesktop.DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
             "string:OKLAN.Application");
    ASSERT_NE(std::string::npos, pid.find("uint32 ")) << pid;
    m_startedByBus = pid_t(std::stoi(pid.substr(pid.find("uint32 ") + 7)));
    ASSERT_TRUE(WaitFor([&] { return Has(*m_daemon, "ZIRA: ready"); })) << m_daemon->Output();
    EXPECT_NE(std::string::npos, CallZira("GetMaxPrinterXDPI").find("int32 720"));
    EXPECT_NE(std::string::npos, CallZira("GetPrinterState").find("int32 0"));
    EXPECT_NE(std::string::npos, CallZira("PopupOptUI", "int32:0").find("boolean true"));

    // The second start: the running ZIRA is called, the operator told (the box answered).
    auto second = StartZira("second");
    std::optional<int> status;
    EXPECT_TRUE(WaitFor([&] {
        if ((status = second->WaitForExit(std::chrono::milliseconds(50)))) return true;
        for (const auto &w : m_screen->WindowsOf(second->Pid()))
            if (m_screen->FocusedWindow() == w.id) m_screen->TypeKey(XK_Return);
        return false;
    })) << second->Output();
    EXPECT_EQ(std::optional<int>(1), status) << second->Output();
    // Two PopupOptUI calls: the test's and the second start's.
    const std::string seen = monitor->Output();
    size_t calls = 0;
    for (size_t at = seen.find("member=PopupOptUI"); at != std::string::npos;
         at = seen.find("member=PopupOptUI", at + 1))
        ++calls;
    EXPECT_EQ(2u, calls) << seen;

    // Closed by its operator, the ZIRA the bus started ends and leaves the bus.
    EXPECT_TRUE(CloseZira(m_startedByBus, [&] { return Gone(m_startedByBus); }))
        << m_daemon->Output();
    m_startedByBus = 0;
    EXPECT_NE(std::string::npos, Call("org.freedesktop.DBus", "org.freedesktop.DBus.NameHasOwner",
                                      "string:OKLAN.Application")
                                     .find("boolean false"));
}

// Jobs sent as a RIP sends them print on the media, one after the other, each as a task of its
// own, and leave nothing behind in the program (descriptors, shared memory); closed with a RIP's
// connection still open in the middle of its request, ZIRA ends with status 0.
TEST_F(ZiraJobs, JobsSentOverTcpPrintOneAfterTheOther) {
    auto zira = StartZira("zira");
    const int port = ReadyPort(*zira);
    ASSERT_GT(port, 0) << Seen(*zira);

    const std::string small = Raster("small.prt", 64, 64);
    ASSERT_EQ(0, Send(port, small));
    ASSERT_TRUE(Printed(*zira, 1)) << Seen(*zira);
    const auto [one, pictured] = Canvas();
    EXPECT_GT(one, 64ull * 64 * 4); // every pixel of the four colours, and the colour bars
    EXPECT_TRUE(pictured);

    // Many in a row: all print, in order, whole.
    const int descriptors = OpenDescriptors(zira->Pid());
    const std::string targets = DescriptorTargets(zira->Pid());
    constexpr size_t kJobs = 10;
    for (size_t n = 2; n <= kJobs; ++n) {
        ASSERT_EQ(0, Send(port, small));
        ASSERT_TRUE(Printed(*zira, n)) << Seen(*zira);
    }
    const std::vector<unsigned> ids = PrintedJobs(*zira);
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_EQ(ids[i - 1] + 1, ids[i]);
    EXPECT_EQ(one * kJobs, Canvas().first);
    // Counted once the last job's end work is done (its line comes out before it), within a
    // bound; a difference names the descriptors.
    EXPECT_TRUE(WaitFor([&] { return OpenDescriptors(zira->Pid()) <= descriptors; },
                        std::chrono::seconds(30)))
        << "before the jobs:\n"
        << targets << "after:\n"
        << DescriptorTargets(zira->Pid());
    EXPECT_FALSE(Has(*zira, "aborted"));

    // The exit with a RIP connected mid-request.
    const int peer = ConnectTo(port);
    ASSERT_EQ(4, send(peer, "half", 4, MSG_NOSIGNAL));
    ExpectClosesCleanly(*zira);
    close(peer);
}

// A print server's class over two ZIRAs, each on a simulated printer of its own and reached by a
// raw socket queue (the CUPS socket backend, which waits for the printer's end of the connection):
// every job sent to the class prints exactly once, none is refused, and the server marks each
// completed. The server is a private cupsd of the test, on a local socket in its folder.
TEST_F(ZiraJobs, AClassOfTwoZirasUnderAPrintServerPrintsEachJobOnce) {
    if (!std::filesystem::exists("/usr/sbin/cupsd") || !std::filesystem::exists("/usr/bin/lp"))
        GTEST_SKIP() << "the print server is not installed";
    // The second ZIRA: a printer, a profile, user folders and shared memory of its own.
    m_folder.Write("two/config/VEK/ZIRA.ini",
                   "[NET]\nPort=0\nListen=127.0.0.1\n[WEBAPI]\nEnabled=0\n");
    m_folder.Write("two/run/.keep", "");
    ProgramRun board2("../tools/sim_printer",
                      {Bin(), m_folder / "two/run/board", m_folder / "two/canvas.png"},
                      Environment{{"ZIRA_TIME_SCALE", kTimeScale}}, m_folder / "sim_printer2.out");
    ASSERT_TRUE(WaitFor([&] { return Has(board2, "sim_printer: listening"); }));
    Environment second = ZiraEnvironment();
    for (auto &[name, value] : second) {
        if (name == "XDG_CONFIG_HOME" || name == "XDG_DATA_HOME" || name == "XDG_RUNTIME_DIR" ||
            name == "ZIRA_DRIVE_D")
            value = m_folder / ("two/" + std::filesystem::path(*value).filename().string());
        if (name == "ZIRA_USB") value = "simsock:" + std::string(m_folder / "two/run/board");
        if (name == "ZIRA_SHM_PREFIX") value = *value + "two-";
    }
    auto one = StartZira("zira");
    ProgramRun two("ZIRA", {}, second, m_folder / "zira2.out");
    const int ports[] = {ReadyPort(*one), ReadyPort(two)};
    ASSERT_GT(ports[0], 0) << Seen(*one);
    ASSERT_GT(ports[1], 0) << Seen(two);

    // The server runs its backends as the user lp: its folder is open to it.
    const std::string cups = m_folder / "cups";
    for (const char *sub : {"spool", "cache", "state", "log"})
        std::filesystem::create_directories(cups + "/" + sub);
    std::filesystem::permissions(m_folder.Path(), std::filesystem::perms::owner_all |
                                                      std::filesystem::perms::group_exec |
                                                      std::filesystem::perms::others_exec);
    const std::string socketPath = cups + "/cups.sock";
    m_folder.Write("cups/cupsd.conf", "Listen " + socketPath +
                                          "\nLogLevel info\n<Location />\nOrder allow,deny\n"
                                          "Allow all\n</Location>\n");
    m_folder.Write("cups/cups-files.conf",
                   "ServerRoot " + cups + "\nRequestRoot " + cups + "/spool\nCacheDir " + cups +
                       "/cache\nStateDir " + cups + "/state\nTempDir " + cups +
                       "/spool\nErrorLog " + cups + "/log/error_log\nAccessLog " + cups +
                       "/log/access_log\nPageLog " + cups +
                       "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                       "User lp\nGroup lp\nFileDevice No\n");
    ProgramRun server("/usr/sbin/cupsd",
                      {"-f", "-c", cups + "/cupsd.conf", "-s", cups + "/cups-files.conf"},
                      Environment{}, m_folder / "cupsd.out");
    const std::string client = "CUPS_SERVER=" + socketPath + " ";
    auto run = [&](const std::string &command) {
        return std::system((client + command + " >>" + (m_folder / "lp.out") + " 2>&1").c_str());
    };
    ASSERT_TRUE(WaitFor([&] { return run("lpstat -r | grep -q 'is running'") == 0; }))
        << server.Output() << TempFolder::Read(cups + "/log/error_log");
    for (int i = 0; i < 2; ++i) {
        const std::string queue = "zira" + std::to_string(i);
        ASSERT_EQ(0, run("lpadmin -p " + queue +
                         " -E -m raw -v socket://127.0.0.1:" + std::to_string(ports[i])))
            << TempFolder::Read(m_folder / "lp.out");
        ASSERT_EQ(0, run("lpadmin -p " + queue + " -c ziras"));
    }
    ASSERT_EQ(0, run("cupsenable ziras"));
    ASSERT_EQ(0, run("cupsaccept ziras"));

    const std::string job = Raster("class.prt", 64, 64);
    constexpr size_t kJobs = 6;
    for (size_t i = 0; i < kJobs; ++i)
        ASSERT_EQ(0, run("lp -d ziras -o raw " + job));
    const auto printed = [&] { return PrintedJobs(*one).size() + PrintedJobs(two).size(); };
    ASSERT_TRUE(WaitFor([&] {
        return printed() >= kJobs || Has(*one, "aborted") || Has(two, "aborted");
    })) << Seen(*one)
        << "\nsecond:\n"
        << two.Output() << "\nlp:\n"
        << TempFolder::Read(m_folder / "lp.out");
    // Every job printed once, and the server holds none back and counts each completed.
    ASSERT_TRUE(WaitFor([&] { return run("lpstat -o ziras | grep -q .") != 0; }));
    EXPECT_EQ(kJobs, printed());
    std::string completed;
    if (FILE *out = popen((client + "lpstat -W completed -o ziras").c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, out))
            completed += line;
        pclose(out);
    }
    EXPECT_EQ(long(kJobs), std::count(completed.begin(), completed.end(), '\n')) << completed;
    for (ProgramRun *zira : {one.get(), &two}) {
        EXPECT_FALSE(Has(*zira, " refused: ")) << zira->Output();
        EXPECT_FALSE(Has(*zira, "aborted")) << zira->Output();
    }
    // The dots of exactly kJobs jobs landed on the two printers together.
    const unsigned long long first = Canvas().first;
    // Read from the same output that has the answer (a second read may see a line the first
    // did not, and the drops would count as none).
    size_t secondAsked = 0;
    const unsigned long long secondDrops = Drops(board2, secondAsked);
    const unsigned long long perJob = (first + secondDrops) / kJobs;
    EXPECT_GT(perJob, 64ull * 64 * 4);
    const auto told = [&] {
        return "first ZIRA:\n" + one->Output() + "\nsecond ZIRA:\n" + two.Output() +
               "\nfirst printer:\n" + m_board->Output() + "\nsecond printer:\n" + board2.Output();
    };
    EXPECT_EQ(perJob * PrintedJobs(*one).size(), first) << told();
    EXPECT_EQ(perJob * PrintedJobs(two).size(), secondDrops) << told();
    kill(server.Pid(), SIGTERM);
    server.WaitForExit(std::chrono::seconds(20));
}

// Where the operator clicks on ZIRA's main window: the tab strip left of the work area, which
// starts at (105, 100), each tab 80 pixels high; the thumbnail list's first cell right of the
// 300-pixel folder tree, at the list's top.
constexpr int kTabX = 55;
constexpr int TabY(int tab) {
    return 100 + 80 * tab + 40;
}
constexpr int kFirstCellX = 458, kFirstCellY = 150;

// The print screen as the operator finds it once ZIRA has started: the browser on the folder it
// remembers, the thumbnails made in the background; then the status face (tab 2, clicked) of a
// job a RIP sends, pictured while it prints (the RIP's connection ends with the job).
TEST_F(ZiraJobs, ThePrintScreenShowsAFolderOfThumbnailsAndTheStatusOfAPrint) {
    m_folder.Write("jobs/.keep", "");
    BrowseAtStart(m_folder / "jobs");
    std::vector<std::string> previews;
    for (int i = 0; i < 6; ++i)
        previews.push_back(Raster("jobs/job" + std::to_string(i) + ".prt", 120 + 60 * i, 240) +
                           ".pvw2");
    auto zira = StartZira("zira");
    const int port = ReadyPort(*zira);
    ASSERT_GT(port, 0) << Seen(*zira);
    const unsigned long main = MainWindow(zira->Pid());
    ASSERT_NE(0ul, main);
    ASSERT_TRUE(WaitFor([&] {
        return std::all_of(previews.begin(), previews.end(),
                           [](const std::string &p) { return std::filesystem::exists(p); });
    })) << zira->Output();
    EXPECT_TRUE(SettledPicture(main, PicturePath("zira-screen-browser")));

    m_screen->Click(main, kTabX, TabY(2));
    ASSERT_TRUE(SettledPicture(main, m_folder / "status-idle.png"));
    const std::string job = Raster("job.prt", 720, 600);
    // Left early, ZIRA ends and with it nc's connection.
    JoinedThread rip([&] { Send(port, job); }, [&] { kill(zira->Pid(), SIGKILL); });
    const bool printing = WaitFor([&] { return Canvas().first > 0; });
    const bool pictured = printing && SettledPicture(main, PicturePath("zira-screen-printing"));
    const bool during = PrintedJobs(*zira).empty();
    rip.Join();
    EXPECT_TRUE(printing);
    EXPECT_TRUE(pictured);
    // Whether the picture caught the job while it printed depends on the machine's load (a
    // short job may end before the screen settles): told, not checked.
    if (!during) std::printf("note: the job list was pictured after the job's end\n");
    EXPECT_TRUE(Printed(*zira, 1)) << Seen(*zira);
    ExpectClosesCleanly(*zira);
}

// A thumbnail double-clicked opens the print dialog with the job's preview; its OK (Return)
// starts the job from the job list, pictured while the job prints (its record, which holds its
// raster's path, is written at its end into the user's data folder).
TEST_F(ZiraJobs, ThePrintDialogOfAThumbnailAndTheJobListDuringItsPrint) {
    const std::string records = m_folder / "data/VEK/REC/print_rec.dat";
    const size_t recordsBefore = TempFolder::Read(records).size();
    m_folder.Write("jobs/.keep", "");
    BrowseAtStart(m_folder / "jobs");
    const std::string raster = Raster("jobs/dialog.prt", 720, 600);
    const auto recorded = [&] {
        return TempFolder::Read(records).find(raster, recordsBefore) != std::string::npos;
    };
    auto zira = StartZira("zira");
    ASSERT_GT(ReadyPort(*zira), 0) << Seen(*zira);
    const unsigned long main = MainWindow(zira->Pid());
    ASSERT_NE(0ul, main);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(raster + ".pvw2"); }));
    ASSERT_TRUE(SettledPicture(main, m_folder / "browser.png"));

    m_screen->Click(main, kFirstCellX, kFirstCellY, 2);
    unsigned long dialog = 0;
    ASSERT_TRUE(WaitFor([&] {
        for (const auto &w : m_screen->WindowsOf(zira->Pid()))
            if (w.id != main) dialog = w.id;
        return dialog != 0 && m_screen->FocusedWindow() == dialog;
    })) << zira->Output();
    EXPECT_TRUE(SettledPicture(dialog, PicturePath("zira-screen-print-dialog")));

    // OK; the media's thickness is asked before the job starts (its OK taken as it stands).
    m_screen->TypeKey(XK_Return);
    unsigned long answered = dialog;
    const bool printing = WaitFor([&] {
        const unsigned long focused = m_screen->FocusedWindow();
        if (focused != main && focused != answered && focused != 0) {
            for (const auto &w : m_screen->WindowsOf(zira->Pid()))
                if (w.id == focused) {
                    m_screen->TypeKey(XK_Return);
                    answered = focused;
                }
        }
        return Canvas().first > 0;
    });
    // On a loaded machine the job may print longer than the picture takes to settle (the list's
    // progress changes it meanwhile): then it is pictured once the job has ended.
    const std::string listPicture = PicturePath("zira-screen-job-list");
    const bool pictured = printing && (SettledPicture(main, listPicture) ||
                                       (WaitFor(recorded) && SettledPicture(main, listPicture)));
    const bool during = !recorded();
    EXPECT_TRUE(printing);
    EXPECT_TRUE(pictured);
    // Whether the picture caught the job while it printed depends on the machine's load (a
    // short job may end before the screen settles): told, not checked.
    if (!during) std::printf("note: the job list was pictured after the job's end\n");
    EXPECT_TRUE(WaitFor(recorded)) << Seen(*zira);
    ExpectClosesCleanly(*zira);
}

// Two printers on one machine, each with its ZIRA in a session of its own (runtime folder, profile,
// data) under the installation's names, no prefix: both start and receive, and jobs sent to both
// at once each print exactly as the same job printed alone on that printer did.
TEST_F(ZiraJobs, TwoSessionsReceiveAtOnceAndEachPrintsItsOwnJob) {
    m_folder.Write("second/.keep", "");
    ProgramRun secondBoard(
        "../tools/sim_printer", {Bin(), m_folder / "second/board", m_folder / "second/canvas.png"},
        Environment{{"ZIRA_TIME_SCALE", kTimeScale}}, m_folder / "second/sim_printer.out");
    ASSERT_TRUE(WaitFor([&] { return Has(secondBoard, "sim_printer: listening"); }))
        << secondBoard.Output();
    size_t secondAsked = 0;
    struct Session {
        std::string name, board, home;
        std::unique_ptr<ProgramRun> zira;
        int port = 0;
    } sessions[] = {{"first", m_folder / "run/board", m_folder / "first", nullptr, 0},
                    {"second", m_folder / "second/board", m_folder / "second", nullptr, 0}};
    for (Session &s : sessions) {
        for (const char *folder : {"/run", "/data", "/D"})
            std::filesystem::create_directories(s.home + folder);
        m_folder.Write(s.name + "/config/VEK/ZIRA.ini",
                       "[NET]\nPort=0\nListen=127.0.0.1\n[WEBAPI]\nEnabled=0\n");
        s.zira =
            std::make_unique<ProgramRun>("ZIRA", std::vector<std::string>{},
                                         Environment{{"DISPLAY", m_server.Display()},
                                                     {"WAYLAND_DISPLAY", std::nullopt},
                                                     {"ZIRA_DISPLAY", std::nullopt},
                                                     {"XDG_CONFIG_HOME", s.home + "/config"},
                                                     {"XDG_DATA_HOME", s.home + "/data"},
                                                     {"XDG_RUNTIME_DIR", s.home + "/run"},
                                                     {"ZIRA_DRIVE_D", s.home + "/D"},
                                                     {"ZIRA_USB", "simsock:" + s.board},
                                                     {"ZIRA_SHM_PREFIX", std::nullopt},
                                                     {"ZIRA_TIME_SCALE", kTimeScale},
                                                     {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}},
                                         s.home + "/zira.out");
    }
    for (Session &s : sessions) {
        s.port = ReadyPort(*s.zira);
        ASSERT_GT(s.port, 0) << Seen(*s.zira);
        ASSERT_TRUE(std::filesystem::exists(s.home + "/run/zira/#TAM_JO_SPOOL#.shm"));
    }
    const std::string first = Raster("first.prt", 64, 64);
    const std::string second = Raster("second.prt", 200, 96);
    // Alone, one after the other: what each job puts on its printer's media.
    ASSERT_EQ(0, Send(sessions[0].port, first));
    ASSERT_TRUE(Printed(*sessions[0].zira, 1)) << Seen(*sessions[0].zira);
    const unsigned long long firstAlone = Canvas().first;
    ASSERT_EQ(0, Send(sessions[1].port, second));
    ASSERT_TRUE(Printed(*sessions[1].zira, 1)) << Seen(*sessions[1].zira);
    const unsigned long long secondAlone = Drops(secondBoard, secondAsked);
    ASSERT_GT(firstAlone, 0ull);
    ASSERT_NE(firstAlone, secondAlone);

    // At once.
    JoinedThread rip([&] { EXPECT_EQ(0, Send(sessions[1].port, second)); });
    EXPECT_EQ(0, Send(sessions[0].port, first));
    rip.Join();
    for (Session &s : sessions) {
        EXPECT_TRUE(Printed(*s.zira, 2)) << Seen(*s.zira);
        EXPECT_FALSE(Has(*s.zira, "held by another program")) << s.zira->Output();
    }
    EXPECT_EQ(2 * firstAlone, Canvas().first);
    EXPECT_EQ(2 * secondAlone, Drops(secondBoard, secondAsked));
}

// An installation whose program folder its user cannot write to (the build's, owned by root, with
// ZIRA run as another user): ZIRA starts, prints a RIP's job and keeps its record, its parameters
// and its usage in the user's data folder, seeded from the program folder on this first start; a
// record it then cannot write is told.
TEST_F(ZiraJobs, AReadOnlyProgramFolderKeepsWhatZiraWritesInTheUsersDataFolder) {
    const std::filesystem::path program = Bin();
    struct stat folder {};
    ASSERT_EQ(0, stat(program.c_str(), &folder));
    if (geteuid() != 0 || !std::filesystem::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "running ZIRA as another user takes root and setpriv";
    if (folder.st_uid == kUser || (folder.st_mode & S_IWOTH))
        GTEST_SKIP() << "the program folder is writable by the user ZIRA would run as";
    // The user's folders (profile, data, runtime folder with the board's socket) are the user's.
    ASSERT_EQ(0, std::system(("chown -R " + std::to_string(kUser) + ":" + std::to_string(kUser) +
                              " '" + m_folder.Path() + "'")
                                 .c_str()));
    Environment environment = ZiraEnvironment();
    environment.emplace_back("HOME", m_folder / "home");
    auto zira = std::make_unique<ProgramRun>(
        "/usr/bin/setpriv",
        std::vector<std::string>{"--reuid=" + std::to_string(kUser),
                                 "--regid=" + std::to_string(kUser), "--clear-groups", "--",
                                 (program / "ZIRA").string()},
        environment, m_folder / "zira.out");
    const int port = ReadyPort(*zira);
    ASSERT_GT(port, 0) << Seen(*zira);
    const std::string data = m_folder / "data/VEK";
    EXPECT_EQ(TempFolder::Read(program / "sysparam.cfg"), TempFolder::Read(data + "/sysparam.cfg"));

    const std::string records = data + "/REC/print_rec.dat";
    ASSERT_EQ(0, Send(port, Raster("job.prt", 64, 64)));
    ASSERT_TRUE(Printed(*zira, 1)) << Seen(*zira);
    EXPECT_TRUE(WaitFor([&] { return !TempFolder::Read(records).empty(); })) << zira->Output();
    EXPECT_TRUE(std::filesystem::exists(data + "/QZUSAGE.dat"));
    EXPECT_FALSE(Has(*zira, "Cannot write")) << zira->Output();

    // The records' folder closed to the user: the next job prints, and the lost record is told.
    std::filesystem::permissions(data + "/REC", std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_exec);
    const std::string kept = TempFolder::Read(records);
    ASSERT_EQ(0, Send(port, Raster("job.prt", 64, 64)));
    ASSERT_TRUE(Printed(*zira, 2)) << Seen(*zira);
    EXPECT_TRUE(WaitFor([&] {
        return Has(*zira, "ZIRA: Cannot write the print record " + records);
    })) << zira->Output();
    EXPECT_EQ(kept, TempFolder::Read(records));
    ExpectClosesCleanly(*zira);
}

} // namespace

// SIGTERM and SIGINT end ZIRA through its exit work, as its exit tab does, without a question.
class ZiraSignals : public ZiraJobs {
protected:
    std::string Profile() const { return TempFolder::Read(m_folder / "config/VEK/ZIRA.ini"); }

    // The shared memory of this test's names that is still there (files of the session's
    // runtime folder).
    std::vector<std::string> SharedMemoryLeft() const {
        const std::string prefix = "zira-test-" + std::to_string(getpid()) + "-";
        std::vector<std::string> left;
        std::error_code error;
        for (const auto &entry :
             std::filesystem::directory_iterator(m_folder / "run/zira", error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".shm")
                left.push_back(name);
        }
        return left;
    }

    // Ends ZIRA by the signal: its status.
    std::optional<int> EndBy(ProgramRun &zira, int signal) {
        kill(zira.Pid(), signal);
        std::optional<int> status;
        WaitFor([&] {
            return (status = zira.WaitForExit(std::chrono::milliseconds(100))).has_value();
        });
        return status;
    }

    // A key of the profile ZIRA wrote, as "key=value" of its first line that has it.
    std::string ProfileLine(const std::string &key) const {
        std::istringstream lines(Profile());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(key + "=", 0) == 0) return line;
        return "";
    }
};

// Idle, both signals end it with status 0 through the exit work: the settings of the exit saved,
// the usage record written, the machine brought to rest, the receiver's spool gone.
TEST_F(ZiraSignals, ASignalWhileIdleEndsZiraThroughItsExitWork) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        std::filesystem::remove(m_folder / "data/VEK/QZUSAGE.dat");
        auto zira = StartZira(signal == SIGTERM ? "term" : "int");
        ASSERT_GT(ReadyPort(*zira), 0) << Seen(*zira);
        EXPECT_FALSE(SharedMemoryLeft().empty())
            << "the receiver's spool is not where it is looked for";
        EXPECT_EQ(std::optional<int>(0), EndBy(*zira, signal)) << Seen(*zira);
        EXPECT_EQ("RunFlag=0", ProfileLine("RunFlag"));
        EXPECT_TRUE(std::filesystem::exists(m_folder / "data/VEK/QZUSAGE.dat"));
        EXPECT_EQ(std::vector<std::string>{}, SharedMemoryLeft());
    }
}

// While a job of the job list prints, SIGTERM stops it as the stop button does, with no question:
// the job and its resume point are kept for the next start, and ZIRA ends with status 0 once
// the print manager has ended the job.
TEST_F(ZiraSignals, SigtermWhileAJobPrintsStopsItAndKeepsItsResumePoint) {
    m_folder.Write("jobs/.keep", "");
    BrowseAtStart(m_folder / "jobs");
    const std::string raster = Raster("jobs/long.prt", 720, 6000);
    auto zira = StartZira("zira");
    ASSERT_GT(ReadyPort(*zira), 0) << Seen(*zira);
    const unsigned long main = MainWindow(zira->Pid());
    ASSERT_NE(0ul, main);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(raster + ".pvw2"); }));
    ASSERT_TRUE(SettledPicture(main, m_folder / "browser.png"));

    // The print dialog of the thumbnail, its OK, and the media question's OK.
    m_screen->Click(main, kFirstCellX, kFirstCellY, 2);
    unsigned long answered = main;
    const bool printing = WaitFor([&] {
        const unsigned long focused = m_screen->FocusedWindow();
        if (focused != main && focused != answered && focused != 0)
            for (const auto &w : m_screen->WindowsOf(zira->Pid()))
                if (w.id == focused) {
                    m_screen->TypeKey(XK_Return);
                    answered = focused;
                }
        return Canvas().first > 0;
    });
    ASSERT_TRUE(printing) << Seen(*zira);
    // A pass printed and kept as the resume point.
    ASSERT_TRUE(WaitFor([&] {
        const std::string line = ProfileLine("LastPass");
        return line.size() > 9 && line != "LastPass=0";
    })) << Profile();

    EXPECT_EQ(std::optional<int>(0), EndBy(*zira, SIGTERM)) << Seen(*zira);
    const std::string lastPass = ProfileLine("LastPass");
    EXPECT_NE("LastPass=0", lastPass) << Profile();
    EXPECT_FALSE(lastPass.empty()) << Profile();
    // The job that printed stays (in the user's data folder) for the next start, which offers
    // its resume.
    EXPECT_TRUE(std::filesystem::exists(m_folder / "data/VEK/LogFile/printing.dat"));
    EXPECT_EQ("RunFlag=0", ProfileLine("RunFlag"));
    EXPECT_EQ(std::vector<std::string>{}, SharedMemoryLeft());
    // The stop ended the job: far fewer drops than the whole job's.
    EXPECT_LT(Canvas().first, 720ull * 6000 * 4 / 2);
}

// SIGTERM (a service manager's restart) while a RIP's job prints and its sender is still writing
// the raster: the job is stopped, and its connection is reset at once with the rest of the raster
// unread, so that the sender's write fails (a print server's queue sends the job again rather
// than marking it completed); ZIRA says so in words and ends with status 0.
TEST_F(ZiraSignals, SigtermWhileARipStillSendsItsJobFailsTheSender) {
    auto zira = StartZira("zira");
    const int port = ReadyPort(*zira);
    ASSERT_GT(port, 0) << Seen(*zira);
    // The request of a raster far larger than the spool and the connection hold (its lines
    // word at offset 16), the raster mostly blank.
    std::string request = TempFolder::Read(Raster("wide.prt", 8192, 8)).substr(0, 48);
    const uint32_t rowBytes = 8192 / 8 * 5, lines = (32u << 20) / rowBytes;
    std::memcpy(request.data() + 16, &lines, 4);
    const size_t total = 48 + size_t(rowBytes) * lines;
    const int peer = ConnectTo(port);
    std::atomic<size_t> sent{0};
    std::atomic<int> failure{-1};
    JoinedThread sender(
        [&] {
            std::string bytes = request;
            bytes.resize(1 << 20, '\x55');
            while (sent < total) {
                const size_t n = std::min(bytes.size(), total - sent);
                const ssize_t r = send(peer, bytes.data(), n, MSG_NOSIGNAL);
                if (r < 0) {
                    failure = errno;
                    return;
                }
                sent += size_t(r);
                bytes.assign(1 << 20, '\0');
            }
            failure = 0;
        },
        [&] { shutdown(peer, SHUT_RDWR); });
    ASSERT_TRUE(WaitFor([&] { return Canvas().first > 0 || failure >= 0; })) << Seen(*zira);
    ASSERT_LT(failure.load(), 0) << Seen(*zira);
    EXPECT_EQ(std::optional<int>(0), EndBy(*zira, SIGTERM)) << Seen(*zira);
    sender.Join();
    close(peer);
    EXPECT_LT(sent.load(), total);
    EXPECT_TRUE(failure == ECONNRESET || failure == EPIPE) << std::strerror(failure);
    EXPECT_TRUE(Has(*zira, "ended without printing whole while its raster was still arriving"))
        << Seen(*zira);
    EXPECT_TRUE(PrintedJobs(*zira).empty()) << Seen(*zira);
}
