#include "platform/File.h"
#include "platform/FileFind.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using plat::test::TempFolder;

TEST(File, CreateFileDispositionsAndErrors) {
    TempFolder dir;
    std::string path = dir / "a.bin";
    std::string missingFolder = dir / "nope/a.bin";
    struct {
        const char *what;
        const std::string &file;
        DWORD disposition;
        bool opens;
        DWORD error;
    } cases[] = {
        {"open missing", path, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
        {"missing folder", missingFolder, CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND},
        {"create new", path, CREATE_NEW, true, ERROR_SUCCESS},
        {"create new again", path, CREATE_NEW, false, ERROR_FILE_EXISTS},
        {"create always existing", path, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS},
        {"open always existing", path, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS},
        {"open existing", path, OPEN_EXISTING, true, ERROR_SUCCESS},
        {"folder as file", dir.Path(), OPEN_EXISTING, false, ERROR_ACCESS_DENIED},
        {"bad disposition", path, 99, false, ERROR_INVALID_PARAMETER},
    };
    for (const auto &c : cases) {
        SetLastError(12345);
        HANDLE h = CreateFile(c.file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              c.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
}

TEST(File, ReadWriteSeekSizeAndTruncate) {
    TempFolder dir;
    HANDLE h = CreateFile((dir / "f").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
    char buffer[16] = {};
    ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "6789"); // short read at the end is success
    ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

    LONG high = 1; // 4 GiB + 3: a sparse position beyond 32 bits
    EXPECT_EQ(SetFilePointer(h, 3, &high, FILE_BEGIN), 3u);
    EXPECT_EQ(high, 1);
    // Without the high part a position past 32 bits fails and the pointer stays.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    high = 0;
    EXPECT_EQ(SetFilePointer(h, 0, &high, FILE_CURRENT), 3u);
    EXPECT_EQ(high, 1);
    LARGE_INTEGER to, at;
    to.QuadPart = 5;
    ASSERT_TRUE(SetFilePointerEx(h, to, &at, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(h));
    DWORD sizeHigh = 7;
    EXPECT_EQ(GetFileSize(h, &sizeHigh), 5u);
    EXPECT_EQ(sizeHigh, 0u);
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_TRUE(CloseHandle(h));

    EXPECT_FALSE(ReadFile(h, buffer, 1, &n, nullptr)); // a closed handle
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(TempFolder::Read(dir / "f"), "01234");
}

TEST(File, MoveCopyDeleteAndFolders) {
    TempFolder dir;
    std::string a = dir.Write("a.txt", "A"), b = dir.Write("b.txt", "B");
    std::string c = dir / "c.txt";

    EXPECT_FALSE(MoveFile(a.c_str(), b.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileEx(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(TempFolder::Read(b), "A");
    EXPECT_FALSE(MoveFile(a.c_str(), c.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    EXPECT_TRUE(CopyFile(b.c_str(), c.c_str(), TRUE));
    EXPECT_FALSE(CopyFile(b.c_str(), c.c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_FALSE(CopyFile(b.c_str(), (dir.Path() + "/B.TXT").c_str(), FALSE)); // onto itself
    EXPECT_EQ(TempFolder::Read(b), "A");

    std::string sub = dir / "Sub";
    EXPECT_TRUE(CreateDirectory(sub.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectory(sub.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectory((dir / "x/y").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributes((dir.Path() + "\\SUB").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    dir.Write("Sub/f", "");
    EXPECT_FALSE(RemoveDirectory(sub.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_FALSE(DeleteFile(sub.c_str()));
    EXPECT_TRUE(DeleteFile((dir / "sub/F").c_str()));
    EXPECT_TRUE(RemoveDirectory(sub.c_str()));
    EXPECT_EQ(GetFileAttributes(sub.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(File, MoveToAnotherCaseOfTheSameNameRenamesIt) {
    TempFolder dir;
    std::string old = dir.Write("report.TXT", "R");
    EXPECT_TRUE(MoveFile(old.c_str(), (dir.Path() + "\\Report.txt").c_str()));
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile((dir.Path() + "/*.txt").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(found.cFileName, "Report.txt");
    EXPECT_FALSE(FindNextFile(find, &found)) << "a second entry: " << found.cFileName;
    FindClose(find);
    EXPECT_EQ(TempFolder::Read(dir / "Report.txt"), "R");
}

TEST(File, ReadOnlyAttributeRefusesWritersAndDeletion) {
    TempFolder dir;
    std::string f = dir.Write("ro.txt", "keep");
    ASSERT_TRUE(SetFileAttributes(f.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributes(f.c_str()), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(CreateFile(f.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(DeleteFile(f.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ASSERT_TRUE(SetFileAttributes(f.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributes(f.c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(DeleteFile(f.c_str()));
}

TEST(CFile, OpenFailureFillsTheExceptionWithoutThrowing) {
    TempFolder dir;
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open((dir / "missing.bin").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(
        file.Open((dir / "no/such.bin").c_str(), CFile::modeCreate | CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::badPath);
    char text[128];
    EXPECT_TRUE(error.GetErrorMessage(text, sizeof text));
    EXPECT_NE(std::string(text).find("such.bin"), std::string::npos);
    EXPECT_FALSE(file.IsOpen());
}

TEST(CFile, WritesReadsAndReportsFailuresBothWays) {
    TempFolder dir;
    std::string path = dir / "Data.bin";
    {
        CFile file;
        ASSERT_TRUE(
            file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        file.Write("abcdef", 6);
        EXPECT_EQ(file.GetLength(), 6u);
        EXPECT_EQ(file.GetPosition(), 6u);
        EXPECT_EQ(file.GetFileName(), CString("Data.bin"));
        EXPECT_EQ(file.GetFileTitle(), CString("Data"));
    }
    CFile file;
    ASSERT_TRUE(file.Open((dir.Path() + "\\data.BIN").c_str(),
                          CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate));
    EXPECT_EQ(file.SeekToEnd(), 6u);
    file.SeekToBegin();
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 6u);
    file.SetLength(2);
    EXPECT_EQ(file.GetLength(), 2u);
    EXPECT_FALSE(file.SeekChecked(-10, CFile::current));

    // Throwing form: the caller catches a CFileException* and deletes it.
    bool caught = false;
    try {
        file.Seek(-10, CFile::begin);
    } catch (CFileException *e) {
        caught = e->m_cause == CFileException::badSeek;
        e->Delete();
    }
    EXPECT_TRUE(caught);
    file.Close();
    EXPECT_FALSE(file.WriteChecked("x", 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    CFile readOnly;
    ASSERT_TRUE(readOnly.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
    EXPECT_FALSE(readOnly.WriteChecked("x", 1)); // opened for reading only
    EXPECT_EQ(TempFolder::Read(path), "ab");
}

} // namespace
