#include "platform/NamedMutex.h"
#include "platform/tests/Handshake.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// Lock files go to a private runtime folder of the test, removed afterwards (by this process
// only: the forked child of a test leaves it).
class NamedMutexTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char *old = std::getenv("XDG_RUNTIME_DIR");
        m_oldRuntime = old ? old : "";
        m_hadRuntime = old != nullptr;
        ASSERT_FALSE(m_folder.Path().empty());
        setenv("XDG_RUNTIME_DIR", m_folder.Path().c_str(), 1);
    }
    void TearDown() override {
        if (m_hadRuntime)
            setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    plat::test::TempFolder m_folder;
    std::string m_oldRuntime;
    bool m_hadRuntime = false;
};

TEST_F(NamedMutexTest, SecondInstanceInAnotherProcessSeesTheNameTaken) {
    const char *name = "ZIRA single instance";
    plattest::Handshake talk;
    ASSERT_TRUE(talk.Ok());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HANDLE mutex = CreateMutex(NULL, FALSE, name);
        talk.TellParent(mutex && GetLastError() == ERROR_SUCCESS ? 'C' : 'F');
        talk.FromParent();
        _exit(0); // the lock goes with the process, closed or not
    }
    ASSERT_EQ(talk.FromChild(), 'C');

    HANDLE second = CreateMutex(NULL, TRUE, name);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    HANDLE opened = OpenMutex(MUTEX_ALL_ACCESS, FALSE, name);
    EXPECT_NE(opened, nullptr);
    CloseHandle(opened);
    CloseHandle(second);

    talk.TellChild();
    EXPECT_EQ(plattest::WaitChild(child), 0);

    HANDLE first = CreateMutex(NULL, FALSE, name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE again = CreateMutex(NULL, FALSE, name);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    CloseHandle(again);
    CloseHandle(first);
    EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, FALSE, name), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(NamedMutexTest, OwnershipIsRecursiveAndPerThread) {
    HANDLE mutex = CreateMutex(NULL, TRUE, "owned/by\\one");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0); // recursive: count 2

    DWORD otherWait = 0;
    BOOL otherRelease = TRUE;
    DWORD otherError = 0;
    std::thread([&] {
        otherWait = WaitForSingleObject(mutex, 0);
        otherRelease = ReleaseMutex(mutex);
        otherError = GetLastError();
    }).join();
    EXPECT_EQ(otherWait, static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_FALSE(otherRelease);
    EXPECT_EQ(otherError, static_cast<DWORD>(ERROR_NOT_OWNER));

    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));
    DWORD taken = 0;
    std::thread([&] {
        taken = WaitForSingleObject(mutex, INFINITE);
        ReleaseMutex(mutex);
    }).join();
    EXPECT_EQ(taken, WAIT_OBJECT_0);
    CloseHandle(mutex);
}

TEST_F(NamedMutexTest, AMutexWhoseOwnerEndsIsAbandonedToTheNextWaiter) {
    // Taken twice and never released: the next wait takes it once and says so, once.
    HANDLE left = CreateMutex(NULL, FALSE, NULL);
    HANDLE ready = CreateEvent(NULL, TRUE, TRUE, NULL);
    std::thread([&] {
        WaitForSingleObject(left, INFINITE);
        WaitForSingleObject(left, INFINITE);
    }).join();
    const HANDLE both[2] = {ready, left};
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_ABANDONED_0 + 1);
    EXPECT_TRUE(ReleaseMutex(left));
    EXPECT_FALSE(ReleaseMutex(left));
    EXPECT_EQ(WaitForSingleObject(left, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(left));

    // A waiter already blocked wakes when the owner ends.
    HANDLE owned = NULL;
    HANDLE taken = CreateEvent(NULL, TRUE, FALSE, NULL);
    HANDLE end = CreateEvent(NULL, TRUE, FALSE, NULL);
    HANDLE never = CreateEvent(NULL, TRUE, FALSE, NULL);
    std::thread owner([&] {
        owned = CreateMutex(NULL, TRUE, "abandoned by its owner");
        SetEvent(taken);
        WaitForSingleObject(end, INFINITE);
    });
    ASSERT_EQ(WaitForSingleObject(taken, INFINITE), WAIT_OBJECT_0);
    DWORD result = 0;
    std::thread waiter([&] {
        const HANDLE objects[2] = {never, owned};
        result = WaitForMultipleObjects(2, objects, FALSE, INFINITE);
        ReleaseMutex(owned);
    });
    SetEvent(end);
    owner.join();
    waiter.join();
    EXPECT_EQ(result, WAIT_ABANDONED_0 + 1);
    for (HANDLE h : {left, ready, owned, taken, end, never})
        CloseHandle(h);
}

TEST_F(NamedMutexTest, UntrustedLockFolderIsRefused) {
    std::filesystem::permissions(m_folder.Path(), std::filesystem::perms::all);
    std::filesystem::create_directory(m_folder / "zira");
    std::filesystem::permissions(m_folder / "zira", std::filesystem::perms::all);
    EXPECT_EQ(CreateMutex(NULL, FALSE, "anything"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

} // namespace
