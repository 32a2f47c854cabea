// Atomic file replacement: every file the system writes as a whole (profiles, records, settings)
// is written to a temporary file in the target's own folder, flushed to disk, renamed over the
// target and the folder flushed, so that a crash or a power cut at any moment leaves the old file
// or the new one, never a torn one. On any failure the old file stays as it was, the temporary
// file is removed and the call returns FALSE with the last error set from the system's error
// (ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL...).
//
// A link is not replaced: the file it points to is. The replaced file keeps its permission bits;
// a new file gets 0666 less the umask. An existing file without the owner's write permission is
// refused with ERROR_ACCESS_DENIED (also for root, which the permission bits do not stop).
// A process killed between the temporary file's creation and the rename leaves that temporary
// file behind: a hidden name ".<file name>.<pid>_<n>.tmp" beside the target.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// Replaces (or creates) the file at path with bytes. The path is a path of the system, resolved
// as every file call of the layer resolves it (`\`, "D:\", names matched without regard to case,
// so an existing file of another spelling is the one replaced).
BOOL WriteFileAtomically(LPCTSTR path, const void *bytes, size_t size);
BOOL WriteFileAtomically(LPCTSTR path, std::string_view bytes);

// The streaming form, for files written piece by piece: Open, any number of Write, Commit. The
// target changes only at Commit; an object destroyed or discarded before Commit leaves it as it
// was. A failed Write is remembered: later Writes do nothing and Commit fails with its error.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter() { Discard(); }
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    // Starts replacing the file at path (a path of the system, as above).
    BOOL Open(LPCTSTR path);
    // The same for a native path taken as it stands (files whose path the caller has resolved).
    BOOL OpenNative(const std::string &nativePath);
    BOOL Write(const void *bytes, size_t size);
    BOOL Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Flushes the new content, renames it over the target and flushes the folder. The writer is
    // closed afterwards, whatever the result.
    BOOL Commit();
    // Drops the new content; the target is untouched.
    void Discard();
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    int m_error = 0; // errno of the first failed write
    std::string m_target;
    std::string m_temp;
};

namespace detail {
// The steps of a replacement, in order. A test hook is called after each (after every Write for
// Wrote), so that a test child process can kill itself at any of them.
enum class AtomicWriteStep { TempCreated, Wrote, Flushed, Renamed, FolderFlushed };
extern void (*g_atomicWriteHook)(AtomicWriteStep step);
} // namespace detail

} // namespace plat
