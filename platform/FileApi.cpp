/*
 * Implements the Win32 file calls on POSIX descriptors. CreateFile resolves the path, opens a
 * descriptor and registers a FileObject owning it in the handle table; the handle calls look that
 * object up again and loop over read, write and lseek. The path calls resolve their names with
 * ResolvePath, and an empty result means the name could not be resolved. POSIX failures go through
 * SetLastErrorFromErrno. A file counts as read-only when its owner lacks write permission, and
 * several calls check that bit themselves before acting.
 */
#include "platform/File.h"

#include "platform/Path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// Owns the descriptor and closes it when the last reference to the object goes away.
class FileObject : public KernelObject {
public:
    FileObject(int descriptor, std::string name, bool throughToDisk)
        : fd(descriptor), path(std::move(name)), writeThrough(throughToDisk) {}
    ~FileObject() override {
        if (fd >= 0) ::close(fd);
    }

    int fd;
    std::string path;
    // Set from FILE_FLAG_WRITE_THROUGH; makes every WriteFile sync its data before returning.
    bool writeThrough;
};

// The returned reference keeps the object alive for the rest of the call. A handle that yields no
// file object sets ERROR_INVALID_HANDLE, so callers need only return FALSE.
std::shared_ptr<FileObject> Lookup(HANDLE file) {
    auto object = LookupHandleAs<FileObject>(file);
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// Separates file-not-found from path-not-found. "/data/x/log.txt" checks "/data/x", "/log.txt"
// checks "/", and a name without a slash is taken to be in the current folder.
bool FolderExists(const std::string &nativePath) {
    size_t slash = nativePath.find_last_of('/');
    if (slash == std::string::npos) return true; // the current folder
    std::string folder = slash == 0 ? "/" : nativePath.substr(0, slash);
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Only the owner's write bit decides, and a folder is never read-only: mode 0464 counts as
// read-only although the group may write.
bool IsReadOnly(const struct stat &st) {
    return !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR);
}

// Copies an open file's contents; false with errno set on failure.
bool CopyContents(int from, int to) {
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part of the chunk, so the rest is written until all n bytes are
        // out; an interrupted write is retried from where it stopped.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(to, buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += w;
        }
    }
}

BOOL Fail(int error, const std::string &path = std::string()) {
    SetLastErrorFromErrno(error, path);
    return FALSE;
}

} // namespace

void SetLastErrorFromErrno(int error, const std::string &nativePath) {
    DWORD code;
    switch (error) {
    case 0:
        code = ERROR_SUCCESS;
        break;
    case ENOENT:
        // A missing file in an existing folder gives ERROR_FILE_NOT_FOUND, and a missing folder
        // gives ERROR_PATH_NOT_FOUND; with no path given, the file itself is taken to be missing.
        code = (nativePath.empty() || FolderExists(nativePath)) ? ERROR_FILE_NOT_FOUND
                                                                : ERROR_PATH_NOT_FOUND;
        break;
    case ENOTDIR:
        code = ERROR_PATH_NOT_FOUND;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        code = ERROR_ACCESS_DENIED;
        break;
    case EEXIST:
        code = ERROR_FILE_EXISTS;
        break;
    case EMFILE:
    case ENFILE:
        code = ERROR_TOO_MANY_OPEN_FILES;
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        code = ERROR_DISK_FULL;
        break;
    case ENAMETOOLONG:
        code = ERROR_INVALID_NAME;
        break;
    case EBADF:
        code = ERROR_INVALID_HANDLE;
        break;
    case ENOTEMPTY:
        code = ERROR_DIR_NOT_EMPTY;
        break;
    case ENOMEM:
        code = ERROR_NOT_ENOUGH_MEMORY;
        break;
    case EINVAL:
        code = ERROR_INVALID_PARAMETER;
        break;
    case EXDEV:
        code = ERROR_NOT_SAME_DEVICE;
        break;
    // Unlisted errors become ERROR_GEN_FAILURE, which OsErrorToException reads as hardIO.
    default:
        code = ERROR_GEN_FAILURE;
        break;
    }
    SetLastError(code);
}

int FileDescriptor(HANDLE file) {
    // A handle that yields no file object gives -1 and leaves the last error unchanged.
    auto object = LookupHandleAs<FileObject>(file);
    return object ? object->fd : -1;
}

} // namespace plat

HANDLE CreateFile(LPCTSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                  LPVOID /*securityAttributes*/, DWORD creationDisposition,
                  DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
    std::string path = plat::ResolvePath(fileName);
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // GENERIC_ALL grants both; with neither bit the file opens read-only, so an access of 0 gives
    // O_RDONLY.
    bool read = desiredAccess & (GENERIC_READ | GENERIC_ALL);
    bool write = desiredAccess & (GENERIC_WRITE | GENERIC_ALL);
    int flags = O_CLOEXEC | (write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY);
    switch (creationDisposition) {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    // Truncating needs write access, so the call fails before it touches the file.
    case TRUNCATE_EXISTING:
        if (!write) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        flags |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }

    struct stat before;
    // The state before the open also decides the last error that a successful call sets below.
    bool existed = ::stat(path.c_str(), &before) == 0;
    if (existed) {
        // A folder cannot be opened as a file, and a read-only file refuses writers even to
        // a privileged user, as on the original platform.
        if (S_ISDIR(before.st_mode) || (write && plat::IsReadOnly(before)) ||
            ((flags & O_TRUNC) && plat::IsReadOnly(before))) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
    }
    // Permissions apply only when the file is created, and the umask still narrows them; the
    // READONLY attribute creates it without write bits.
    mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    int fd = ::open(path.c_str(), flags, mode);
    if (fd < 0) {
        plat::SetLastErrorFromErrno(errno, path);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    // Catches a folder that the check before the open did not see.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    bool writeThrough = (flagsAndAttributes & FILE_FLAG_WRITE_THROUGH) != 0;
    HANDLE handle =
        plat::RegisterHandle(std::make_shared<plat::FileObject>(fd, path, writeThrough));
    // ERROR_ALREADY_EXISTS on success lets callers tell a file that CREATE_ALWAYS or OPEN_ALWAYS
    // found from one they created.
    bool reportsExisting =
        existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
    SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              LPVOID /*overlapped*/) {
    if (bytesRead) *bytesRead = 0;
    auto object = plat::Lookup(file);
    if (!object) return FALSE;
    if (!buffer && bytesToRead) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD done = 0;
    // Loops until the count is filled or the file ends, since one read may return less. A request
    // for 0 bytes succeeds at once, even with a null buffer.
    while (done < bytesToRead) {
        ssize_t n = ::read(object->fd, static_cast<char *>(buffer) + done, bytesToRead - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (bytesRead) *bytesRead = done;
            // A valid handle not opened for reading.
            return plat::Fail(errno == EBADF ? EACCES : errno);
        }
        if (n == 0) break; // the end of the file: success with fewer bytes
        done += static_cast<DWORD>(n);
    }
    if (bytesRead) *bytesRead = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPVOID /*overlapped*/) {
    if (bytesWritten) *bytesWritten = 0;
    auto object = plat::Lookup(file);
    if (!object) return FALSE;
    if (!buffer && bytesToWrite) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD done = 0;
    // Keeps writing until every byte is out, so success always means the full count; on failure
    // the bytes already written are reported.
    while (done < bytesToWrite) {
        ssize_t n =
            ::write(object->fd, static_cast<const char *>(buffer) + done, bytesToWrite - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (bytesWritten) *bytesWritten = done;
            // A valid handle not opened for writing.
            return plat::Fail(errno == EBADF ? EACCES : errno);
        }
        done += static_cast<DWORD>(n);
    }
    if (bytesWritten) *bytesWritten = done;
    // A failed sync fails the call even though bytesWritten already shows every byte.
    if (object->writeThrough && ::fdatasync(object->fd) != 0) return plat::Fail(errno);
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distanceToMove, LARGE_INTEGER *newFilePointer,
                      DWORD moveMethod) {
    auto object = plat::Lookup(file);
    if (!object) return FALSE;
    int whence;
    switch (moveMethod) {
    case FILE_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    off_t position = ::lseek(object->fd, static_cast<off_t>(distanceToMove.QuadPart), whence);
    if (position < 0) {
        // Whence is valid here, so EINVAL means the target lies before the start of the file, for
        // example -10 from FILE_BEGIN.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (newFilePointer) newFilePointer->QuadPart = position;
    // Clearing the last error lets callers tell a real position whose low part is 0xFFFFFFFF from
    // INVALID_SET_FILE_POINTER.
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distanceToMove, LPLONG distanceToMoveHigh,
                     DWORD moveMethod) {
    LARGE_INTEGER distance;
    // With a high part, the two halves form one 64-bit distance, so high 1 and low 0 give 4 GiB;
    // without it, the low part is a signed LONG, so -10 moves back ten bytes.
    if (distanceToMoveHigh) {
        distance.QuadPart = static_cast<LONGLONG>(
            (static_cast<ULONGLONG>(static_cast<DWORD>(*distanceToMoveHigh)) << 32) |
            static_cast<DWORD>(distanceToMove));
    } else {
        distance.QuadPart = distanceToMove;
    }
    LARGE_INTEGER zero, before, position;
    zero.QuadPart = 0;
    // The old position is read first so that it can be restored when the new one cannot be
    // reported.
    if (!SetFilePointerEx(file, zero, &before, FILE_CURRENT) ||
        !SetFilePointerEx(file, distance, &position, moveMethod))
        return INVALID_SET_FILE_POINTER;
    // 0xFFFFFFFF is INVALID_SET_FILE_POINTER itself, so 0xFFFFFFFE is the highest position a plain
    // 32-bit result can return.
    if (distanceToMoveHigh) {
        *distanceToMoveHigh = position.u.HighPart;
    } else if (position.QuadPart > 0xFFFFFFFELL) {
        // The position does not fit the 32-bit result (the caller should have asked for the
        // high part): the pointer stays where it was.
        SetFilePointerEx(file, before, nullptr, FILE_BEGIN);
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    return position.u.LowPart;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER *fileSize) {
    auto object = plat::Lookup(file);
    if (!object) return FALSE;
    struct stat st;
    if (::fstat(object->fd, &st) != 0) return plat::Fail(errno);
    if (fileSize) fileSize->QuadPart = st.st_size;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size)) return INVALID_FILE_SIZE;
    // Without fileSizeHigh the high part is dropped: a 5 GiB file reports 1 GiB.
    if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(size.u.HighPart);
    return size.u.LowPart;
}

BOOL SetEndOfFile(HANDLE file) {
    auto object = plat::Lookup(file);
    if (!object) return FALSE;
    // The file ends at the current pointer: ftruncate cuts off what lies beyond it, or extends the
    // file with zero bytes when the pointer is past the end.
    off_t position = ::lseek(object->fd, 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(object->fd, position) != 0) return plat::Fail(errno);
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
    auto object = plat::Lookup(file);
    if (!object) return FALSE;
    // fsync writes the metadata too, not only the data synced for write-through.
    if (::fsync(object->fd) != 0) return plat::Fail(errno);
    return TRUE;
}

BOOL DeleteFile(LPCTSTR fileName) {
    std::string path = plat::ResolvePath(fileName);
    struct stat st;
    // lstat, so a symbolic link is itself deleted and its target stays.
    if (path.empty() || ::lstat(path.c_str(), &st) != 0)
        return plat::Fail(path.empty() ? ENOENT : errno, path);
    // Refused here because POSIX unlink would remove a read-only file.
    if (S_ISDIR(st.st_mode) || plat::IsReadOnly(st)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(path.c_str()) != 0) return plat::Fail(errno, path);
    return TRUE;
}

namespace {

// Creates the target with the source's permission bits; without replace, an existing target fails
// with ERROR_FILE_EXISTS.
BOOL CopyAcross(const std::string &from, const std::string &to, bool replace) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return plat::Fail(errno, from);
    struct stat st;
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(in);
        return plat::Fail(error, from);
    }
    // O_EXCL makes the no-replace case atomic, so a target created after the caller's checks still
    // fails here.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (replace ? 0 : O_EXCL),
                     st.st_mode & 0777);
    if (out < 0) {
        int error = errno;
        ::close(in);
        if (error == EEXIST) {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        return plat::Fail(error, to);
    }
    bool ok = plat::CopyContents(in, out);
    // errno is saved before the closes can overwrite it, and a failed close of the copy counts as
    // a failed copy.
    int error = errno;
    ::close(in);
    if (::close(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(to.c_str()); // no half copy is left behind
        return plat::Fail(error, to);
    }
    return TRUE;
}

} // namespace

BOOL MoveFileEx(LPCTSTR existingFileName, LPCTSTR newFileName, DWORD flags) {
    std::string from = plat::ResolvePath(existingFileName);
    std::string to = plat::ResolvePath(newFileName);
    struct stat st;
    if (from.empty() || ::lstat(from.c_str(), &st) != 0)
        return plat::Fail(from.empty() ? ENOENT : errno, from);
    if (to.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // The new name's last component, as written after its last '/', '\' or ':', replaces the
    // resolved one: "LOG.TXT" turns "/data/log.txt" into "/data/LOG.TXT".
    if (to == from) {
        // A new name that differs from the old one only in case resolves to the old entry
        // itself: the entry takes the spelling asked for.
        const char *name = newFileName + std::strlen(newFileName);
        while (name > newFileName && name[-1] != '/' && name[-1] != '\\' && name[-1] != ':')
            --name;
        size_t slash = to.find_last_of('/');
        if (*name)
            to = (slash == std::string::npos ? std::string() : to.substr(0, slash + 1)) + name;
    }
    bool replace = flags & MOVEFILE_REPLACE_EXISTING;
    struct stat target;
    // A target that is the same file, such as a hard link or the case-only rename above, does not
    // count as taken. Any other target needs MOVEFILE_REPLACE_EXISTING and must not be a folder.
    if (::lstat(to.c_str(), &target) == 0 &&
        !(target.st_dev == st.st_dev && target.st_ino == st.st_ino)) {
        if (!replace) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (S_ISDIR(target.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    if (::rename(from.c_str(), to.c_str()) == 0) {
        // Syncing the folder that holds the new name makes the rename itself durable; a folder
        // that cannot be opened is skipped.
        if ((flags & MOVEFILE_WRITE_THROUGH) && plat::FolderExists(to)) {
            size_t slash = to.find_last_of('/');
            std::string folder = slash == std::string::npos ? "." : to.substr(0, slash + 1);
            int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir >= 0) {
                ::fsync(dir);
                ::close(dir);
            }
        }
        return TRUE;
    }
    // rename cannot cross file systems, so a file that is not a folder is copied instead when
    // MOVEFILE_COPY_ALLOWED is set, and then the source is removed.
    if (errno == EXDEV && !S_ISDIR(st.st_mode) && (flags & MOVEFILE_COPY_ALLOWED)) {
        if (!CopyAcross(from, to, replace)) return FALSE;
        ::unlink(from.c_str());
        return TRUE;
    }
    // The source exists at this point, so for ENOENT the target's folder decides between
    // file-not-found and path-not-found.
    return plat::Fail(errno, errno == ENOENT ? to : from);
}

// Moving a file to another volume copies it, as the original platform's MoveFile does.
BOOL MoveFile(LPCTSTR existingFileName, LPCTSTR newFileName) {
    return MoveFileEx(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL CopyFile(LPCTSTR existingFileName, LPCTSTR newFileName, BOOL failIfExists) {
    std::string from = plat::ResolvePath(existingFileName);
    std::string to = plat::ResolvePath(newFileName);
    if (from.empty() || to.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    struct stat a, b;
    // These checks run only when both paths exist; otherwise CopyAcross reports the missing source
    // or creates the target.
    if (::stat(from.c_str(), &a) == 0 && ::stat(to.c_str(), &b) == 0) {
        if (failIfExists) {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        // Copying a file onto itself would truncate it; refusing is the only sound answer.
        if (a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
        // A read-only target is refused before it is opened for truncation.
        if (plat::IsReadOnly(b)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    return CopyAcross(from, to, !failIfExists);
}

BOOL CreateDirectory(LPCTSTR pathName, LPVOID /*securityAttributes*/) {
    std::string path = plat::ResolvePath(pathName);
    // Trailing slashes are dropped, though a lone "/" is kept, so "dir/" and "dir" behave alike.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (::mkdir(path.c_str(), 0777) != 0) {
        // An existing entry of any kind gives ERROR_ALREADY_EXISTS, and a missing parent gives
        // ERROR_PATH_NOT_FOUND directly.
        if (errno == EEXIST) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (errno == ENOENT) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
        return plat::Fail(errno, path);
    }
    return TRUE;
}

BOOL RemoveDirectory(LPCTSTR pathName) {
    std::string path = plat::ResolvePath(pathName);
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (::rmdir(path.c_str()) != 0) {
        // A file gives ERROR_DIRECTORY, and a folder with entries gives ERROR_DIR_NOT_EMPTY
        // through the errno mapping.
        if (errno == ENOTDIR) {
            SetLastError(ERROR_DIRECTORY);
            return FALSE;
        }
        return plat::Fail(errno, path);
    }
    return TRUE;
}

DWORD GetFileAttributes(LPCTSTR fileName) {
    std::string path = plat::ResolvePath(fileName);
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        plat::SetLastErrorFromErrno(path.empty() ? ENOENT : errno, path);
        return INVALID_FILE_ATTRIBUTES;
    }
    // There are only three answers, and stat follows links, so a link reports its target.
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    return plat::IsReadOnly(st) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

BOOL SetFileAttributes(LPCTSTR fileName, DWORD fileAttributes) {
    std::string path = plat::ResolvePath(fileName);
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return plat::Fail(path.empty() ? ENOENT : errno, path);
    if (S_ISDIR(st.st_mode)) return TRUE;
    mode_t mode = st.st_mode & 07777;
    // READONLY clears every write bit, but clearing it restores only the owner's: 0664 becomes
    // 0444, then 0644. The special bits within 07777 are kept.
    if (fileAttributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (::chmod(path.c_str(), mode) != 0) return plat::Fail(errno, path);
    return TRUE;
}
