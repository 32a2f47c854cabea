#include "app/core/InkNameTable.h"

#include "app/core/FileBytes.h"
#include "platform/String.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxTableFile = 1u << 20;

// Hexadecimal or decimal digits from the start of `digits` (upper case), most significant first,
// in 32-bit arithmetic.
UINT32 Digits(const std::string &digits, unsigned base) {
    UINT32 v = 0;
    for (char c : digits) {
        unsigned d;
        if (c >= '0' && c <= '9')
            d = unsigned(c - '0');
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = unsigned(c - 'A' + 10);
        else
            break;
        v = v * base + d;
    }
    return v;
}

// The decimal value of a field, 0 when it is none (as the system's integer reading gives).
INT32 Decimal(const CString &text) {
    return static_cast<INT32>(std::strtoll(text, nullptr, 10));
}

// The text before the first space of `rest` (moved past it and its following blanks); false
// when there is no space.
bool Field(CString &rest, CString &field) {
    const int space = rest.Find(' ');
    if (space < 0) return false;
    field = rest.Left(space);
    rest = rest.Mid(space + 1);
    rest.TrimLeft(' ');
    return true;
}

void ParseLine(CString line, zira::InkNameTable &table) {
    line.Trim();
    if (line.GetLength() < 2 || line[0] == ';') return;
    // index: there must be a space after the first character and something after it.
    if (line.Find(' ', 1) < 0) return;
    CString rest = line, indexText, name, colourText;
    Field(rest, indexText);
    if (rest.IsEmpty()) return;
    const INT32 index = Decimal(indexText);
    if (!Field(rest, name)) return;
    INT32 a, b;
    if (rest.Find(' ') >= 0) {
        Field(rest, colourText);
        // The rest holds A, or A and B.
        CString second;
        if (Field(rest, second)) {
            a = Decimal(second);
            b = Decimal(rest);
        } else {
            a = b = Decimal(rest);
        }
    } else {
        colourText = rest;
        a = b = index;
    }
    // Indexes outside the table are skipped: they would be written past it.
    if (index < 0 || index >= zira::kInkNames) return;
    tag_InkNameEntry &e = table[size_t(index)];
    e.present = 1;
    e.colour = colourText.IsEmpty() ? 0xFFFFFFu : ParseNumberText(colourText);
    e.valueA = a;
    e.valueB = b;
    std::memset(e.name, 0, sizeof e.name);
    plat::CopyToFixedField(e.name, 31, name);
}

} // namespace

UINT32 ParseNumberText(const char *text) {
    CString t = text ? text : "";
    t.TrimLeft();
    t.MakeUpper();
    const std::string &s = t.str();
    if (s.size() >= 2 && s[0] == '0' && s[1] == 'X') return Digits(s.substr(2), 16);
    if (s.size() >= 2) return Digits(s, 10);
    return Digits(s, 16);
}

namespace zira {

void ParseInkNameTable(const char *text, size_t size, InkNameTable &table) {
    size_t begin = 0;
    while (begin < size) {
        size_t end = begin;
        while (end < size && text[end] != '\n')
            ++end;
        ParseLine(CString(std::string(text + begin, end - begin)), table);
        begin = end + 1;
    }
}

void LoadInkNameTable(LPCTSTR path, InkNameTable &table) {
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, bytes, kMaxTableFile)) return;
    ParseInkNameTable(reinterpret_cast<const char *>(bytes.data()), bytes.size(), table);
}

} // namespace zira
