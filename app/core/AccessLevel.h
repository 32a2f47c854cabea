// The operator access level of the run: 0 locked, 1 the factory code, 2 the service code, 3 the
// machine code; with the two unlock flags derived from it and whether the device parameter block
// was stored in this run. It is never stored: every start begins locked.
//
// What each level allows is decided here only, so that every page asks the same question.
//
// Threads: written on the user-interface thread; the flags are atomic because the status poll and
// workers may read them.
#pragma once

#include "platform/WinTypes.h"

#include <atomic>

namespace zira {

enum AccessLevel : int {
    kAccessLocked = 0,
    kAccessFactory = 1,
    kAccessService = 2,
    kAccessMachine = 3,
};

// The rules of the levels, for code that holds only a level (the pages are told the level).
inline bool IsFullAccess(int level) {
    return level >= kAccessService;
}
// The report window's delete button.
inline bool CanDeleteRecords(int level) {
    return level >= kAccessService;
}
inline bool CanResetTaskNumber(int level) {
    return level >= kAccessService;
}
inline bool CanStoreDeviceBlock(int level) {
    return level >= kAccessMachine;
}

class AccessState {
public:
    int Level() const { return m_level; }
    bool IsFull() const { return IsFullAccess(m_level); }
    bool CanDeleteRecords() const { return zira::CanDeleteRecords(m_level); }
    bool CanResetTaskNumber() const { return zira::CanResetTaskNumber(m_level); }
    // Set after an entry at level 1; kept by a later entry at level 2 or 3.
    bool BasicUnlocked() const { return m_basic != 0; }
    // Set after an entry at level 2 or 3.
    bool AdvancedUnlocked() const { return m_advanced != 0; }

    // A code accepted at a level (1..3); another level locks.
    void Enter(int level) {
        if (level < kAccessFactory || level > kAccessMachine) return Lock();
        m_level = level;
        if (level == kAccessFactory) {
            m_basic = 1;
            m_advanced = 0;
        } else {
            m_advanced = 1;
        }
    }
    void Lock() {
        m_level = kAccessLocked;
        m_basic = 0;
        m_advanced = 0;
    }

    bool DeviceBlockStored() const { return m_blockStored != 0; }
    void SetDeviceBlockStored() { m_blockStored = 1; }

private:
    std::atomic<INT32> m_level{kAccessLocked};
    std::atomic<INT32> m_basic{0};
    std::atomic<INT32> m_advanced{0};
    std::atomic<INT32> m_blockStored{0};
};

// A page or view that enables its controls by the level: told at every change, locking included.
class AccessAware {
public:
    virtual ~AccessAware() = default;
    virtual void SetAccessLevel(int level) = 0;
};

} // namespace zira
