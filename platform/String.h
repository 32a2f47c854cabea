// CString: the narrow text string of the system. Text is UTF-8 throughout; the wide-character
// constructor converts to UTF-8. Positions and lengths count bytes (chars), as a multi-byte string
// of the original platform does. MakeUpper/MakeLower and the no-case comparisons fold ASCII only.
#pragma once

#include "platform/WinTypes.h"

#include <cstdarg>
#include <string>

class CString {
public:
    CString() = default;
    CString(const char *text);
    CString(const char *text, int count);
    CString(char ch, int repeat = 1);
    CString(const std::string &text) : m_text(text) {}
    CString(std::string &&text) : m_text(std::move(text)) {}
    CString(const wchar_t *text);
    CString(const CString &) = default;
    CString(CString &&) noexcept = default;
    CString &operator=(const CString &) = default;
    CString &operator=(CString &&) noexcept = default;
    CString &operator=(const char *text);
    CString &operator=(char ch);
    CString &operator=(const wchar_t *text);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty() ? TRUE : FALSE; }
    void Empty() { m_text.clear(); }
    char GetAt(int index) const;
    void SetAt(int index, char ch);
    char operator[](int index) const { return GetAt(index); }
    operator LPCTSTR() const { return m_text.c_str(); }
    LPCTSTR GetString() const { return m_text.c_str(); }
    const std::string &str() const { return m_text; }

    CString &operator+=(const CString &text);
    CString &operator+=(const char *text);
    CString &operator+=(char ch);
    CString &operator+=(const wchar_t *text);
    void Append(const char *text, int count);
    void AppendChar(char ch) { m_text.push_back(ch); }

    int Compare(const char *text) const;
    int CompareNoCase(const char *text) const;

    // printf-style; a CString argument for %s is passed as (LPCTSTR)s or s.GetString().
    void Format(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char *format, va_list args) __attribute__((format(printf, 2, 0)));

    // Out-of-range counts and positions are clamped, as the original class does.
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    // Searches return the zero-based position or -1.
    int Find(char ch, int start = 0) const;
    int Find(const char *sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char *chars) const;

    // Editing members return the count of replaced/removed characters or the new length.
    int Replace(char oldCh, char newCh);
    int Replace(const char *oldText, const char *newText);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char *text);
    int Delete(int index, int count = 1);

    CString &Trim();
    CString &Trim(char target);
    CString &Trim(const char *targets);
    CString &TrimLeft();
    CString &TrimLeft(char target);
    CString &TrimLeft(const char *targets);
    CString &TrimRight();
    CString &TrimRight(char target);
    CString &TrimRight(const char *targets);

    CString &MakeUpper();
    CString &MakeLower();
    CString &MakeReverse();

    CString SpanIncluding(const char *chars) const;
    CString SpanExcluding(const char *chars) const;

    // Next token after position start, skipping leading delimiters; start becomes -1 (and the
    // result empty) when no token is left.
    CString Tokenize(const char *delimiters, int &start) const;

    // Direct access to the characters: the buffer holds at least minLength characters plus a NUL.
    // ReleaseBuffer(-1) takes the length up to the first NUL, ReleaseBuffer(n) sets it to n.
    char *GetBuffer(int minLength = 0);
    char *GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    friend CString operator+(const CString &a, const CString &b);
    friend CString operator+(const CString &a, const char *b);
    friend CString operator+(const char *a, const CString &b);
    friend CString operator+(const CString &a, char b);
    friend CString operator+(char a, const CString &b);

    friend bool operator==(const CString &a, const CString &b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString &a, const char *b) { return a.Compare(b) == 0; }
    friend bool operator==(const char *a, const CString &b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString &a, const CString &b) { return !(a == b); }
    friend bool operator!=(const CString &a, const char *b) { return !(a == b); }
    friend bool operator!=(const char *a, const CString &b) { return !(b == a); }
    friend bool operator<(const CString &a, const CString &b) { return a.m_text < b.m_text; }
    friend bool operator<(const CString &a, const char *b) { return a.Compare(b) < 0; }
    friend bool operator>(const CString &a, const CString &b) { return b.m_text < a.m_text; }

private:
    std::string m_text;
};

namespace plat {

// UTF-8 <-> wide conversions (invalid sequences become U+FFFD).
std::string ToUtf8(const wchar_t *text);
std::wstring ToWide(const char *text);

// Appends one code point in UTF-8 (a surrogate or a value beyond U+10FFFF becomes U+FFFD).
void AppendUtf8(std::string &out, uint32_t codePoint);

// Copies src into a fixed character field of size bytes: cut at a UTF-8 character boundary so
// that at most size-1 bytes are kept, always NUL-terminated, the rest of the field zero-filled.
// A null src gives an empty field. Returns the count of bytes kept.
size_t CopyToFixedField(char *dst, size_t size, const char *src);

// Case-insensitive ASCII comparison (strcasecmp semantics, null treated as empty).
int CompareNoCase(const char *a, const char *b);

// printf-style text of whatever length the arguments make (a log line or a screen text is never
// cut, as a fixed buffer would cut it).
std::string Printed(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace plat
