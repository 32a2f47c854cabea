// The results of RIP jobs, told to the site's web service from a thread of their own: the
// application thread only queues a report and goes on, however slow or absent the service is.
// A result (a job printed or aborted) is kept in the journal (ReportJournal.h) until the service
// has taken it; kept results go out oldest first, again after each new report and at the retry
// interval; the operator is told while some are pending, and how many went out once none is
// left. The start, pause and continue events only log in, as a check of the service; a failure
// of theirs is told once per job.
#pragma once

#include "app/core/Notice.h"
#include "app/core/ReportJournal.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace zira {

// Where the service is and who logs in, as the settings say at the time of a report.
struct ReportService {
    std::string host = "127.0.0.1";
    int port = 24000;
    std::string user;
    std::string password;
    std::string mark; // the login mark
};

class ZIRA_EXPORT ResultReporter {
public:
    // tell: a message for the operator (already in the log), called from the reporter's thread. The
    // journal's results are tried at once when there are any.
    ResultReporter(std::string journalPath, ReportService service,
                   std::function<void(const Notice &)> tell,
                   std::chrono::milliseconds retry = std::chrono::seconds(60),
                   std::chrono::milliseconds budget = std::chrono::seconds(5));
    // Ends the attempt under way at once; results still queued go into the journal first.
    ~ResultReporter();
    ResultReporter(const ResultReporter &) = delete;
    ResultReporter &operator=(const ResultReporter &) = delete;

    // Queues the report of a job's event (0 started, 1 paused, 2 running again, 3 printed,
    // 4 aborted) for the service as given; returns at once.
    void Report(UINT32 taskId, int event, const ReportService &service);
    // Results kept and not yet taken by the service.
    size_t Pending();
    // Waits until nothing is queued and no attempt runs, at most `limit`: true when idle.
    bool WaitIdle(std::chrono::milliseconds limit);

private:
    struct Item {
        UINT32 taskId;
        int event;
    };
    void Run();
    void Keep(const Item &item);
    bool LogInOnly(const Item &item, const ReportService &service);
    void SendKept(const ReportService &service);
    void Tell(const Notice &notice);
    // A journal that cannot be read or written: the error in the log, the journal on the screen.
    void TellJournalError(const std::string &error);

    const std::string m_path;
    const std::function<void(const Notice &)> m_tell;
    const std::chrono::milliseconds m_retry;
    const std::chrono::milliseconds m_budget;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Item> m_queue;
    ReportService m_service;
    std::vector<PendingResult> m_kept; // as in the journal
    bool m_busy = false;
    bool m_retryDue = false;
    std::atomic<bool> m_stop{false};
    // The reporter's thread only.
    size_t m_toldPending = 0;
    // Results are waiting (kept from an earlier session, or not taken at once), and how many of
    // them went out since: told once when none is left.
    bool m_backlog = false;
    size_t m_backlogDelivered = 0;
    UINT64 m_failureTold = 0; // task id + 1 of the last login failure told
    std::thread m_thread;
};

} // namespace zira
