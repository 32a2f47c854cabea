// The report of a RIP's job to the site's web service, against a real HTTP server of the test.
#include "app/core/FileBytes.h"
#include "app/core/ReportJournal.h"
#include "app/core/ResultReporter.h"
#include "app/core/UiThread.h"
#include "app/core/WebApiClient.h"
#include "app/core/ZIRAApp.h"
#include "platform/AtomicFile.h"
#include "testsupport/TempFolder.h"
#include "app/machine/tests/PrintFixture.h"
#include "platform/Profile.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

using zira::CWebApiClient;
using json = nlohmann::json;

// The HTTP library is not built with ThreadSanitizer, which therefore does not see the guard of its
// tables made on first use (the request methods it knows): the first server thread to read a
// request makes them, and another server's thread that reads them later shows as a race. So the
// first request of the process is served here, by a server whose threads end before any other
// server starts.
void ServeOneRequestFirst() {
    static const bool served = [] {
        httplib::Server server;
        server.Post("/", [](const httplib::Request &, httplib::Response &r) {
            r.set_content("{}", "application/json");
        });
        const int port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0) return false; // no server would ever run
        std::thread serving([&server] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        const bool answered = static_cast<bool>(client.Post("/", "{}", "application/json"));
        server.stop();
        serving.join();
        return answered;
    }();
    EXPECT_TRUE(served);
}

// The web service: answers the login with the mark it was sent (unless told otherwise) and
// writes down every request.
class WebService {
public:
    WebService() {
        ServeOneRequestFirst();
        m_server.Post("/api/login", [this](const httplib::Request &q, httplib::Response &r) {
            std::lock_guard lock(m_lock);
            posts.push_back({q.path, q.body});
            std::string reply = loginReply;
            if (reply.empty()) {
                json sent = json::parse(q.body);
                reply = json{{"code", "200"}, {"loginMark", sent["loginMark"]}, {"token", token}}
                            .dump();
            }
            r.status = loginStatus;
            r.set_content(reply, "application/json");
        });
        m_server.Post("/api/saveprintinfo",
                      [this](const httplib::Request &q, httplib::Response &r) {
                          std::lock_guard lock(m_lock);
                          posts.push_back({q.path, q.body});
                          r.set_content(R"({"code":"200","msg":"ok"})", "application/json");
                      });
        port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // A stop before the server runs would be lost.
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~WebService() {
        m_server.stop();
        m_thread.join();
    }
    std::vector<std::pair<std::string, std::string>> Posts() {
        std::lock_guard lock(m_lock);
        return posts;
    }

    int port = 0;
    std::string loginReply; // empty: the echo of the mark
    int loginStatus = 200;
    std::string token = "t0";
    std::vector<std::pair<std::string, std::string>> posts;

private:
    std::mutex m_lock;
    httplib::Server m_server;
    std::thread m_thread;
};

TEST(WebApiClient, LoginRepliesAndTheirFailures) {
    WebService service;
    struct Case {
        const char *what;
        std::string reply;
        int status;
        BOOL ok;
        std::string error;
    };
    const std::string ok = R"({"code":"200","loginMark":"3-5","token":"abc"})";
    const Case cases[] = {
        {"logged in", ok, 200, TRUE, ""},
        {"other mark", R"({"code":"200","loginMark":"9-9","token":"abc"})", 200, FALSE,
         "响应loginMark=9-9 与 请求loginMark=3-5不一致"},
        {"code", R"({"code":"500","msg":"no"})", 200, FALSE,
         R"(响应错误:{"code":"500","msg":"no"})"},
        {"no mark", R"({"code":"200","token":"abc"})", 200, FALSE, "loginMark字段不存在"},
        {"no token", R"({"code":"200","loginMark":"3-5","token":""})", 200, FALSE, "token字段错误"},
        {"status", ok, 503, FALSE, "请求错误, 响应码:503"},
        {"no colon", "nothing", 200, FALSE, "响应错误:nothing"},
        {"flat, later key wins", "code:100,code:200,loginMark:3-5,token:x", 200, TRUE, ""},
    };
    for (const Case &c : cases) {
        service.loginReply = c.reply;
        service.loginStatus = c.status;
        CWebApiClient client("127.0.0.1", service.port);
        EXPECT_EQ(c.ok, client.Login("operator", "secret", "3-5")) << c.what;
        EXPECT_EQ(c.error, client.LastError()) << c.what;
    }
    CWebApiClient client("127.0.0.1", service.port);
    EXPECT_FALSE(client.SavePrintInfo("1", TRUE, "x"));
    EXPECT_EQ("/api/login接口尚未成功调用", client.LastError());
    // The reply's lines come joined.
    std::map<std::string, std::string> values;
    EXPECT_TRUE(client.ParseFlatJson("{\"a\":\"1\",\r\n\"b\":2}", values));
    EXPECT_EQ((std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}), values);
    EXPECT_TRUE(client.ParseFlatJson("no colon here", values));
    EXPECT_EQ("no colon here", values[""]);
    EXPECT_FALSE(client.ParseFlatJson("[1,2]", values));
    EXPECT_EQ("Parse JsonString error:the reply is not an object", client.LastError());
}

TEST(WebApiClient, BodiesAreJsonWithTheDataAsTextAndTheTokenRoundTrips) {
    WebService service;
    service.token = "a\"b,c\\d}";
    CWebApiClient client("127.0.0.1", service.port);
    ASSERT_TRUE(client.Login("op\"er", "pa,ss", "1-2")) << client.LastError();
    EXPECT_EQ(service.token, client.Token());
    ASSERT_TRUE(client.SavePrintInfo("77", TRUE, "打印完成"));
    const auto posts = service.Posts();
    ASSERT_EQ(2u, posts.size());
    const json login = json::parse(posts[0].second);
    EXPECT_EQ(R"({"username":"op\"er","password":"pa,ss"})", login["data"].get<std::string>());
    EXPECT_EQ("1-2", login["loginMark"]);
    EXPECT_EQ("/api/saveprintinfo", posts[1].first);
    const json save = json::parse(posts[1].second);
    EXPECT_EQ(service.token, save["token"]);
    EXPECT_EQ("1-2", save["loginMark"]);
    EXPECT_EQ("{\"task_id\":\"77\",\"print_flag\":\"Y\",\"print_msg\":\"\xe6\x89\x93\xe5\x8d\xb0"
              "\xe5\xae\x8c\xe6\x88\x90\"}",
              save["data"].get<std::string>());
    // A text of an older setting in code page 936 goes out as UTF-8.
    EXPECT_EQ("\xe6\x89\x93", zira::RequestText("\xb4\xf2"));
}

// The web service as a site may find it: healthy, failing with status 500, answering garbage, or
// so slow that no report waits for it. It writes down each result it took ("<id><flag>").
class SiteService {
public:
    enum Mode { Healthy, Failing, Garbage, Slow };

    SiteService() {
        ServeOneRequestFirst();
        auto answer = [this](const httplib::Request &q, httplib::Response &r, bool login) {
            const int now = mode;
            if (now == Slow) {
                std::unique_lock lock(m_lock);
                m_released.wait(lock, [this] { return m_release; });
            }
            if (now == Failing) {
                r.status = 500;
                return;
            }
            if (now == Garbage) {
                r.set_content("<html>maintenance</html>", "text/html");
                return;
            }
            const json sent = json::parse(q.body);
            if (login) {
                r.set_content(
                    json{{"code", "200"}, {"loginMark", sent["loginMark"]}, {"token", "t"}}.dump(),
                    "application/json");
                return;
            }
            const json data = json::parse(sent["data"].get<std::string>());
            {
                std::lock_guard lock(m_lock);
                m_results.push_back(data["task_id"].get<std::string>() +
                                    data["print_flag"].get<std::string>());
            }
            r.set_content(R"({"code":"200"})", "application/json");
        };
        m_server.Post("/api/login", [answer](const httplib::Request &q, httplib::Response &r) {
            answer(q, r, true);
        });
        m_server.Post(
            "/api/saveprintinfo",
            [answer](const httplib::Request &q, httplib::Response &r) { answer(q, r, false); });
        port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SiteService() {
        {
            std::lock_guard lock(m_lock);
            m_release = true;
        }
        m_released.notify_all();
        m_server.stop();
        m_thread.join();
    }
    std::vector<std::string> Results() {
        std::lock_guard lock(m_lock);
        return m_results;
    }

    int port = 0;
    std::atomic<int> mode{Healthy};

private:
    std::mutex m_lock;
    std::condition_variable m_released;
    bool m_release = false;
    std::vector<std::string> m_results;
    httplib::Server m_server;
    std::thread m_thread;
};

// A port nobody listens on.
int DownPort() {
    SiteService gone;
    return gone.port;
}

// What the reporter told the operator.
struct Told {
    void operator()(const std::string &text) {
        std::lock_guard lock(m_lock);
        m_lines.push_back(text);
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(m_lock);
        return m_lines;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// Results the service did not take (down, slow, failing, garbage) are kept, in the order the jobs
// ended, also across a restart, and go out in that order once the service answers; a result that
// comes meanwhile joins behind them.
TEST(ResultReporter, ResultsNotTakenAreKeptAndSentInOrderWhenTheServiceAnswers) {
    plat::test::TempFolder dir;
    const std::string journal = dir.Path() + "/REC/report_journal.dat";
    SiteService slow, failing, garbage, healthy;
    slow.mode = SiteService::Slow;
    failing.mode = SiteService::Failing;
    garbage.mode = SiteService::Garbage;
    auto at = [](int port) {
        zira::ReportService service;
        service.port = port;
        service.mark = "1-2";
        return service;
    };
    // What an attempt may take: the service that never answers costs it once, and every other
    // answer must come within it on a loaded machine (a reply later than the budget counts as
    // none, and the result goes out again: the service would see it twice).
    const auto budget = std::chrono::seconds(5);
    const auto never = std::chrono::hours(1);
    const auto idle = std::chrono::seconds(120);
    auto told = std::make_shared<Told>();
    auto tell = [told](const zira::Notice &notice) { (*told)(notice.log); };
    {
        zira::ResultReporter reporter(journal, at(DownPort()), tell, never, budget);
        const std::pair<int, int> sent[] = {
            {DownPort(), 3}, {slow.port, 4}, {failing.port, 3}, {garbage.port, 4}};
        UINT32 id = 1;
        for (auto [port, event] : sent) {
            reporter.Report(id++, event, at(port));
            ASSERT_TRUE(reporter.WaitIdle(idle));
        }
        EXPECT_EQ(4u, reporter.Pending());
        // Login-only reports of a service that is down keep nothing.
        reporter.Report(5, 0, at(DownPort()));
        ASSERT_TRUE(reporter.WaitIdle(idle));
        EXPECT_EQ(4u, reporter.Pending());
    }
    std::vector<zira::PendingResult> kept;
    ASSERT_TRUE(zira::LoadReportJournal(journal, kept, nullptr));
    EXPECT_EQ((std::vector<zira::PendingResult>{{1, true}, {2, false}, {3, true}, {4, false}}),
              kept);
    const std::vector<std::string> before = told->Lines();
    EXPECT_EQ("1 result report pending: ", before.at(0).substr(0, 25));
    EXPECT_EQ("4 result reports pending: 响应错误:<html>maintenance</html>", before.at(3));
    EXPECT_TRUE(healthy.Results().empty());
    {
        // Started again with the service failing: the journal is tried and kept.
        zira::ResultReporter reporter(journal, at(failing.port), tell,
                                      std::chrono::milliseconds(50), budget);
        ASSERT_TRUE(reporter.WaitIdle(idle));
        EXPECT_EQ(4u, reporter.Pending());
        reporter.Report(6, 3, at(failing.port));
        ASSERT_TRUE(reporter.WaitIdle(idle));
        // Healthy again: the retry takes everything, oldest first.
        failing.mode = SiteService::Healthy;
        for (int i = 0; i < 12000 && reporter.Pending() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(0u, reporter.Pending());
        ASSERT_TRUE(reporter.WaitIdle(idle));
        EXPECT_EQ((std::vector<std::string>{"1Y", "2N", "3Y", "4N", "6Y"}), failing.Results());
        EXPECT_EQ("5 result reports delivered", told->Lines().back());
        reporter.Report(7, 4, at(healthy.port));
        ASSERT_TRUE(reporter.WaitIdle(idle));
        EXPECT_EQ((std::vector<std::string>{"7N"}), healthy.Results());
    }
    EXPECT_FALSE(std::filesystem::exists(journal));
}

// Results kept from the last session go out at the start, and the operator hears so once; a
// result taken at once later says nothing.
TEST(ResultReporter, ResultsOfTheLastSessionDeliveredAreToldOnce) {
    plat::test::TempFolder dir;
    const std::string journal = dir.Path() + "/REC/report_journal.dat";
    std::filesystem::create_directories(dir.Path() + "/REC");
    ASSERT_TRUE(zira::SaveReportJournal(journal, {{1, true}, {2, false}}, nullptr));
    SiteService healthy;
    zira::ReportService service;
    service.port = healthy.port;
    service.mark = "1-2";
    auto told = std::make_shared<Told>();
    zira::ResultReporter reporter(journal, service,
                                  [told](const zira::Notice &notice) { (*told)(notice.log); });
    ASSERT_TRUE(reporter.WaitIdle(std::chrono::seconds(120)));
    EXPECT_EQ((std::vector<std::string>{"1Y", "2N"}), healthy.Results());
    reporter.Report(3, 3, service);
    ASSERT_TRUE(reporter.WaitIdle(std::chrono::seconds(120)));
    EXPECT_EQ(3u, healthy.Results().size());
    EXPECT_EQ((std::vector<std::string>{"2 result reports delivered"}), told->Lines());
}

// Whatever the file holds, a journal that is not whole is refused with its name, never sent.
TEST(ResultReporter, ADamagedJournalIsRefusedWithItsName) {
    plat::test::TempFolder dir;
    const std::string journal = dir.Path() + "/report_journal.dat";
    ASSERT_TRUE(zira::SaveReportJournal(journal, {{7, true}, {8, false}}, nullptr));
    std::vector<BYTE> whole;
    ASSERT_TRUE(zira::ReadFileBytes(journal.c_str(), whole, 1 << 20));
    std::vector<zira::PendingResult> kept;
    ASSERT_TRUE(zira::ReadReportJournal(whole.data(), whole.size(), kept));
    struct Case {
        const char *what;
        size_t at; // byte changed, or the size cut to
        bool cut;
    };
    const Case cases[] = {
        {"magic", 0, false},  {"count", 8, false}, {"sum", 12, false},
        {"entry", 20, false}, {"torn", 20, true},  {"empty", 0, true},
    };
    for (const Case &c : cases) {
        std::vector<BYTE> bytes = whole;
        if (c.cut)
            bytes.resize(c.at);
        else
            bytes[c.at] ^= 0x40;
        ASSERT_TRUE(plat::WriteFileAtomically(journal.c_str(), bytes.data(), bytes.size()));
        std::string error;
        EXPECT_FALSE(zira::LoadReportJournal(journal, kept, &error)) << c.what;
        EXPECT_TRUE(kept.empty()) << c.what;
        EXPECT_EQ(0u, error.find(journal)) << c.what << ": " << error;
    }
}

class Report : public zira::test::AppInFolder {
protected:
    void SetUp() override {
        AppInFolder::SetUp();
        app->SetRegistryKey(zira::kProfileKey);
        app->SetWindowLink(&screen);
        // The reporter's lines come to this thread, as to the application's.
        zira::BindUiThread();
    }
    void TearDown() override {
        app->StopResultReports();
        Pump();
        zira::UnbindUiThread();
        app->SetWindowLink(nullptr);
        AppInFolder::TearDown();
    }
    // The reports done, and what they told handled.
    void Settle() {
        ASSERT_NE(nullptr, app->Reporter());
        ASSERT_TRUE(app->Reporter()->WaitIdle(std::chrono::seconds(120)));
        Pump();
    }
    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    zira::test::PrintScreenFake screen;
};

// The shipped machine has no service beside it: its report is off, and nothing is tried.
TEST_F(Report, TheShippedMachineReportsNothing) {
    for (int event : {0, 3, 4})
        EXPECT_TRUE(app->ReportPrintResult(2, 5, event));
    EXPECT_EQ(nullptr, app->Reporter());
    EXPECT_TRUE(screen.calls.empty());
}

// The installation turns the report on and names its service; the profile adds the user.
TEST_F(Report, EveryEventLogsInAndTheEndsPostTheirResult) {
    WebService service;
    const std::string installation = folder.Path() + "/oem/printer.ini";
    ASSERT_TRUE(WritePrivateProfileString("WEBAPI", "Enabled", "1", installation.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("WEBAPI", "Port", std::to_string(service.port).c_str(),
                                          installation.c_str()));
    app->WriteProfileString("WEBAPI", "User", "rip");
    for (int event = 0; event <= 4; ++event)
        EXPECT_TRUE(app->ReportPrintResult(2, 40 + UINT32(event), event));
    Settle();
    const auto posts = service.Posts();
    std::vector<std::string> flags;
    for (const auto &[path, body] : posts)
        if (path == "/api/saveprintinfo") {
            const json data = json::parse(json::parse(body)["data"].get<std::string>());
            flags.push_back(data["task_id"].get<std::string>() +
                            data["print_flag"].get<std::string>() +
                            data["print_msg"].get<std::string>());
        }
    EXPECT_EQ(7u, posts.size());
    EXPECT_EQ((std::vector<std::string>{"43Y打印完成", "44N打印中止"}), flags);
    EXPECT_TRUE(screen.calls.empty());
}

// The application thread only queues: a service that is down costs it nothing, its failure to log
// in is told once per job, the result it did not take is kept beside the print records and the
// strip says it is pending; no message box waits for the operator.
TEST_F(Report, AServiceThatIsDownKeepsTheResultAndTheStripSaysSo) {
    // Turned on in the operator's profile, which wins over the installation's settings.
    app->WriteProfileInt("WEBAPI", "Enabled", 1);
    app->WriteProfileInt("WEBAPI", "Port", DownPort());
    for (int event : {0, 1, 2, 3})
        EXPECT_TRUE(app->ReportPrintResult(2, 9, event));
    EXPECT_TRUE(app->ReportPrintResult(2, 10, 0));
    Settle();
    EXPECT_EQ((std::vector<std::string>{"status 1 1", "status 1 1", "status 1 1"}), screen.calls);
    EXPECT_TRUE(plat::MessageBoxQueue::Shown().empty());
    EXPECT_EQ(1u, app->Reporter()->Pending());
    std::vector<zira::PendingResult> kept;
    ASSERT_TRUE(zira::LoadReportJournal(
        zira::ReportJournalPath(app->m_strProgramFolder.GetString()), kept, nullptr));
    EXPECT_EQ((std::vector<zira::PendingResult>{{9, true}}), kept);
    // Switched off: nothing is tried.
    app->StopResultReports();
    app->WriteProfileInt("WEBAPI", "Enabled", 0);
    EXPECT_TRUE(app->ReportPrintResult(2, 11, 0));
    EXPECT_EQ(nullptr, app->Reporter());
}

// A service that takes the connection and never answers costs the report at most its budget.
TEST(WebApiClient, AServiceThatNeverAnswersCostsAtMostTheBudget) {
    httplib::Server slow;
    std::atomic<bool> release{false};
    slow.Post("/api/login", [&](const httplib::Request &, httplib::Response &r) {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        r.set_content("{}", "application/json");
    });
    const int port = slow.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { slow.listen_after_bind(); });
    while (!slow.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    CWebApiClient client("127.0.0.1", port, false, std::chrono::milliseconds(300));
    EXPECT_FALSE(client.Login("a", "b", "c"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(0u, client.LastError().find("调用 WebAPI 错误:"));
    EXPECT_TRUE(client.Unreachable());
    release = true;
    slow.stop();
    thread.join();
}

// The gzip form of text, as a service would send it with "Content-Encoding: gzip".
std::string Gzip(const std::string &text) {
    z_stream z{};
    EXPECT_EQ(Z_OK, deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY));
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(Z_STREAM_END, deflate(&z, Z_FINISH));
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Whoever answers on the service's port can send anything: a reply nested without end, one of
// any size, or a small compressed one that unpacks to far more. Each is refused with its reason,
// and the next report of a sound service goes through.
TEST(WebApiClient, HostileRepliesAreRefused) {
    const std::string mark = R"("loginMark":"1-2","token":"t")";
    std::string deep = "{\"code\":\"200\"," + mark + ",\"x\":";
    deep += std::string(100000, '[') + std::string(100000, ']') + "}";
    const std::string huge =
        "{\"code\":\"200\"," + mark + ",\"x\":\"" + std::string(8 << 20, 'a') + "\"}";
    const std::string bomb =
        Gzip("{\"code\":\"200\"," + mark + ",\"x\":\"" + std::string(64 << 20, ' ') + "\"}");
    ASSERT_LT(bomb.size(), zira::kMaxReplyBytes);
    struct Case {
        const char *what;
        std::string body;
        bool gzip;
        std::string error;
    };
    const Case cases[] = {
        {"deep", deep, false, "Parse JsonString error:the reply is nested too deeply"},
        {"huge", huge, false, "调用 WebAPI 错误:the reply is too large"},
        {"gzip bomb", bomb, true, "调用 WebAPI 错误:the reply is too large"},
        {"sound, compressed", Gzip("{\"code\":\"200\"," + mark + "}"), true, ""},
    };
    httplib::Server server;
    std::atomic<size_t> current{0};
    server.Post("/api/login", [&](const httplib::Request &, httplib::Response &r) {
        const Case &c = cases[current];
        if (c.gzip) r.set_header("Content-Encoding", "gzip");
        // A type the server would not compress once more.
        r.set_content(c.body, c.gzip ? "application/octet-stream" : "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (size_t i = 0; i < std::size(cases); ++i) {
        current = i;
        CWebApiClient client("127.0.0.1", port);
        EXPECT_EQ(cases[i].error.empty(), client.Login("a", "b", "1-2") != FALSE) << cases[i].what;
        EXPECT_EQ(cases[i].error, client.LastError()) << cases[i].what;
        EXPECT_FALSE(client.Unreachable()) << cases[i].what;
    }
    server.stop();
    thread.join();
}

} // namespace
