// What the tests of the jobs from RIPs share: a request, a raster stream, a spool reader on a
// thread of its own, and the peers' programs run as child processes.
#pragma once

#include "app/core/RipCallRequest.h"
#include "imgsrc/ExSpool.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace riptest {

inline tag_RIPCALL_REQUEST Request(UINT32 bytesPerRow, UINT32 lines, UINT32 rows = 1,
                                   INT32 width = -1) {
    tag_RIPCALL_REQUEST r{};
    r.signature = 0x2012;
    r.xDpi = 720;
    r.yDpi = 600;
    r.bytesPerRow = bytesPerRow;
    r.lines = lines;
    r.width = width < 0 ? static_cast<INT32>(bytesPerRow * 8) : width;
    r.rowsPerLine = rows;
    r.bitsPerPixel = 1;
    return r;
}

// The request followed by its raster (bytes counting up from a seed).
inline std::string Job(const tag_RIPCALL_REQUEST &r, unsigned seed = 7) {
    std::string bytes(reinterpret_cast<const char *>(&r), sizeof r);
    const INT64 n = zira::RipCallTotal(r) - 48;
    for (INT64 i = 0; i < n; ++i)
        bytes += static_cast<char>((i * 31 + seed) & 0xFF);
    return bytes;
}

// Reads one job out of the spool on a thread of its own, as the print side does; `ended` is
// told what it read. The read is bounded: a job that never ends (a producer that stalls) is given
// up after kReadLimit, so that the test fails on what it got instead of waiting for ever.
class SpoolReader {
public:
    static constexpr std::chrono::seconds kReadLimit{120};

    explicit SpoolReader(std::function<void(const std::string &)> ended = {}) {
        m_thread = std::thread([this, ended = std::move(ended)] {
            if (m_spool.Open("", 1)) {
                char block[65536];
                for (;;) {
                    const int n = m_spool.Read(block, sizeof block);
                    if (n > 0) m_bytes.append(block, static_cast<size_t>(n));
                    if (n < static_cast<int>(sizeof block)) break;
                }
                m_spool.Close(SPOOL_STATE_IDLE);
                if (ended) ended(m_bytes);
            }
            m_done = true;
        });
    }
    ~SpoolReader() { Join(); }
    const std::string &Join() {
        const auto limit = std::chrono::steady_clock::now() + kReadLimit;
        while (!m_done && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!m_done) m_spool.m_cancel = 1;
        if (m_thread.joinable()) m_thread.join();
        return m_bytes;
    }

private:
    CExSpool m_spool;
    std::string m_bytes;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// A sender that writes a job's request and then its raster (`total` bytes in all, the request's
// 48 included) as fast as the connection takes it, until all is sent or a write fails. `sent`
// counts as it goes; the result is the failure's errno, 0 when everything was sent.
inline int SendJob(int fd, const tag_RIPCALL_REQUEST &request, size_t total,
                   std::atomic<size_t> &sent) {
    std::string bytes(reinterpret_cast<const char *>(&request), sizeof request);
    while (sent < total) {
        bytes.resize(std::min<size_t>(1 << 20, total - sent), char(sent / 4096));
        const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0) return errno;
        sent += size_t(n);
        bytes.clear();
    }
    return 0;
}

// Whether the peer's system has taken the end of this side of a connection (its FIN
// acknowledged): a receiver that looks at the connection finds it ended.
inline bool EndTaken(int fd) {
    tcp_info info{};
    socklen_t length = sizeof info;
    return getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 &&
           info.tcpi_state == TCP_FIN_WAIT2;
}

// How many refusals the receiver's lines told summed up: the count a line gives after the
// receiver's name, 1 for a line without one.
inline int SummedUp(const std::vector<std::string> &lines) {
    int sum = 0;
    for (const std::string &line : lines)
        sum += std::isdigit(static_cast<unsigned char>(line[line.find(':') + 2]))
                   ? std::stoi(line.substr(line.find(':') + 2))
                   : 1;
    return sum;
}

// Runs a shell command; its exit status.
inline int Shell(const std::string &command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace riptest
