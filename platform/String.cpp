/*
 * Implements CString over a std::string with tolerant rules: indexes and counts out of range are
 * clamped or ignored rather than failing, null C strings count as empty, and case changes touch
 * ASCII letters only. The second half holds the UTF-8 helpers. ToWide decodes through DecodeUtf8,
 * turning each invalid byte into U+FFFD, and ToUtf8 and AppendUtf8 encode code points the same
 * way. FormatV backs Format, AppendFormat and Printed. CopyToFixedField fills fixed-size byte
 * fields without splitting a character.
 */
#include "platform/String.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The same set as isspace in the C locale; the argument-less trims use it.
const char kBlanks[] = " \t\r\n\v\f";

// Turns an int index or count into a size within [0, high]: Clamp(-3, 5) is 0 and Clamp(9, 5) is
// 5.
std::string::size_type Clamp(int value, std::string::size_type high) {
    if (value < 0) return 0;
    return std::min<std::string::size_type>(static_cast<std::string::size_type>(value), high);
}

// Only a to z change, so UTF-8 bytes above 0x7F and the locale never alter the text.
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds strcmp's arbitrary magnitude to -1, 0 or 1.
int Sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

CString::CString(const char *text) : m_text(text ? text : "") {}

// Takes exactly count bytes, embedded NULs included; a null text or a count of zero or less gives
// an empty string.
CString::CString(const char *text, int count) {
    if (text && count > 0) m_text.assign(text, static_cast<size_t>(count));
}

CString::CString(char ch, int repeat) {
    if (repeat > 0) m_text.assign(static_cast<size_t>(repeat), ch);
}

// Each wide character is encoded through ToUtf8; a null pointer gives an empty string.
CString::CString(const wchar_t *text) : m_text(plat::ToUtf8(text)) {}

CString &CString::operator=(const char *text) {
    m_text = text ? text : "";
    return *this;
}

CString &CString::operator=(char ch) {
    m_text.assign(1, ch);
    return *this;
}

CString &CString::operator=(const wchar_t *text) {
    m_text = plat::ToUtf8(text);
    return *this;
}

// An out-of-range index returns NUL, so reading one past the end looks like the terminator.
char CString::GetAt(int index) const {
    if (index < 0 || index >= GetLength()) return '\0';
    return m_text[static_cast<size_t>(index)];
}

// Writes outside the string are ignored.
void CString::SetAt(int index, char ch) {
    if (index >= 0 && index < GetLength()) m_text[static_cast<size_t>(index)] = ch;
}

CString &CString::operator+=(const CString &text) {
    m_text += text.m_text;
    return *this;
}

CString &CString::operator+=(const char *text) {
    if (text) m_text += text;
    return *this;
}

CString &CString::operator+=(char ch) {
    m_text.push_back(ch);
    return *this;
}

CString &CString::operator+=(const wchar_t *text) {
    m_text += plat::ToUtf8(text);
    return *this;
}

void CString::Append(const char *text, int count) {
    if (text && count > 0) m_text.append(text, static_cast<size_t>(count));
}

// A null text compares as empty.
int CString::Compare(const char *text) const {
    return Sign(std::strcmp(m_text.c_str(), text ? text : ""));
}

int CString::CompareNoCase(const char *text) const {
    return plat::CompareNoCase(m_text.c_str(), text);
}

void CString::Format(const char *format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// Formats into a temporary first, so a failed format appends nothing and the existing text is
// kept.
void CString::AppendFormat(const char *format, ...) {
    CString more;
    va_list args;
    va_start(args, format);
    more.FormatV(format, args);
    va_end(args);
    m_text += more.m_text;
}

// A null format, or an encoding error from vsnprintf, leaves the string empty.
void CString::FormatV(const char *format, va_list args) {
    if (!format) {
        m_text.clear();
        return;
    }
    // The first vsnprintf consumes its va_list, so it works on a copy and args stays usable for
    // the second pass.
    va_list copy;
    va_copy(copy, args);
    // Output shorter than 256 bytes is taken straight from this stack buffer in one pass: needed
    // 255 fits, while needed 256 takes the second pass.
    char small[256];
    int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) {
        m_text.clear();
        return;
    }
    if (static_cast<size_t>(needed) < sizeof small) {
        m_text.assign(small, static_cast<size_t>(needed));
        return;
    }
    // One byte more for the NUL that vsnprintf writes; the resize then drops it from the length.
    std::string out(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(needed));
    m_text = std::move(out);
}

// Left(-1) is empty, and Left(100) on "abc" is "abc".
CString CString::Left(int count) const {
    return CString(m_text.substr(0, Clamp(count, m_text.size())));
}

// n never exceeds the size, so the subtraction cannot wrap.
CString CString::Right(int count) const {
    std::string::size_type n = Clamp(count, m_text.size());
    return CString(m_text.substr(m_text.size() - n));
}

// The full length as count takes everything from first on, because the other Mid clamps it to what
// remains.
CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

// from is clamped first so that size minus from never wraps: "hello".Mid(3, 10) gives from 3, n 2,
// "lo", and Mid(-2, 2) starts at 0.
CString CString::Mid(int first, int count) const {
    std::string::size_type from = Clamp(first, m_text.size());
    std::string::size_type n = Clamp(count, m_text.size() - from);
    return CString(m_text.substr(from, n));
}

int CString::Find(char ch, int start) const {
    if (start < 0 || start >= GetLength()) return -1;
    std::string::size_type pos = m_text.find(ch, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

// Unlike the char overload, a start equal to the length is accepted, so an empty sub is found
// there.
int CString::Find(const char *sub, int start) const {
    if (!sub || start < 0 || start > GetLength()) return -1;
    std::string::size_type pos = m_text.find(sub, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const {
    std::string::size_type pos = m_text.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

// A null or empty set matches nothing.
int CString::FindOneOf(const char *chars) const {
    if (!chars || !*chars) return -1;
    std::string::size_type pos = m_text.find_first_of(chars);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Replace(char oldCh, char newCh) {
    int count = 0;
    for (char &c : m_text) {
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char *oldText, const char *newText) {
    // An empty pattern would match at the same place endlessly, so nothing is replaced and 0 is
    // returned.
    if (!oldText || !*oldText) return 0;
    const std::string from(oldText);
    const std::string to(newText ? newText : "");
    std::string out;
    int count = 0;
    std::string::size_type at = 0;
    // Builds the result separately, so inserted text is never searched again: replacing "a" by
    // "aa" in "aba" gives "aabaa" and returns 2.
    for (;;) {
        std::string::size_type pos = m_text.find(from, at);
        if (pos == std::string::npos) break;
        out.append(m_text, at, pos - at);
        out += to;
        at = pos + from.size();
        ++count;
    }
    // With no match the string stays untouched; otherwise the tail after the last match completes
    // the result.
    if (count) {
        out.append(m_text, at, std::string::npos);
        m_text = std::move(out);
    }
    return count;
}

// The count returned is the number of bytes erased.
int CString::Remove(char ch) {
    std::string::size_type before = m_text.size();
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return static_cast<int>(before - m_text.size());
}

// A negative index inserts at the front and a large one appends; the new length is returned.
int CString::Insert(int index, char ch) {
    m_text.insert(Clamp(index, m_text.size()), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char *text) {
    if (text) m_text.insert(Clamp(index, m_text.size()), text);
    return GetLength();
}

// A negative index deletes from the start, and count is clamped to what follows from: Delete(3,
// 100) on "abcdef" leaves "abc".
int CString::Delete(int index, int count) {
    std::string::size_type from = Clamp(index, m_text.size());
    if (count > 0) m_text.erase(from, Clamp(count, m_text.size() - from));
    return GetLength();
}

CString &CString::Trim() {
    return TrimRight().TrimLeft();
}
CString &CString::Trim(char target) {
    return TrimRight(target).TrimLeft(target);
}
CString &CString::Trim(const char *targets) {
    return TrimRight(targets).TrimLeft(targets);
}
CString &CString::TrimLeft() {
    return TrimLeft(kBlanks);
}
CString &CString::TrimRight() {
    return TrimRight(kBlanks);
}

// A NUL target trims nothing.
CString &CString::TrimLeft(char target) {
    const char targets[2] = {target, '\0'};
    return target ? TrimLeft(targets) : *this;
}

CString &CString::TrimRight(char target) {
    const char targets[2] = {target, '\0'};
    return target ? TrimRight(targets) : *this;
}

// When every character is a target, find_first_not_of gives npos, and min turns that into the
// size, so the whole string is erased.
CString &CString::TrimLeft(const char *targets) {
    if (targets && *targets)
        m_text.erase(0, std::min(m_text.find_first_not_of(targets), m_text.size()));
    return *this;
}

// npos means every character is a target, so the string becomes empty; otherwise everything after
// the last kept character is erased.
CString &CString::TrimRight(const char *targets) {
    if (targets && *targets) {
        std::string::size_type last = m_text.find_last_not_of(targets);
        m_text.erase(last == std::string::npos ? 0 : last + 1);
    }
    return *this;
}

CString &CString::MakeUpper() {
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), AsciiUpper);
    return *this;
}

CString &CString::MakeLower() {
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), AsciiLower);
    return *this;
}

// Reverses bytes, not characters.
CString &CString::MakeReverse() {
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

// The leading run made only of chars; npos, when every character qualifies, becomes the whole
// string.
CString CString::SpanIncluding(const char *chars) const {
    if (!chars || !*chars) return CString();
    return CString(m_text.substr(0, std::min(m_text.find_first_not_of(chars), m_text.size())));
}

// The leading run before the first character of chars; a null or empty set returns the whole
// string.
CString CString::SpanExcluding(const char *chars) const {
    if (!chars || !*chars) return *this;
    return CString(m_text.substr(0, std::min(m_text.find_first_of(chars), m_text.size())));
}

// Skips leading delimiters, returns the run up to the next delimiter and moves start past it;
// start becomes -1 when no token is left. On "a,,b" with ",": "a" with start 2, then "b" with
// start 4, then -1.
CString CString::Tokenize(const char *delimiters, int &start) const {
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    // Without delimiters the rest is one token, and start moves to the end so the next call
    // returns -1.
    if (!delimiters || !*delimiters) {
        CString rest(m_text.substr(static_cast<size_t>(start)));
        start = GetLength();
        return rest;
    }
    std::string::size_type from = m_text.find_first_not_of(delimiters, static_cast<size_t>(start));
    if (from == std::string::npos) {
        start = -1;
        return CString();
    }
    std::string::size_type to = m_text.find_first_of(delimiters, from);
    if (to == std::string::npos) to = m_text.size();
    // The next search starts after the delimiter that ended this token.
    start = static_cast<int>(std::min(to + 1, m_text.size()));
    return CString(m_text.substr(from, to - from));
}

// Grows the string with NULs to minLength but never shrinks it; the caller writes through the
// pointer and then calls ReleaseBuffer.
char *CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) m_text.resize(static_cast<size_t>(minLength));
    return m_text.data();
}

char *CString::GetBufferSetLength(int length) {
    m_text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return m_text.data();
}

// -1 keeps the text up to the first NUL written into the buffer; a given length can only shorten
// the string.
void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0)
        m_text.resize(std::strlen(m_text.c_str()));
    else
        m_text.resize(std::min(static_cast<size_t>(newLength), m_text.size()));
}

CString operator+(const CString &a, const CString &b) {
    return CString(a.m_text + b.m_text);
}
CString operator+(const CString &a, const char *b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const char *a, const CString &b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString &a, char b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(char a, const CString &b) {
    CString r(a);
    r += b;
    return r;
}

namespace plat {

namespace {

// Decodes one UTF-8 sequence at s[i] (i < n); returns its length, or 0 when it is not valid.
size_t DecodeUtf8(const unsigned char *s, size_t n, size_t i, uint32_t *cp) {
    unsigned char c = s[i];
    size_t len;
    uint32_t value;
    // Lead bytes 0x80 to 0xC1 (continuation bytes and overlong two-byte leads) and 0xF5 to 0xFF
    // reach the final branch and are rejected.
    if (c < 0x80) {
        *cp = c;
        return 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        value = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        value = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is invalid, so no byte past n is read.
    if (i + len > n) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid.
    if ((len == 3 && value < 0x800) || (len == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
        (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *cp = value;
    return len;
}

} // namespace

// Surrogates and values above U+10FFFF become U+FFFD; 0xE9, for example, is written as 0xC3 0xA9.
void AppendUtf8(std::string &out, uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Each wchar_t is taken as one code point; a null pointer gives an empty string.
std::string ToUtf8(const wchar_t *text) {
    std::string out;
    if (!text) return out;
    for (const wchar_t *p = text; *p; ++p)
        AppendUtf8(out, static_cast<uint32_t>(*p));
    return out;
}

// Each invalid byte becomes one U+FFFD and decoding resumes at the next byte: 0xC3 followed by 'a'
// gives U+FFFD, then 'a'.
std::wstring ToWide(const char *text) {
    std::wstring out;
    if (!text) return out;
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    size_t n = std::strlen(text);
    for (size_t i = 0; i < n;) {
        uint32_t cp;
        size_t len = DecodeUtf8(s, n, i, &cp);
        if (len == 0) {
            out.push_back(static_cast<wchar_t>(0xFFFD));
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(cp));
            i += len;
        }
    }
    return out;
}

// Formats like CString::Format and returns a std::string; a null format gives an empty string.
std::string Printed(const char *format, ...) {
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    return text.str();
}

// Copies at most size-1 bytes and fills the rest of dst with zeros; returns the bytes copied. With
// size 4 and "a", a two-byte character and "!": 1, then 3 bytes fit, "!" would need 4 > 3, so one
// NUL follows.
size_t CopyToFixedField(char *dst, size_t size, const char *src) {
    // A null or zero-size destination gets nothing and 0 is returned.
    if (!dst || size == 0) return 0;
    size_t keep = 0;
    if (src) {
        const auto *s = reinterpret_cast<const unsigned char *>(src);
        size_t n = std::strlen(src);
        // Keep whole characters only; a byte that starts no valid sequence counts as one.
        while (keep < n) {
            uint32_t cp;
            size_t len = DecodeUtf8(s, n, keep, &cp);
            if (len == 0) len = 1;
            if (keep + len > size - 1) break;
            keep += len;
        }
        std::memcpy(dst, src, keep);
    }
    std::memset(dst + keep, 0, size - keep);
    return keep;
}

// Lower-cases ASCII letters only and compares unsigned bytes, so bytes above 0x7F sort after
// ASCII; a null pointer counts as empty.
int CompareNoCase(const char *a, const char *b) {
    const auto *x = reinterpret_cast<const unsigned char *>(a ? a : "");
    const auto *y = reinterpret_cast<const unsigned char *>(b ? b : "");
    for (;; ++x, ++y) {
        int cx = static_cast<unsigned char>(AsciiLower(static_cast<char>(*x)));
        int cy = static_cast<unsigned char>(AsciiLower(static_cast<char>(*y)));
        if (cx != cy) return cx < cy ? -1 : 1;
        // Both strings ended at the same point, so they are equal.
        if (!cx) return 0;
    }
}

} // namespace plat
