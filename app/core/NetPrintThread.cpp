#include "app/core/NetPrintThread.h"

#include "app/res/TextIds.h"
#include "platform/Clock.h"
#include "platform/FileMapping.h"
#include "platform/String.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>

namespace zira {

namespace {

constexpr size_t kReceiveBuffer = 1u << 20;
// How often a wait on a socket looks at the run flag.
constexpr int kRunFlagPollMs = 100;
// How often a job that waits for a busy printer asks again, and how often a printer that cannot
// print is asked whether it can.
constexpr int kBusyRetryMs = 250;
// Why the port is not listened on while the printer cannot print.
constexpr const char *kNotReady =
    "Network receiver: the printer is not initialised; RIPs' connections are refused until it is";

// A line with one count in it, whole whatever its length.
std::string Format(const char *format, long value) {
    return plat::Printed(format, value);
}

// Whether the sender has ended its side with nothing behind what was read: a job whose request
// was all it sent has no raster to come.
bool SenderEnded(int connection) {
    char next;
    return recv(connection, &next, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

std::string Trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

NetPrintThread::NetPrintThread(NetReceiverSettings settings, JobCall job, MessageCall message,
                               FaultCall fault, ReadyCall ready, RefusedCall refused)
    : m_settings(std::move(settings)), m_job(std::move(job)), m_message(std::move(message)),
      m_fault(std::move(fault)), m_ready(std::move(ready)), m_refused(std::move(refused)) {}

NetPrintThread::~NetPrintThread() {
    Stop();
}

void NetPrintThread::Message(const Notice &message) {
    if (m_message) m_message(message);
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
        if (GetLastError() == ERROR_ALREADY_EXISTS) {
            const std::string spool = plat::MappingPath(m_settings.spoolName.c_str());
            Message({"Network receiver: the spool " + spool +
                         " is held by another program of this session (another ZIRA receiving); "
                         "this one receives no jobs",
                     IDS_NET_SPOOL_HELD,
                     {spool}});
        } else {
            Message(PlainNotice("常见打印共享数据区失败"));
        }
        return false;
    }
    in_addr address{};
    if (inet_pton(AF_INET, m_settings.listen.c_str(), &address) != 1 || m_settings.port < 0 ||
        m_settings.port > 65535) {
        Message({"Network receiver: the listen address \"" + m_settings.listen +
                     "\" or the port is not valid",
                 IDS_NET_BAD_ADDRESS,
                 {"\"" + m_settings.listen + "\"", std::to_string(m_settings.port)}});
        m_spool.CloseNetSpool();
        return false;
    }
    // A port another program holds now may be freed later: the thread tries again. A printer
    // that cannot print yet takes no connection; the thread listens once it can.
    if (m_ready && !m_ready()) {
        Message({kNotReady, IDS_NET_NOT_READY});
    } else if (!Listen(true)) {
        const int every = std::max(1, m_settings.listenRetryMs / 1000);
        Message({Format("Network receiver: trying port %ld again every ", m_settings.port) +
                     Format("%ld s", every),
                 IDS_NET_PORT_RETRY,
                 {std::to_string(m_settings.port), std::to_string(every)}});
    }
    m_run = true;
    m_ended = false;
    m_thread = std::thread([this] {
        Run();
        m_ended = true;
    });
    return true;
}

bool NetPrintThread::Listen(bool tell) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_settings.port));
    inet_pton(AF_INET, m_settings.listen.c_str(), &address.sin_addr);
    // Not blocking: the connections it has are taken until none is left.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int yes = 1;
    if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The system holds at least as many connections as the receiver waits for: with a short
    // queue a burst of peers that send nothing has the system drop the next peer's connection
    // attempt, and that peer tries again only a second or more later.
    const int backlog = static_cast<int>(std::clamp<size_t>(m_settings.maxWaiting, 128, 4096));
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) ||
        listen(fd, backlog)) {
        if (tell)
            Message({Format("Network receiver: port %ld cannot be listened on", m_settings.port) +
                         " (" + std::strerror(errno) + ")",
                     IDS_NET_PORT_REFUSED,
                     {std::to_string(m_settings.port)}});
        if (fd >= 0) close(fd);
        return false;
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    m_listen = fd;
    m_port = ntohs(address.sin_port);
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

void NetPrintThread::JobEnded(bool printed) {
    std::lock_guard lock(m_endLock);
    ++m_jobsEnded;
    m_lastPrinted = printed;
    m_endChanged.notify_all();
}

bool NetPrintThread::Ended(int job) {
    std::lock_guard lock(m_endLock);
    return m_jobsEnded >= job;
}

bool NetPrintThread::Pause(int ms) {
    // Idle for a stepped clock meanwhile: the peers' time is real.
    plat::ClockPark park;
    park.Park(plat::Clock::kNoDeadline);
    for (int left = ms; left > 0 && m_run; left -= kRunFlagPollMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, kRunFlagPollMs)));
    return m_run;
}

int NetPrintThread::WaitReadable(int fd, int timeoutMs, int job) {
    // Idle for a stepped clock while it waits: the peers' time is real.
    plat::ClockPark park;
    park.Park(plat::Clock::kNoDeadline);
    int left = timeoutMs;
    while (m_run && (job <= 0 || !Ended(job))) {
        pollfd p{fd, POLLIN, 0};
        const int step = timeoutMs < 0 ? kRunFlagPollMs : std::min(left, kRunFlagPollMs);
        const int r = poll(&p, 1, step);
        if (r > 0) return (p.revents & (POLLIN | POLLHUP)) ? 1 : -1;
        if (r < 0 && errno != EINTR) return -1;
        if (timeoutMs >= 0 && (left -= step) <= 0) return 0;
    }
    return -2;
}

bool NetPrintThread::PrinterReady() {
    if (!m_ready || m_ready()) return true;
    if (m_listen >= 0) {
        // Whoever waits in the listen queue is refused with the port.
        close(m_listen);
        m_listen = -1;
        m_port = 0;
        Message({kNotReady, IDS_NET_NOT_READY});
    }
    return false;
}

void NetPrintThread::Run() {
    bool told = m_listen < 0;
    NetRequestWait waiting(m_settings.maxWaiting, m_settings.requestTimeoutMs);
    while (m_run) {
        if (!PrinterReady()) {
            // The connections taken are let go with the port.
            waiting.DropAll();
            m_connections += waiting.TakeDropped();
            told = true;
            Pause(kBusyRetryMs);
            continue;
        }
        if (m_listen < 0) {
            if (!Listen(false)) {
                Pause(std::max(m_settings.listenRetryMs, 1));
                continue;
            }
            if (told)
                Message({Format("Network receiver: listening on port %ld", m_port.load()),
                         IDS_NET_LISTENING,
                         {std::to_string(m_port.load())}});
            told = false;
        }
        if (const auto whole = waiting.TakeWhole()) {
            // The others' requests wait meanwhile, and their time-outs with them.
            const auto begin = std::chrono::steady_clock::now();
            const Close how = Serve(whole->connection, whole->request);
            if (how == Close::Reset) {
                CloseWithReset(whole->connection);
            } else {
                shutdown(whole->connection, SHUT_WR);
                close(whole->connection);
            }
            ++m_connections;
            waiting.Postpone(std::chrono::steady_clock::now() - begin);
            continue;
        }
        // Woken now and then to ask whether the printer can still print.
        if (waiting.Wait(m_listen, kBusyRetryMs)) TakeConnections(waiting);
        RequestsShort(waiting.TakeDropped());
        JobsWithoutRaster(0);
    }
    waiting.DropAll();
    RequestsShort(waiting.TakeDropped(), true);
    JobsWithoutRaster(0, true);
}

void NetPrintThread::TakeConnections(NetRequestWait &waiting) {
    for (;;) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int connection =
            accept4(m_listen, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (PeerAllowed(m_settings.allow, peer.sin_addr.s_addr)) {
            waiting.Add(connection);
            continue;
        }
        char name[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &peer.sin_addr, name, sizeof name);
        Message({std::string("Network receiver: a connection from ") + name + " is not allowed",
                 IDS_NET_NOT_ALLOWED,
                 {name}});
        CloseWithReset(connection);
        ++m_connections;
    }
}

void NetPrintThread::TellSummed(Summed &summed, int count, bool now, const Notice &one,
                                UINT manyText, const char *many) {
    summed.untold += count;
    if (summed.untold == 0) return;
    const auto at = std::chrono::steady_clock::now();
    if (!now && summed.told &&
        at - summed.toldAt < std::chrono::milliseconds(m_settings.shortSummaryMs))
        return;
    if (summed.untold == 1)
        Message(one);
    else
        Message({Format(many, summed.untold), manyText, {std::to_string(summed.untold)}});
    summed.untold = 0;
    summed.told = true;
    summed.toldAt = at;
}

void NetPrintThread::RequestsShort(int dropped, bool now) {
    m_connections += dropped;
    TellSummed(
        m_short, dropped, now,
        {"Network receiver: the job's request did not arrive whole; the connection is closed",
         IDS_NET_REQUEST_SHORT},
        IDS_NET_REQUESTS_SHORT,
        "Network receiver: %ld job requests did not arrive whole; their connections are "
        "closed");
}

void NetPrintThread::JobsWithoutRaster(int refused, bool now) {
    TellSummed(m_noRaster, refused, now,
               {"Network receiver: a RIP's job is refused: its sender ended its connection before "
                "any of its raster arrived",
                IDS_NET_NO_RASTER},
               IDS_NET_NO_RASTERS,
               "Network receiver: %ld RIP jobs are refused: their senders ended their connections "
               "before any of their raster arrived");
}

NetPrintThread::Close NetPrintThread::Serve(int connection, tag_RIPCALL_REQUEST request) {
    for (;;) {
        const Close how = ServeJob(connection, request);
        if (how != Close::Gently) return how;
        const Following next = FollowingRequest(connection, request);
        if (next == Following::None) return Close::Gently;
        if (next == Following::NoRequest) return Close::Reset;
    }
}

LRESULT NetPrintThread::AskToStart(int connection, const tag_RIPCALL_REQUEST &request) {
    // While the printer is busy the job waits with its raster unread (the sender's writes wait
    // too); a sender that gives up meanwhile is let go.
    const RipJob asked{request, &m_spool};
    bool toldBusy = false;
    while (m_job) {
        // Its task would only be started to be aborted, while the jobs behind it wait: a burst of
        // them held a real job back for minutes. Asked before each start, as the sender may end
        // while the printer is busy. (A request no raster can have is the job start's to refuse.)
        if (ValidRipCallRequest(request) && SenderEnded(connection)) {
            if (m_refused) m_refused(request);
            JobsWithoutRaster(1);
            return kNetJobRefused;
        }
        const LRESULT answer = m_job(asked);
        if (answer != kNetJobBusy) return answer;
        if (!toldBusy)
            Message(
                {"Network receiver: the printer is busy; a RIP's job waits for it", IDS_NET_BUSY});
        toldBusy = true;
        pollfd p{connection, 0, 0};
        if (poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP))) return kNetJobRefused;
        if (!Pause(kBusyRetryMs)) return kNetJobRefused;
    }
    return kNetJobRefused;
}

NetPrintThread::Close NetPrintThread::ServeJob(int connection, const tag_RIPCALL_REQUEST &request) {
    // A refused job leaves the spool as it was.
    if (AskToStart(connection, request) != kNetJobStarted) return Close::Reset;
    const int job = ++m_jobs;
    const UINT64 expected = static_cast<UINT64>(RipCallTotal(request)) - sizeof request;
    UINT64 arrived = 0;
    const Notice fault = Receive(connection, expected, job, arrived);
    // Known before the print side can see the job's data end.
    if (!fault.log.empty() && m_fault) m_fault(fault);
    m_spool.EndSpoolJob();
    if (!fault.log.empty()) return Close::Reset;
    const bool printed = WaitJobEnd(job);
    if (arrived == expected) {
        if (!printed) TellUnread(connection, 0);
        return printed ? Close::Gently : Close::Reset;
    }
    // The print side left the raster before it was whole. A job that printed did not need the
    // rest, which is read past, so that what follows it is the sender's next job; any other end
    // resets the connection at once, with the rest unread: a sender that is still writing sees
    // its write fail instead of taking the job for printed once everything is sent.
    if (printed) return Skip(connection, expected - arrived) ? Close::Gently : Close::Reset;
    const std::string text = plat::Printed(
        "Network receiver: a RIP's job ended without printing whole while its raster "
        "was still arriving (%llu of %llu bytes); its connection is reset, so that the "
        "sender sees the job fail",
        static_cast<unsigned long long>(arrived), static_cast<unsigned long long>(expected));
    Message({text, IDS_NET_JOB_CUT, {std::to_string(arrived), std::to_string(expected)}});
    TellUnread(connection, expected - arrived);
    return Close::Reset;
}

Notice NetPrintThread::Receive(int connection, UINT64 expected, int job, UINT64 &arrived) {
    arrived = 0;
    // How the raster ended, with how much of it arrived; the screen's text leads with its own
    // facts (the stall's seconds) before the byte counts.
    auto what = [&](const std::string &how, UINT textId, std::vector<std::string> facts = {}) {
        std::string text = plat::Printed("%s after %llu of %llu bytes of its raster", how.c_str(),
                                         static_cast<unsigned long long>(arrived),
                                         static_cast<unsigned long long>(expected));
        facts.push_back(std::to_string(arrived));
        facts.push_back(std::to_string(expected));
        return Notice{std::move(text), textId, std::move(facts)};
    };
    while (arrived < expected) {
        const int ready = WaitReadable(connection, m_settings.stallTimeoutMs, job);
        if (ready == -2) return {};
        if (ready == 0)
            return what(
                Format("the raster stopped arriving for %ld s", m_settings.stallTimeoutMs / 1000),
                IDS_RIP_WHY_STALLED, {std::to_string(m_settings.stallTimeoutMs / 1000)});
        const size_t want =
            static_cast<size_t>(std::min<UINT64>(m_buffer.size(), expected - arrived));
        const ssize_t got = ready == 1 ? recv(connection, m_buffer.data(), want, 0) : -1;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            Message(PlainNotice("SOCKET_ERROR"));
            return what("the connection failed", IDS_RIP_WHY_CONNECTION_FAILED);
        }
        if (got == 0) return what("the connection ended", IDS_RIP_WHY_CONNECTION_ENDED);
        // Counted as taken off the connection, also when the print side leaves the block unput:
        // what is left of the raster there is what a printed job's rest to read past is.
        arrived += static_cast<UINT64>(got);
        int done = 0;
        while (done < got) {
            if (!m_run || Ended(job)) return {};
            const int r = m_spool.WriteSpool(m_buffer.data() + done, static_cast<int>(got) - done);
            // The reader has gone (the print stopped or ended): nothing more is read for it.
            if (r < 0) return {};
            if (r == 0) Sleep(100);
            done += r;
        }
    }
    return {};
}

NetPrintThread::Following NetPrintThread::FollowingRequest(int connection,
                                                           tag_RIPCALL_REQUEST &request) {
    // The next copy may come a moment after the job has ended (a sender that pauses between its
    // jobs): it is waited for as a first request is, until the sender ends its side or the
    // request time-out, so that it is not dropped by a gentle close the sender takes for success.
    auto *bytes = reinterpret_cast<char *>(&request);
    size_t got = 0;
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(m_settings.requestTimeoutMs);
    while (got < sizeof request) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || WaitReadable(connection, static_cast<int>(left.count())) != 1)
            break;
        const ssize_t n = recv(connection, bytes + got, sizeof request - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    if (got == sizeof request && ValidRipCallRequest(request)) return Following::Job;
    // Nothing came: the sender has ended its side, or waits for the printer's end (it is closed
    // gently, its job having printed), or the receiver stops.
    if (got == 0) return Following::None;
    if (m_run)
        Message({Format("Network receiver: the %ld bytes that followed a printed job on its "
                        "connection are not a job request; refused, the connection is reset",
                        static_cast<long>(got)),
                 IDS_NET_NOT_A_REQUEST,
                 {std::to_string(got)}});
    return Following::NoRequest;
}

void NetPrintThread::TellUnread(int connection, UINT64 rest) {
    // What can be read without waiting: more may still be on its way from a sender that is still
    // writing. Looked at in place: reading it would make room for such a sender, which must see
    // its write fail rather than end having written everything.
    int waiting = 0;
    if (ioctl(connection, FIONREAD, &waiting) != 0 || waiting < 0 ||
        static_cast<UINT64>(waiting) <= rest)
        return;
    const UINT64 following = static_cast<UINT64>(waiting) - rest;
    std::vector<char> peeked(static_cast<size_t>(rest + std::min<UINT64>(following, 48)));
    const ssize_t n = recv(connection, peeked.data(), peeked.size(), MSG_PEEK | MSG_DONTWAIT);
    tag_RIPCALL_REQUEST next{};
    bool request = false;
    if (n == static_cast<ssize_t>(rest + sizeof next)) {
        std::memcpy(&next, peeked.data() + rest, sizeof next);
        request = ValidRipCallRequest(next);
    }
    const std::string count = std::to_string(following);
    Message({"Network receiver: the " + count +
                 " bytes waiting behind a RIP's job that did not print whole were not read, "
                 "and its connection is reset: " +
                 (request ? "they begin with a whole job request (a further job or copy, not "
                            "printed)"
                          : "they do not begin with a whole job request"),
             static_cast<UINT>(request ? IDS_NET_UNREAD_JOB : IDS_NET_UNREAD_BYTES),
             {count}});
}

bool NetPrintThread::Skip(int connection, UINT64 bytes) {
    while (bytes > 0) {
        if (WaitReadable(connection, m_settings.stallTimeoutMs) != 1) return false;
        const size_t want = static_cast<size_t>(std::min<UINT64>(m_buffer.size(), bytes));
        const ssize_t got = recv(connection, m_buffer.data(), want, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes -= static_cast<UINT64>(got);
    }
    return true;
}

bool NetPrintThread::WaitJobEnd(int job) {
    plat::ClockPark park;
    park.Park(plat::Clock::kNoDeadline);
    std::unique_lock lock(m_endLock);
    while (m_jobsEnded < job) {
        if (!m_run) return false;
        m_endChanged.wait_for(lock, std::chrono::milliseconds(kRunFlagPollMs),
                              [&] { return m_jobsEnded >= job; });
    }
    return m_lastPrinted;
}

} // namespace zira
