// The global colour table "globalink.tbl" as the colour assignment dialog reads it: one colour per
// line, "<id> <name> <colour>", the colour decimal or hexadecimal after "0x". Lines that do not
// hold three words are skipped; a line starting with ";" is read like any other (the printer
// control application has its own reader for the same file, which treats it as a comment).
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace headcfg {

struct GlobalInk {
    int id = 0;
    std::string text; // "%d-%s" of id and name
    COLORREF color = 0;
};

// The entries of the table's text.
std::vector<GlobalInk> ParseGlobalInkTable(const std::string &content);
// The entries of the file; without the file, the placeholders "-0-" to "-15-" in yellow.
std::vector<GlobalInk> ReadGlobalInkTable(const std::string &path);
// A colour text: "0x" and hexadecimal digits, a decimal number, or a single character read as a
// hexadecimal digit; empty gives white.
COLORREF ParseColorNumber(const std::string &text);

} // namespace headcfg
