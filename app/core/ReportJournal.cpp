/*
 * Reads, loads and writes the journal of pending results, which is a 16-byte header (magic, count,
 * checksum) followed by `count` 8-byte entries. SaveReportJournal builds the whole image in memory
 * and fills the header last, because the checksum covers the entry bytes. ReadReportJournal
 * accepts only a file that is exactly a header plus its entries. A missing file loads as an empty
 * journal, and saving an empty journal removes the file, so the two mean the same state.
 */
#include "app/core/ReportJournal.h"

#include "app/core/AppHelpers.h"
#include "app/core/FileBytes.h"
#include "app/core/PrintRecordFile.h"
#include "platform/AtomicFile.h"

#include <cstring>
#include <filesystem>

namespace zira {

namespace {

constexpr char kMagic[8] = {'Z', 'I', 'R', 'A', 'R', 'P', 'J', '1'};
// The read limit, from the sizes the header asserts: 16 + 1000 × 8 = 8016 bytes, so a larger file
// is refused before it is parsed.
constexpr size_t kMaxJournalBytes =
    sizeof(tag_REPORT_JOURNAL_HEADER) + kMaxPendingResults * sizeof(tag_REPORT_JOURNAL_ENTRY);

} // namespace

// Taken from the folder of the print record file, so the journal always sits beside it.
std::string ReportJournalPath(const std::string &programFolder) {
    return (std::filesystem::path(PrintRecordPath(programFolder)).parent_path() /
            "report_journal.dat")
        .string();
}

bool ReadReportJournal(const BYTE *data, size_t size, std::vector<PendingResult> &out) {
    // Cleared first, and again on a bad entry below, so a false return never leaves partial
    // entries in `out`.
    out.clear();
    tag_REPORT_JOURNAL_HEADER header;
    if (!data || size < sizeof header) return false;
    std::memcpy(&header, data, sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) return false;
    // The count is bounded before it sizes anything, and the size must match exactly: a count of 3
    // needs 16 + 24 = 40 bytes, so a 41-byte file is refused.
    if (header.count > kMaxPendingResults ||
        size != sizeof header + header.count * sizeof(tag_REPORT_JOURNAL_ENTRY))
        return false;
    // Only the bytes after the header are summed, as SaveReportJournal does.
    if (ComputeByteSum(data + sizeof header, size - sizeof header) != header.checksum) return false;
    for (UINT32 i = 0; i < header.count; ++i) {
        tag_REPORT_JOURNAL_ENTRY entry;
        std::memcpy(&entry, data + sizeof header + i * sizeof entry, sizeof entry);
        // Any value but 0 or 1 marks the file as damaged, and the whole journal is refused rather
        // than partly taken.
        if (entry.finished > 1) {
            out.clear();
            return false;
        }
        out.push_back({entry.taskId, entry.finished == 1});
    }
    return true;
}

bool LoadReportJournal(const std::string &path, std::vector<PendingResult> &out,
                       std::string *error) {
    out.clear();
    std::error_code missing;
    // An absent journal is not an error, because SaveReportJournal removes the file when nothing
    // is pending.
    if (!std::filesystem::exists(path, missing)) return true;
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path.c_str(), bytes, kMaxJournalBytes)) {
        if (error) *error = path + ": cannot be read, or is too large";
        return false;
    }
    if (!ReadReportJournal(bytes.data(), bytes.size(), out)) {
        if (error) *error = path + ": damaged, its results are not sent";
        return false;
    }
    return true;
}

bool SaveReportJournal(const std::string &path, const std::vector<PendingResult> &entries,
                       std::string *error) {
    // `std::filesystem::remove` reports no error for a file that does not exist, so emptying an
    // already empty journal succeeds.
    if (entries.empty()) {
        std::error_code failed;
        std::filesystem::remove(path, failed);
        if (failed && error) *error = path + ": cannot be removed (" + failed.message() + ")";
        return !failed;
    }
    // Zero-filled; the entries go after the header's slot, and the header is copied in only once
    // the checksum over them is known.
    std::string bytes(sizeof(tag_REPORT_JOURNAL_HEADER) +
                          entries.size() * sizeof(tag_REPORT_JOURNAL_ENTRY),
                      '\0');
    for (size_t i = 0; i < entries.size(); ++i) {
        tag_REPORT_JOURNAL_ENTRY entry{entries[i].taskId, entries[i].finished ? 1u : 0u};
        std::memcpy(bytes.data() + sizeof(tag_REPORT_JOURNAL_HEADER) + i * sizeof entry, &entry,
                    sizeof entry);
    }
    tag_REPORT_JOURNAL_HEADER header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.count = static_cast<UINT32>(entries.size());
    header.checksum = ComputeByteSum(bytes.data() + sizeof header, bytes.size() - sizeof header);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::error_code failed;
    // Its error is not told on its own: a folder that could not be made makes the write fail, and
    // that failure is what is reported.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failed);
    if (plat::WriteFileAtomically(path.c_str(), bytes)) return true;
    if (error) *error = path + ": cannot be written";
    return false;
}

} // namespace zira
