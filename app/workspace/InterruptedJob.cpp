/*
 * Keeps the running print task as a fixed-size record file under the program folder's LogFile
 * directory and reads it back. KeepInterruptedJob stores the task with a null print-mode pointer,
 * the mode's id and a byte sum, written atomically. LoadInterruptedJob reads the bytes and lets
 * ReadInterruptedJob check size, sum and figure ranges, then looks the mode up by id.
 * DropInterruptedJob removes the file.
 */
#include "app/workspace/InterruptedJob.h"

#include "app/core/AppHelpers.h"
#include "app/core/FileBytes.h"
#include "app/core/RecordFigures.h"
#include "app/core/PrtModeMan.h"
#include "platform/AtomicFile.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace zira {

namespace {
// The sum covers every byte before the sum field: the task and the mode id, 2316 bytes by the
// header's offsets.
constexpr size_t kSummed = offsetof(tag_INTERRUPTED_JOB, sum);
} // namespace

std::string InterruptedJobPath(const std::string &programFolder) {
    return programFolder + "/LogFile/printing.dat";
}

bool KeepInterruptedJob(const std::string &programFolder, const tag_PRINT_TASKITEM &task) {
    tag_INTERRUPTED_JOB record{};
    record.task = task;
    // A pointer means nothing in another run; the mode travels as modeId instead.
    record.task.printMode = nullptr;
    record.modeId = task.printMode ? PrtModeId(*task.printMode) : kNoMode;
    record.sum = ComputeByteSum(reinterpret_cast<const BYTE *>(&record), kSummed);
    std::error_code error;
    // The error-code form keeps a failure from throwing; a folder that could not be made shows up
    // as the write returning false.
    std::filesystem::create_directories(programFolder + "/LogFile", error);
    return plat::WriteFileAtomically(InterruptedJobPath(programFolder).c_str(), &record,
                                     sizeof record);
}

TaskPtr ReadInterruptedJob(const BYTE *data, size_t size, UINT32 *modeId, std::string *refused) {
    tag_INTERRUPTED_JOB record;
    // Only an exact size is accepted; a short or long file is refused.
    if (!data || size != sizeof record) return nullptr;
    // The record is copied out before use, since the byte buffer need not be aligned for the
    // struct.
    std::memcpy(&record, data, sizeof record);
    // The sum is checked over the raw bytes, the same range it was computed over when written.
    if (ComputeByteSum(data, kSummed) != record.sum) return nullptr;
    if (const char *field = TaskFigureOutOfRange(record.task)) {
        if (refused) *refused = field;
        return nullptr;
    }
    auto task = std::make_unique<tag_PRINT_TASKITEM>(record.task);
    // Whatever pointer value the file holds is discarded; only LoadInterruptedJob sets the mode.
    task->printMode = nullptr;
    if (modeId) *modeId = record.modeId;
    return task;
}

TaskPtr LoadInterruptedJob(const std::string &programFolder, const CPrtModeMan *modes,
                           std::string *error) {
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(InterruptedJobPath(programFolder).c_str(), bytes,
                       sizeof(tag_INTERRUPTED_JOB)))
        return nullptr;
    UINT32 modeId = kNoMode;
    std::string refused;
    TaskPtr task = ReadInterruptedJob(bytes.data(), bytes.size(), &modeId, &refused);
    // Only a figure out of range fills the error; a bad size or sum returns null with the error
    // left empty.
    if (!refused.empty() && error)
        *error = FigureRefusal(InterruptedJobPath(programFolder), refused.c_str());
    // Without a kept mode id, or with no mode list, the task stays without a print mode.
    if (task && modes && modeId != kNoMode) task->printMode = modes->FindById(modeId);
    return task;
}

void DropInterruptedJob(const std::string &programFolder) {
    std::error_code error;
    // The error-code form makes a missing file a quiet no-op.
    std::filesystem::remove(InterruptedJobPath(programFolder), error);
}

} // namespace zira
