#include "app/core/PrintRecordFile.h"

#include "app/core/FileBytes.h"
#include "platform/AtomicFile.h"
#include "platform/Time.h"

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <vector>

namespace zira {

namespace {

// The file's bytes with `bytes` appended, written whole; `unit` > 0 drops a torn tail first.
bool AppendWhole(const std::string &path, const void *bytes, size_t size, size_t unit) {
    std::vector<BYTE> image;
    std::error_code error;
    if (std::filesystem::exists(path, error) &&
        !ReadFileBytes(path.c_str(), image, size_t(1) << 31))
        return false;
    if (unit && image.size() % unit)
        image.erase(image.end() - static_cast<std::ptrdiff_t>(image.size() % unit), image.end());
    const BYTE *b = static_cast<const BYTE *>(bytes);
    image.insert(image.end(), b, b + size);
    return plat::WriteFileAtomically(path.c_str(), image.data(), image.size()) != FALSE;
}

} // namespace

UINT32 PrintRecordChecksum(const tag_PRINT_RECORD &record) {
    const BYTE *b = reinterpret_cast<const BYTE *>(&record);
    UINT32 sum = 0;
    for (size_t i = 0; i < offsetof(tag_PRINT_RECORD, checksum); ++i)
        sum += b[i];
    return sum;
}

int AppendPrintRecord(const std::string &programFolder, tag_PRINT_RECORD &record) {
    record.checksum = 0;
    record.checksum = PrintRecordChecksum(record);
    const std::string folder = programFolder + "/REC";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return 0;
    if (!AppendWhole(folder + "/print_rec.dat", &record, sizeof record, sizeof record)) return 0;
    if (record.task.layers[0].sourceKind == 1 && !(record.result & 0x1000000u)) {
        const tag_TASK_LAYER &layer = record.task.layers[0];
        const std::string image(layer.path, strnlen(layer.path, sizeof layer.path));
        SYSTEMTIME now;
        GetLocalTime(&now);
        if (!image.empty()) AppendWhole(image + ".rtk", &now, sizeof now, sizeof now);
    }
    return 1;
}

} // namespace zira
