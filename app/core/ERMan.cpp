/*
 * Fills m_entries once, either from a binary archive or from a text file. The binary form is a
 * first word and a count, then per entry a code and two length-prefixed strings; the text form has
 * one line per entry with a code and quoted texts. Load chooses the form: a binary file that
 * cannot be opened gives way to its twin, whose name has ".txt" in place of ".edl". GetErrorText
 * then searches the entries in order and falls back to a formatted unknown-code title.
 */
#include "app/core/ERMan.h"

#include "app/core/FileBytes.h"
#include "app/core/AppStrings.h"
#include "app/res/TextIds.h"

#include <cstdlib>
#include <cstring>

namespace {

// No error list comes near this; a larger file is not one.
constexpr size_t kMaxListFile = 64u << 20;

// Reads one archive string at `at`; false when it runs past the end.
bool ReadArchiveString(const BYTE *data, size_t size, size_t &at, CString &out) {
    // The check is written as size - at >= n so it cannot wrap around; it relies on at never
    // passing size.
    auto left = [&](size_t n) { return size - at >= n; };
    bool wide = false;
    for (;;) {
        if (!left(1)) return false;
        // A length byte below 0xFF is the length itself; 0xFF escapes to a 16-bit length, and a
        // 16-bit 0xFFFF escapes to a 32-bit one. For example, the bytes FF 2C 01 give 300
        // characters.
        UINT32 length = data[at++];
        if (length == 0xFF) {
            if (!left(2)) return false;
            const UINT32 w = data[at] | (UINT32(data[at + 1]) << 8);
            at += 2;
            if (w == 0xFFFE) {
                // 16-bit characters: the length prefix starts again.
                if (wide) return false;
                wide = true;
                continue;
            }
            length = w;
            if (w == 0xFFFF) {
                if (!left(4)) return false;
                length = data[at] | (UINT32(data[at + 1]) << 8) | (UINT32(data[at + 2]) << 16) |
                         (UINT32(data[at + 3]) << 24);
                at += 4;
            }
        }
        // Wide strings take two bytes per character; each is read little-endian and re-encoded as
        // UTF-8 into the CString.
        const size_t bytes = wide ? size_t(length) * 2 : size_t(length);
        if (!left(bytes)) return false;
        std::string text;
        if (wide) {
            for (size_t i = 0; i < length; ++i)
                plat::AppendUtf8(text, data[at + 2 * i] | (UINT32(data[at + 2 * i + 1]) << 8));
        } else {
            text.assign(reinterpret_cast<const char *>(data + at), bytes);
        }
        at += bytes;
        out = CString(text);
        return true;
    }
}

CString TextTwinOf(LPCTSTR path) {
    CString twin = path;
    // Only the first ".edl" is replaced, wherever it stands: "a.edl.bak" becomes "a.txt.bak". A
    // path without ".edl" gets ".txt" appended.
    const int dot = twin.Find(".edl");
    if (dot >= 0)
        twin = twin.Left(dot) + ".txt" + twin.Mid(dot + 4);
    else
        twin += ".txt";
    return twin;
}

} // namespace

BOOL CERMan::Load(LPCTSTR path) {
    // A loaded list is never read again; Free must empty it before a new Load rereads a file.
    if (!m_entries.empty()) return TRUE;
    std::vector<BYTE> bytes;
    ULONGLONG length = 0;
    // A binary list that cannot be opened gives way to its text twin.
    if (!zira::ReadFileHead(path, bytes, kMaxListFile, &length)) return LoadText(TextTwinOf(path));
    // A file longer than the bound is refused, not parsed from its head.
    if (length > kMaxListFile) return FALSE;
    return LoadBinary(bytes.data(), bytes.size());
}

BOOL CERMan::LoadBinary(const BYTE *data, size_t size) {
    if (size < 8) return FALSE;
    UINT32 magic, count;
    std::memcpy(&magic, data, 4);
    std::memcpy(&count, data + 4, 4);
    // Both words are copied in host byte order.
    if (magic != kMagic) return FALSE;
    size_t at = 8;
    for (UINT32 i = 0; i < count; ++i) {
        // A code and two strings of at least one byte each.
        if (size - at < 6) return FALSE;
        Entry e;
        std::memcpy(&e.code, data + at, 4);
        at += 4;
        if (!ReadArchiveString(data, size, at, e.title) ||
            !ReadArchiveString(data, size, at, e.description))
            return FALSE;
        m_entries.push_back(std::move(e));
    }
    return TRUE;
}

BOOL CERMan::LoadText(LPCTSTR path) {
    std::vector<BYTE> bytes;
    if (!zira::ReadFileBytes(path, bytes, kMaxListFile)) return FALSE;
    ParseText(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    return TRUE;
}

bool CERMan::IsCodeText(const CString &text) {
    const std::string &s = text.str();
    size_t digits = s.size();
    size_t first = 0;
    // A leading minus leaves room for 9 digits and the unsigned form for 11. "-" alone or an empty
    // text fails on digits == 0.
    if (!s.empty() && s[0] == '-') {
        first = 1;
        digits -= 1;
        if (digits > 9) return false;
    } else if (digits > 11) {
        return false;
    }
    if (digits == 0) return false;
    for (size_t i = first; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

void CERMan::ParseText(const char *text, size_t size) {
    size_t begin = 0;
    while (begin < size) {
        size_t end = begin;
        while (end < size && text[end] != '\n')
            ++end;
        CString line(std::string(text + begin, end - begin));
        begin = end + 1;
        line.Trim();
        if (line.IsEmpty() || line[0] == '#') continue;
        // The search starts at index 1, so the code has at least one character. A line with no
        // space after its code is skipped.
        const int space = line.Find(' ', 1);
        if (space < 0) continue;
        const CString code = line.Left(space);
        if (!IsCodeText(code)) continue;
        CString rest = line.Mid(space + 1);
        rest.TrimLeft();
        if (rest.IsEmpty()) continue;
        // Text between the code and the first quote is ignored. An unclosed quote makes the rest
        // of the line the title and leaves the description empty.
        const int open = rest.Find('"');
        if (open < 0) continue;
        Entry e;
        e.code = static_cast<INT32>(std::strtoll(code, nullptr, 10));
        const int close = rest.Find('"', open + 1);
        if (close < 0) {
            e.title = rest.Mid(open + 1);
        } else {
            e.title = rest.Mid(open + 1, close - open - 1);
            CString description = rest.Mid(close + 1);
            description.TrimLeft();
            // The description loses its closing character: its quote, or, written without
            // quotes, its last letter (files written for this reader rely on it).
            if (description.GetLength() >= 4)
                e.description = description[0] == '"'
                                    ? description.Mid(1, description.GetLength() - 2)
                                    : description.Left(description.GetLength() - 1);
        }
        m_entries.push_back(std::move(e));
    }
}

CString CERMan::UnknownCodeText(INT32 code) {
    return zira::FormatNumber(zira::LoadAppString(IDS_UNKNOWN_ERROR_CODE, zira::text::kUnknownCode),
                              code);
}

BOOL CERMan::GetErrorText(INT32 code, CString &title, CString &description) const {
    for (const Entry &e : m_entries)
        if (e.code == code) {
            title = e.title;
            description = e.description;
            return TRUE;
        }
    title = UnknownCodeText(code);
    description.Empty();
    return FALSE;
}
