#include "platform/Sync.h"

#include "platform/Clock.h"
#include "platform/Lifelong.h"
#include "platform/Thread.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <string>

namespace plat {

// One waiting thread, registered with every object of its wait while it sleeps.
struct Waiter {
    std::condition_variable wake;
    ClockPark park; // tells a stepped clock that this thread waits

    void Register(const std::vector<std::shared_ptr<Waitable>> &objects) {
        for (const auto &object : objects)
            object->m_waiters.push_back(this);
    }
    void Unregister(const std::vector<std::shared_ptr<Waitable>> &objects) {
        for (const auto &object : objects) {
            auto &list = object->m_waiters;
            auto it = std::find(list.begin(), list.end(), this);
            if (it != list.end()) list.erase(it);
        }
    }
};

Waitable::~Waitable() = default;

bool Waitable::Acquire(DWORD) {
    return false;
}

void Waitable::WakeWaiters() {
    for (Waiter *waiter : m_waiters) {
        waiter->park.Woken();
        waiter->wake.notify_one();
    }
}

struct SyncLockTag;
std::mutex &SyncLock() {
    return Lifelong<std::mutex, SyncLockTag>();
}

std::string EncodeObjectName(const char *name) {
    static const char hex[] = "0123456789ABCDEF";
    std::string result;
    for (const char *p = name; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '/' || c == '\\' || c == '%') {
            result += '%';
            result += hex[c >> 4];
            result += hex[c & 0xF];
        } else {
            result += static_cast<char>(c);
        }
    }
    return result;
}

namespace {

// Takes the objects that satisfy the wait; the wait's result, or WAIT_TIMEOUT while it goes on.
DWORD TrySatisfy(const std::vector<std::shared_ptr<Waitable>> &objects, bool waitAll, DWORD tid) {
    if (waitAll) {
        for (const auto &object : objects)
            if (!object->IsSignalled(tid)) return WAIT_TIMEOUT;
        DWORD result = WAIT_OBJECT_0;
        for (size_t i = objects.size(); i-- > 0;)
            if (objects[i]->Acquire(tid)) result = WAIT_ABANDONED_0 + static_cast<DWORD>(i);
        return result;
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->IsSignalled(tid)) {
            const DWORD base = objects[i]->Acquire(tid) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
            return base + static_cast<DWORD>(i);
        }
    }
    return WAIT_TIMEOUT;
}

} // namespace

DWORD WaitForObjects(const std::vector<std::shared_ptr<Waitable>> &objects, bool waitAll,
                     DWORD timeoutMs) {
    // Sleep in slices of real time, so that a change of the clock's scale reaches running waits.
    constexpr auto slice = std::chrono::milliseconds(50);
    const DWORD tid = GetCurrentThreadId();
    const bool forever = timeoutMs == INFINITE;
    const ULONGLONG deadline = forever ? 0 : Clock::Now() + timeoutMs;

    std::unique_lock<std::mutex> lock(SyncLock());
    Waiter waiter;
    bool registered = false;
    DWORD result = WAIT_TIMEOUT;
    for (;;) {
        result = TrySatisfy(objects, waitAll, tid);
        if (result != WAIT_TIMEOUT) break;
        ULONGLONG now = Clock::Now();
        if (!forever && now >= deadline) break;
        if (!registered) {
            waiter.Register(objects);
            registered = true;
        }
        if (Clock::DrivesStep()) {
            // The driving thread of a stepped clock moves the time instead of waiting for it.
            lock.unlock();
            bool moved = Clock::StepToward(forever ? Clock::kNoDeadline : deadline);
            lock.lock();
            if (moved) continue;
        }
        waiter.park.Park(forever ? Clock::kNoDeadline : deadline);
        if (forever && !Clock::Stepped()) {
            waiter.wake.wait(lock);
            continue;
        }
        auto real = forever ? std::chrono::nanoseconds(slice) : Clock::RealDuration(deadline - now);
        waiter.wake.wait_for(lock, real < slice ? real : std::chrono::nanoseconds(slice));
    }
    if (registered) waiter.Unregister(objects);
    return result;
}

Event::Event(bool manualReset, bool initialState)
    : m_manualReset(manualReset), m_signalled(initialState) {}

// Both take SyncLock themselves, so that any thread may call them (never with the lock held).
void Event::Set() {
    std::lock_guard<std::mutex> guard(SyncLock());
    m_signalled = true;
    WakeWaiters();
}

void Event::Reset() {
    std::lock_guard<std::mutex> guard(SyncLock());
    m_signalled = false;
}

bool Event::IsSignalled(DWORD) const {
    return m_signalled;
}

bool Event::Acquire(DWORD) {
    if (!m_manualReset) m_signalled = false;
    return false;
}

namespace {

// Named events of the process. An entry lives as long as its event.
struct EventNames {
    std::mutex lock;
    std::map<std::string, std::weak_ptr<Event>> events;
};

EventNames &Names() {
    return Lifelong<EventNames>();
}

std::shared_ptr<Event> LookupEvent(HANDLE handle) {
    auto event = LookupHandleAs<Event>(handle);
    if (!event) SetLastError(ERROR_INVALID_HANDLE);
    return event;
}

} // namespace

} // namespace plat

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCTSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_SUCCESS);
        return plat::RegisterHandle(std::make_shared<plat::Event>(manualReset, initialState));
    }
    plat::EventNames &names = plat::Names();
    std::lock_guard<std::mutex> guard(names.lock);
    std::weak_ptr<plat::Event> &entry = names.events[name];
    if (auto existing = entry.lock()) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return plat::RegisterHandle(existing);
    }
    // Drop the entries of events that are gone, so the table does not grow with used names.
    std::erase_if(names.events, [&](const auto &item) { return item.second.expired(); });
    auto event = std::make_shared<plat::Event>(manualReset, initialState);
    names.events[name] = event;
    SetLastError(ERROR_SUCCESS);
    return plat::RegisterHandle(event);
}

HANDLE OpenEvent(DWORD, BOOL, LPCTSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    plat::EventNames &names = plat::Names();
    std::lock_guard<std::mutex> guard(names.lock);
    auto it = names.events.find(name);
    auto event = it == names.events.end() ? nullptr : it->second.lock();
    if (!event) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return NULL;
    }
    return plat::RegisterHandle(event);
}

BOOL SetEvent(HANDLE handle) {
    auto event = plat::LookupEvent(handle);
    if (!event) return FALSE;
    event->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    auto event = plat::LookupEvent(handle);
    if (!event) return FALSE;
    event->Reset();
    return TRUE;
}

namespace {

std::shared_ptr<plat::Waitable> LookupWaitable(HANDLE handle) {
    if (handle == GetCurrentThread()) return plat::CurrentThread();
    return plat::LookupHandleAs<plat::Waitable>(handle);
}

} // namespace

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<plat::Waitable>> objects;
    objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        auto object = LookupWaitable(handles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }
    return plat::WaitForObjects(objects, waitAll != FALSE, milliseconds);
}

HANDLE GetCurrentProcess() {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target,
                     DWORD, BOOL, DWORD options) {
    if (sourceProcess != GetCurrentProcess() || targetProcess != GetCurrentProcess() || !target) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::shared_ptr<plat::KernelObject> object =
        source == GetCurrentThread() ? plat::CurrentThread() : plat::LookupHandle(source);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *target = plat::RegisterHandle(std::move(object));
    if (options & DUPLICATE_CLOSE_SOURCE) plat::UnregisterHandle(source);
    return TRUE;
}

// Critical sections.

namespace {

// A recursive mutex whose blocked threads count as waiting without a time-out for a stepped clock,
// so that its driver does not wait for them (a thread that blocks elsewhere holds up every move
// of the clock for a while). The one who leaves marks them awake before it goes on, so that the
// clock never moves between a release and the run of the thread that takes the section next.
struct Section {
    std::recursive_mutex mutex;
    std::mutex guard; // the list of blocked threads
    std::condition_variable released;
    std::vector<plat::ClockPark *> blocked;
};

Section *SectionOf(LPCRITICAL_SECTION section) {
    return static_cast<Section *>(section->impl);
}

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    section->impl = new Section;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD) {
    InitializeCriticalSection(section);
    return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    Section &s = *SectionOf(section);
    if (s.mutex.try_lock()) return;
    plat::ClockPark park; // marked awake when it ends
    std::unique_lock<std::mutex> guard(s.guard);
    // Tried under the guard: a release after a failed try wakes this thread once it waits.
    while (!s.mutex.try_lock()) {
        s.blocked.push_back(&park);
        park.Park(plat::Clock::kNoDeadline);
        s.released.wait(guard);
        std::erase(s.blocked, &park);
    }
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    return SectionOf(section)->mutex.try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    Section &s = *SectionOf(section);
    s.mutex.unlock();
    std::lock_guard<std::mutex> guard(s.guard);
    if (s.blocked.empty()) return;
    for (plat::ClockPark *park : s.blocked)
        park->Woken();
    s.released.notify_all();
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    delete SectionOf(section);
    section->impl = nullptr;
}

// MFC classes.

CSyncObject::CSyncObject(LPCTSTR) {}

CSyncObject::~CSyncObject() {
    if (m_hObject) CloseHandle(m_hObject);
}

// An abandoned mutex is taken all the same: the caller owns it and must unlock it.
BOOL CSyncObject::Lock(DWORD timeout) {
    const DWORD result = WaitForSingleObject(m_hObject, timeout);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED ? TRUE : FALSE;
}

CCriticalSection::CCriticalSection() {
    InitializeCriticalSection(&m_sect);
}

CCriticalSection::~CCriticalSection() {
    DeleteCriticalSection(&m_sect);
}

BOOL CCriticalSection::Lock() {
    EnterCriticalSection(&m_sect);
    return TRUE;
}

BOOL CCriticalSection::Lock(DWORD) {
    return Lock();
}

BOOL CCriticalSection::Unlock() {
    LeaveCriticalSection(&m_sect);
    return TRUE;
}

CEvent::CEvent(BOOL initiallyOwn, BOOL manualReset, LPCTSTR name, LPSECURITY_ATTRIBUTES attributes)
    : CSyncObject(name) {
    m_hObject = CreateEvent(attributes, manualReset, initiallyOwn, name);
}

BOOL CEvent::SetEvent() {
    return ::SetEvent(m_hObject);
}

BOOL CEvent::ResetEvent() {
    return ::ResetEvent(m_hObject);
}

BOOL CEvent::Unlock() {
    return TRUE;
}

CSingleLock::CSingleLock(CSyncObject *object, BOOL initialLock) : m_object(object) {
    if (initialLock) Lock();
}

CSingleLock::~CSingleLock() {
    Unlock();
}

BOOL CSingleLock::Lock(DWORD timeout) {
    // Locking twice through one CSingleLock would need two unlocks that it never makes.
    if (!m_acquired) m_acquired = m_object->Lock(timeout);
    return m_acquired;
}

BOOL CSingleLock::Unlock() {
    if (m_acquired) m_acquired = !m_object->Unlock();
    return !m_acquired;
}
