// The application's reading of the head configuration file ("PCS.pcm") through the editors'
// reader (CTELQOager): the header and the head configuration records, with both X offset tables
// converted to device dots as they are read.
//
// Only the current layout is taken (magic 0x20160101), with at most 256 records. The X offsets of
// files whose version word is 0x20160501 or below are in 1/100 mm, of newer ones in micrometres
// (the editor reads 0x20160501 itself in micrometres). The stored checksum is not required to
// match, nor to be there: a file whose sum is off, or that ends after its last record or inside
// the sum word, is taken as it reads. The header's current index (the application uses the first
// record only) and its second-conversion flag are cleared. Each record's colour, group and split
// counts are held to 16, 8 and 16 (and stored so); both offset tables become dots at the header's
// resolution, int(mm x dpi / 25.4 + 0.45), and the reference table is shifted per print
// direction so that its smallest offset is 0. A file whose header or first record has a figure
// no machine has (a resolution that is no number or beyond 100 000 dpi, more than 65536 jets,
// 4096 data lines or spare lines, or 16 spot colours) is refused, as a damaged one is: those
// figures would size every pass buffer and slot. The other records are taken as the editor wrote
// them, whatever their figures: nothing uses them.
#pragma once

#include "editors/common/TELQOager.h"
#include "platform/WinTypes.h"

#include <cstddef>

namespace zira {

inline constexpr UINT32 kMaxHeadConfigs = 256;

// 1 on success. The records held before are freed first; on failure the list stays empty and the
// header is the one of the last file read successfully. `outOfRange`, when given, receives the
// name of the field a refusal is for (null when it is not one of the figures).
ZIRA_EXPORT int ReadHeadConfigFile(CTELQOager &config, LPCTSTR path,
                                   const char **outOfRange = nullptr);
// The same on the file's bytes (size: the whole file).
ZIRA_EXPORT int ReadHeadConfigData(CTELQOager &config, const BYTE *data, size_t size,
                                   const char **outOfRange = nullptr);

} // namespace zira
