#include "editors/common/InkConfig.h"

#include "formats/CfgFileIo.h"
#include "formats/Checksum.h"
#include "platform/File.h"

#include <cmath>
#include <cstring>

namespace inkcfg {

namespace {

// Float rounding of the step (0.1 is not exact) must not drop the last point of a range.
constexpr double kPointTolerance = 1e-4;

double RawPointCount(const InkConfigRecord &record) {
    return (static_cast<double>(record.highestTemperature) - record.lowestTemperature) /
               record.temperatureStep +
           1.0;
}

BOOL Accept(const void *data, InkConfigRecord *out) {
    InkConfigRecord record;
    std::memcpy(&record, data, sizeof record);
    if (!InLimits(record)) return FALSE;
    if (out) *out = record;
    return TRUE;
}

UINT32 StoredChecksum(const void *data) {
    UINT32 stored;
    std::memcpy(&stored, static_cast<const BYTE *>(data) + kSummedBytes, sizeof stored);
    return stored;
}

} // namespace

void InitNew(InkConfigRecord &record) {
    std::memset(&record, 0, sizeof record);
    record.version = kVersion;
    for (auto &row : record.coefficient)
        for (FLOAT &value : row)
            value = 1.0f;
    record.lowestTemperature = 10.0f;
    record.highestTemperature = 30.0f;
    record.temperatureStep = 1.0f;
    record.channelCount = 6;
}

int PointCount(const InkConfigRecord &record) {
    const double n = RawPointCount(record);
    if (!(n >= 1.0) || !std::isfinite(n))
        return 0;
    if (n > 1e6) return 1000000;
    return static_cast<int>(std::floor(n + kPointTolerance));
}

bool InLimits(const InkConfigRecord &record) {
    if (record.channelCount < 1 || record.channelCount > static_cast<UINT32>(kRows)) return false;
    if (!std::isfinite(record.lowestTemperature) || !std::isfinite(record.highestTemperature) ||
        !std::isfinite(record.temperatureStep) || record.temperatureStep <= 0.0f)
        return false;
    if (PointCount(record) > kPoints) return false;
    for (const auto &row : record.coefficient)
        for (FLOAT value : row)
            if (!std::isfinite(value)) return false;
    return true;
}

UINT32 RecordSum(const InkConfigRecord &record) {
    return editcommon::ByteSum(&record, kSummedBytes);
}

void PrepareForWrite(InkConfigRecord &record) {
    record.version = kVersion;
    const int n = PointCount(record);
    if (n >= 1 && n < kPoints)
        for (auto &row : record.coefficient)
            for (int i = n; i < kPoints; ++i)
                row[i] = row[i - 1];
    record.checksum = RecordSum(record);
}

BOOL CheckForEditor(const void *data, size_t size, InkConfigRecord *out) {
    if (!data || size < static_cast<size_t>(kRecordSize)) return FALSE;
    const UINT32 stored = StoredChecksum(data);
    if (stored != editcommon::Crc32(data, kSummedBytes) &&
        stored != editcommon::ByteSum(data, kSummedBytes))
        return FALSE;
    return Accept(data, out);
}

BOOL CheckStrict(const void *data, size_t size, InkConfigRecord *out) {
    if (!data || size != static_cast<size_t>(kRecordSize)) return FALSE;
    if (StoredChecksum(data) != editcommon::ByteSum(data, kSummedBytes)) return FALSE;
    return Accept(data, out);
}

BOOL ReadForEditor(CFile &file, InkConfigRecord &out) {
    BYTE buffer[kRecordSize];
    size_t got = 0;
    if (!editcommon::ReadUpTo(file, buffer, sizeof buffer, &got)) return FALSE;
    return CheckForEditor(buffer, got, &out);
}

BOOL ReadStrict(CFile &file, InkConfigRecord &out) {
    // One byte more than a record tells a long file from an exact one.
    BYTE buffer[kRecordSize + 1];
    if (!file.SeekChecked(0, CFile::begin)) return FALSE;
    size_t got = 0;
    if (!editcommon::ReadUpTo(file, buffer, sizeof buffer, &got)) return FALSE;
    return CheckStrict(buffer, got, &out);
}

BOOL Write(CFile &file, InkConfigRecord &record) {
    PrepareForWrite(record);
    return file.WriteChecked(&record, sizeof record);
}

} // namespace inkcfg
