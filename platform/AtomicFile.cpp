#include "platform/AtomicFile.h"

#include "platform/File.h"
#include "platform/Path.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace detail {
void (*g_atomicWriteHook)(AtomicWriteStep step) = nullptr;
} // namespace detail

namespace {

void Step(detail::AtomicWriteStep step) {
    if (detail::g_atomicWriteHook) detail::g_atomicWriteHook(step);
}

BOOL Fail(int error, const std::string &path) {
    SetLastErrorFromErrno(error, path);
    return FALSE;
}

std::string FolderOf(const std::string &path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

BOOL AtomicFileWriter::Open(LPCTSTR path) {
    if (!path || !*path) {
        Discard();
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return OpenNative(ResolvePath(path));
}

BOOL AtomicFileWriter::OpenNative(const std::string &nativePath) {
    Discard();
    std::string target = nativePath;
    struct stat st;
    bool existed = ::lstat(target.c_str(), &st) == 0;
    if (existed && S_ISLNK(st.st_mode)) {
        // Replace the file the link points to, not the link.
        if (char *real = ::realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
            existed = ::stat(target.c_str(), &st) == 0;
        }
    }
    if (existed && S_ISDIR(st.st_mode)) return Fail(EISDIR, target);
    if (existed && !(st.st_mode & S_IWUSR)) return Fail(EACCES, target);

    size_t slash = target.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = target.substr(folder.size());
    static std::atomic<unsigned> counter{0};
    for (;;) {
        std::string temp = folder + "." + name + "." + std::to_string(::getpid()) + "_" +
                           std::to_string(counter.fetch_add(1)) + ".tmp";
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue; // left by a process that died mid-write
        if (fd < 0) return Fail(errno, target);
        if (existed) ::fchmod(fd, st.st_mode & 07777);
        m_fd = fd;
        m_error = 0;
        m_target = target;
        m_temp = temp;
        Step(detail::AtomicWriteStep::TempCreated);
        return TRUE;
    }
}

BOOL AtomicFileWriter::Write(const void *bytes, size_t size) {
    if (m_fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (m_error) return Fail(m_error, m_target);
    const char *data = static_cast<const char *>(bytes);
    while (size > 0) {
        ssize_t n = ::write(m_fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m_error = n < 0 ? errno : ENOSPC;
            return Fail(m_error, m_target);
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    Step(detail::AtomicWriteStep::Wrote);
    return TRUE;
}

BOOL AtomicFileWriter::Commit() {
    if (m_fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    int error = m_error;
    if (!error && ::fsync(m_fd) != 0) error = errno;
    if (::close(m_fd) != 0 && !error) error = errno;
    m_fd = -1;
    if (!error) Step(detail::AtomicWriteStep::Flushed);
    if (!error && ::rename(m_temp.c_str(), m_target.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(m_temp.c_str());
        return Fail(error, m_target);
    }
    Step(detail::AtomicWriteStep::Renamed);
    // The rename itself reaches the disk only with its folder. The new file is in place whatever
    // happens here, so a failure to flush the folder is not a failure of the write.
    int dir = ::open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    Step(detail::AtomicWriteStep::FolderFlushed);
    return TRUE;
}

void AtomicFileWriter::Discard() {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temp.c_str());
}

BOOL WriteFileAtomically(LPCTSTR path, const void *bytes, size_t size) {
    AtomicFileWriter writer;
    return writer.Open(path) && writer.Write(bytes, size) && writer.Commit();
}

BOOL WriteFileAtomically(LPCTSTR path, std::string_view bytes) {
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

} // namespace plat
