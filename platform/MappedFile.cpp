#include "platform/MappedFile.h"

#include "platform/File.h"
#include "platform/Path.h"

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

void GetSystemInfo(LPSYSTEM_INFO systemInfo) {
    if (!systemInfo) return;
    std::memset(systemInfo, 0, sizeof *systemInfo);
    long page = ::sysconf(_SC_PAGESIZE);
    long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    systemInfo->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
    systemInfo->dwNumberOfProcessors = processors > 0 ? static_cast<DWORD>(processors) : 1;
    systemInfo->dwAllocationGranularity = static_cast<DWORD>(plat::MappedFile::kGranularity);
    systemInfo->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
    systemInfo->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFFFFFEFFFFULL);
    systemInfo->dwActiveProcessorMask = 1;
}

namespace plat {

namespace {

// A copy out of a mapped window runs under a guard: when the file shrank and the copy touches a
// page past its new end, the kernel raises SIGBUS, and the handler jumps back to the guarded copy,
// which then fails. Faults outside a guarded copy go to the handler that was installed before.
// The guard is static TLS so that the handler reads it without any allocation. It is volatile:
// the copy never reads it, so an optimiser would otherwise drop the store that arms it.
__attribute__((tls_model("initial-exec"))) thread_local sigjmp_buf *volatile t_guard = nullptr;

struct sigaction g_previous;
std::once_flag g_installed;

void OnBusError(int signal, siginfo_t *info, void *context) {
    if (sigjmp_buf *guard = t_guard) {
        t_guard = nullptr;
        siglongjmp(*guard, 1);
    }
    if (g_previous.sa_flags & SA_SIGINFO) {
        if (g_previous.sa_sigaction) {
            g_previous.sa_sigaction(signal, info, context);
            return;
        }
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
        return;
    }
    // No handler before ours: restore the default action; the faulting access repeats on return
    // and ends the process as it would have without us.
    struct sigaction fallback;
    std::memset(&fallback, 0, sizeof fallback);
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGBUS, &fallback, nullptr);
}

void InstallBusHandler() {
    std::call_once(g_installed, [] {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previous);
    });
}

} // namespace

namespace detail {

// Kept out of line so that no state of the caller lives across the jump. The signal mask is not
// saved on the way in (a system call on every copy); the rare jump back unblocks SIGBUS itself,
// which the kernel blocked for the handler.
__attribute__((noinline)) bool GuardedCopy(void *dst, const void *src, size_t count) {
    InstallBusHandler();
    sigjmp_buf guard;
    if (sigsetjmp(guard, 0) != 0) { // the handler cleared the guard
        sigset_t bus;
        sigemptyset(&bus);
        sigaddset(&bus, SIGBUS);
        pthread_sigmask(SIG_UNBLOCK, &bus, nullptr);
        return false;
    }
    t_guard = &guard;
    // Keep the copy between arming and disarming the guard.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(dst, src, count);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_guard = nullptr;
    return true;
}

} // namespace detail

MappedFile::~MappedFile() {
    Close();
}

BOOL MappedFile::Open(const char *path) {
    Close();
    std::string native = ResolvePath(path);
    if (native.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetLastErrorFromErrno(errno, native);
        return FALSE;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    InstallBusHandler();
    m_fd = fd;
    m_path = std::move(native);
    return TRUE;
}

void MappedFile::Close() {
    Unmap();
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

uint64_t MappedFile::Size() const {
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

BOOL MappedFile::Map(uint64_t offset, size_t length) {
    Unmap();
    if (m_fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (length == 0 || offset % kGranularity != 0 ||
        offset > static_cast<uint64_t>(INT64_MAX) - length) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    void *view = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, m_fd, static_cast<off_t>(offset));
    if (view == MAP_FAILED) {
        SetLastError(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    m_view = static_cast<BYTE *>(view);
    m_viewOffset = offset;
    m_viewLength = length;
    return TRUE;
}

void MappedFile::Unmap() {
    if (m_view) ::munmap(m_view, m_viewLength);
    m_view = nullptr;
    m_viewOffset = 0;
    m_viewLength = 0;
}

BOOL MappedFile::Copy(uint64_t pos, void *dst, size_t count) const {
    if (!m_view || (count && !dst) || pos < m_viewOffset || count > m_viewLength ||
        pos - m_viewOffset > m_viewLength - count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The window's bytes are read from the file at their place: the bytes the view shows, at
    // the speed of a plain read. Touching the view's pages instead costs a page fault per few
    // pages (several times a read on some machines) and a signal guard for a shrunk file; here
    // a file that is shorter now simply reads short.
    if (ReadAt(pos, dst, count) != count) {
        SetLastError(ERROR_HANDLE_EOF);
        return FALSE;
    }
    return TRUE;
}

size_t MappedFile::ReadAt(uint64_t pos, void *dst, size_t count) const {
    if (m_fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    auto *to = static_cast<char *>(dst);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(m_fd, to + done, count - done, static_cast<off_t>(pos + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (done < count) SetLastError(ERROR_HANDLE_EOF);
    return done;
}

} // namespace plat
