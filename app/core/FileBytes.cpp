/*
 * ReadFileHead opens the file shared, learns its length by seeking to the end and back, and reads
 * up to limit bytes in chunks. ReadFileBytes builds on it and refuses files longer than limit or
 * read short, leaving out empty.
 */
#include "app/core/FileBytes.h"

#include "platform/File.h"

#include <algorithm>

namespace zira {

bool ReadFileHead(LPCTSTR path, std::vector<BYTE> &out, size_t limit, ULONGLONG *length) {
    out.clear();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
    ULONGLONG end = 0;
    if (!file.SeekChecked(0, CFile::end, &end) || !file.SeekChecked(0, CFile::begin)) return false;
    if (length) *length = end;
    const size_t want = end < limit ? static_cast<size_t>(end) : limit;
    out.resize(want);
    size_t got = 0;
    while (got < want) {
        UINT read = 0;
        // Chunks of at most 2^30 bytes keep each request within UINT. A zero-byte read ends the
        // loop early, and out is trimmed to what arrived.
        const UINT chunk = static_cast<UINT>(std::min<size_t>(want - got, 1u << 30));
        if (!file.ReadChecked(out.data() + got, chunk, &read)) return false;
        if (read == 0) break;
        got += read;
    }
    out.resize(got);
    return true;
}

bool ReadFileBytes(LPCTSTR path, std::vector<BYTE> &out, size_t limit) {
    ULONGLONG length = 0;
    if (!ReadFileHead(path, out, limit, &length)) return false;
    if (length > limit || out.size() != length) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace zira
