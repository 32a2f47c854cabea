// The network receiver: a RIP connects to the TCP port (9100 unless the settings say otherwise),
// sends a 48-byte request and the raster behind it. The receiver asks the application to start the
// job (the main window's WM_NET_JOB), and when it was started streams the raster into the spool,
// where the image source reads it on the print side. One connection is served at a time.
//
// The receiver talks to peers in real time: its socket waits are real, and it counts as idle for
// a stepped platform clock while it waits in them; its waits for room in the ring are the
// platform's Sleep.
#pragma once

#include "app/core/NetSpool.h"
#include "app/core/RipCallRequest.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zira {

struct NetReceiverSettings {
    std::string listen = "0.0.0.0"; // the address listened on (IPv4)
    int port = 9100;                // 0: a free port of the system (Port() tells it)
    std::string allow;              // peers allowed, IPv4 addresses apart by commas; empty: all
    int requestTimeoutMs = 10000;   // the request's 48 bytes must arrive within it
    std::string spoolName = SPOOL_MAPPING_NAME;
};

class ZIRA_EXPORT NetPrintThread {
public:
    // Asks for a job to start: 1 when it was started, 0 when refused (WM_NET_JOB's answer). The
    // spool is the receiver's; the job's start begins the spool job right before the print starts.
    using JobCall = std::function<LRESULT(const tag_RIPCALL_REQUEST &request, NetSpool &spool)>;
    // A message for the operator's message strip and the log.
    using MessageCall = std::function<void(const std::string &text)>;

    NetPrintThread(NetReceiverSettings settings, JobCall job, MessageCall message);
    ~NetPrintThread();
    NetPrintThread(const NetPrintThread &) = delete;
    NetPrintThread &operator=(const NetPrintThread &) = delete;

    // Creates the spool and the listening socket and starts the thread: false (with a message)
    // when either cannot be made.
    bool Start();
    // Clears the run flag and waits for the thread (a job being received ends); `serve` is
    // called meanwhile, so that the thread that answers the jobs can answer one that is asked.
    void Stop(const std::function<void()> &serve = {});
    NetSpool &Spool() { return m_spool; }
    // The port listened on (the system's choice when the settings give 0).
    int Port() const { return m_port; }
    // Jobs taken, and connections ended without a job.
    int JobsStarted() const { return m_jobs; }
    int ConnectionsEnded() const { return m_connections; }

    // Whether the allow-list setting lets the peer in (empty list: every peer). Unparsable
    // entries allow nobody.
    static bool PeerAllowed(const std::string &allow, UINT32 peerAddress);

private:
    void Run();
    void Serve(int connection);
    // Reads exactly n bytes within the time-out: false when the peer sent fewer.
    bool ReadRequest(int connection, BYTE *to, size_t n);
    // Waits for the socket to be readable: 1 readable, 0 time-out or stop, −1 error.
    int WaitReadable(int fd, int timeoutMs);
    void Message(const std::string &text);

    NetReceiverSettings m_settings;
    JobCall m_job;
    MessageCall m_message;
    NetSpool m_spool;
    std::vector<BYTE> m_buffer;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_run{false};
    std::atomic<int> m_jobs{0};
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_ended{false};
    std::thread m_thread;
};

} // namespace zira
