/*
 * Maps last-error codes to MFC file-exception causes and builds readable messages from a cause,
 * and implements CFile on the layer's handle calls. Each throwing CFile member calls its Checked
 * twin, which returns FALSE with the last error set, and then throws a heap CFileException built
 * from that error and the stored file name. m_bCloseOnDelete is set only by a successful Open, so
 * the destructor closes only files the object opened itself.
 */
#include "platform/File.h"

#include <iterator>

CFileException::CFileException(int cause, LONG osError, LPCTSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

// Several codes share a cause: a name that already exists counts as access denied, and an invalid
// name as a bad path. Any code not listed gives genericException.
int CFileException::OsErrorToException(LONG osError) {
    switch (osError) {
    case ERROR_SUCCESS:
        return none;
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
        return invalidFile;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    case ERROR_NEGATIVE_SEEK:
        return badSeek;
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
        return hardIO;
    default:
        return genericException;
    }
}

BOOL CFileException::GetErrorMessage(LPTSTR error, UINT maxError, UINT *helpContext) const {
    // Indexed by the cause enumeration, so the order must follow it exactly; the assertion rejects
    // a table longer or shorter than the causes up to endOfFile.
    static const char *const kTexts[] = {"no error",
                                         "an unspecified error occurred",
                                         "was not found",
                                         "the path is not valid",
                                         "too many files are open",
                                         "access was denied",
                                         "the file is not open",
                                         "the current folder cannot be removed",
                                         "the folder is full",
                                         "the position could not be set",
                                         "a hardware input/output error occurred",
                                         "a sharing violation occurred",
                                         "a lock violation occurred",
                                         "the disk is full",
                                         "the end of the file was reached"};
    static_assert(std::size(kTexts) == endOfFile + 1);
    return plat::ExceptionMessage(kTexts, std::size(kTexts), m_cause, m_strFileName, error,
                                  maxError, helpContext);
}

BOOL plat::ExceptionMessage(const char *const *texts, size_t textCount, int cause,
                            const CString &fileName, LPTSTR error, UINT maxError,
                            UINT *helpContext) {
    if (helpContext) *helpContext = 0;
    if (!error || maxError == 0) return FALSE;
    // A cause outside the table falls back to entry 1, the unspecified error: with 15 texts, cause
    // 42 reads "an unspecified error occurred".
    const char *text =
        (cause >= 0 && static_cast<size_t>(cause) < textCount) ? texts[cause] : texts[1];
    CString message;
    if (fileName.IsEmpty())
        message = text;
    else
        message.Format("%s: %s", fileName.GetString(), text);
    plat::CopyToFixedField(error, maxError, message);
    // Cause 0 still writes its text, but the result says there was nothing to report.
    return cause != 0 ? TRUE : FALSE;
}

// ---- CFile ----

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(HANDLE file) : m_hFile(file), m_bCloseOnDelete(FALSE) {}

CFile::~CFile() {
    if (m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException *error) {
    // Whatever handle the object held is closed first, so a failed Open leaves the object closed
    // rather than still on the old file.
    Abort();
    DWORD access;
    // Only the two low bits choose the access, and the value 3 matches no mode. The share bits are
    // not read: other openers are always allowed.
    switch (openFlags & 3) {
    case modeRead:
        access = GENERIC_READ;
        break;
    case modeWrite:
        access = GENERIC_WRITE;
        break;
    case modeReadWrite:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        if (error)
            *error =
                CFileException(CFileException::genericException, ERROR_INVALID_PARAMETER, fileName);
        return FALSE;
    }
    DWORD disposition = OPEN_EXISTING;
    // For example, modeCreate|modeWrite (0x1001) gives CREATE_ALWAYS, which empties an existing
    // file; adding modeNoTruncate gives OPEN_ALWAYS, which keeps its contents.
    if (openFlags & modeCreate)
        disposition = (openFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    DWORD attributes =
        FILE_ATTRIBUTE_NORMAL | ((openFlags & osWriteThrough) ? FILE_FLAG_WRITE_THROUGH : 0);
    HANDLE file = CreateFile(fileName, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             disposition, attributes, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        if (error)
            *error = CFileException(CFileException::OsErrorToException(static_cast<LONG>(code)),
                                    static_cast<LONG>(code), fileName);
        return FALSE;
    }
    m_hFile = file;
    m_bCloseOnDelete = TRUE;
    m_strFileName = fileName;
    return TRUE;
}

void CFile::Close() {
    // The members are cleared before the close, so the object is closed even when the close fails
    // and throws; the name is emptied only afterwards so that the exception still carries it.
    HANDLE file = m_hFile;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (file != hFileNull && !CloseHandle(file)) ThrowLastError();
    m_strFileName.Empty();
}

void CFile::Abort() {
    if (m_hFile != hFileNull) CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

void CFile::ThrowLastError() const {
    LONG code = static_cast<LONG>(GetLastError());
    // The catcher owns the pointer and must call Delete().
    throw new CFileException(CFileException::OsErrorToException(code), code, m_strFileName);
}

BOOL CFile::ReadChecked(void *buffer, UINT count, UINT *bytesRead) {
    DWORD done = 0;
    BOOL ok = ReadFile(m_hFile, buffer, count, &done, nullptr);
    if (bytesRead) *bytesRead = done;
    return ok;
}

BOOL CFile::WriteChecked(const void *buffer, UINT count) {
    DWORD done = 0;
    if (!WriteFile(m_hFile, buffer, count, &done, nullptr)) return FALSE;
    // A write that reports fewer bytes than asked is turned into a full-disk failure.
    if (done != count) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return TRUE;
}

BOOL CFile::SeekChecked(LONGLONG offset, UINT from, ULONGLONG *newPosition) {
    LARGE_INTEGER distance, position;
    distance.QuadPart = offset;
    if (!SetFilePointerEx(m_hFile, distance, &position, from)) return FALSE;
    if (newPosition) *newPosition = static_cast<ULONGLONG>(position.QuadPart);
    return TRUE;
}

BOOL CFile::SetLengthChecked(ULONGLONG newLength) {
    // The length is set by moving the pointer to it and cutting or extending the file there, so on
    // success the pointer is left at newLength.
    return SeekChecked(static_cast<LONGLONG>(newLength), begin) && SetEndOfFile(m_hFile);
}

BOOL CFile::FlushChecked() {
    // A CFile without a file has nothing to flush and succeeds.
    if (m_hFile == hFileNull) return TRUE;
    return FlushFileBuffers(m_hFile);
}

UINT CFile::Read(void *buffer, UINT count) {
    UINT done = 0;
    if (!ReadChecked(buffer, count, &done)) ThrowLastError();
    return done;
}

void CFile::Write(const void *buffer, UINT count) {
    if (!WriteChecked(buffer, count)) ThrowLastError();
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    ULONGLONG position = 0;
    if (!SeekChecked(offset, from, &position)) ThrowLastError();
    return position;
}

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size)) ThrowLastError();
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG newLength) {
    if (!SetLengthChecked(newLength)) ThrowLastError();
}

ULONGLONG CFile::GetPosition() const {
    LARGE_INTEGER zero, position;
    zero.QuadPart = 0;
    // The position is read by moving zero bytes from the current one.
    if (!SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT)) ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

void CFile::Flush() {
    if (!FlushChecked()) ThrowLastError();
}

CString CFile::GetFileName() const {
    int cut = -1;
    // Keeps the index of the last separator of either kind; with none, cut stays -1 and the whole
    // path is the name. For example, "D:\logs\run.txt" gives "run.txt".
    for (int i = 0; i < m_strFileName.GetLength(); ++i) {
        if (m_strFileName[i] == '/' || m_strFileName[i] == '\\') cut = i;
    }
    return m_strFileName.Mid(cut + 1);
}

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    // Only the last dot counts: "archive.tar.gz" gives "archive.tar", and a name without a dot is
    // returned whole.
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}
