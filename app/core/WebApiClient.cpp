/*
 * Posts JSON to the service through libcurl and reads its flat replies. HttpPostJson makes a new
 * easy handle for each request and bounds it by the deadline fixed at construction, by a
 * reply-size cap and by an optional cancel flag. Login stores the token and the echoed login mark,
 * and SavePrintInfo, which needs a successful Login, sends them back. Every failure leaves a
 * message in m_lastError, and the text fields pass through RequestText on their way in.
 */
#include "app/core/WebApiClient.h"

#include <curl/curl.h>
#include <iconv.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace zira {

namespace {

using ordered_json = nlohmann::ordered_json;

// Checks lead-byte patterns and continuation counts. C3 A9 passes (C3 >> 5 is 6, so two bytes; A9
// >> 6 is 2). A lead byte B0 fails, since B0 >> 5 is 5.
bool IsUtf8(const std::string &text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = c < 0x80         ? 1
                         : (c >> 5) == 6  ? 2
                         : (c >> 4) == 14 ? 3
                         : (c >> 3) == 30 ? 4
                                          : 0;
        // A sequence cut off by the end of the text also fails.
        if (n == 0 || i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

// The reply as it arrives, decoded, bounded: a reply that grows beyond the bound stops the
// transfer (a short count is libcurl's sign to end it).
struct Reply {
    std::string text;
    bool tooLarge = false;
    const std::atomic<bool> *cancel = nullptr;
};

size_t Collect(char *data, size_t size, size_t count, void *to) {
    auto *reply = static_cast<Reply *>(to);
    // A chunk is refused whole when it would push the text past the bound. Returning 0 makes
    // libcurl end the transfer, and tooLarge tells HttpPostJson why it ended.
    if (reply->text.size() + size * count > kMaxReplyBytes) {
        reply->tooLarge = true;
        return 0;
    }
    reply->text.append(data, size * count);
    return size * count;
}

// The bytes received before decoding: a compressed reply larger than the bound is not taken in
// whole either.
int WatchReceived(void *to, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    auto *reply = static_cast<Reply *>(to);
    // received counts bytes as they come off the wire, before decoding. Any nonzero return aborts
    // the transfer, which is also how the cancel flag takes effect.
    if (received > static_cast<curl_off_t>(kMaxReplyBytes)) {
        reply->tooLarge = true;
        return 1;
    }
    return reply->cancel && reply->cancel->load() ? 1 : 0;
}

// Thrown by the parser's callback at a reply nested deeper than any reply of the service is.
struct TooDeep {};

std::string Formatted(const char *format, const std::string &text) {
    // The text is cut to 200 bytes and the buffer holds 128 more, so the format's own text fits
    // when it stays under that. Otherwise snprintf truncates the result.
    std::string cut = text.substr(0, 200);
    std::vector<char> out(cut.size() + 128);
    std::snprintf(out.data(), out.size(), format, cut.c_str());
    return out.data();
}

void GlobalInit() {
    static std::once_flag once;
    // call_once makes libcurl's global init happen once per process, even when several threads
    // report at the same time.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

std::string RequestText(const std::string &text) {
    if (IsUtf8(text)) return text;
    iconv_t cd = iconv_open("UTF-8", "CP936");
    // When the converter cannot be opened, the request carries empty text.
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    // Four output bytes per input byte, plus four, leaves room for the largest expansion, so iconv
    // never runs out of space.
    std::string out(text.size() * 4 + 4, '\0');
    char *in = const_cast<char *>(text.data());
    size_t inLeft = text.size();
    char *to = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        // On an invalid byte iconv stops; skipping that byte lets the loop go on with the rest.
        if (iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<size_t>(-1)) {
            // A byte that is no character of the code page is left out.
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

CWebApiClient::CWebApiClient(std::string host, int port, bool secure,
                             std::chrono::milliseconds budget)
    : m_host(std::move(host)), m_port(port), m_secure(secure),
      m_deadline(std::chrono::steady_clock::now() + budget) {}

BOOL CWebApiClient::HttpPostJson(const std::string &path, const std::string &body,
                                 std::string &reply) {
    reply.clear();
    // Reset on each call, so it describes this request only.
    m_unreachable = false;
    if (m_secure) {
        m_lastError = Formatted("调用 WebAPI 错误:%s", "secure connections are not supported");
        return FALSE;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        m_deadline - std::chrono::steady_clock::now());
    // An exhausted budget counts as unreachable, just like a timeout inside libcurl.
    if (left.count() <= 0) {
        m_lastError = Formatted("调用 WebAPI 错误:%s", "time-out");
        m_unreachable = true;
        return FALSE;
    }
    GlobalInit();
    std::unique_ptr<CURL, void (*)(CURL *)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        m_lastError = Formatted("调用 WebAPI 错误:%s", "no HTTP client");
        return FALSE;
    }
    const std::string url = "http://" + m_host + ":" + std::to_string(m_port) +
                            (path.empty() || path[0] != '/' ? "/" : "") + path;
    curl_slist *headers = nullptr;
    headers = curl_slist_append(headers, "Accept: text/html, application/xhtml+xml, */*");
    headers = curl_slist_append(headers, "Accept-Language: zh-cn");
    headers = curl_slist_append(headers, "Content-Type: application/json");
    // The header list stays alive until the function returns, past curl_easy_perform, which reads
    // it.
    std::unique_ptr<curl_slist, void (*)(curl_slist *)> headerList(headers, curl_slist_free_all);
    const std::string text = RequestText(body);
    char error[CURL_ERROR_SIZE] = "";
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(c, CURLOPT_USERAGENT, "ZIRA");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    // libcurl decodes what it offers here, so the reply reaches the parser as text.
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, text.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(text.size()));
    // Both timeouts are set to what is left of the budget, so neither the connect nor the whole
    // transfer can outlast it.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(left.count()));
    // Keeps libcurl from using signals for its timeouts, which a multi-threaded process needs.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    Reply received;
    received.cancel = m_cancel;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &received);
    // Refuses a reply whose announced size exceeds the bound before its body arrives.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, WatchReceived);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &received);
    // The transfer-info callback is called only when progress is turned on.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    const CURLcode result = curl_easy_perform(c);
    // Checked before the general error because an abort by either callback also makes
    // curl_easy_perform fail.
    if (received.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        m_lastError = Formatted("调用 WebAPI 错误:%s", "the reply is too large");
        return FALSE;
    }
    reply = std::move(received.text);
    if (result != CURLE_OK) {
        m_lastError =
            Formatted("调用 WebAPI 错误:%s", error[0] ? error : curl_easy_strerror(result));
        // Only connect, resolve and timeout failures count as unreachable. A cancelled or refused
        // transfer does not.
        m_unreachable = result == CURLE_COULDNT_CONNECT || result == CURLE_OPERATION_TIMEDOUT ||
                        result == CURLE_COULDNT_RESOLVE_HOST;
        reply.clear();
        return FALSE;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // Any status but 200 fails, and the reply is not returned.
    if (status != 200) {
        char line[64];
        std::snprintf(line, sizeof line, "请求错误, 响应码:%ld", status);
        m_lastError = line;
        reply.clear();
        return FALSE;
    }
    // Every CR and LF is removed, including any inside string values.
    reply.erase(std::remove_if(reply.begin(), reply.end(),
                               [](char ch) { return ch == '\r' || ch == '\n'; }),
                reply.end());
    return TRUE;
}

BOOL CWebApiClient::ParseFlatJson(const std::string &reply,
                                  std::map<std::string, std::string> &values) {
    values.clear();
    try {
        // The callback sees each value with its depth as the parser meets it; the values are
        // written out again below (a recursive walk), so depth is bounded before that.
        const nlohmann::json parsed = nlohmann::json::parse(
            reply,
            [](int depth, nlohmann::json::parse_event_t, nlohmann::json &) {
                if (depth > kMaxReplyDepth) throw TooDeep{};
                return true;
            },
            true);
        if (!parsed.is_object()) {
            m_lastError = Formatted("Parse JsonString error:%s", "the reply is not an object");
            return FALSE;
        }
        // Strings are taken without their quotes and other values are serialized compactly, so
        // "code": 200 and "code": "200" both give "200".
        for (const auto &[key, value] : parsed.items())
            values[key] = value.is_string() ? value.get<std::string>()
                                            : value.dump(-1, ' ', false,
                                                         nlohmann::json::error_handler_t::replace);
        return TRUE;
    } catch (const TooDeep &) {
        m_lastError = Formatted("Parse JsonString error:%s", "the reply is nested too deeply");
        return FALSE;
    } catch (const nlohmann::json::exception &) {
        // Not JSON: the flat list it was meant to be.
    }
    // Example: code:200,token:x gives code=200 and token=x. In a:b:c the key is a and the value is
    // "b:c". Parts without a colon all share the empty key, and the last one wins.
    std::string flat;
    for (char ch : reply)
        if (ch != '"' && ch != '{' && ch != '}') flat += ch;
    size_t start = 0;
    while (true) {
        const size_t comma = flat.find(',', start);
        const std::string part =
            flat.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t colon = part.find(':');
        if (colon == std::string::npos)
            values[""] = part;
        else
            values[part.substr(0, colon)] = part.substr(colon + 1);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return TRUE;
}

BOOL CWebApiClient::Login(const std::string &user, const std::string &password,
                          const std::string &mark) {
    // Cleared first, so any failure below leaves the client logged out.
    m_loggedIn = FALSE;
    ordered_json data;
    data["username"] = RequestText(user);
    data["password"] = RequestText(password);
    ordered_json body;
    // The credentials go in as one JSON string under "data", not as a nested object.
    body["data"] = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    body["loginMark"] = RequestText(mark);
    std::string reply;
    if (!HttpPostJson("/api/login",
                      body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), reply))
        return FALSE;
    std::map<std::string, std::string> values;
    if (!ParseFlatJson(reply, values)) return FALSE;
    const auto code = values.find("code");
    if (code == values.end() || code->second != "200") {
        m_lastError = "响应错误:" + reply;
        return FALSE;
    }
    const auto echo = values.find("loginMark");
    if (echo == values.end()) {
        m_lastError = "loginMark字段不存在";
        return FALSE;
    }
    // Compared with the mark as given, not with its RequestText conversion.
    if (echo->second != mark) {
        m_lastError = "响应loginMark=" + echo->second + " 与 请求loginMark=" + mark + "不一致";
        return FALSE;
    }
    // Kept for SavePrintInfo, which sends it back with the token.
    m_markEcho = echo->second;
    const auto token = values.find("token");
    if (token == values.end() || token->second.empty()) {
        m_lastError = "token字段错误";
        return FALSE;
    }
    m_token = token->second;
    m_loggedIn = TRUE;
    return TRUE;
}

BOOL CWebApiClient::SavePrintInfo(const std::string &taskId, BOOL finished,
                                  const std::string &message) {
    // Refused without a network call unless Login has succeeded on this client.
    if (!m_loggedIn) {
        m_lastError = "/api/login接口尚未成功调用";
        return FALSE;
    }
    ordered_json data;
    data["task_id"] = RequestText(taskId);
    data["print_flag"] = finished ? "Y" : "N";
    data["print_msg"] = RequestText(message);
    ordered_json body;
    body["data"] = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    body["loginMark"] = m_markEcho;
    body["token"] = m_token;
    std::string reply;
    if (!HttpPostJson("/api/saveprintinfo",
                      body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), reply))
        return FALSE;
    std::map<std::string, std::string> values;
    if (!ParseFlatJson(reply, values)) return FALSE;
    const auto code = values.find("code");
    // A reply without a code member counts as a failure, and the whole reply goes into the error
    // text.
    if (code != values.end() && code->second == "200") return TRUE;
    m_lastError = "响应错误:" + reply;
    return FALSE;
}

} // namespace zira
