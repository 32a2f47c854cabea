/*
 * Stores the print-task history as a flat file of raw tag_PRINT_TASKITEM records followed by a
 * 4-byte sum over those records. ReadHistory checks the size and the sum before copying each
 * record, and drops records whose figures are out of range while keeping the first refusal.
 * LoadHistory reads the file and turns that refusal into an error text. HistoryBytes and
 * SaveHistory build the same layout and write it atomically.
 */
#include "app/workspace/HistoryFile.h"

#include "app/core/AppHelpers.h"
#include "app/core/FileBytes.h"
#include "app/core/RecordFigures.h"
#include "platform/AtomicFile.h"

#include <cstring>
#include <filesystem>

namespace zira {

namespace {
constexpr size_t kTaskBytes = sizeof(tag_PRINT_TASKITEM);
constexpr size_t kSumBytes = 4;
constexpr size_t kLargestFile = 1024 * kTaskBytes + kSumBytes;
} // namespace

std::string HistoryPath(const std::string &programFolder) {
    return programFolder + "/LogFile/history.dat";
}

std::vector<TaskPtr> ReadHistory(const BYTE *data, size_t size, std::string *refused) {
    std::vector<TaskPtr> tasks;
    // With record size S, a file of 3*S+4 bytes holds 3 records, while 3*S+5 bytes fails the
    // modulo test and yields no tasks.
    if (!data || size < kSumBytes || (size - kSumBytes) % kTaskBytes) return tasks;
    const size_t count = (size - kSumBytes) / kTaskBytes;
    UINT32 stored = 0;
    // The sum sits right after the last record; memcpy reads it whatever its alignment.
    std::memcpy(&stored, data + count * kTaskBytes, sizeof stored);
    // A file holding only the sum is refused too, so an empty history loads as no tasks, the same
    // as a damaged file.
    if (count == 0 || ComputeByteSum(data, count * kTaskBytes) != stored) return tasks;
    // Records past kHistoryTasks are ignored, although the sum covered them.
    for (size_t i = 0; i < count && i < kHistoryTasks; ++i) {
        auto task = std::make_unique<tag_PRINT_TASKITEM>();
        std::memcpy(task.get(), data + i * kTaskBytes, kTaskBytes);
        // The pointer read back from disk means nothing, so it is cleared before the task is used.
        task->printMode = nullptr;
        if (const char *field = TaskFigureOutOfRange(*task)) {
            // Only the first refusal is kept, numbered from 1.
            if (refused && refused->empty())
                *refused = "task " + std::to_string(i + 1) + ": " + field;
            continue;
        }
        tasks.push_back(std::move(task));
    }
    return tasks;
}

std::vector<TaskPtr> LoadHistory(const std::string &programFolder, std::string *error) {
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(HistoryPath(programFolder).c_str(), bytes, kLargestFile)) return {};
    std::string refused;
    std::vector<TaskPtr> tasks = ReadHistory(bytes.data(), bytes.size(), &refused);
    if (!refused.empty() && error)
        *error = FigureRefusal(HistoryPath(programFolder), refused.c_str());
    return tasks;
}

std::vector<BYTE> HistoryBytes(const std::vector<TaskPtr> &tasks) {
    std::vector<BYTE> bytes(tasks.size() * kTaskBytes + kSumBytes);
    for (size_t i = 0; i < tasks.size(); ++i) {
        tag_PRINT_TASKITEM copy = *tasks[i];
        // Written as null, so the file carries no address and the sum does not depend on one.
        copy.printMode = nullptr;
        std::memcpy(bytes.data() + i * kTaskBytes, &copy, kTaskBytes);
    }
    const UINT32 sum = ComputeByteSum(bytes.data(), tasks.size() * kTaskBytes);
    std::memcpy(bytes.data() + tasks.size() * kTaskBytes, &sum, sizeof sum);
    return bytes;
}

bool SaveHistory(const std::string &programFolder, const std::vector<TaskPtr> &tasks) {
    std::error_code error;
    // The folder may not exist yet; if creating it fails, the write below fails and returns false.
    std::filesystem::create_directories(programFolder + "/LogFile", error);
    const std::vector<BYTE> bytes = HistoryBytes(tasks);
    return plat::WriteFileAtomically(HistoryPath(programFolder).c_str(), bytes.data(),
                                     bytes.size()) != FALSE;
}

} // namespace zira
