// The checksums of the application's configuration files, each a 32-bit byte sum: the parameter
// checksum of "sysparam.cfg" and "kmwave.wdt" (a sum of 0 stands as the marker, and a record
// whose checksum is the marker is neither written nor accepted), and the three sums with a fixed
// addend of their file kind. Every writer and reader of a file kind uses the value here.
#pragma once

#include "formats/Checksum.h"
#include "formats/WaveFileKeys.h"
#include "platform/WinTypes.h"

#include <cstddef>

namespace zira {

// The value that stands for a parameter checksum (a byte sum) of 0, so that a stored sum of 0
// never passes for a valid one.
inline constexpr UINT32 kParamChecksumMarker = 0x5A5AA5A5u;
// The fixed addends. The data-file sum is the one of the enciphered waveform bodies, so that a
// waveform file written by the waveform editor passes the application's test as well.
inline constexpr UINT32 kUsageRecordAddend = 0x20170412u;
inline constexpr UINT32 kDataFileAddend = static_cast<UINT32>(wavefile::kChecksumAddend);
inline constexpr UINT32 kWaveTableAddend = 0x20150623u;

inline UINT32 ParamChecksum(const void *data, size_t length) {
    const UINT32 sum = editcommon::ByteSum(data, length);
    return sum ? sum : kParamChecksumMarker;
}

} // namespace zira

// "usage record", "inkjetctl.dat" and the waveform body, "PhCfg\*.wdt": byte sum plus addend.
ZIRA_EXPORT UINT32 UsageRecordChecksum(const void *data, size_t length);
ZIRA_EXPORT UINT32 DataFileChecksum(const void *data, size_t length);
ZIRA_EXPORT UINT32 WaveTableChecksum(const void *data, size_t length);
