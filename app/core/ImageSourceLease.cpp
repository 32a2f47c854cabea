/*
 * Lets one user at a time work with an image source through an auto-reset event that starts
 * signalled. Acquire takes the signal and Release sets it again. ImageSourceHold pairs the two
 * around one user's work and closes the image before giving the source back.
 */
#include "app/core/ImageSourceLease.h"

#include "imgsrc/ImgDataSrc.h"
#include "platform/Handle.h"
#include "platform/Sync.h"
#include "platform/Clock.h"

namespace zira {

namespace {
// The stop flag is looked at this often while a user waits.
constexpr DWORD kStopPollMs = 50;
} // namespace

ImageSourceLease::ImageSourceLease(CImgDataSrc *source)
    : m_source(source), m_free(CreateEvent(nullptr, FALSE, TRUE, nullptr)) {}

ImageSourceLease::~ImageSourceLease() {
    CloseHandle(m_free);
}

bool ImageSourceLease::Acquire(const std::atomic<int> *stop, DWORD timeoutMs) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (stop && stop->load() != 0) return false;
        DWORD slice = kStopPollMs;
        if (timeoutMs != INFINITE) {
            const ULONGLONG spent = GetTickCount64() - start;
            // At the bound, one last wait of zero still takes the source if it has just become
            // free.
            if (spent >= timeoutMs) return WaitForSingleObject(m_free, 0) == WAIT_OBJECT_0;
            // The last slice is cut to the time left: with 120 ms, the waits are 50, 50 and 20 ms.
            if (timeoutMs - spent < slice) slice = static_cast<DWORD>(timeoutMs - spent);
        }
        if (WaitForSingleObject(m_free, slice) == WAIT_OBJECT_0) return true;
    }
}

void ImageSourceLease::Release() {
    SetEvent(m_free);
}

ImageSourceHold::ImageSourceHold(ImageSourceLease &lease, const std::atomic<int> *stop,
                                 DWORD timeoutMs)
    : m_lease(lease), m_held(lease.Acquire(stop, timeoutMs)) {}

void ImageSourceHold::Close() {
    if (!m_held) return;
    if (CImgDataSrc *source = m_lease.Source()) source->Close();
    m_held = false;
    m_lease.Release();
}

} // namespace zira
