// Abstract reader of a byte stream with a read position: a raster file (CExFile) or the spool
// shared memory (CExSpool).
#pragma once

#include "platform/WinTypes.h"

#include <atomic>

class CExBase {
public:
    CExBase() = default;
    virtual ~CExBase() = default;
    CExBase(const CExBase &) = delete;
    CExBase &operator=(const CExBase &) = delete;

    // 1 when opened; forward = 0 keeps the bytes before the read position at hand.
    virtual int Open(const char *path, int forward) = 0;
    // Origin 0: from the start, 1: from the position, 2: from the end. The position afterwards.
    virtual INT64 Seek(INT64 offset, int origin) = 0;
    virtual INT64 GetSize() = 0;
    // Bytes delivered into the destination (fewer than asked at the end or when stopped).
    virtual int Read(char *destination, int length) = 0;
    virtual void Close(int state) = 0;

    // Set from any thread so that a read waiting for data returns.
    std::atomic<int> m_cancel{0};
};

namespace qelt {

// Closes a reader (state 0) and deletes it; nothing for null.
inline void CloseAndDelete(CExBase *reader) {
    if (reader != nullptr) {
        reader->Close(0);
        delete reader;
    }
}

} // namespace qelt
