// The head configuration manager: the header and the ordered list of head configuration records of
// one ".pcm" file, with its writer and the readers of the current and the two older layouts.
#pragma once

#include "editors/common/PrintHeadCfg.h"
#include "editors/common/PrintHeadOpt.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class CFile;

namespace headcfg {

struct LegacyLayout;

// How the last read ended. Only a damaged file changes what the manager holds; every other failure
// leaves the header and the records as they were.
enum ReadResult : int {
    kReadOk = 0,
    kReadUnknownFormat = 1, // no layout matches the first word and the extension
    kReadDamaged = 2,       // checksum mismatch: the header and records read are held
    kReadTruncated = 3,     // the file ends before the records and checksum its header announces
    kReadFileError = 4,     // the file could not be read
    kReadBadValue = 5,      // an older layout whose encoder dpi cannot convert its offsets
};

} // namespace headcfg

class ZIRA_EXPORT CTELQOager {
public:
    CTELQOager();
    virtual ~CTELQOager();
    CTELQOager(const CTELQOager &) = delete;
    CTELQOager &operator=(const CTELQOager &) = delete;

    tag_PrintHeadCfg *GetHeader() { return &m_header; }
    // The record at a list position, or null when the index is outside the list.
    tag_PrintHeadOpt *GetConfig(int index) const;
    // The record the header selects (its current index), or null.
    tag_PrintHeadOpt *GetCurHeadOpt() const {
        return GetConfig(static_cast<int>(m_header.selectedRecord));
    }

    // Appends a new record named by the first 15 bytes of name (cut at a character boundary) and
    // increments the header's record count.
    tag_PrintHeadOpt *AddConfig(LPCTSTR name);
    // Frees the record and decrements the record count: 1; 0 when it is not in the list.
    int RemoveConfig(tag_PrintHeadOpt *record);
    // Frees every record; the header stays as it is.
    void RemoveAll();

    // Writes magic, header (record count set from the list), records and checksum from the
    // file's current position. FALSE when a write fails, and, without writing anything, while the
    // content of a damaged file has not been acknowledged (AcknowledgeDamage).
    BOOL Save(CFile &file);
    // Reads a head configuration file of any layout, chosen by the extension of the file's path
    // and its first word: 1 on success, 0 on failure (GetLastReadResult tells why).
    int Load(CFile &file);
    // A ".pcm" file of the current layout held in memory (data: the whole file), read as Load
    // reads it; `units` tells which version words mark X offsets in 1/100 mm.
    int LoadFromData(const BYTE *data, size_t size,
                     headcfg::OldUnitRule units = headcfg::OldUnitRule::kBeforeMicrometres);
    // The older layouts, from just after the file's first word (which they do not check).
    int LoadCfg(CFile &file);
    int LoadOldPhm(CFile &file);

    // Path forms. SaveFile writes a file beside the target and puts it in place only when every
    // byte is written, so a failed save keeps the previous file.
    BOOL SaveFile(LPCTSTR path);
    int LoadFile(LPCTSTR path);

    // 1 after an older layout was read successfully, 0 after a ".pcm" file was.
    int IsConverted() const { return m_converted; }
    headcfg::ReadResult GetLastReadResult() const { return m_lastRead; }
    // TRUE while the content comes from a file that failed its checksum and the caller has not yet
    // acknowledged that the operator was told.
    BOOL IsDamaged() const { return m_damaged; }
    void AcknowledgeDamage() { m_damaged = FALSE; }

    // Unsigned 32-bit sum of the bytes.
    static UINT32 ConfigChecksum(const void *buffer, size_t length);
    // Millimetres of a count of dots at a dpi, rounded half away from zero to 0.1 mm; 0 for a dpi
    // that is not finite or not above 0.
    static float RoundDotsToMm(INT32 dots, float dpi);

private:
    using RecordList = std::vector<std::unique_ptr<tag_PrintHeadOpt>>;

    int LoadCurrent(CFile &file);
    // The current layout after its first word: `left` bytes remain, `read` takes them in order.
    int LoadCurrentFrom(ULONGLONG left, const std::function<bool(void *, size_t)> &read,
                        headcfg::OldUnitRule units);
    int LoadLegacy(CFile &file, const headcfg::LegacyLayout &layout);
    int Fail(headcfg::ReadResult why);
    // Takes over what was read; on a checksum mismatch the content is kept and marked damaged.
    int Commit(const tag_PrintHeadCfg &header, RecordList records, bool checksumOk);

    INT32 m_converted;
    tag_PrintHeadCfg m_header;
    RecordList m_records;
    headcfg::ReadResult m_lastRead;
    BOOL m_damaged;
};
