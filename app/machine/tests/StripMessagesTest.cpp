// The program's own messages on the main window's strip: in the interface's language, with the
// facts every language shares (a number, a path, a port), while the log keeps the English line
// with its detail.
#include "app/core/AppLog.h"
#include "app/core/NetSpool.h"
#include "app/core/RipCallRequest.h"
#include "app/core/RipJob.h"
#include "app/core/UiThread.h"
#include "app/core/tests/rip/RipTestSupport.h"
#include "app/machine/tests/MainWindowFixture.h"
#include "platform/FileMapping.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

using zira::test::MainWindowOnSim;

namespace {

std::mutex g_logLock;
std::vector<std::string> g_log;

void KeepLogLine(const char *line) {
    std::lock_guard lock(g_logLock);
    g_log.emplace_back(line);
}

std::string LogText() {
    std::lock_guard lock(g_logLock);
    std::string all;
    for (const std::string &line : g_log)
        all += line + "\n";
    return all;
}

// A socket listening on a free port of the loopback: a port another program holds.
struct TakenPort {
    TakenPort() {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
            listen(fd, 1) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~TakenPort() {
        if (fd >= 0) close(fd);
    }
    int fd = -1;
    int port = 0;
};

bool HasAsciiWords(const std::string &text, const std::vector<std::string> &allowed) {
    std::string rest = text;
    for (const std::string &word : allowed)
        for (size_t at; (at = rest.find(word)) != std::string::npos;)
            rest.erase(at, word.size());
    for (size_t i = 0; i + 1 < rest.size(); ++i)
        if (std::isalpha(static_cast<unsigned char>(rest[i])) &&
            std::isalpha(static_cast<unsigned char>(rest[i + 1])))
            return true;
    return false;
}

} // namespace

// Each message is brought about as the operator meets it: a RIP's call without its request
// memory, a request no raster can have, a job the spool cannot begin while the print side still
// reads the one before, the session bus not there, a port another program holds, a file that
// cannot be written.
TEST_F(MainWindowOnSim, OwnMessagesShowInTheInterfacesLanguageAndLogInEnglish) {
    StartToReady(); // an initialised printer: the receiver listens
    zira::BindUiThread();
    zira::SetLogSink(KeepLogLine);
    TakenPort taken;
    ASSERT_GT(taken.port, 0);
    const std::string requestFile = plat::MappingPath(zira::kRipCallRequestMemory);
    const std::string unwritable = "/proc/zira-no-folder/inkjetctl.dat";

    struct Case {
        const char *what;
        const char *picture;
        std::function<void()> cause;
        std::vector<std::string> screen; // parts of the strip's text
        std::vector<std::string> log;    // parts of the log's lines
    } cases[] = {
        {"no request memory",
         "rip-no-request",
         [&] {
             tag_RIPCALL_REQUEST request{};
             app->ReadRipCallRequest(&request);
         },
         {"RIP 作业被拒绝：没有请求内存 " + requestFile},
         {"RIP job refused: there is no request memory " + requestFile}},
        {"a request no raster can have",
         "rip-refused",
         [&] { app->StartRipCallTask(zira::RipJob{}); },
         {"RIP 作业 " + std::to_string(app->GetNextTaskID()) + " 被拒绝：请求的图像数据无效"},
         {"RIP job " + std::to_string(app->GetNextTaskID()) +
          " refused: the request's raster is not valid"}},
        {"a spool the print side still reads",
         "rip-spool-read",
         [&] {
             zira::NetSpool spool;
             if (!spool.CreateNetSpool()) return;
             // As the print side's reader leaves it while it reads.
             spool.Header()->state = SPOOL_STATE_READING;
             app->StartRipCallTask({riptest::Request(64, 10), &spool});
         },
         {"被拒绝：打印端仍在读取共享数据区中的上一个作业"},
         {" refused: the print side still reads the previous job from the spool"}},
        {"no session bus",
         "automation-off",
         [&] {
             const char *bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
             const std::string kept = bus ? bus : "";
             setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/proc/zira-no-bus", 1);
             app->CreateAutomationObject();
             if (bus)
                 setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
             else
                 unsetenv("DBUS_SESSION_BUS_ADDRESS");
         },
         {"自动化服务已关闭：会话总线无法使用"},
         {"Automation is off: the session bus cannot be used ("}},
        {"a port another program holds",
         "receiver-port",
         [&] {
             app->WriteProfileString("NET", "Listen", "127.0.0.1");
             app->WriteProfileInt("NET", "Port", taken.port);
             app->StartNetReceiver([](const zira::RipJob &) -> LRESULT { return 0; });
             app->StopNetReceiver();
         },
         {"网络接收：端口 " + std::to_string(taken.port) + " 暂时无法监听，每 "},
         {"Network receiver: port " + std::to_string(taken.port) +
              " cannot be listened on (Address already in use)",
          "Network receiver: trying port " + std::to_string(taken.port) + " again every "}},
        {"a file that cannot be written",
         "cannot-write",
         [&] { app->SaveInkJetVolTbl(unwritable.c_str()); },
         {"无法写入 " + unwritable},
         {"Cannot write the ink jet table " + unwritable}},
    };
    for (const Case &c : cases) {
        {
            std::lock_guard lock(g_logLock);
            g_log.clear();
        }
        const size_t before = window->Strip().GetMessageCount();
        c.cause();
        plat::ui::test::PumpUntilIdle();
        ASSERT_GT(window->Strip().GetMessageCount(), before) << c.what;
        const std::string shown = window->Strip().GetMessageText().GetString();
        coretest::Picture(window->Strip().GetSafeHwnd(), std::string("zira-strip-") + c.picture);
        for (const std::string &part : c.screen)
            EXPECT_NE(std::string::npos, shown.find(part)) << c.what << ": " << shown;
        // Chinese, but for the facts and the names of things (the RIP, a call's name).
        EXPECT_FALSE(HasAsciiWords(shown, {"RIP", "ZIRA", "StartPrint", requestFile, unwritable}))
            << c.what << ": " << shown;
        const std::string logged = LogText();
        for (const std::string &part : c.log)
            EXPECT_NE(std::string::npos, logged.find(part)) << c.what << ": " << logged;
        EXPECT_EQ(std::string::npos, logged.find(shown)) << c.what << ": the log keeps English";
    }
    zira::SetLogSink(nullptr);
    zira::UnbindUiThread();
}

// The machine's error texts reach the start-up list, the strip and the print records, so they
// are written in the interface's language too (a file's name aside).
TEST_F(MainWindowOnSim, ErrorTextsAreInTheInterfacesLanguage) {
    StartToReady();
    const std::vector<CERMan::Entry> &entries = app->ErrorTexts().Entries();
    ASSERT_FALSE(entries.empty());
    for (const CERMan::Entry &e : entries) {
        EXPECT_FALSE(HasAsciiWords(e.title.GetString(), {})) << e.code << " " << e.title;
        EXPECT_FALSE(HasAsciiWords(e.description.GetString(), {"PCS.pcm"}))
            << e.code << " " << e.description;
    }
}
