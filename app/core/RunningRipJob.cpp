/*
 * Keeps the print record of a running RIP job in rip_job.dat, next to the print record file, so it
 * can be taken back once later. Keep clears the pointer field and stamps a checksum before writing
 * atomically. Take reads the file, deletes it whatever its contents, then checks its size and
 * checksum.
 */
#include "app/core/RunningRipJob.h"

#include "app/core/FileBytes.h"
#include "app/core/PrintRecordFile.h"
#include "platform/AtomicFile.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace zira {

std::string RunningRipJobPath(const std::string &programFolder) {
    return (std::filesystem::path(PrintRecordPath(programFolder)).parent_path() / "rip_job.dat")
        .string();
}

bool KeepRunningRipJob(const std::string &programFolder, tag_PRINT_RECORD record) {
    // A pointer has no meaning on disk, so it is cleared before the checksum is computed over the
    // record.
    record.task.printMode = nullptr;
    record.checksum = PrintRecordChecksum(record);
    const std::string path = RunningRipJobPath(programFolder);
    std::error_code error;
    // A failure here is not reported on its own; the write below then returns false.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return plat::WriteFileAtomically(path.c_str(), &record, sizeof record) != FALSE;
}

void DropRunningRipJob(const std::string &programFolder) {
    std::error_code error;
    std::filesystem::remove(RunningRipJobPath(programFolder), error);
}

std::optional<tag_PRINT_RECORD> TakeRunningRipJob(const std::string &programFolder,
                                                  std::string *error) {
    const std::string path = RunningRipJobPath(programFolder);
    std::error_code missing;
    // A missing file means no job, and leaves *error untouched.
    if (!std::filesystem::exists(path, missing)) return std::nullopt;
    std::vector<BYTE> bytes;
    const bool read = ReadFileBytes(path.c_str(), bytes, sizeof(tag_PRINT_RECORD));
    // The file is removed before validation, so a damaged record is reported only once.
    DropRunningRipJob(programFolder);
    tag_PRINT_RECORD record;
    if (!read || bytes.size() != sizeof record) {
        if (error) *error = path + ": not a whole record";
        return std::nullopt;
    }
    std::memcpy(&record, bytes.data(), sizeof record);
    // The checksum is recomputed with the pointer cleared, exactly as it was written.
    record.task.printMode = nullptr;
    if (PrintRecordChecksum(record) != record.checksum) {
        if (error) *error = path + ": damaged";
        return std::nullopt;
    }
    return record;
}

} // namespace zira
