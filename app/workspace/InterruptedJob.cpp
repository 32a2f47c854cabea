#include "app/workspace/InterruptedJob.h"

#include "app/core/AppHelpers.h"
#include "app/core/FileBytes.h"
#include "app/core/PrtModeMan.h"
#include "platform/AtomicFile.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace zira {

namespace {
constexpr size_t kSummed = offsetof(tag_INTERRUPTED_JOB, sum);
} // namespace

std::string InterruptedJobPath(const std::string &programFolder) {
    return programFolder + "/LogFile/printing.dat";
}

bool KeepInterruptedJob(const std::string &programFolder, const tag_PRINT_TASKITEM &task) {
    tag_INTERRUPTED_JOB record{};
    record.task = task;
    record.task.printMode = nullptr;
    record.modeId = task.printMode ? PrtModeId(*task.printMode) : kNoMode;
    record.sum = ComputeByteSum(reinterpret_cast<const BYTE *>(&record), kSummed);
    std::error_code error;
    std::filesystem::create_directories(programFolder + "/LogFile", error);
    return plat::WriteFileAtomically(InterruptedJobPath(programFolder).c_str(), &record,
                                     sizeof record);
}

TaskPtr LoadInterruptedJob(const std::string &programFolder, const CPrtModeMan *modes) {
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(InterruptedJobPath(programFolder).c_str(), bytes,
                       sizeof(tag_INTERRUPTED_JOB)) ||
        bytes.size() != sizeof(tag_INTERRUPTED_JOB))
        return nullptr;
    tag_INTERRUPTED_JOB record;
    std::memcpy(&record, bytes.data(), sizeof record);
    if (ComputeByteSum(bytes.data(), kSummed) != record.sum) return nullptr;
    auto task = std::make_unique<tag_PRINT_TASKITEM>(record.task);
    task->printMode = modes && record.modeId != kNoMode ? modes->FindById(record.modeId) : nullptr;
    return task;
}

void DropInterruptedJob(const std::string &programFolder) {
    std::error_code error;
    std::filesystem::remove(InterruptedJobPath(programFolder), error);
}

} // namespace zira
