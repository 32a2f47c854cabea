/*
 * Sends job results to the web service from a worker thread started in the constructor, which
 * takes reports from `m_queue` under `m_lock`. A result (event 3 printed, 4 aborted) first goes
 * into `m_kept` and the journal, then SendKept sends the kept entries front first, removing each
 * only after the service takes it. Events 0–2 only log in. While entries are kept and nothing is
 * queued, the thread waits `m_retry` and then retries. `m_stop` ends the loop and cancels the
 * clients, and queued results are saved before the thread exits.
 */
#include "app/core/ResultReporter.h"

#include "app/core/AppLog.h"
#include "app/core/WebApiClient.h"
#include "app/res/TextIds.h"

#include <cstdio>
#include <optional>

namespace zira {

ResultReporter::ResultReporter(std::string journalPath, ReportService service,
                               std::function<void(const Notice &)> tell,
                               std::chrono::milliseconds retry, std::chrono::milliseconds budget)
    : m_path(std::move(journalPath)), m_tell(std::move(tell)), m_retry(retry), m_budget(budget),
      m_service(std::move(service)) {
    std::string error;
    // A failed load leaves `m_kept` empty, because both readers clear it, so the next Keep
    // overwrites the damaged file with new results.
    if (!LoadReportJournal(m_path, m_kept, &error)) TellJournalError(error);
    // Lets Run's first pass send at once instead of waiting `m_retry` first.
    m_retryDue = !m_kept.empty();
    // Results of an earlier session: the operator hears when they are out.
    m_backlog = !m_kept.empty();
    m_thread = std::thread([this] { Run(); });
}

ResultReporter::~ResultReporter() {
    {
        std::lock_guard lock(m_lock);
        // Set under the lock so Run cannot miss the notification between checking its predicate
        // and starting to wait.
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ResultReporter::Report(UINT32 taskId, int event, const ReportService &service) {
    {
        std::lock_guard lock(m_lock);
        // Replaced at each report, so every later attempt, including retries of older results,
        // uses the newest settings.
        m_service = service;
        m_queue.push_back({taskId, event});
    }
    m_wake.notify_all();
}

size_t ResultReporter::Pending() {
    std::lock_guard lock(m_lock);
    size_t pending = m_kept.size();
    // Queued results not yet kept count too: 2 kept plus a queue holding events 0 and 3 gives 3.
    for (const Item &item : m_queue)
        if (item.event > 2) ++pending;
    return pending;
}

bool ResultReporter::WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_lock);
    return m_idle.wait_for(lock, limit,
                           [this] { return m_queue.empty() && !m_busy && !m_retryDue; });
}

void ResultReporter::Tell(const Notice &notice) {
    zira::Log(notice.log);
    if (m_tell) m_tell(notice);
}

void ResultReporter::TellJournalError(const std::string &error) {
    Tell({error, IDS_REPORT_JOURNAL, {m_path}});
}

// Into the journal first: a result is never only in memory once the reporter has it.
void ResultReporter::Keep(const Item &item) {
    // The copy is taken under the lock and written outside it, so Report and Pending are not held
    // up by the disk.
    std::vector<PendingResult> kept;
    std::optional<UINT32> dropped;
    {
        std::lock_guard lock(m_lock);
        // Called only for events above 2, so 3 is printed and any higher event is taken as
        // aborted.
        m_kept.push_back({item.taskId, item.event == 3});
        // The 1001st result pushes out the oldest, and the operator is told which job was dropped.
        if (m_kept.size() > kMaxPendingResults) {
            dropped = m_kept.front().taskId;
            m_kept.erase(m_kept.begin());
        }
        kept = m_kept;
    }
    if (dropped) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Result report of job %u dropped: more than %zu are pending", *dropped,
                      kMaxPendingResults);
        Tell({text,
              IDS_REPORT_DROPPED,
              {std::to_string(*dropped), std::to_string(kMaxPendingResults)}});
    }
    std::string error;
    if (!SaveReportJournal(m_path, kept, &error)) TellJournalError(error);
}

bool ResultReporter::LogInOnly(const Item &item, const ReportService &service) {
    CWebApiClient client(service.host, service.port, false, m_budget);
    client.SetCancel(&m_stop);
    if (client.Login(service.user, service.password, service.mark)) return true;
    // A login ended by the destructor's stop is not a failure to tell.
    if (m_stop) return false;
    // Once per job: a service that is down would otherwise fill the strip at every pause.
    if (m_failureTold == UINT64{item.taskId} + 1) return false;
    // Stored as id + 1 in 64 bits, so 0 means that none was told, even for task 0, and id
    // 0xFFFFFFFF does not wrap.
    m_failureTold = UINT64{item.taskId} + 1;
    char text[64];
    std::snprintf(text, sizeof text, "Result report of job %u: ", item.taskId);
    Tell({text + client.LastError(), IDS_REPORT_FAILED, {std::to_string(item.taskId)}});
    return false;
}

void ResultReporter::SendKept(const ReportService &service) {
    std::string lastError;
    // Stops at the first failure so results always go out in order. Each entry gets a fresh client
    // and login, and the network calls run without the lock.
    for (;;) {
        PendingResult next;
        {
            std::lock_guard lock(m_lock);
            if (m_kept.empty() || m_stop) break;
            next = m_kept.front();
        }
        CWebApiClient client(service.host, service.port, false, m_budget);
        client.SetCancel(&m_stop);
        const std::string id = std::to_string(next.taskId);
        if (!client.Login(service.user, service.password, service.mark) ||
            !client.SavePrintInfo(id, next.finished ? TRUE : FALSE,
                                  next.finished ? "打印完成" : "打印中止")) {
            lastError = client.LastError();
            break;
        }
        std::vector<PendingResult> kept;
        {
            std::lock_guard lock(m_lock);
            // Only this thread takes entries away: the front is still the one sent.
            m_kept.erase(m_kept.begin());
            kept = m_kept;
        }
        if (m_backlog) ++m_backlogDelivered;
        std::string error;
        if (!SaveReportJournal(m_path, kept, &error)) TellJournalError(error);
    }
    size_t pending;
    {
        std::lock_guard lock(m_lock);
        pending = m_kept.size();
        // Cleared whatever the outcome, so the next retry comes only after a full `m_retry` of
        // idle waiting.
        m_retryDue = false;
    }
    if (m_stop) return;
    // For example, a restart with 3 kept results that all go out tells "3 result reports
    // delivered". A result taken on its first try, with no backlog, tells nothing.
    if (pending == 0) {
        if (m_backlog && m_backlogDelivered > 0) {
            char text[64];
            std::snprintf(text, sizeof text, "%zu result report%s delivered", m_backlogDelivered,
                          m_backlogDelivered == 1 ? "" : "s");
            Tell({text, IDS_REPORT_DELIVERED, {std::to_string(m_backlogDelivered)}});
        }
        m_backlog = false;
        m_backlogDelivered = 0;
        // Reset so that a later backlog of the same size is told again.
        m_toldPending = 0;
        return;
    }
    // Marks the backlog so that its eventual delivery is announced.
    m_backlog = true;
    // Told when the count changes, not at every retry of a service that stays down.
    if (pending != m_toldPending) {
        char text[96];
        std::snprintf(text, sizeof text, "%zu result report%s pending: ", pending,
                      pending == 1 ? "" : "s");
        Tell({text + lastError, IDS_REPORT_PENDING, {std::to_string(pending)}});
        m_toldPending = pending;
    }
}

void ResultReporter::Run() {
    // The lock is held throughout except while a report is kept or sent.
    std::unique_lock lock(m_lock);
    for (;;) {
        if (m_stop) break;
        if (m_queue.empty() && !m_retryDue) {
            m_idle.notify_all();
            // With nothing kept, the thread sleeps until a report or stop. Otherwise `wait_for`
            // returns false after `m_retry` with the queue still empty, and a retry becomes due.
            if (m_kept.empty())
                m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            else if (!m_wake.wait_for(lock, m_retry, [this] { return m_stop || !m_queue.empty(); }))
                m_retryDue = true;
            continue;
        }
        m_busy = true;
        // Copied under the lock because Report may replace it at any time.
        const ReportService service = m_service;
        std::optional<Item> item;
        if (!m_queue.empty()) {
            item = m_queue.front();
            m_queue.pop_front();
        }
        lock.unlock();
        if (item && item->event > 2) {
            Keep(*item);
            SendKept(service);
        } else if (item) {
            // A service that answers again takes what was kept for it.
            if (LogInOnly(*item, service) && Pending() > 0) SendKept(service);
        } else {
            // No item means the retry timer woke the thread.
            SendKept(service);
        }
        lock.lock();
        m_busy = false;
    }
    // Results that came after the last attempt are kept for the next start.
    bool kept = false;
    // After the stop, queued results are added without sending, start and pause events are
    // dropped, and the oldest are trimmed silently to the limit before one save.
    while (!m_queue.empty()) {
        const Item item = m_queue.front();
        m_queue.pop_front();
        if (item.event <= 2) continue;
        m_kept.push_back({item.taskId, item.event == 3});
        kept = true;
    }
    if (kept) {
        while (m_kept.size() > kMaxPendingResults)
            m_kept.erase(m_kept.begin());
        const std::vector<PendingResult> entries = m_kept;
        lock.unlock();
        std::string error;
        if (!SaveReportJournal(m_path, entries, &error)) TellJournalError(error);
        lock.lock();
    }
    m_busy = false;
    // Wakes any WaitIdle that is still waiting, now that the thread has ended.
    m_idle.notify_all();
}

} // namespace zira
