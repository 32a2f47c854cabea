#include "platform/Clock.h"
#include "platform/Interlocked.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Runs `waiters` threads that each wait on the handle once with the time-out; returns how many
// of them were satisfied.
int CountSatisfiedWaiters(HANDLE handle, int waiters, DWORD timeout) {
    std::vector<std::thread> threads;
    volatile LONG satisfied = 0;
    for (int i = 0; i < waiters; ++i)
        threads.emplace_back([&] {
            if (WaitForSingleObject(handle, timeout) == WAIT_OBJECT_0)
                InterlockedIncrement(&satisfied);
        });
    for (auto &t : threads)
        t.join();
    return satisfied;
}

class SyncTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SetTimeScale(100); }
    void TearDown() override { plat::SetTimeScale(1); }
};

TEST_F(SyncTest, AutoResetEventIsTakenByExactlyOneOfSeveralWaiters) {
    HANDLE event = CreateEvent(NULL, FALSE, TRUE, NULL);
    EXPECT_EQ(CountSatisfiedWaiters(event, 3, 2000), 1);
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(event);
}

TEST_F(SyncTest, ManualResetEventReleasesEveryWaiterUntilReset) {
    HANDLE event = CreateEvent(NULL, TRUE, FALSE, NULL);
    SetEvent(event);
    EXPECT_EQ(CountSatisfiedWaiters(event, 3, 2000), 3);
    ResetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(event);
}

TEST_F(SyncTest, WaitAnyTakesTheLowestSignalledObjectOnly) {
    HANDLE events[2] = {CreateEvent(NULL, FALSE, FALSE, NULL),
                        CreateEvent(NULL, FALSE, FALSE, NULL)};
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_OBJECT_0 + 1);
    SetEvent(events[0]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_OBJECT_0);
    // The second event was not taken by that wait.
    EXPECT_EQ(WaitForSingleObject(events[1], 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 100), static_cast<DWORD>(WAIT_TIMEOUT));
    for (HANDLE e : events)
        CloseHandle(e);
}

TEST_F(SyncTest, WaitAllTakesNothingUntilEveryObjectIsSignalled) {
    HANDLE events[2] = {CreateEvent(NULL, FALSE, FALSE, NULL),
                        CreateEvent(NULL, FALSE, FALSE, NULL)};
    SetEvent(events[0]);
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 100), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_OBJECT_0) << "a failed wait-all took it";

    // A waiter blocked on both is released only by the second set, and takes both.
    SetEvent(events[0]);
    DWORD result = 0;
    std::thread waiter([&] { result = WaitForMultipleObjects(2, events, TRUE, INFINITE); });
    SetEvent(events[1]);
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    for (HANDLE e : events)
        CloseHandle(e);
}

TEST_F(SyncTest, BadWaitsFail) {
    HANDLE event = CreateEvent(NULL, TRUE, TRUE, NULL);
    HANDLE closed = CreateEvent(NULL, TRUE, TRUE, NULL);
    CloseHandle(closed);
    struct Case {
        DWORD count;
        HANDLE handles[2];
        DWORD error;
    } cases[] = {
        {1, {closed, nullptr}, ERROR_INVALID_HANDLE},
        {2, {event, closed}, ERROR_INVALID_HANDLE},
        {0, {event, nullptr}, ERROR_INVALID_PARAMETER},
        {MAXIMUM_WAIT_OBJECTS + 1, {event, event}, ERROR_INVALID_PARAMETER},
    };
    for (const Case &c : cases) {
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, FALSE, 0), WAIT_FAILED) << c.count;
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_FALSE(SetEvent(closed));
    CloseHandle(event);
}

TEST_F(SyncTest, NamedEventsAreSharedWithinTheProcessWhileAHandleLives) {
    const char *name = "#SyncTest#named";
    HANDLE first = CreateEvent(NULL, FALSE, FALSE, name);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second = CreateEvent(NULL, TRUE, TRUE, name); // flags of an existing event are ignored
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    HANDLE opened = OpenEvent(EVENT_ALL_ACCESS, FALSE, name);
    ASSERT_NE(opened, nullptr);
    SetEvent(opened);
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_TIMEOUT)); // auto-reset

    for (HANDLE h : {first, second, opened})
        CloseHandle(h);
    EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, name), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    HANDLE fresh = CreateEvent(NULL, FALSE, FALSE, name);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(fresh);
}

TEST_F(SyncTest, DuplicatedHandleOutlivesTheOriginal) {
    HANDLE event = CreateEvent(NULL, TRUE, FALSE, NULL);
    HANDLE copy = NULL;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &copy, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    CloseHandle(event);
    EXPECT_TRUE(SetEvent(copy));
    EXPECT_EQ(WaitForSingleObject(copy, 0), WAIT_OBJECT_0);
    CloseHandle(copy);
}

TEST_F(SyncTest, CriticalSectionIsRecursiveAndExcludesOtherThreads) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    LeaveCriticalSection(&section);
    BOOL otherGotIt = TRUE;
    std::thread([&] { otherGotIt = TryEnterCriticalSection(&section); }).join();
    EXPECT_FALSE(otherGotIt);
    LeaveCriticalSection(&section);
    std::thread([&] {
        otherGotIt = TryEnterCriticalSection(&section);
        if (otherGotIt) LeaveCriticalSection(&section);
    }).join();
    EXPECT_TRUE(otherGotIt);
    DeleteCriticalSection(&section);
}

TEST_F(SyncTest, SingleLockLocksOnceAndUnlocksOnDestruction) {
    CCriticalSection section;
    {
        CSingleLock lock(&section, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_TRUE(lock.Lock()); // already held: not taken a second time
    }
    BOOL otherGotIt = FALSE;
    std::thread([&] {
        otherGotIt = TryEnterCriticalSection(section);
        if (otherGotIt) LeaveCriticalSection(section);
    }).join();
    EXPECT_TRUE(otherGotIt);

    CEvent event; // auto-reset, not signalled
    CSingleLock eventLock(&event);
    EXPECT_FALSE(eventLock.Lock(100));
    EXPECT_FALSE(eventLock.IsLocked());
    event.SetEvent();
    EXPECT_TRUE(eventLock.Lock(0));
    EXPECT_TRUE(eventLock.Unlock());
    EXPECT_FALSE(event.Lock(0)); // the lock consumed the auto-reset event
}

TEST(Interlocked, OperationsReturnWhatTheOriginalPlatformReturns) {
    volatile LONG value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 9);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 7), 12); // no match: unchanged
    EXPECT_EQ(value, 12);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 12), 12);
    EXPECT_EQ(value, 1);
}

} // namespace
