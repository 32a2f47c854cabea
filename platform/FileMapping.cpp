#include "platform/FileMapping.h"

#include "platform/Handle.h"
#include "platform/Lifelong.h"
#include "platform/SessionObjects.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace plat {

namespace {

constexpr uint64_t kViewAlignment = 0x10000;
// The file of a mapping named N is N + this, beside the lock files of named mutexes.
constexpr char kSegmentSuffix[] = ".shm";

// Opens the segment's file in the session's folder (never through a link: the folder is the
// user's, but a name is not trusted to stay a plain file).
int OpenSegment(const std::string &path, int flags, mode_t mode = 0) {
    return open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

// A mapping object: the open shared-memory segment. The creator's object holds an exclusive flock
// on the segment for as long as it lives (its handles and its views keep it), which tells other
// processes that the segment is live; its destructor removes the name.
class MappingObject : public KernelObject {
public:
    MappingObject(int fd, bool writable, bool creator, std::string path)
        : m_fd(fd), m_writable(writable), m_creator(creator), m_path(std::move(path)) {}

    ~MappingObject() override {
        if (m_creator && !m_path.empty() && SameSegmentAsName(m_fd, m_path)) unlink(m_path.c_str());
        close(m_fd); // releases the flock
    }

    int Fd() const { return m_fd; }
    bool Writable() const { return m_writable; }

    // Whether the name still stands for the segment open on fd.
    static bool SameSegmentAsName(int fd, const std::string &path) {
        int other = OpenSegment(path, O_RDONLY);
        if (other < 0) return false;
        struct stat a {};
        struct stat b {};
        bool same = fstat(fd, &a) == 0 && fstat(other, &b) == 0 && a.st_dev == b.st_dev &&
                    a.st_ino == b.st_ino;
        close(other);
        return same;
    }

private:
    int m_fd;
    bool m_writable;
    bool m_creator;
    std::string m_path;
};

struct View {
    std::shared_ptr<MappingObject> mapping; // keeps the segment (and its name) while mapped
    size_t length;
};

struct ViewTable {
    std::mutex lock;
    std::map<uintptr_t, View> views;
};

ViewTable &Views() {
    return Lifelong<ViewTable>();
}

DWORD ErrorFromErrno(int error) {
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case ELOOP:
        return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG:
    case EINVAL:
        return ERROR_INVALID_NAME;
    case ENOSPC:
    case EFBIG:
        return ERROR_DISK_FULL;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    default:
        return ERROR_GEN_FAILURE;
    }
}

HANDLE Fail(DWORD error) {
    SetLastError(error);
    return NULL;
}

uint64_t SegmentSize(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// Creates the named segment, or joins a live one, or replaces a stale one.
HANDLE CreateNamed(const std::string &path, uint64_t size, bool writable) {
    const int openFlags = writable ? O_RDWR : O_RDONLY;
    // A segment without a creator's lock is either stale or being created right now (the creator
    // locks it just after making it): an empty one gets a few moments before it counts as stale.
    int emptyUnlockedRounds = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
        int fd = OpenSegment(path, O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
                DWORD error = ErrorFromErrno(errno);
                unlink(path.c_str());
                close(fd);
                return Fail(error);
            }
            SetLastError(ERROR_SUCCESS);
            return RegisterHandle(std::make_shared<MappingObject>(fd, writable, true, path));
        }
        if (errno != EEXIST) return Fail(ErrorFromErrno(errno));

        fd = OpenSegment(path, openFlags);
        if (fd < 0) {
            if (errno == ENOENT) continue; // removed in between: create it
            return Fail(ErrorFromErrno(errno));
        }
        // Held exclusively: the creator lives. Held shared only: an opener checking for a live
        // creator at this moment, so there is none and the segment is as unlocked.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 && flock(fd, LOCK_SH | LOCK_NB) != 0) {
            // Live. Make sure the name still stands for this segment (not one just replaced).
            if (!MappingObject::SameSegmentAsName(fd, path)) {
                close(fd);
                continue;
            }
            SetLastError(ERROR_ALREADY_EXISTS);
            return RegisterHandle(std::make_shared<MappingObject>(fd, writable, false, path));
        }
        if (SegmentSize(fd) == 0 && ++emptyUnlockedRounds < 50) {
            close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Stale: its creator is gone. Remove the name while holding the old segment's lock, so
        // that a process that opened the old segment sees it as replaced, then create anew.
        if (MappingObject::SameSegmentAsName(fd, path)) unlink(path.c_str());
        close(fd);
    }
    return Fail(ERROR_GEN_FAILURE);
}

} // namespace

bool CommitMapping(HANDLE handle, uint64_t bytes) {
    auto mapping = LookupHandleAs<MappingObject>(handle);
    if (!mapping) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (!mapping->Writable()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    const uint64_t size = SegmentSize(mapping->Fd());
    if (bytes == 0 || bytes > size) bytes = size;
    int error = 0;
    do {
        error = posix_fallocate(mapping->Fd(), 0, static_cast<off_t>(bytes));
    } while (error == EINTR);
    if (error != 0) {
        SetLastError(ErrorFromErrno(error));
        return false;
    }
    return true;
}

std::string MappingPath(const char *name) {
    std::string path;
    if (!name || !SessionObjectPath(name, kSegmentSuffix, &path)) return {};
    return path;
}

} // namespace plat

HANDLE CreateFileMapping(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                         DWORD maximumSizeLow, LPCTSTR name) {
    if (file != INVALID_HANDLE_VALUE) return plat::Fail(ERROR_NOT_SUPPORTED);
    if (protect != PAGE_READWRITE && protect != PAGE_READONLY)
        return plat::Fail(ERROR_INVALID_PARAMETER);
    uint64_t size = (static_cast<uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
    if (size == 0 || size > static_cast<uint64_t>(INT64_MAX))
        return plat::Fail(ERROR_INVALID_PARAMETER);
    const bool writable = protect == PAGE_READWRITE;

    if (name && *name) {
        std::string path;
        if (!plat::SessionObjectPath(name, plat::kSegmentSuffix, &path)) return NULL;
        return plat::CreateNamed(path, size, writable);
    }
    int fd = memfd_create("zira-mapping", MFD_CLOEXEC);
    if (fd < 0) return plat::Fail(plat::ErrorFromErrno(errno));
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        DWORD error = plat::ErrorFromErrno(errno);
        close(fd);
        return plat::Fail(error);
    }
    SetLastError(ERROR_SUCCESS);
    return plat::RegisterHandle(
        std::make_shared<plat::MappingObject>(fd, writable, false, std::string()));
}

HANDLE OpenFileMapping(DWORD desiredAccess, BOOL, LPCTSTR name) {
    std::string path;
    if (!name || !*name) return plat::Fail(ERROR_INVALID_PARAMETER);
    if (!plat::SessionObjectPath(name, plat::kSegmentSuffix, &path)) return NULL;
    const bool writable = (desiredAccess & FILE_MAP_WRITE) != 0;
    int fd = plat::OpenSegment(path, writable ? O_RDWR : O_RDONLY);
    if (fd < 0) return plat::Fail(plat::ErrorFromErrno(errno));
    // A segment whose creator is gone no longer exists for the system: a shared lock is refused
    // only while the creator holds its exclusive one.
    if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
        close(fd);
        return plat::Fail(ERROR_FILE_NOT_FOUND);
    }
    SetLastError(ERROR_SUCCESS);
    return plat::RegisterHandle(std::make_shared<plat::MappingObject>(fd, writable, false, path));
}

LPVOID MapViewOfFile(HANDLE handle, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T numberOfBytesToMap) {
    auto mapping = plat::LookupHandleAs<plat::MappingObject>(handle);
    if (!mapping) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const bool copy = desiredAccess == FILE_MAP_COPY;
    const bool write = (desiredAccess & FILE_MAP_WRITE) != 0 && !copy;
    if (write && !mapping->Writable()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    uint64_t offset = (static_cast<uint64_t>(fileOffsetHigh) << 32) | fileOffsetLow;
    if (offset % plat::kViewAlignment != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    // Checked here: a view past the end of the segment would fault on first touch.
    uint64_t size = plat::SegmentSize(mapping->Fd());
    if (offset >= size || numberOfBytesToMap > size - offset) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    size_t length = numberOfBytesToMap ? numberOfBytesToMap : static_cast<size_t>(size - offset);
    int prot = PROT_READ | (write || copy ? PROT_WRITE : 0);
    void *base = mmap(nullptr, length, prot, copy ? MAP_PRIVATE : MAP_SHARED, mapping->Fd(),
                      static_cast<off_t>(offset));
    if (base == MAP_FAILED) {
        SetLastError(plat::ErrorFromErrno(errno));
        return nullptr;
    }
    plat::ViewTable &table = plat::Views();
    std::lock_guard<std::mutex> guard(table.lock);
    table.views[reinterpret_cast<uintptr_t>(base)] = plat::View{std::move(mapping), length};
    return base;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
    plat::View view;
    {
        plat::ViewTable &table = plat::Views();
        std::lock_guard<std::mutex> guard(table.lock);
        auto it = table.views.find(reinterpret_cast<uintptr_t>(baseAddress));
        if (it == table.views.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        view = std::move(it->second);
        table.views.erase(it);
    }
    munmap(const_cast<void *>(baseAddress), view.length);
    return TRUE; // the mapping (and the name, for its creator) may go with the view
}
