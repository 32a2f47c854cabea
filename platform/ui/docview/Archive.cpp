#include "platform/ui/docview/Archive.h"
#include "platform/File.h"
#include "platform/String.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// A text is read in pieces of at most this many bytes, so that its stored length is never used
// to size a buffer before the bytes are really there.
constexpr size_t kTextPiece = 64 * 1024;

// UTF-16 units to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::vector<WORD> &units) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t code = units[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        plat::AppendUtf8(out, code);
    }
    return out;
}

} // namespace

BOOL CArchiveException::GetErrorMessage(LPTSTR error, UINT maxError, UINT *helpContext) const {
    static const char *const kTexts[] = {"no error",
                                         "an unspecified error occurred",
                                         "the archive is open for reading only",
                                         "the file ended before its data",
                                         "the archive is open for writing only",
                                         "the file holds an invalid index",
                                         "the file holds an unknown kind of object",
                                         "the file holds an unsupported version"};
    static_assert(std::size(kTexts) == badSchema + 1);
    return plat::ExceptionMessage(kTexts, std::size(kTexts), m_cause, m_strFileName, error,
                                  maxError, helpContext);
}

CArchive::CArchive(CFile *file, UINT mode, int bufferSize, void * /*buffer*/)
    : m_pFile(file), m_nMode(mode) {
    m_buffer.resize(static_cast<size_t>(std::max(bufferSize, 128)));
}

CArchive::~CArchive() {
    if (m_pFile && IsStoring() && !(m_nMode & bNoFlushOnDelete) && m_cur > 0)
        m_pFile->WriteChecked(m_buffer.data(), static_cast<UINT>(m_cur));
}

void CArchive::Throw(int cause) const {
    throw new CArchiveException(cause, m_pFile ? m_pFile->GetFilePath().GetString() : nullptr);
}

void CArchive::FillBuffer() {
    m_cur = 0;
    m_end = m_pFile ? m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size())) : 0;
}

UINT CArchive::Read(void *buffer, UINT count) {
    if (IsStoring()) Throw(CArchiveException::writeOnly);
    BYTE *out = static_cast<BYTE *>(buffer);
    UINT done = 0;
    while (done < count) {
        if (m_cur == m_end) {
            // A large remainder goes straight from the file; a small one through the buffer.
            if (count - done >= m_buffer.size()) {
                UINT got = m_pFile ? m_pFile->Read(out + done, count - done) : 0;
                done += got;
                break;
            }
            FillBuffer();
            if (m_end == 0) break;
        }
        size_t take = std::min<size_t>(count - done, m_end - m_cur);
        std::memcpy(out + done, m_buffer.data() + m_cur, take);
        m_cur += take;
        done += static_cast<UINT>(take);
    }
    return done;
}

void CArchive::Write(const void *buffer, UINT count) {
    if (IsLoading()) Throw(CArchiveException::readOnly);
    const BYTE *in = static_cast<const BYTE *>(buffer);
    while (count > 0) {
        if (m_cur == m_buffer.size()) Flush();
        if (m_cur == 0 && count >= m_buffer.size()) {
            if (m_pFile) m_pFile->Write(in, count);
            return;
        }
        size_t take = std::min<size_t>(count, m_buffer.size() - m_cur);
        std::memcpy(m_buffer.data() + m_cur, in, take);
        m_cur += take;
        in += take;
        count -= static_cast<UINT>(take);
    }
}

void CArchive::Flush() {
    if (IsLoading() || m_cur == 0) return;
    size_t pending = m_cur;
    m_cur = 0; // a failed write is not retried by the destructor
    if (m_pFile) m_pFile->Write(m_buffer.data(), static_cast<UINT>(pending));
}

void CArchive::Close() {
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort() {
    m_cur = m_end = 0;
    m_pFile = nullptr;
}

CArchive &CArchive::Put(const void *data, UINT count) {
    Write(data, count);
    return *this;
}

CArchive &CArchive::Get(void *data, UINT count) {
    if (Read(data, count) != count) Throw(CArchiveException::endOfFile);
    return *this;
}

CArchive &CArchive::operator>>(bool &value) {
    BYTE stored = 0;
    Get(&stored, 1);
    value = stored != 0;
    return *this;
}

CArchive &CArchive::operator<<(const CString &text) {
    const UINT length = static_cast<UINT>(text.GetLength());
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
    } else if (length < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << length;
    }
    Write(text.GetString(), length);
    return *this;
}

ULONGLONG CArchive::ReadTextLength(bool &wide) {
    for (;;) {
        BYTE first = 0;
        *this >> first;
        if (first < 0xFF) return first;
        WORD second = 0;
        *this >> second;
        if (second == 0xFFFE) {
            // 16-bit text follows; its length prefix starts again.
            wide = true;
            continue;
        }
        if (second < 0xFFFF) return second;
        UINT third = 0;
        *this >> third;
        if (third < 0xFFFFFFFFu) return third;
        ULONGLONG fourth = 0;
        *this >> fourth;
        return fourth;
    }
}

CArchive &CArchive::operator>>(CString &text) {
    bool wide = false;
    ULONGLONG length = ReadTextLength(wide);
    const size_t unit = wide ? 2 : 1;
    if (length > SIZE_MAX / unit) Throw(CArchiveException::endOfFile);
    ULONGLONG left = length * unit;
    std::string bytes;
    while (left > 0) {
        size_t piece = static_cast<size_t>(std::min<ULONGLONG>(left, kTextPiece));
        size_t at = bytes.size();
        bytes.resize(at + piece);
        Get(bytes.data() + at, static_cast<UINT>(piece));
        left -= piece;
    }
    if (wide) {
        std::vector<WORD> units(bytes.size() / 2);
        if (!units.empty()) std::memcpy(units.data(), bytes.data(), units.size() * 2);
        text = CString(Utf16ToUtf8(units));
    } else {
        text = CString(std::move(bytes));
    }
    return *this;
}
