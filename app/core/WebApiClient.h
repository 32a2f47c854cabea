// The client of the site's web service that hears the results of the jobs a RIP started directly:
// a login, then the result of the job, as JSON over plain HTTP. One client per report, each with a
// fresh login. The whole report (login and result) is bounded by one time budget, so that an
// unreachable service never holds the application thread longer.
#pragma once

#include "platform/WinTypes.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <string>

namespace zira {

// The service's replies are a few short members: a reply larger than this (as received, or
// decoded) is refused, and so is JSON nested deeper than kMaxReplyDepth.
inline constexpr size_t kMaxReplyBytes = 256 * 1024;
inline constexpr int kMaxReplyDepth = 32;

class ZIRA_EXPORT CWebApiClient {
public:
    // The only users speak plain HTTP (secure is kept for the interface, and refused).
    CWebApiClient(std::string host, int port, bool secure = false,
                  std::chrono::milliseconds budget = std::chrono::seconds(5));

    BOOL Login(const std::string &user, const std::string &password, const std::string &mark);
    BOOL SavePrintInfo(const std::string &taskId, BOOL finished, const std::string &message);
    // POSTs the JSON body to the path: TRUE with the reply (its lines joined) on status 200. A
    // reply above kMaxReplyBytes, received or decoded, is refused.
    BOOL HttpPostJson(const std::string &path, const std::string &body, std::string &reply);
    // The reply's members as text (a later key replaces an earlier one). A reply that is not
    // JSON is taken apart as the flat "key":"value" list it should be: quotes and braces removed,
    // split at commas, each part at its first colon (a part without one under the empty key).
    // JSON nested deeper than kMaxReplyDepth is refused.
    BOOL ParseFlatJson(const std::string &reply, std::map<std::string, std::string> &values);

    // A flag that, once set, ends the request under way (within a second) as failed.
    void SetCancel(const std::atomic<bool> *cancel) { m_cancel = cancel; }

    BOOL LoggedIn() const { return m_loggedIn; }
    const std::string &Token() const { return m_token; }
    const std::string &LastError() const { return m_lastError; }
    // Whether the last failure was that the service could not be reached at all.
    bool Unreachable() const { return m_unreachable; }

private:
    std::string m_host;
    int m_port;
    bool m_secure;
    std::chrono::steady_clock::time_point m_deadline;
    BOOL m_loggedIn = FALSE;
    std::string m_token;
    std::string m_markEcho;
    std::string m_lastError;
    bool m_unreachable = false;
    const std::atomic<bool> *m_cancel = nullptr;
};

// Text of the program (UTF-8) as it goes into a request; a text that is not UTF-8 is taken as
// code page 936, as older settings hold it.
ZIRA_EXPORT std::string RequestText(const std::string &text);

} // namespace zira
