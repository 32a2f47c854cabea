#include "app/core/NetPrintThread.h"

#include "platform/Clock.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace zira {

namespace {

constexpr size_t kReceiveBuffer = 1u << 20;
// How often a wait on a socket looks at the run flag.
constexpr int kRunFlagPollMs = 100;

std::string Format(const char *format, long value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

NetPrintThread::NetPrintThread(NetReceiverSettings settings, JobCall job, MessageCall message)
    : m_settings(std::move(settings)), m_job(std::move(job)), m_message(std::move(message)) {}

NetPrintThread::~NetPrintThread() {
    Stop();
}

void NetPrintThread::Message(const std::string &text) {
    if (m_message) m_message(text);
}

bool NetPrintThread::PeerAllowed(const std::string &allow, UINT32 peerAddress) {
    if (Trimmed(allow).empty()) return true;
    std::stringstream list(allow);
    std::string entry;
    while (std::getline(list, entry, ',')) {
        in_addr address{};
        if (inet_pton(AF_INET, Trimmed(entry).c_str(), &address) == 1 &&
            address.s_addr == peerAddress)
            return true;
    }
    return false;
}

bool NetPrintThread::Start() {
    if (m_thread.joinable()) return true;
    m_buffer.resize(kReceiveBuffer);
    if (!m_spool.CreateNetSpool(m_settings.spoolName.c_str())) {
        Message("常见打印共享数据区失败");
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_settings.port));
    if (inet_pton(AF_INET, m_settings.listen.c_str(), &address.sin_addr) != 1 ||
        m_settings.port < 0 || m_settings.port > 65535) {
        Message("Network receiver: the listen address \"" + m_settings.listen +
                "\" or the port is not valid");
        m_spool.CloseNetSpool();
        return false;
    }
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    if (m_listen >= 0) setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof address) ||
        listen(m_listen, 5)) {
        Message(Format("Network receiver: port %ld cannot be listened on", m_settings.port) + " (" +
                std::strerror(errno) + ")");
        if (m_listen >= 0) close(m_listen);
        m_listen = -1;
        m_spool.CloseNetSpool();
        return false;
    }
    socklen_t length = sizeof address;
    getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_run = true;
    m_ended = false;
    m_thread = std::thread([this] {
        Run();
        m_ended = true;
    });
    return true;
}

void NetPrintThread::Stop(const std::function<void()> &serve) {
    m_run = false;
    while (m_thread.joinable() && !m_ended) {
        if (serve) serve();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (m_thread.joinable()) m_thread.join();
    if (m_listen >= 0) close(m_listen);
    m_listen = -1;
    m_spool.CloseNetSpool();
}

int NetPrintThread::WaitReadable(int fd, int timeoutMs) {
    // Idle for a stepped clock while it waits: the peers' time is real.
    plat::ClockPark park;
    park.Park(plat::Clock::kNoDeadline);
    int left = timeoutMs;
    while (m_run) {
        pollfd p{fd, POLLIN, 0};
        const int step = timeoutMs < 0 ? kRunFlagPollMs : std::min(left, kRunFlagPollMs);
        const int r = poll(&p, 1, step);
        if (r > 0) return (p.revents & (POLLIN | POLLHUP)) ? 1 : -1;
        if (r < 0 && errno != EINTR) return -1;
        if (timeoutMs >= 0 && (left -= step) <= 0) return 0;
    }
    return 0;
}

void NetPrintThread::Run() {
    while (m_run) {
        if (WaitReadable(m_listen, -1) != 1) continue;
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int connection =
            accept4(m_listen, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_CLOEXEC);
        if (connection < 0) continue;
        if (!PeerAllowed(m_settings.allow, peer.sin_addr.s_addr)) {
            char name[INET_ADDRSTRLEN] = "";
            inet_ntop(AF_INET, &peer.sin_addr, name, sizeof name);
            Message(std::string("Network receiver: a connection from ") + name + " is not allowed");
        } else {
            Serve(connection);
        }
        close(connection);
        ++m_connections;
    }
}

bool NetPrintThread::ReadRequest(int connection, BYTE *to, size_t n) {
    size_t got = 0;
    const auto begin = std::chrono::steady_clock::now();
    while (got < n) {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - begin)
                               .count();
        const int left = m_settings.requestTimeoutMs - static_cast<int>(spent);
        if (left <= 0 || WaitReadable(connection, left) != 1) return false;
        const ssize_t r = recv(connection, to + got, n - got, 0);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

void NetPrintThread::Serve(int connection) {
    tag_RIPCALL_REQUEST request{};
    if (!ReadRequest(connection, reinterpret_cast<BYTE *>(&request), sizeof request)) {
        Message("Network receiver: the job's request did not arrive whole; the connection is "
                "closed");
        return;
    }
    // The job's start begins the spool job; a refused job leaves the spool as it was.
    if (!m_job || m_job(request, m_spool) == 0) return;
    ++m_jobs;
    bool told = false;
    while (m_run) {
        if (WaitReadable(connection, -1) != 1) {
            if (m_run) Message("SOCKET_ERROR");
            break;
        }
        const ssize_t got = recv(connection, m_buffer.data(), m_buffer.size(), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            Message("SOCKET_ERROR");
            break;
        }
        if (got == 0) break;
        int done = 0;
        while (done < got && m_run) {
            const int r = m_spool.WriteSpool(m_buffer.data() + done, static_cast<int>(got) - done);
            if (r == 0) {
                Sleep(100);
            } else if (r < 0) {
                // The rest of the block is dropped (the reader has gone); told once a job.
                if (!told) Message(Format("NetWrite Error:%ld", r));
                told = true;
                break;
            } else {
                done += r;
            }
        }
    }
    m_spool.EndSpoolJob();
}

} // namespace zira
