// The report of a RIP's job to the site's web service, against a real HTTP server of the test.
#include "app/core/WebApiClient.h"
#include "app/core/ZIRAApp.h"
#include "app/machine/tests/PrintFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

using zira::CWebApiClient;
using json = nlohmann::json;

// The web service: answers the login with the mark it was sent (unless told otherwise) and
// writes down every request.
class WebService {
public:
    WebService() {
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

class Report : public zira::test::AppInFolder {
protected:
    void SetUp() override {
        AppInFolder::SetUp();
        app->SetRegistryKey(zira::kProfileKey);
        app->SetWindowLink(&screen);
    }
    void TearDown() override {
        app->SetWindowLink(nullptr);
        AppInFolder::TearDown();
    }
    zira::test::PrintScreenFake screen;
};

TEST_F(Report, EveryEventLogsInAndTheEndsPostTheirResult) {
    WebService service;
    app->WriteProfileInt("WEBAPI", "Port", service.port);
    app->WriteProfileString("WEBAPI", "User", "rip");
    for (int event = 0; event <= 4; ++event)
        EXPECT_TRUE(app->ReportPrintResult(2, 40 + UINT32(event), event));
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

TEST_F(Report, AServiceThatIsDownIsToldOncePerJobWithoutABox) {
    int port = 0;
    {
        WebService gone;
        port = gone.port;
    }
    app->WriteProfileInt("WEBAPI", "Port", port);
    const auto start = std::chrono::steady_clock::now();
    for (int event : {0, 1, 2, 3})
        EXPECT_FALSE(app->ReportPrintResult(2, 9, event));
    EXPECT_FALSE(app->ReportPrintResult(2, 10, 0));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25));
    EXPECT_EQ((std::vector<std::string>{"status 1 1", "status 1 1"}), screen.calls);
    EXPECT_TRUE(plat::MessageBoxQueue::Shown().empty());
    // Switched off: nothing is tried.
    app->WriteProfileInt("WEBAPI", "Enabled", 0);
    EXPECT_TRUE(app->ReportPrintResult(2, 11, 0));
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

} // namespace
