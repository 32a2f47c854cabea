#include "platform/FileMapping.h"
#include "platform/tests/Handshake.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// A name of this test run, so that parallel runs do not meet.
std::string UniqueName(const char *what) {
    return "#MapTest#" + std::string(what) + "#" + std::to_string(getpid());
}

TEST(FileMapping, WrittenByOneProcessAndReadByAnother) {
    const std::string name = UniqueName("spool");
    const char message[] = "from the producer";
    plattest::Handshake talk;
    ASSERT_TRUE(talk.Ok());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The producer: creates, writes, waits for the reader's answer in the same memory.
        HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 0x400030,
                                           name.c_str());
        char *view = mapping
                         ? static_cast<char *>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0))
                         : nullptr;
        if (!view) _exit(2);
        std::memcpy(view, message, sizeof(message));
        talk.TellParent();
        talk.FromParent();
        int rc = view[0x400000] == 'R' ? 0 : 3;
        UnmapViewOfFile(view);
        CloseHandle(mapping);
        _exit(rc);
    }
    ASSERT_EQ(talk.FromChild(), 1);
    HANDLE mapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    ASSERT_NE(mapping, nullptr);
    char *view = static_cast<char *>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0x400030));
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(view, message);
    view[0x400000] = 'R';
    talk.TellChild();
    EXPECT_EQ(plattest::WaitChild(child), 0);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    // The creator closed: the name is gone.
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FileMapping, CreatorRemovesTheNameWhenItsLastHandleAndViewAreGone) {
    const std::string name = UniqueName("creator");
    HANDLE created =
        CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 4096, name.c_str());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second =
        CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 8192, name.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    char *a = static_cast<char *>(MapViewOfFile(created, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    char *b = static_cast<char *>(MapViewOfFile(second, FILE_MAP_READ, 0, 0, 0));
    ASSERT_TRUE(a && b);
    std::strcpy(a, "shared");
    EXPECT_STREQ(b, "shared");
    // The existing mapping kept its size: the second creator's larger size is not mapped.
    EXPECT_EQ(MapViewOfFile(second, FILE_MAP_READ, 0, 0, 8192), nullptr);
    UnmapViewOfFile(b);
    CloseHandle(second);

    CloseHandle(created);
    HANDLE stillThere = OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str());
    ASSERT_NE(stillThere, nullptr) << "the creator's view keeps the name";
    CloseHandle(stillThere);
    EXPECT_STREQ(a, "shared"); // the view stays valid after its mapping handle is closed
    UnmapViewOfFile(a);
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FileMapping, StaleSegmentOfACrashedCreatorIsReplaced) {
    const std::string name = UniqueName("stale");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HANDLE mapping =
            CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 4096, name.c_str());
        char *view = mapping ? static_cast<char *>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0))
                             : nullptr;
        if (!view) _exit(2);
        std::strcpy(view, "left behind");
        _exit(0); // dies without closing anything
    }
    ASSERT_EQ(plattest::WaitChild(child), 0);
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    HANDLE mapping =
        CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 65536, name.c_str());
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    char *view = static_cast<char *>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 65536));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[0], 0) << "the old content survived";
    UnmapViewOfFile(view);
    CloseHandle(mapping);
}

TEST(FileMapping, StaleSegmentIsReplacedWhileAnOpenerChecksIt) {
    // A segment as a crashed creator leaves it, while another process's OpenFileMapping holds
    // the brief shared lock of its check for a live creator.
    const std::string name = UniqueName("opener");
    const std::string file = plat::MappingPath(name.c_str());
    ASSERT_FALSE(file.empty());
    int stale = open(file.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(stale, 0);
    ASSERT_EQ(ftruncate(stale, 4096), 0);
    ASSERT_EQ(flock(stale, LOCK_SH), 0);

    HANDLE mapping =
        CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 4096, name.c_str());
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "joined the stale segment";
    close(stale);
    HANDLE opened = OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str());
    EXPECT_NE(opened, nullptr) << "the new creator is not seen as live";
    if (opened) CloseHandle(opened);
    CloseHandle(mapping);
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
    unlink(file.c_str()); // left behind only when the test failed
}

TEST(FileMapping, BadViewsAndNamesFailWithoutMapping) {
    const std::string name = UniqueName("views") + "/with\\slashes%";
    HANDLE mapping =
        CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 0x20000, name.c_str());
    ASSERT_NE(mapping, nullptr);
    HANDLE readOnly = OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str());
    ASSERT_NE(readOnly, nullptr);
    struct Case {
        HANDLE handle;
        DWORD access, offset;
        SIZE_T bytes;
        DWORD error;
    } cases[] = {
        {mapping, FILE_MAP_ALL_ACCESS, 0, 0x20001, ERROR_ACCESS_DENIED},    // past the end
        {mapping, FILE_MAP_ALL_ACCESS, 0x20000, 0, ERROR_ACCESS_DENIED},    // starts at the end
        {mapping, FILE_MAP_ALL_ACCESS, 0x1000, 16, ERROR_MAPPED_ALIGNMENT}, // not 64 KiB aligned
        {readOnly, FILE_MAP_WRITE, 0, 16, ERROR_ACCESS_DENIED},
        {NULL, FILE_MAP_READ, 0, 16, ERROR_INVALID_HANDLE},
    };
    for (const Case &c : cases) {
        SetLastError(0);
        EXPECT_EQ(MapViewOfFile(c.handle, c.access, 0, c.offset, c.bytes), nullptr)
            << c.offset << " " << c.bytes;
        EXPECT_EQ(GetLastError(), c.error);
    }
    void *tail = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0x10000, 0);
    EXPECT_NE(tail, nullptr);
    EXPECT_TRUE(UnmapViewOfFile(tail));
    EXPECT_FALSE(UnmapViewOfFile(tail));
    CloseHandle(readOnly);
    CloseHandle(mapping);

    EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 0, "x"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 16,
                                std::string(300, 'n').c_str()),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

} // namespace
