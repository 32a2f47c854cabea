#include "platform/NamedMutex.h"

#include "platform/Lifelong.h"
#include "platform/SessionObjects.h"
#include "platform/Thread.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat {

namespace {

class MutexObject;

// The mutexes a thread has owned: when the thread ends, those it still owns are abandoned, so
// that the next waiter takes them (and learns it) instead of waiting for ever.
struct OwnedMutexes {
    std::vector<std::weak_ptr<MutexObject>> mutexes;
    ~OwnedMutexes();
};
thread_local OwnedMutexes ownedMutexes;

// A mutex of the process. A named one also carries the lock file's descriptor, flocked while this
// process is the holder of the name (-1 when another process held it at creation).
class MutexObject : public Waitable, public std::enable_shared_from_this<MutexObject> {
public:
    explicit MutexObject(int lockFd) : m_lockFd(lockFd) {}
    ~MutexObject() override {
        if (m_lockFd >= 0) close(m_lockFd);
    }

    bool IsSignalled(DWORD threadId) const override { return m_owner == 0 || m_owner == threadId; }
    // Called by the thread that takes the mutex.
    bool Acquire(DWORD threadId) override {
        if (m_count == 0) {
            std::erase_if(ownedMutexes.mutexes, [](const auto &m) { return m.expired(); });
            ownedMutexes.mutexes.push_back(weak_from_this());
        }
        m_owner = threadId;
        ++m_count;
        const bool abandoned = m_abandoned;
        m_abandoned = false;
        return abandoned;
    }
    // With SyncLock held.
    bool Release(DWORD threadId) {
        if (m_owner != threadId || m_count == 0) return false;
        if (--m_count == 0) {
            m_owner = 0;
            WakeWaiters();
        }
        return true;
    }
    // With SyncLock held: the owning thread ends.
    void Abandon(DWORD threadId) {
        if (m_owner != threadId || m_count == 0) return;
        m_owner = 0;
        m_count = 0;
        m_abandoned = true;
        WakeWaiters();
    }

private:
    int m_lockFd;
    DWORD m_owner = 0;
    DWORD m_count = 0;
    bool m_abandoned = false;
};

OwnedMutexes::~OwnedMutexes() {
    if (mutexes.empty()) return;
    const DWORD tid = GetCurrentThreadId();
    std::lock_guard<std::mutex> guard(SyncLock());
    for (const auto &weak : mutexes)
        if (auto mutex = weak.lock()) mutex->Abandon(tid);
}

struct MutexNames {
    std::mutex lock;
    std::map<std::string, std::weak_ptr<MutexObject>> mutexes;
};

MutexNames &Names() {
    return Lifelong<MutexNames>();
}

// Opens the name's lock file. Returns the descriptor, or -1 with the last error set.
int OpenLockFile(const char *name, bool create) {
    std::string path;
    if (!SessionObjectPath(name, ".lock", &path)) return -1;
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
    if (fd < 0)
        SetLastError(errno == ENOENT                     ? ERROR_FILE_NOT_FOUND
                     : errno == ENAMETOOLONG             ? ERROR_INVALID_NAME
                     : errno == EACCES || errno == ELOOP ? ERROR_ACCESS_DENIED
                                                         : ERROR_GEN_FAILURE);
    return fd;
}

HANDLE NewHandle(const std::shared_ptr<MutexObject> &mutex, bool takeOwnership) {
    if (takeOwnership) {
        std::lock_guard<std::mutex> guard(SyncLock());
        mutex->Acquire(GetCurrentThreadId());
    }
    return RegisterHandle(mutex);
}

} // namespace

} // namespace plat

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCTSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_SUCCESS);
        return plat::NewHandle(std::make_shared<plat::MutexObject>(-1), initialOwner != FALSE);
    }
    plat::MutexNames &names = plat::Names();
    std::lock_guard<std::mutex> guard(names.lock);
    auto it = names.mutexes.find(name);
    if (it != names.mutexes.end()) {
        if (auto existing = it->second.lock()) {
            // As for any existing mutex, the initial ownership is not given.
            SetLastError(ERROR_ALREADY_EXISTS);
            return plat::NewHandle(existing, false);
        }
    }
    int fd = plat::OpenLockFile(name, true);
    if (fd < 0) return NULL;
    bool heldElsewhere = flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (heldElsewhere) {
        close(fd);
        fd = -1;
    }
    auto mutex = std::make_shared<plat::MutexObject>(fd);
    std::erase_if(names.mutexes, [](const auto &item) { return item.second.expired(); });
    names.mutexes[name] = mutex;
    HANDLE handle = plat::NewHandle(mutex, initialOwner && !heldElsewhere);
    SetLastError(heldElsewhere ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

HANDLE OpenMutex(DWORD, BOOL, LPCTSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    plat::MutexNames &names = plat::Names();
    std::lock_guard<std::mutex> guard(names.lock);
    auto it = names.mutexes.find(name);
    if (it != names.mutexes.end()) {
        if (auto existing = it->second.lock()) return plat::NewHandle(existing, false);
    }
    // Held by another process: the name exists, so give a handle to it in this process.
    int fd = plat::OpenLockFile(name, false);
    if (fd < 0) return NULL;
    bool heldElsewhere = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd); // also drops the lock just taken when nobody held it
    if (!heldElsewhere) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return NULL;
    }
    auto mutex = std::make_shared<plat::MutexObject>(-1);
    names.mutexes[name] = mutex;
    return plat::NewHandle(mutex, false);
}

BOOL ReleaseMutex(HANDLE handle) {
    auto mutex = plat::LookupHandleAs<plat::MutexObject>(handle);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(plat::SyncLock());
    if (!mutex->Release(GetCurrentThreadId())) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}
