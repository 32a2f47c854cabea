// Files: the Win32 file calls on HANDLEs of the handle table, and MFC's CFile. Every path goes
// through plat::ResolvePath, so `\`, "D:\" and case-insensitive names work everywhere. Failures set
// the last error as the original platform does (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
// ERROR_ACCESS_DENIED, ERROR_FILE_EXISTS, ERROR_ALREADY_EXISTS...). Share modes are accepted and
// not enforced: POSIX files have no mandatory sharing.
#pragma once

#include "platform/Handle.h"
#include "platform/String.h"
#include "platform/WinTypes.h"

#include <string>

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_ALL 0x10000000u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

// Accepted and ignored, except FILE_FLAG_WRITE_THROUGH (every write reaches the disk).
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_NO_BUFFERING 0x20000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u

#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

#ifndef ERROR_NOT_SAME_DEVICE
#define ERROR_NOT_SAME_DEVICE 17L
#endif
#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131L
#endif
#ifndef ERROR_DIRECTORY
#define ERROR_DIRECTORY 267L
#endif

// Security attributes and overlapped structures are not used by the system: the parameters take
// any pointer and must be null.
HANDLE CreateFile(LPCTSTR fileName, DWORD desiredAccess, DWORD shareMode, LPVOID securityAttributes,
                  DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPVOID overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPVOID overlapped);
DWORD SetFilePointer(HANDLE file, LONG distanceToMove, LPLONG distanceToMoveHigh, DWORD moveMethod);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distanceToMove, LARGE_INTEGER *newFilePointer,
                      DWORD moveMethod);
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER *fileSize);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);

BOOL DeleteFile(LPCTSTR fileName);
BOOL MoveFile(LPCTSTR existingFileName, LPCTSTR newFileName);
BOOL MoveFileEx(LPCTSTR existingFileName, LPCTSTR newFileName, DWORD flags);
BOOL CopyFile(LPCTSTR existingFileName, LPCTSTR newFileName, BOOL failIfExists);
BOOL CreateDirectory(LPCTSTR pathName, LPVOID securityAttributes);
BOOL RemoveDirectory(LPCTSTR pathName);
DWORD GetFileAttributes(LPCTSTR fileName);
// READONLY clears the owner's write permission, NORMAL (or no READONLY) restores it; the other
// attributes have no POSIX counterpart and are accepted.
BOOL SetFileAttributes(LPCTSTR fileName, DWORD fileAttributes);

namespace plat {

// The POSIX descriptor behind a file handle, or -1 (for the layer's own readers).
int FileDescriptor(HANDLE file);

// Sets the last error for a failed POSIX call on nativePath: ENOENT becomes ERROR_FILE_NOT_FOUND
// when the file's folder exists and ERROR_PATH_NOT_FOUND when it does not, and so on.
void SetLastErrorFromErrno(int error, const std::string &nativePath = std::string());

// GetErrorMessage of the file and archive exceptions: the text of cause among texts (cause 1, the
// unspecified error, for a cause beyond them), after "<file>: " when there is a file name, cut
// into error's maxError bytes. FALSE for cause 0 (no error) or no room.
BOOL ExceptionMessage(const char *const *texts, size_t textCount, int cause,
                      const CString &fileName, LPTSTR error, UINT maxError, UINT *helpContext);

} // namespace plat

// The exception CFile throws. Thrown as a pointer allocated with new; the catcher calls Delete().
class CFileException {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG osError = -1, LPCTSTR fileName = nullptr);
    virtual ~CFileException() = default;
    void Delete() { delete this; }
    // A readable message for the cause and file; returns FALSE when there is nothing to tell.
    BOOL GetErrorMessage(LPTSTR error, UINT maxError, UINT *helpContext = nullptr) const;
    // The cause that matches an error code of the last-error kind.
    static int OsErrorToException(LONG osError);

    int m_cause;
    LONG m_lOsError; // the last-error code (ERROR_...) of the failure
    CString m_strFileName;
};

// MFC's file class on the Win32 calls above.
//
// Error scheme: the members that throw in MFC (Read, Write, Seek, SeekToEnd, SetLength, Flush,
// GetLength) throw a CFileException* here too, for callers inside one deliverable that catch it.
// Code that must not throw (every exported entry point, and any caller that checks results)
// uses the Checked variants, which return FALSE and set the last error instead of throwing.
// Open never throws: it returns FALSE and fills the optional exception object.
class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osWriteThrough = 0x10000
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };
    static const HANDLE hFileNull;

    CFile();
    explicit CFile(HANDLE file); // wraps an open handle; Close closes it, the destructor does not
    virtual ~CFile();            // closes a file this object opened; errors are ignored
    CFile(const CFile &) = delete;
    CFile &operator=(const CFile &) = delete;

    virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException *error = nullptr);
    virtual void Close(); // throws on a failed close
    virtual void Abort(); // closes and ignores errors, never throws

    virtual UINT Read(void *buffer, UINT count);        // bytes read; 0 at the end of the file
    virtual void Write(const void *buffer, UINT count); // all or throw
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG newLength);
    virtual ULONGLONG GetPosition() const;
    virtual void Flush();

    // Non-throwing forms: FALSE on failure with the last error set.
    BOOL ReadChecked(void *buffer, UINT count, UINT *bytesRead);
    BOOL WriteChecked(const void *buffer, UINT count);
    BOOL SeekChecked(LONGLONG offset, UINT from, ULONGLONG *newPosition = nullptr);
    BOOL SetLengthChecked(ULONGLONG newLength);
    BOOL FlushChecked();

    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;  // the last component
    CString GetFileTitle() const; // the last component without its extension
    BOOL IsOpen() const { return m_hFile != hFileNull ? TRUE : FALSE; }

    HANDLE m_hFile;

protected:
    [[noreturn]] void ThrowLastError() const;

    CString m_strFileName;
    BOOL m_bCloseOnDelete;
};
