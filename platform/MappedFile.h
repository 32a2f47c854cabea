// Read-only memory mapping of a file in windows, for readers that walk large raster files. A
// window starts at an offset that is a multiple of the allocation granularity (65536 bytes).
// Another process may shorten the file while a window is mapped; touching pages beyond the new end
// would raise SIGBUS, so reads go through Copy(), which reads the file itself and fails instead of
// crashing, or through GuardedCopy(), which catches the fault.
#pragma once

#include "platform/WinTypes.h"

#include <string>

struct SYSTEM_INFO {
    DWORD dwOemId;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity; // 65536
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};
typedef SYSTEM_INFO *LPSYSTEM_INFO;

void GetSystemInfo(LPSYSTEM_INFO systemInfo);

namespace plat {

class MappedFile {
public:
    static constexpr uint64_t kGranularity = 65536;

    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    // Opens the file read-only (path resolved like every path of the layer). FALSE with the last
    // error set when it cannot be opened.
    BOOL Open(const char *path);
    void Close(); // unmaps the window and closes the file
    BOOL IsOpen() const { return m_fd >= 0 ? TRUE : FALSE; }

    // The file's size now (queried again on every call), or 0 when not open.
    uint64_t Size() const;

    // Maps [offset, offset + length) and unmaps any previous window. offset must be a multiple of
    // kGranularity and length > 0; the window may reach past the end of the file (the pages there
    // cannot be read). FALSE with ERROR_INVALID_PARAMETER or the mapping error.
    BOOL Map(uint64_t offset, size_t length);
    void Unmap();

    // The mapped window. Reading it directly is only safe while the file cannot shrink (or
    // through detail::GuardedCopy, which turns the fault of a shrunk file into a failure); Copy
    // is always safe.
    const BYTE *View() const { return m_view; }
    uint64_t ViewOffset() const { return m_viewOffset; }
    size_t ViewLength() const { return m_viewLength; }

    // Copies count bytes at file position pos (which must lie inside the window) into dst, read
    // from the file at their place (as fast as a plain read, and no page of the view is
    // touched). FALSE with ERROR_HANDLE_EOF when the bytes lie past the file's end, also when
    // the file shrank under the window; ERROR_INVALID_PARAMETER when they are outside the window.
    BOOL Copy(uint64_t pos, void *dst, size_t count) const;
    // Reads up to count bytes at file position pos into dst, from the file itself, with or
    // without a window: the bytes read, fewer than asked at the file's end (0 past it or when
    // not open, with ERROR_HANDLE_EOF or ERROR_INVALID_HANDLE).
    size_t ReadAt(uint64_t pos, void *dst, size_t count) const;

private:
    int m_fd = -1;
    BYTE *m_view = nullptr;
    uint64_t m_viewOffset = 0;
    size_t m_viewLength = 0;
    std::string m_path;
};

namespace detail {
// The copy that Copy() runs under the SIGBUS guard: false when the source faulted.
bool GuardedCopy(void *dst, const void *src, size_t count);
} // namespace detail

} // namespace plat
