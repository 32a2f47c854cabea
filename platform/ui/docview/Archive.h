// CArchive: MFC's buffered binary stream over a CFile, for documents' Serialize. Numbers are
// written little-endian in their stored sizes; a CString is written with MFC's length prefix (a
// byte; 0xFF then a 16-bit length; 0xFF, 0xFFFF then a 32-bit length) followed by its bytes, and
// read in the same encoding, including the 0xFFFE marker of 16-bit text, which becomes UTF-8.
//
// Error scheme (as MFC): a short read of a value throws a CArchiveException* (endOfFile); a
// failing file throws its CFileException*; writing to a loading archive or reading from a storing
// one throws a CArchiveException* (readOnly / writeOnly). Exceptions are allocated with new and
// the catcher calls Delete(). Read() of raw bytes returns the count it got and does not throw at
// the end of the file. A text length read from a file is never trusted for an allocation: the
// text is read in pieces, so a damaged length ends in endOfFile instead of a huge buffer.
#pragma once

#include "platform/File.h"
#include "platform/String.h"
#include "platform/WinTypes.h"

#include <vector>

class CDocument;

class CArchiveException {
public:
    enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

    explicit CArchiveException(int cause = none, LPCTSTR fileName = nullptr)
        : m_cause(cause), m_strFileName(fileName) {}
    virtual ~CArchiveException() = default;
    void Delete() { delete this; }
    // A readable message for the cause and file; FALSE when there is nothing to tell.
    BOOL GetErrorMessage(LPTSTR error, UINT maxError, UINT *helpContext = nullptr) const;

    int m_cause;
    CString m_strFileName;
};

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // The buffer is the archive's own (bufferSize bytes, at least 128); a caller's buffer is not
    // taken, which changes nothing visible.
    CArchive(CFile *file, UINT mode, int bufferSize = 4096, void *buffer = nullptr);
    // A storing archive not yet closed writes what it holds, unless bNoFlushOnDelete; errors are
    // ignored there (a destructor does not throw). Close() reports them.
    ~CArchive();
    CArchive(const CArchive &) = delete;
    CArchive &operator=(const CArchive &) = delete;

    BOOL IsLoading() const { return (m_nMode & load) ? TRUE : FALSE; }
    BOOL IsStoring() const { return (m_nMode & load) ? FALSE : TRUE; }
    BOOL IsBufferEmpty() const { return m_cur == m_end ? TRUE : FALSE; }
    CFile *GetFile() const { return m_pFile; }

    // Raw bytes: Read returns the count read (short at the end of the file); Write writes all.
    UINT Read(void *buffer, UINT count);
    void Write(const void *buffer, UINT count);
    // Writes the buffer to the file (storing); nothing when loading.
    void Flush();
    // Flushes (storing) and detaches from the file, which stays open.
    void Close();
    // Detaches without writing; never throws.
    void Abort();

    CArchive &operator<<(BYTE value) { return Put(&value, sizeof value); }
    CArchive &operator<<(char value) { return Put(&value, sizeof value); }
    CArchive &operator<<(bool value) { return *this << static_cast<BYTE>(value ? 1 : 0); }
    CArchive &operator<<(WORD value) { return Put(&value, sizeof value); }
    CArchive &operator<<(SHORT value) { return Put(&value, sizeof value); }
    CArchive &operator<<(INT value) { return Put(&value, sizeof value); }
    CArchive &operator<<(UINT value) { return Put(&value, sizeof value); }
    CArchive &operator<<(LONGLONG value) { return Put(&value, sizeof value); }
    CArchive &operator<<(ULONGLONG value) { return Put(&value, sizeof value); }
    CArchive &operator<<(float value) { return Put(&value, sizeof value); }
    CArchive &operator<<(double value) { return Put(&value, sizeof value); }
    CArchive &operator<<(const CString &text);
    CArchive &operator<<(LPCTSTR text) { return *this << CString(text); }

    CArchive &operator>>(BYTE &value) { return Get(&value, sizeof value); }
    CArchive &operator>>(char &value) { return Get(&value, sizeof value); }
    CArchive &operator>>(bool &value);
    CArchive &operator>>(WORD &value) { return Get(&value, sizeof value); }
    CArchive &operator>>(SHORT &value) { return Get(&value, sizeof value); }
    CArchive &operator>>(INT &value) { return Get(&value, sizeof value); }
    CArchive &operator>>(UINT &value) { return Get(&value, sizeof value); }
    CArchive &operator>>(LONGLONG &value) { return Get(&value, sizeof value); }
    CArchive &operator>>(ULONGLONG &value) { return Get(&value, sizeof value); }
    CArchive &operator>>(float &value) { return Get(&value, sizeof value); }
    CArchive &operator>>(double &value) { return Get(&value, sizeof value); }
    CArchive &operator>>(CString &text);

    // The document being loaded or saved (set by the document framework).
    CDocument *m_pDocument = nullptr;

private:
    CArchive &Put(const void *data, UINT count);
    // Reads exactly count bytes or throws endOfFile.
    CArchive &Get(void *data, UINT count);
    // Reads the length prefix of a text; wide is set by the 16-bit text marker.
    ULONGLONG ReadTextLength(bool &wide);
    void FillBuffer();
    [[noreturn]] void Throw(int cause) const;

    CFile *m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buffer;
    size_t m_cur = 0; // next byte to read, or count of bytes waiting to be written
    size_t m_end = 0; // loading: bytes valid in the buffer
};
