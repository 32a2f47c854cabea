#include "platform/Sync.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

namespace {

DWORD WINAPI WaitThenReturn(LPVOID parameter) {
    WaitForSingleObject(static_cast<HANDLE>(parameter), INFINITE);
    return 42;
}

TEST(Thread, HandleIsSignalledWithTheExitCodeWhenTheThreadEnds) {
    HANDLE go = CreateEvent(NULL, TRUE, FALSE, NULL);
    DWORD id = 0;
    HANDLE thread = CreateThread(NULL, 0, WaitThenReturn, go, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    CloseHandle(thread);
    CloseHandle(go);
}

TEST(Thread, SuspendedThreadRunsOnlyAfterResume) {
    static volatile LONG ran;
    ran = 0;
    HANDLE thread = CreateThread(
        NULL, 0,
        [](LPVOID) -> DWORD {
            ran = 1;
            return 0;
        },
        NULL, CREATE_SUSPENDED, NULL);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ResumeThread(thread), 0u);
    CloseHandle(thread);
}

TEST(Thread, PrioritiesAreKeptAndCheckedAndTheThreadIsFoundById) {
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_HIGHEST);
    EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), 7));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
    EXPECT_EQ(plat::FindThread(GetCurrentThreadId()), plat::CurrentThread());
    EXPECT_EQ(GetThreadPriority(reinterpret_cast<HANDLE>(uintptr_t{0x777})),
              THREAD_PRIORITY_ERROR_RETURN);
}

struct WorkerArgs {
    HANDLE go;
    CWinThread *seenAsCurrent = nullptr;
    bool pastEnd = false;
    bool unwound = false;
};

struct UnwindProbe {
    bool *flag;
    ~UnwindProbe() { *flag = true; }
};

UINT Worker(LPVOID parameter) {
    auto *args = static_cast<WorkerArgs *>(parameter);
    args->seenAsCurrent = AfxGetThread();
    WaitForSingleObject(args->go, INFINITE);
    UnwindProbe probe{&args->unwound};
    AfxEndThread(7);
    args->pastEnd = true; // never reached
    return 1;
}

TEST(Thread, AutoDeletingWorkerCanBeAwaitedThroughADuplicate) {
    WorkerArgs args{CreateEvent(NULL, TRUE, FALSE, NULL)};
    CWinThread *worker =
        AfxBeginThread(Worker, &args, THREAD_PRIORITY_HIGHEST, 0, CREATE_SUSPENDED);
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->GetThreadPriority(), THREAD_PRIORITY_HIGHEST);
    HANDLE awaited = NULL;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), worker->m_hThread, GetCurrentProcess(),
                                &awaited, 0, FALSE, DUPLICATE_SAME_ACCESS));
    CWinThread *expected = worker;
    worker->ResumeThread();
    worker = nullptr; // may be deleted from here on
    SetEvent(args.go);
    EXPECT_EQ(WaitForSingleObject(awaited, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(awaited, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(args.seenAsCurrent, expected);
    EXPECT_TRUE(args.unwound);
    EXPECT_FALSE(args.pastEnd);
    CloseHandle(awaited);
    CloseHandle(args.go);
    // The deleted object is checked by the leak checker of the sanitizer build.
}

TEST(Thread, WorkerWithoutAutoDeleteStaysForItsOwner) {
    WorkerArgs args{CreateEvent(NULL, TRUE, TRUE, NULL)};
    CWinThread *worker = AfxBeginThread(Worker, &args, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(worker, nullptr);
    worker->m_bAutoDelete = FALSE;
    worker->ResumeThread();
    EXPECT_EQ(WaitForSingleObject(worker->m_hThread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(worker->m_hThread, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_NE(worker->m_nThreadID, 0u);
    delete worker;
    CloseHandle(args.go);
}

TEST(Thread, ExtensionLivesWithTheThreadObject) {
    auto self = plat::CurrentThread();
    auto state = std::make_shared<int>(3);
    self->SetExtension(state);
    EXPECT_EQ(plat::CurrentThread()->Extension(), state);
    self->SetExtension(nullptr);
}

} // namespace
