// The results of RIP jobs that the web service has not yet taken: a small file beside the print
// records, oldest first, so that a service that is down, failing or slow loses none of them and
// hears them in the order the jobs ended, also after a restart.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <string>
#include <vector>

struct tag_REPORT_JOURNAL_HEADER {
    char magic[8];   // "ZIRARPJ1"
    UINT32 count;    // entries that follow
    UINT32 checksum; // byte sum of the entries
};
ZIRA_RECORD_SIZE(tag_REPORT_JOURNAL_HEADER, 16);
ZIRA_RECORD_OFFSET(tag_REPORT_JOURNAL_HEADER, count, 8);
ZIRA_RECORD_OFFSET(tag_REPORT_JOURNAL_HEADER, checksum, 12);

struct tag_REPORT_JOURNAL_ENTRY {
    UINT32 taskId;
    UINT32 finished; // 1 printed ("Y"), 0 aborted ("N")
};
ZIRA_RECORD_SIZE(tag_REPORT_JOURNAL_ENTRY, 8);
ZIRA_RECORD_OFFSET(tag_REPORT_JOURNAL_ENTRY, finished, 4);

namespace zira {

struct PendingResult {
    UINT32 taskId = 0;
    bool finished = false;
    bool operator==(const PendingResult &) const = default;
};

// The most results kept: beyond it the oldest is dropped (and the operator told), so that a
// service gone for good cannot grow the file without end.
inline constexpr size_t kMaxPendingResults = 1000;

// The journal of the folder the print records live in.
ZIRA_EXPORT std::string ReportJournalPath(const std::string &programFolder);

// The entries of the file's bytes; false for anything but a whole journal (its magic, its count
// within kMaxPendingResults and matching the size, its checksum).
ZIRA_EXPORT bool ReadReportJournal(const BYTE *data, size_t size, std::vector<PendingResult> &out);
// The journal at path: a missing file is an empty journal; false with the reason, the file
// named, when it cannot be read or is damaged.
ZIRA_EXPORT bool LoadReportJournal(const std::string &path, std::vector<PendingResult> &out,
                                   std::string *error);
// Replaces the journal atomically (an empty one removes the file); false with the reason.
ZIRA_EXPORT bool SaveReportJournal(const std::string &path,
                                   const std::vector<PendingResult> &entries, std::string *error);

} // namespace zira
