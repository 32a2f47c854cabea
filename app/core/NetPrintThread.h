// The network receiver: a RIP connects to the TCP port (9100 unless the settings say otherwise),
// sends a 48-byte request and the raster behind it. The receiver asks the application to start the
// job (the main window answers it), and when it was started streams the raster into the spool,
// where the image source reads it on the print side. One job is served at a time; the requests of
// the connections that wait are waited for together, and the first that arrives whole is served
// (a peer that connects and sends nothing holds nobody back). A job whose sender has ended its
// side with no raster behind the request is refused before its start is asked, so that a burst
// of them holds back no job either.
//
// What the sender learns: while the printer cannot print (not initialised) the port is not
// listened on, so that a sender's connection is refused and it fails at once or tries again
// (the CUPS socket backend gives a class's job to its next printer); while the printer is busy
// its job waits, unread, and so do the senders behind it (in the listen queue); a job that was
// taken keeps its connection until the job has ended, so that a sender that waits for the printer's
// end of the connection (the CUPS socket backend, nc) ends with its job. A printed job's connection
// is closed gently; one that was refused or did not print is reset, so that a sender still writing
// sees its write fail: the rest of a raster that was still arriving is not read first, and what
// waits behind the job unread (a print server's further copies) is told. A whole request that
// follows a printed job on its connection is the next job (a print server's queue sends a job's
// copies so), waited for as a first request is; other bytes there are refused and the connection
// is reset. A raster that stops arriving for the stall time-out, or a connection that ends before
// the raster the request announced is whole, ends its job aborted (the fault call).
//
// The receiver talks to peers in real time: its socket waits are real, and it counts as idle for
// a stepped platform clock while it waits in them; its waits for room in the ring are the
// platform's Sleep.
#pragma once

#include "app/core/NetRequestWait.h"
#include "app/core/NetSpool.h"
#include "app/core/Notice.h"
#include "app/core/RipCallRequest.h"
#include "app/core/RipJob.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zira {

struct NetReceiverSettings {
    std::string listen = "0.0.0.0"; // the address listened on (IPv4)
    int port = 9100;                // 0: a free port of the system (Port() tells it)
    std::string allow;              // peers allowed, IPv4 addresses apart by commas; empty: all
    int requestTimeoutMs = 10000;   // the request's 48 bytes must arrive within it
    size_t maxWaiting = 256;        // connections waiting for their request at most
    int shortSummaryMs = 60000;     // requests that did not arrive whole: told once in this time
    int stallTimeoutMs = 60000;     // a job whose raster stops arriving this long is aborted
    int listenRetryMs = 5000;       // a port that cannot be listened on is tried again after it
    std::string spoolName = SPOOL_MAPPING_NAME;
};

// The answers to a job's start.
inline constexpr LRESULT kNetJobRefused = 0;
inline constexpr LRESULT kNetJobStarted = 1;
// Not now: the printer is busy; the job is asked again while its sender waits.
inline constexpr LRESULT kNetJobBusy = 2;

class ZIRA_EXPORT NetPrintThread {
public:
    // Asks for a job to start: kNetJobStarted, kNetJobRefused or kNetJobBusy. The job's spool is
    // the receiver's; the job's start begins the spool job right before the print starts. A
    // started job is followed to its end: JobEnded must be called once for each.
    using JobCall = std::function<LRESULT(const RipJob &job)>;
    // A message for the operator's message strip (its screen text) and the log (its English line).
    using MessageCall = std::function<void(const Notice &message)>;
    // The raster of the started job will not come whole (why: how much of it arrived): the job is
    // to end aborted. Called on the receiver's thread before the spool's job is marked finished,
    // so that the print side cannot reach the job's end before the fault is known.
    using FaultCall = std::function<void(const Notice &why)>;
    // Whether the printer can print jobs (is initialised); asked on the receiver's thread. None:
    // always.
    using ReadyCall = std::function<bool()>;
    // A job the receiver refused before its start was asked (its sender ended before any of its
    // raster arrived), for the job's record; the receiver tells such refusals summed up itself.
    // Called on the receiver's thread.
    using RefusedCall = std::function<void(const tag_RIPCALL_REQUEST &request)>;

    NetPrintThread(NetReceiverSettings settings, JobCall job, MessageCall message,
                   FaultCall fault = {}, ReadyCall ready = {}, RefusedCall refused = {});
    ~NetPrintThread();
    NetPrintThread(const NetPrintThread &) = delete;
    NetPrintThread &operator=(const NetPrintThread &) = delete;

    // Creates the spool and the listening socket and starts the thread: false (with a message)
    // when the spool cannot be made or the listen address is not valid. A port that is taken is
    // told and tried again every listenRetryMs on the thread, which tells when it listens. While
    // the printer cannot print, the port is left (told once) and listened on again once it can.
    bool Start();
    // Clears the run flag and waits for the thread (a job being received ends); `serve` is
    // called meanwhile, so that the thread that answers the jobs can answer one that is asked.
    void Stop(const std::function<void()> &serve = {});
    NetSpool &Spool() { return m_spool; }
    // The port listened on (the system's choice when the settings give 0); 0 while not listening.
    int Port() const { return m_port; }
    // The job started last has ended, printed or not: its connection is closed (gently when it
    // printed, else reset) and the next is served. Any thread.
    void JobEnded(bool printed);
    // Jobs taken, and connections ended without a job.
    int JobsStarted() const { return m_jobs; }
    int ConnectionsEnded() const { return m_connections; }

    // Whether the allow-list setting lets the peer in (empty list: every peer). Unparsable
    // entries allow nobody.
    static bool PeerAllowed(const std::string &allow, UINT32 peerAddress);

private:
    // How a connection is closed.
    enum class Close { Gently, Reset };

    void Run();
    // Binds and listens: false (with a message when told) when the port cannot be had.
    bool Listen(bool tell);
    // Takes the connections the listening socket has, into the requests waited for.
    void TakeConnections(NetRequestWait &waiting);
    // Serves the connection's jobs: the one of the request, and each whole request that follows
    // a printed job on the same connection (the copies a print server's queue sends one after
    // another), in turn.
    Close Serve(int connection, tag_RIPCALL_REQUEST request);
    Close ServeJob(int connection, const tag_RIPCALL_REQUEST &request);
    // Asks for the job to start, again while the printer is busy: kNetJobStarted, or
    // kNetJobRefused when it was refused, its sender gave up waiting, the receiver stops or the
    // sender ended with no raster behind the request (refused here, unasked).
    LRESULT AskToStart(int connection, const tag_RIPCALL_REQUEST &request);
    // What follows a printed job on its connection, waited for as a first request is: nothing
    // (the sender ended its side, or sent nothing within the request time-out, or the receiver
    // stops), a whole request (read into `request`), or bytes that are no request (told).
    enum class Following { None, Job, NoRequest };
    Following FollowingRequest(int connection, tag_RIPCALL_REQUEST &request);
    // Tells what waits unread on the connection of a job that did not print whole, behind the
    // `rest` of its raster that did not arrive: nothing when nothing follows the job there.
    void TellUnread(int connection, UINT64 rest);
    // Reads and drops `bytes` of the connection (a printed job's raster the print did not need):
    // false when they do not come within the stall time-out.
    bool Skip(int connection, UINT64 bytes);
    // Refusals told summed up: the first at once, the rest at most once every shortSummaryMs.
    struct Summed {
        int untold = 0;
        bool told = false;
        std::chrono::steady_clock::time_point toldAt{};
    };
    // Adds `count` refusals and tells those untold when it is time (all that are left when
    // `now`): `one` for a single one, else `many` with their number.
    void TellSummed(Summed &summed, int count, bool now, const Notice &one, UINT manyText,
                    const char *many);
    // Connections dropped before their request was whole: counted, and told summed up. Jobs
    // refused because their sender ended before any raster: told summed up.
    void RequestsShort(int dropped, bool now = false);
    void JobsWithoutRaster(int refused, bool now = false);
    // Streams the started job's raster into the spool, counting in `arrived` what was taken off
    // the connection (put into the spool or not): an empty notice when it arrived whole, or when
    // the print side left it (the job ended, its reader went) or the receiver stops before that,
    // with the rest left unread; else what arrived of it.
    Notice Receive(int connection, UINT64 expected, int job, UINT64 &arrived);
    // Waits for the end of the job, reading nothing meanwhile (what follows its raster is the
    // next job's or not for the printer): whether it printed (false when the receiver stops).
    bool WaitJobEnd(int job);
    // Waits for the socket to be readable: 1 readable, 0 time-out, −1 error, −2 the receiver
    // stops or job `job` (above 0) has ended.
    int WaitReadable(int fd, int timeoutMs, int job = 0);
    // Waits up to ms of real time while the receiver runs: false when it stops.
    bool Pause(int ms);
    // Whether the printer can print; when it cannot, the port is left (told when it was held).
    bool PrinterReady();
    bool Ended(int job);
    void Message(const Notice &message);

    NetReceiverSettings m_settings;
    JobCall m_job;
    MessageCall m_message;
    FaultCall m_fault;
    ReadyCall m_ready;
    RefusedCall m_refused;
    NetSpool m_spool;
    std::vector<BYTE> m_buffer;
    int m_listen = -1;
    std::atomic<int> m_port{0};
    std::atomic<bool> m_run{false};
    std::atomic<int> m_jobs{0};
    std::atomic<int> m_connections{0};
    // Jobs ended (JobEnded), and whether the last printed.
    std::mutex m_endLock;
    std::condition_variable m_endChanged;
    int m_jobsEnded = 0;
    bool m_lastPrinted = false;
    std::atomic<bool> m_ended{false};
    // Requests that did not arrive whole, and jobs refused for want of any raster.
    Summed m_short;
    Summed m_noRaster;
    std::thread m_thread;
};

} // namespace zira
