/*
 * Gives the configuration readers CFile access that reports failure as a return value: ReadUpTo
 * repeats short reads, ReadExact demands the full count from it, and BytesLeft turns a thrown
 * CFileException into FALSE for IsEmptyFile.
 */
#include "formats/CfgFileIo.h"

#include "platform/File.h"

#include <algorithm>

namespace editcommon {

BOOL ReadUpTo(CFile &file, void *buffer, size_t size, size_t *got) {
    BYTE *p = static_cast<BYTE *>(buffer);
    size_t total = 0;
    while (total < size) {
        // Each request is capped at 2^30 bytes so its count fits a UINT; a 3 GiB buffer takes at
        // least three reads.
        const UINT chunk = static_cast<UINT>(std::min<size_t>(size - total, 1u << 30));
        UINT n = 0;
        if (!file.ReadChecked(p + total, chunk, &n)) {
            *got = total;
            return FALSE;
        }
        // Zero bytes read means the end of the file; without this break the loop would never end.
        if (n == 0) break;
        total += n;
    }
    *got = total;
    return TRUE;
}

BOOL ReadExact(CFile &file, void *buffer, size_t size) {
    size_t got = 0;
    return ReadUpTo(file, buffer, size, &got) && got == size;
}

BOOL BytesLeft(CFile &file, ULONGLONG *left) {
    try {
        const ULONGLONG length = file.GetLength();
        const ULONGLONG position = file.GetPosition();
        *left = length > position ? length - position : 0;
        return TRUE;
    } catch (CFileException *e) {
        e->Delete();
        return FALSE;
    }
}

bool IsEmptyFile(LPCTSTR path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
    ULONGLONG left = 0;
    return BytesLeft(file, &left) && left == 0;
}

} // namespace editcommon
