// The turn of one image source: an image source serves one thread at a time (the white-layer and
// ink-estimate workers hold the first for a whole run, the thumbnail and preview workers take the
// second image by image). A user that finds the source taken waits its turn instead of failing its
// open; the wait ends when the source is free, when the user's stop flag is set, or after a bound.
#pragma once

#include "platform/WinTypes.h"

#include <atomic>

class CImgDataSrc;

namespace zira {

class ZIRA_EXPORT ImageSourceLease {
public:
    explicit ImageSourceLease(CImgDataSrc *source = nullptr);
    ~ImageSourceLease();
    ImageSourceLease(const ImageSourceLease &) = delete;
    ImageSourceLease &operator=(const ImageSourceLease &) = delete;

    void SetSource(CImgDataSrc *source) { m_source = source; }
    CImgDataSrc *Source() const { return m_source; }

    // Waits until the source is free and takes it: true. False when `stop` (may be null) becomes
    // non-zero or `timeoutMs` pass first (INFINITE: no bound).
    bool Acquire(const std::atomic<int> *stop, DWORD timeoutMs);
    // Gives the source back (its taker only).
    void Release();

private:
    CImgDataSrc *m_source;
    HANDLE m_free; // auto reset: signalled while nobody holds the source
};

// A user's turn: taken on construction, the image closed and the source given back at Close or
// at the end of the object.
class ZIRA_EXPORT ImageSourceHold {
public:
    ImageSourceHold(ImageSourceLease &lease, const std::atomic<int> *stop, DWORD timeoutMs);
    ~ImageSourceHold() { Close(); }
    ImageSourceHold(const ImageSourceHold &) = delete;
    ImageSourceHold &operator=(const ImageSourceHold &) = delete;

    explicit operator bool() const { return m_held; }
    // The source while held, else null.
    CImgDataSrc *Source() const { return m_held ? m_lease.Source() : nullptr; }
    // Closes the image the user opened and gives the source back.
    void Close();

private:
    ImageSourceLease &m_lease;
    bool m_held;
};

} // namespace zira
