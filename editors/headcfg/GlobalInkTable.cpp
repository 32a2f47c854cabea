/*
 * Reads the global colour table text into entries of id, display text and COLORREF. Each line is
 * trimmed and split at single spaces into an id, a name and a colour word, and any further words
 * are ignored. The colour is read by ParseColorNumber with its own hex and decimal rules. When the
 * file cannot be opened, ReadGlobalInkTable returns sixteen numbered placeholders instead of an
 * empty list.
 */
#include "editors/headcfg/GlobalInkTable.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace headcfg {

namespace {

// In COLORREF's 0x00BBGGRR layout this value has full red and green.
constexpr COLORREF kPlaceholderColor = 0x0000FFFF;
constexpr int kPlaceholders = 16;

std::string Trim(const std::string &s) {
    size_t begin = 0, end = s.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(s[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1])))
        --end;
    return s.substr(begin, end - begin);
}

std::string TrimLeft(const std::string &s) {
    size_t begin = 0;
    while (begin < s.size() && std::isspace(static_cast<unsigned char>(s[begin])))
        ++begin;
    return s.substr(begin);
}

// atoi's reading (leading blanks, a sign, digits), held to the int range.
long long Atoi(const std::string &s) {
    // strtoll already saturates at the long long range, and the two tests then hold the result to
    // the int range.
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return v;
}

UINT32 Hex(const std::string &digits) {
    UINT32 value = 0;
    // Each character adds one hexadecimal digit. Characters below 'A' count as decimal digits and
    // the rest as upper-case letters, so "1F" gives 1*16 + 15 = 31.
    for (unsigned char c : digits)
        value = value * 16u + static_cast<UINT32>(c < 'A' ? c - '0' : c - 55);
    return value;
}

} // namespace

COLORREF ParseColorNumber(const std::string &text) {
    std::string s = TrimLeft(text);
    // The text is upper-cased first so that both the "0x" prefix and lower-case hex letters match
    // the tests that follow.
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (s.empty()) return 0x00FFFFFF;
    if (s.size() >= 2 && s.compare(0, 2, "0X") == 0) return Hex(Trim(s.substr(2)));
    // Two or more characters without the prefix are read as decimal, so "-1" gives -1, which wraps
    // to 0xFFFFFFFF as a COLORREF. A single character falls through to Hex, so "F" gives 15.
    if (s.size() >= 2) return static_cast<COLORREF>(static_cast<int>(Atoi(s)));
    return Hex(Trim(s));
}

std::vector<GlobalInk> ParseGlobalInkTable(const std::string &content) {
    std::vector<GlobalInk> entries;
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        line = Trim(line);
        // Words are split at spaces only, so a line whose words are separated by tabs has no split
        // point and is skipped.
        const size_t space = line.find(' ');
        if (space == std::string::npos || space == 0) continue;
        const int id = static_cast<int>(Atoi(line.substr(0, space)));
        std::string rest = TrimLeft(line.substr(space + 1));
        if (rest.empty()) continue;
        const size_t nameEnd = rest.find(' ');
        if (nameEnd == std::string::npos) continue;
        const std::string name = rest.substr(0, nameEnd);
        std::string color = TrimLeft(rest.substr(nameEnd + 1));
        const size_t colorEnd = color.find(' ');
        if (colorEnd != std::string::npos) color = color.substr(0, colorEnd);
        // For example, "3 Cyan 0xFF0000 old" gives id 3, the text "3-Cyan" and the colour
        // 0xFF0000; "old" is dropped.
        entries.push_back(GlobalInk{id, std::to_string(id) + "-" + name, ParseColorNumber(color)});
    }
    return entries;
}

std::vector<GlobalInk> ReadGlobalInkTable(const std::string &path) {
    // The file is read in binary mode, so a carriage return stays at the end of each line until
    // Trim removes it.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::vector<GlobalInk> placeholders;
        for (int id = 0; id < kPlaceholders; ++id)
            placeholders.push_back(GlobalInk{
                id, std::string("-").append(std::to_string(id)).append("-"), kPlaceholderColor});
        return placeholders;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return ParseGlobalInkTable(content.str());
}

} // namespace headcfg
