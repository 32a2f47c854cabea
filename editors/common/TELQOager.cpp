/*
 * Keeps one head configuration header and an owned list of records, reads them from three file
 * layouts and writes the current one. Load reads the first 32-bit word and picks a reader by the
 * path's extension and that word. Each reader checks the announced record count against the bytes
 * left, sums the bytes as read, and hands the result to Commit. Failures before Commit leave the
 * held content unchanged. A checksum mismatch still replaces the content but sets the damaged
 * flag, which blocks Save and SaveFile until AcknowledgeDamage clears it.
 */
#include "editors/common/TELQOager.h"

#include "formats/CfgFileIo.h"
#include "formats/Checksum.h"
#include "editors/common/HeadCfgLegacy.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/String.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

using namespace headcfg;

namespace {

// The file stores the raw bytes of these two structs, so their sizes fix the on-disk size of the
// header and of each record.
constexpr size_t kHeaderSize = sizeof(tag_PrintHeadCfg);
constexpr size_t kRecordSize = sizeof(tag_PrintHeadOpt);

// Compares the last four characters without case, so ".CFG" matches ".cfg"; a path shorter than
// four characters never matches.
bool PathEndsWith(const CString &path, const char *extension) {
    return path.GetLength() >= 4 && path.Right(4).CompareNoCase(extension) == 0;
}

// The product is formed in 64 bits so it cannot overflow, then saturates: 300000000 gives
// 3000000000, clamped to 2147483647.
INT32 TimesTen(INT32 value) {
    const INT64 v = static_cast<INT64>(value) * 10;
    return static_cast<INT32>(
        std::clamp<INT64>(v, std::numeric_limits<INT32>::min(), std::numeric_limits<INT32>::max()));
}

// Files older than the micrometre unit keep both X offset tables in 1/100 mm.
void ScaleOldUnits(tag_PrintHeadOpt &record) {
    // 1/100 mm is 10 micrometres, so every INT32 in both nested tables is multiplied by ten,
    // saturating at the INT32 limits.
    for (auto *table : {&record.xOffset, &record.xOffset2})
        for (auto &colour : *table)
            for (auto &group : colour)
                for (auto &pair : group)
                    for (INT32 &value : pair)
                        value = TimesTen(value);
}

// A record list of count records fits when the bytes left hold them and the checksum word.
bool Fits(ULONGLONG left, ULONGLONG count, ULONGLONG recordSize) {
    // Dividing the room by recordSize keeps a huge count from overflowing, and left < 4 is
    // rejected first so left - 4 cannot wrap; left 1004 with recordSize 100 allows 10 records.
    return left >= 4 && count <= (left - 4) / recordSize;
}

} // namespace

CTELQOager::CTELQOager() : m_converted(0), m_lastRead(kReadOk), m_damaged(FALSE) {
    std::memset(&m_header, 0, sizeof m_header);
    m_header.encoderDpi = 720.0f;
    m_header.calibrationDpi = 720.0f;
    m_header.controlGroups = 1;
    m_header.usbCardType = 6;
    m_header.printerCardType = 1;
    m_header.driverCardType = 1;
}

CTELQOager::~CTELQOager() = default;

// The pointer stays owned by the manager and is valid until the record is removed or a load that
// reaches Commit replaces the list.
tag_PrintHeadOpt *CTELQOager::GetConfig(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_records.size()) return nullptr;
    return m_records[index].get();
}

// Every field not set here is zero; passRow p gets p + 1 shifted left by 8, so row 0 holds 256 and
// row 2 holds 768.
tag_PrintHeadOpt *CTELQOager::AddConfig(LPCTSTR name) {
    auto record = std::make_unique<tag_PrintHeadOpt>();
    std::memset(record.get(), 0, sizeof *record);
    for (int p = 0; p < kPassRows; ++p) {
        record->standardStep[p] = 508.0f;
        record->passRow[p] = static_cast<UINT32>(p + 1) << 8;
    }
    record->colorCount = 1;
    record->groupCount = 1;
    record->jetsPerGroup = 128;
    record->splitCount = 1;
    record->reserved212 = 1;
    record->dataLines = 128;
    record->dataLineOffset = 0;
    plat::CopyToFixedField(record->name, 16, name);
    m_records.push_back(std::move(record));
    ++m_header.recordCount;
    return m_records.back().get();
}

// Matches by address only; erase frees the record, so the caller's pointer dangles afterwards, and
// the count never goes below zero.
int CTELQOager::RemoveConfig(tag_PrintHeadOpt *record) {
    auto it = std::find_if(m_records.begin(), m_records.end(),
                           [record](const auto &held) { return held.get() == record; });
    if (it == m_records.end()) return 0;
    m_records.erase(it);
    if (m_header.recordCount > 0) --m_header.recordCount;
    return 1;
}

void CTELQOager::RemoveAll() {
    m_records.clear();
}

UINT32 CTELQOager::ConfigChecksum(const void *buffer, size_t length) {
    return editcommon::ByteSum(buffer, length);
}

float CTELQOager::RoundDotsToMm(INT32 dots, float dpi) {
    return static_cast<float>(DotsToTenthsOfMm(dots, dpi) / 10.0);
}

// recordCount is set before summing so the checksum covers exactly the header bytes written; the
// magic word stays outside the sum, as it does for the reader.
BOOL CTELQOager::Save(CFile &file) {
    if (m_damaged) return FALSE;
    m_header.recordCount = static_cast<UINT32>(m_records.size());
    UINT32 sum = ConfigChecksum(&m_header, kHeaderSize);
    for (const auto &record : m_records)
        sum += ConfigChecksum(record.get(), kRecordSize);

    const UINT32 magic = kFileMagic;
    if (!file.WriteChecked(&magic, sizeof magic) ||
        !file.WriteChecked(&m_header, static_cast<UINT>(kHeaderSize)))
        return FALSE;
    for (const auto &record : m_records)
        if (!file.WriteChecked(record.get(), static_cast<UINT>(kRecordSize))) return FALSE;
    return file.WriteChecked(&sum, sizeof sum);
}

// The temporary file is target + ".saving"; a throwing Close counts as failure, and any failure
// deletes the temporary file, leaving the target untouched.
BOOL CTELQOager::SaveFile(LPCTSTR path) {
    if (!path || !*path || m_damaged) return FALSE;
    const std::string target = plat::ResolvePath(path);
    const std::string temp = target + ".saving";
    CFile file;
    if (!file.Open(temp.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return FALSE;
    // The flush runs before Close so that a failed flush turns into FALSE here.
    BOOL ok = Save(file) && file.FlushChecked();
    try {
        file.Close();
    } catch (CFileException *e) {
        e->Delete();
        ok = FALSE;
    }
    if (ok && MoveFileEx(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return TRUE;
    DeleteFile(temp.c_str());
    return FALSE;
}

int CTELQOager::LoadFile(LPCTSTR path) {
    CFile file;
    if (!path || !file.Open(path, CFile::modeRead | CFile::typeBinary)) return Fail(kReadFileError);
    return Load(file);
}

int CTELQOager::Fail(ReadResult why) {
    m_lastRead = why;
    return 0;
}

// The first word is consumed here, so each reader continues after it. A ".cfg" path takes the cfg
// layout whatever its word; a ".phm" path without kPhmMagic falls through to the current-layout
// check.
int CTELQOager::Load(CFile &file) {
    const CString path = file.GetFilePath();
    UINT32 first = 0;
    size_t got = 0;
    if (!editcommon::ReadUpTo(file, &first, sizeof first, &got)) return Fail(kReadFileError);
    if (got < sizeof first) return Fail(kReadUnknownFormat);
    if (PathEndsWith(path, ".cfg")) return LoadCfg(file);
    if (PathEndsWith(path, ".phm") && first == kPhmMagic) return LoadOldPhm(file);
    if (first == kFileMagic) return LoadCurrent(file);
    return Fail(kReadUnknownFormat);
}

int CTELQOager::LoadCurrent(CFile &file) {
    ULONGLONG left = 0;
    if (!editcommon::BytesLeft(file, &left)) return Fail(kReadFileError);
    return LoadCurrentFrom(
        left, [&file](void *to, size_t bytes) { return editcommon::ReadExact(file, to, bytes); },
        OldUnitRule::kBeforeMicrometres);
}

// The lambda advances `at` and refuses any read past size, so the shared parser sees the buffer as
// it sees a file.
int CTELQOager::LoadFromData(const BYTE *data, size_t size, OldUnitRule units) {
    UINT32 first = 0;
    if (!data || size < sizeof first) return Fail(kReadUnknownFormat);
    std::memcpy(&first, data, sizeof first);
    if (first != kFileMagic) return Fail(kReadUnknownFormat);
    size_t at = sizeof first;
    return LoadCurrentFrom(
        size - at,
        [&](void *to, size_t bytes) {
            if (size - at < bytes) return false;
            std::memcpy(to, data + at, bytes);
            at += bytes;
            return true;
        },
        units);
}

int CTELQOager::LoadCurrentFrom(ULONGLONG left, const std::function<bool(void *, size_t)> &read,
                                OldUnitRule units) {
    // Everything is read into locals; members change only in Commit, so every early return keeps
    // the previous content.
    if (left < kHeaderSize) return Fail(kReadTruncated);
    tag_PrintHeadCfg header;
    if (!read(&header, kHeaderSize)) return Fail(kReadFileError);
    // The count is checked against the remaining bytes before reserve, so a damaged count fails as
    // truncated instead of allocating.
    if (!Fits(left - kHeaderSize, header.recordCount, kRecordSize)) return Fail(kReadTruncated);

    RecordList records;
    records.reserve(header.recordCount);
    UINT32 sum = ConfigChecksum(&header, kHeaderSize);
    for (UINT32 i = 0; i < header.recordCount; ++i) {
        auto record = std::make_unique<tag_PrintHeadOpt>();
        if (!read(record.get(), kRecordSize)) return Fail(kReadFileError);
        sum += ConfigChecksum(record.get(), kRecordSize);
        records.push_back(std::move(record));
    }
    UINT32 stored = 0;
    if (!read(&stored, sizeof stored)) return Fail(kReadFileError);

    // Scaling comes after summing, so the checksum covers the values as stored.
    if (InOldUnits(header.version, units))
        for (auto &record : records)
            ScaleOldUnits(*record);
    m_converted = 0;
    return Commit(header, std::move(records), stored == sum);
}

int CTELQOager::LoadCfg(CFile &file) {
    return LoadLegacy(file, kCfgLayout);
}

int CTELQOager::LoadOldPhm(CFile &file) {
    return LoadLegacy(file, kPhmLayout);
}

int CTELQOager::LoadLegacy(CFile &file, const LegacyLayout &layout) {
    ULONGLONG left = 0;
    if (!editcommon::BytesLeft(file, &left)) return Fail(kReadFileError);
    if (left < layout.headerSize) return Fail(kReadTruncated);
    // The one buffer is as large as the bigger of header and record, so it serves both reads.
    std::vector<BYTE> old(std::max(layout.headerSize, layout.recordSize));
    if (!editcommon::ReadExact(file, old.data(), layout.headerSize)) return Fail(kReadFileError);
    UINT32 count = 0;
    std::memcpy(&count, old.data() + kLegacyRecordCount, sizeof count);
    if (!Fits(left - layout.headerSize, count, layout.recordSize)) return Fail(kReadTruncated);
    if (!LegacyDpiUsable(old.data())) return Fail(kReadBadValue);

    tag_PrintHeadCfg header;
    ConvertLegacyHeader(old.data(), layout, header);
    // The sum covers the bytes in the older layout, not the converted structs.
    UINT32 sum = ConfigChecksum(old.data(), layout.headerSize);
    RecordList records;
    records.reserve(count);
    for (UINT32 i = 0; i < count; ++i) {
        if (!editcommon::ReadExact(file, old.data(), layout.recordSize))
            return Fail(kReadFileError);
        sum += ConfigChecksum(old.data(), layout.recordSize);
        auto record = std::make_unique<tag_PrintHeadOpt>();
        ConvertLegacyRecord(old.data(), layout, header.encoderDpi, *record);
        records.push_back(std::move(record));
    }
    UINT32 stored = 0;
    if (!editcommon::ReadExact(file, &stored, sizeof stored)) return Fail(kReadFileError);

    const bool ok = stored == sum;
    // m_converted is set only when the sum matches; on a mismatch it keeps its earlier value.
    if (ok) m_converted = 1;
    return Commit(header, std::move(records), ok);
}

// Replaces header and records wholesale, freeing the previous records; returns 0 on a mismatch
// even though the new content is held.
int CTELQOager::Commit(const tag_PrintHeadCfg &header, RecordList records, bool checksumOk) {
    m_header = header;
    m_records = std::move(records);
    m_damaged = checksumOk ? FALSE : TRUE;
    m_lastRead = checksumOk ? kReadOk : kReadDamaged;
    return checksumOk ? 1 : 0;
}
