// The ink name table ("globalink.tbl"): per ink index 0..15 whether it is present, its colour, two
// integers and its name. The usage statistics show the ink name of a channel by its index and the
// print-mode text import matches ink names.
#pragma once

#include "platform/WinTypes.h"

#include <array>
#include <cstddef>

// One entry, 48 bytes.
struct tag_InkNameEntry {
    INT32 present;
    UINT32 colour;
    INT32 valueA;
    INT32 valueB;
    CHAR name[32]; // at most 30 characters and a terminating zero
};
ZIRA_RECORD_SIZE(tag_InkNameEntry, 48);
ZIRA_RECORD_OFFSET(tag_InkNameEntry, colour, 4);
ZIRA_RECORD_OFFSET(tag_InkNameEntry, name, 16);

namespace zira {

inline constexpr int kInkNames = 16;
using InkNameTable = std::array<tag_InkNameEntry, kInkNames>;

// Reads the table's lines into it: entries of the indexes that lines name are replaced, the rest
// keep what they held. A file that cannot be read changes nothing.
ZIRA_EXPORT void LoadInkNameTable(LPCTSTR path, InkNameTable &table);
// The same over a file's bytes.
ZIRA_EXPORT void ParseInkNameTable(const char *text, size_t size, InkNameTable &table);

} // namespace zira

// A number in the table's colour form: "0x" and hexadecimal digits; other texts of two or more
// characters decimal; a text of one character (or none) hexadecimal. Leading blanks and case
// do not matter; the digits read stop at the first that is not one.
ZIRA_EXPORT UINT32 ParseNumberText(const char *text);
