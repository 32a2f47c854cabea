#include "app/core/TELQOager.h"

#include "formats/CfgFileIo.h"
#include "formats/Checksum.h"
#include "records/Units.h"
#include "platform/ByteOrder.h"
#include "platform/File.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace zira {

namespace {

constexpr size_t kMagicBytes = 4;
constexpr size_t kHeaderBytes = sizeof(tag_PrintHeadCfg);
constexpr size_t kRecordBytes = sizeof(tag_PrintHeadOpt);
// Newer files keep their offsets in micrometres, older ones in 1/100 mm.
constexpr double kUnitsPerMmOld = 100.0;
constexpr double kUnitsPerMmNew = 1000.0;
constexpr INT32 kNoSmallest = 0xF00000;

// Both offset tables of a record to dots; the reference table shifted so that its smallest
// offset in each direction is 0.
void ConvertOffsets(tag_PrintHeadOpt &record, double unitsPerMm, double dpi) {
    record.colorCount = std::min<UINT32>(record.colorCount, headcfg::kColors);
    record.groupCount = std::min<UINT32>(record.groupCount, headcfg::kGroups);
    record.splitCount = std::min<UINT32>(record.splitCount, headcfg::kSplits);
    INT32 smallest[2] = {kNoSmallest, kNoSmallest};
    auto eachCell = [&record](const std::function<void(INT32 &, INT32 &, int)> &apply) {
        for (UINT32 c = 0; c < record.colorCount; ++c)
            for (UINT32 g = 0; g < record.groupCount; ++g)
                for (UINT32 s = 0; s < record.splitCount; ++s)
                    for (int d = 0; d < 2; ++d)
                        apply(record.xOffset[c][g][s][d], record.xOffset2[c][g][s][d], d);
    };
    eachCell([&](INT32 &reference, INT32 &current, int d) {
        reference = ktx::MmToDots(reference / unitsPerMm, dpi);
        current = ktx::MmToDots(current / unitsPerMm, dpi);
        smallest[d] = std::min(smallest[d], reference);
    });
    // Dots stay within 1e9 either way, so the difference fits.
    eachCell([&](INT32 &reference, INT32 &, int d) { reference -= smallest[d]; });
}

} // namespace

CTELQOager::CTELQOager() {
    std::memset(&m_header, 0, sizeof m_header);
}

UINT32 CTELQOager::CheckSum(const void *buffer, size_t length) {
    const UINT32 sum = editcommon::ByteSum(buffer, length);
    return sum ? sum : kZeroSumMarker;
}

tag_PrintHeadOpt *CTELQOager::GetCurHeadOpt() const {
    const UINT32 index = m_header.selectedRecord;
    return index < m_records.size() ? m_records[index].get() : nullptr;
}

namespace {

// Reads the file through read (false when the bytes are not there); fileLength is its length.
int ParseFile(const std::function<bool(void *, size_t)> &read, ULONGLONG fileLength,
              tag_PrintHeadCfg &headerOut, std::vector<std::unique_ptr<tag_PrintHeadOpt>> &out) {
    BYTE magic[kMagicBytes];
    if (!read(magic, sizeof magic) || plat::ReadLe32(magic) != headcfg::kFileMagic) return 0;
    tag_PrintHeadCfg header;
    if (!read(&header, sizeof header)) return 0;
    // The count must fit the file before anything is allocated for it.
    const UINT32 count = header.recordCount;
    if (count > CTELQOager::kMaxRecords ||
        kMagicBytes + kHeaderBytes + ULONGLONG{count} * kRecordBytes > fileLength)
        return 0;
    header.selectedRecord = 0;
    // The second offset conversion of newer files is not offered: its flag is cleared.
    header.deviceCode = 0;
    const double unitsPerMm =
        header.version > headcfg::kVersionMicrometres ? kUnitsPerMmNew : kUnitsPerMmOld;
    std::vector<std::unique_ptr<tag_PrintHeadOpt>> records;
    for (UINT32 i = 0; i < count; ++i) {
        auto record = std::make_unique<tag_PrintHeadOpt>();
        if (!read(record.get(), kRecordBytes)) return 0;
        ConvertOffsets(*record, unitsPerMm, header.encoderDpi);
        records.push_back(std::move(record));
    }
    headerOut = header;
    out = std::move(records);
    return 1;
}

} // namespace

int CTELQOager::LoadFromData(const BYTE *data, size_t size) {
    FreeAll();
    if (!data) return 0;
    size_t at = 0;
    auto read = [&](void *to, size_t bytes) {
        if (size - at < bytes) return false;
        std::memcpy(to, data + at, bytes);
        at += bytes;
        return true;
    };
    return ParseFile(read, size, m_header, m_records);
}

int CTELQOager::LoadFromFile(LPCTSTR path) {
    FreeAll();
    CFile file;
    ULONGLONG length = 0;
    if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyNone) ||
        !editcommon::BytesLeft(file, &length))
        return 0;
    auto read = [&file](void *to, size_t bytes) { return editcommon::ReadExact(file, to, bytes); };
    return ParseFile(read, length, m_header, m_records);
}

} // namespace zira
