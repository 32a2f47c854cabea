// The ink configuration file (".ifg"): one InkConfigRecord holding, for up to eight ink channels, a
// voltage coefficient per ink temperature of a range. Written by the ink configuration editor,
// read by it and by the printer control application.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

class CFile;

namespace inkcfg {

inline constexpr int kRows = 8;    // ink channels: "C", "M", "Y", "K", "LC", "LM", "R1", "R2"
inline constexpr int kPoints = 50; // temperature points of a row
inline constexpr int kRecordSize = 1752;
inline constexpr int kSummedBytes = 1748; // the checksum covers the bytes before it
inline constexpr UINT32 kVersion = 1;

} // namespace inkcfg

// 1752 bytes, the whole file.
struct InkConfigRecord {
    UINT32 version;                                    // 1
    FLOAT coefficient[inkcfg::kRows][inkcfg::kPoints]; // entry i: at lowest + i x step
    FLOAT lowestTemperature;                           // degrees Celsius
    FLOAT highestTemperature;                          // degrees Celsius
    FLOAT temperatureStep;                             // degrees
    UINT32 channelCount;                               // rows 0..count-1 are in use
    BYTE reserved[128];
    UINT32 checksum; // byte sum of bytes 0..1747 (the editor also accepts their CRC-32)
};
ZIRA_RECORD_SIZE(InkConfigRecord, 1752);
ZIRA_RECORD_OFFSET(InkConfigRecord, version, 0);
ZIRA_RECORD_OFFSET(InkConfigRecord, coefficient, 4);
static_assert(offsetof(InkConfigRecord, coefficient[1]) == 204);
static_assert(offsetof(InkConfigRecord, coefficient[7]) == 1404);
ZIRA_RECORD_OFFSET(InkConfigRecord, lowestTemperature, 1604);
ZIRA_RECORD_OFFSET(InkConfigRecord, highestTemperature, 1608);
ZIRA_RECORD_OFFSET(InkConfigRecord, temperatureStep, 1612);
ZIRA_RECORD_OFFSET(InkConfigRecord, channelCount, 1616);
ZIRA_RECORD_OFFSET(InkConfigRecord, reserved, 1620);
ZIRA_RECORD_OFFSET(InkConfigRecord, checksum, 1748);

namespace inkcfg {

// A new record: version 1, every coefficient 1.0, 10.0 to 30.0 degrees in steps of 1.0, six
// channels, reserved bytes 0, checksum 0.
ZIRA_EXPORT void InitNew(InkConfigRecord &record);

// Temperature points n = (highest - lowest) / step + 1, truncated. A range whose quotient lies a
// hair below a whole number through float rounding (steps such as 0.1) keeps its last point.
// Returns 0 for an empty range or values that give no number.
ZIRA_EXPORT int PointCount(const InkConfigRecord &record);

// Whether the record is within what the editor and its views handle: 1 to 8 channels, finite
// temperatures, a step above 0, at most 50 points and finite coefficients.
ZIRA_EXPORT bool InLimits(const InkConfigRecord &record);

// Byte sum of bytes 0..1747.
ZIRA_EXPORT UINT32 RecordSum(const InkConfigRecord &record);

// What the writer does before writing: version 1; when n is 1..49 every row's entries n..49
// take the row's last valid entry; the checksum := the byte sum.
ZIRA_EXPORT void PrepareForWrite(InkConfigRecord &record);

// The editor's reader on bytes read from a file: at least 1752 bytes, the stored checksum equal to
// the CRC-32 or the byte sum of the first 1748, and the record within the limits above. On
// success copies the record to out (when given) and returns TRUE; otherwise out is untouched.
ZIRA_EXPORT BOOL CheckForEditor(const void *data, size_t size, InkConfigRecord *out);

// The other readers: exactly 1752 bytes, the byte sum, and the record within the limits above.
ZIRA_EXPORT BOOL CheckStrict(const void *data, size_t size, InkConfigRecord *out);

// File forms of the above, from the file's current position (the strict reader takes the whole
// file). FALSE on a read error or a refused record; out is then untouched.
ZIRA_EXPORT BOOL ReadForEditor(CFile &file, InkConfigRecord &out);
ZIRA_EXPORT BOOL ReadStrict(CFile &file, InkConfigRecord &out);

// Prepares the record (PrepareForWrite) and writes its 1752 bytes. FALSE when writing fails.
ZIRA_EXPORT BOOL Write(CFile &file, InkConfigRecord &record);

} // namespace inkcfg
