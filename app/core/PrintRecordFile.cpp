/*
 * Appends print records to the record file and reads them back. AppendPrintRecord clears the
 * print-mode pointer, holds out-of-range figures, sums every byte before the checksum field, then
 * rewrites the file through AppendWhole. A finished job whose first layer has source kind 1 also
 * appends the local time to that layer's ".rtk" file. ReadPrintRecords walks the bytes in
 * fixed-size records, and LoadPrintRecords adds the file read, the full flag and the refusal
 * message.
 */
#include "app/core/PrintRecordFile.h"

#include "app/core/AppHelpers.h"
#include "app/core/AppLog.h"
#include "app/core/FileBytes.h"
#include "app/core/RecordFigures.h"
#include "platform/AtomicFile.h"
#include "platform/Time.h"

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace zira {

namespace {

// The file's bytes with `bytes` appended, written whole; `unit` > 0 drops a torn tail first.
bool AppendWhole(const std::string &path, const void *bytes, size_t size, size_t unit) {
    std::vector<BYTE> image;
    std::error_code error;
    // An existing file that cannot be read fails the append, so its records are never replaced by
    // the new bytes alone.
    if (std::filesystem::exists(path, error) &&
        !ReadFileBytes(path.c_str(), image, size_t(1) << 31))
        return false;
    // A torn tail is cut back to whole units: with unit 2376 and 4800 bytes, the last 48 bytes go
    // and two records stay.
    if (unit && image.size() % unit)
        image.erase(image.end() - static_cast<std::ptrdiff_t>(image.size() % unit), image.end());
    const BYTE *b = static_cast<const BYTE *>(bytes);
    image.insert(image.end(), b, b + size);
    return plat::WriteFileAtomically(path.c_str(), image.data(), image.size()) != FALSE;
}

} // namespace

RecordResult RecordResultOf(UINT32 result) {
    if (result & kRecordStopped) return RecordResult::Stopped;
    if (result & kRecordFailed) return RecordResult::Failed;
    // A result with none of the flag bits 0xF000000 but a failure code, e.g. 300, is an older
    // program's failure. Stop is tested first, so 0x1000000 with a code is Stopped.
    if (!(result & 0xF000000u) && (result & kRecordCodeMask)) return RecordResult::Failed;
    return RecordResult::Finished;
}

std::string PrintRecordPath(const std::string &programFolder) {
    return programFolder + "/REC/print_rec.dat";
}

UINT32 PrintRecordChecksum(const tag_PRINT_RECORD &record) {
    return ComputeByteSum(&record, offsetof(tag_PRINT_RECORD, checksum));
}

int AppendPrintRecord(const std::string &programFolder, tag_PRINT_RECORD &record) {
    record.task.printMode = nullptr;
    // A figure out of its range (a RIP's request, an interrupted job's kept record) would leave
    // the record out when the file is read: it is held to its range and the record kept.
    if (const char *field = HoldRecordFigures(record))
        Log(PrintRecordPath(programFolder) + ": task " + std::to_string(record.task.taskId) + ": " +
            field + " was out of range, held to its range");
    record.checksum = 0;
    record.checksum = PrintRecordChecksum(record);
    const std::string folder = programFolder + "/REC";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) return 0;
    if (!AppendWhole(PrintRecordPath(programFolder), &record, sizeof record, sizeof record))
        return 0;
    if (record.task.layers[0].sourceKind == 1 &&
        RecordResultOf(record.result) == RecordResult::Finished) {
        const tag_TASK_LAYER &layer = record.task.layers[0];
        const std::string image(layer.path, strnlen(layer.path, sizeof layer.path));
        SYSTEMTIME now;
        GetLocalTime(&now);
        // A failed ".rtk" append is not reported: the record itself is already written, so the
        // result stays 1.
        if (!image.empty()) AppendWhole(image + ".rtk", &now, sizeof now, sizeof now);
    }
    return 1;
}

std::vector<tag_PRINT_RECORD> ReadPrintRecords(const BYTE *data, size_t size,
                                               std::string *refused) {
    std::vector<tag_PRINT_RECORD> records;
    // Only whole records are read: 5000 bytes give two records, and the trailing 248 bytes are
    // ignored.
    for (size_t at = 0; data && size - at >= sizeof(tag_PRINT_RECORD);
         at += sizeof(tag_PRINT_RECORD)) {
        tag_PRINT_RECORD record;
        std::memcpy(&record, data + at, sizeof record);
        // A bad checksum ends the read and drops every record after it, while an out-of-range
        // record below is only skipped.
        if (PrintRecordChecksum(record) != record.checksum) break;
        record.task.printMode = nullptr;
        if (const char *field = RecordFigureOutOfRange(record)) {
            if (refused && refused->empty())
                *refused =
                    "record " + std::to_string(at / sizeof(tag_PRINT_RECORD) + 1) + ": " + field;
            continue;
        }
        records.push_back(record);
    }
    return records;
}

std::vector<tag_PRINT_RECORD> LoadPrintRecords(const std::string &programFolder, bool *full,
                                               std::string *error) {
    if (full) *full = false;
    const std::string path = PrintRecordPath(programFolder);
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path.c_str(), bytes, size_t(1) << 31)) return {};
    if (full) *full = bytes.size() > kRecordFileFullBytes;
    std::string refused;
    std::vector<tag_PRINT_RECORD> records = ReadPrintRecords(bytes.data(), bytes.size(), &refused);
    if (!refused.empty() && error) *error = FigureRefusal(path, refused.c_str());
    return records;
}

} // namespace zira
