// The application's reader of the head configuration file ("PCS.pcm"): the header and the head
// configuration records, with both X offset tables converted to device dots as they are read.
// (The head configuration editor's own manager, which also writes the file, is the global
// CTELQOager of the editors' library; the application's reader lives in its namespace beside it.)
//
// File: magic 0x20160101, the 200-byte header, then the header's count of 45128-byte records;
// what follows them is not read. A count above 256, or one the file is too short for, refuses the
// file. Each record's colour, group and split counts are held to 16, 8 and 16 (and stored so).
// Offsets are in 1/100 mm in files up to version 0x20160501, in micrometres above it; both tables
// become dots at the header's resolution, int(mm x dpi / 25.4 + 0.45), and the reference table
// is shifted per print direction so that its smallest offset is 0.
#pragma once

#include "editors/common/PrintHeadCfg.h"
#include "editors/common/PrintHeadOpt.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace zira {

class ZIRA_EXPORT CTELQOager {
public:
    // What CheckSum gives for a buffer whose byte sum is 0, so that a stored sum of 0 never
    // passes for a valid one.
    static constexpr UINT32 kZeroSumMarker = 0x5A5AA5A5u;
    static constexpr UINT32 kMaxRecords = 256;

    CTELQOager();
    ~CTELQOager() { FreeAll(); }
    CTELQOager(const CTELQOager &) = delete;
    CTELQOager &operator=(const CTELQOager &) = delete;

    // 1 on success. The records held before are freed first; on failure the list stays empty
    // and the header is the one of the last file read successfully.
    int LoadFromFile(LPCTSTR path);
    // The same on the file's bytes (size: the whole file).
    int LoadFromData(const BYTE *data, size_t size);

    tag_PrintHeadCfg *GetHeader() { return &m_header; }
    // The record at the header's current index (+40, 0 after every read), or null.
    tag_PrintHeadOpt *GetCurHeadOpt() const;

    // The byte sum of the buffer, or kZeroSumMarker when that is 0.
    static UINT32 CheckSum(const void *buffer, size_t length);
    void FreeAll() { m_records.clear(); }

private:
    tag_PrintHeadCfg m_header;
    std::vector<std::unique_ptr<tag_PrintHeadOpt>> m_records;
};

} // namespace zira
