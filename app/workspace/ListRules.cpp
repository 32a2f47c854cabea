/*
 * Pure rules of the thumbnail list, with no window or file access. Extension patterns and keyword
 * matching decide which names are listed, and CellLabel and NameKey derive a cell's text and its
 * sort key. PassesViewFilter applies the stored view filter with the help of CompareSystemTimes,
 * and LayOutCells turns a cell count and a client size into cell rectangles. Each function depends
 * only on its arguments.
 */
#include "app/workspace/ListRules.h"

#include <algorithm>
#include <cctype>

namespace zira {

namespace {

constexpr size_t kLabelCharacters = 10;
// Days allowed for recentPeriod 0 to 3; PassesViewFilter indexes this only with values below 4.
constexpr int kRecentLimits[] = {1, 7, 30, 365};

// Bytes of the first n characters of UTF-8 text (a label never ends inside a character).
size_t CharactersBytes(const std::string &text, size_t n) {
    size_t at = 0;
    // Each pass steps over one lead byte and then its continuation bytes (10xxxxxx), so n counts
    // characters: for a two-byte "é" followed by "a", n = 1 gives 2 bytes. Text shorter than n
    // characters yields its full size.
    for (size_t count = 0; at < text.size() && count < n; ++count) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

} // namespace

std::vector<std::string> ExtensionPatterns(const std::string &fileName) {
    // A trailing '.' means an empty extension, so no pattern is tried and HasRipExtension fails.
    if (fileName.empty() || fileName.back() == '.') return {};
    const size_t dot = fileName.rfind('.');
    // Without a dot the whole name is taken as the extension, so "abcd" gives ".abcd".
    std::string pattern = std::string(".").append(fileName, dot == std::string::npos ? 0 : dot + 1);
    for (char &c : pattern)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::vector<std::string> patterns{pattern};
    while (pattern.size() >= 3) {
        if (pattern.back() == '*') {
            // ".a*" is the last pattern: popping its '*' would leave only the dot to match.
            if (pattern.size() < 4) break;
            pattern.pop_back();
        }
        pattern.back() = '*';
        patterns.push_back(pattern);
    }
    return patterns;
}

bool HasRipExtension(const std::string &fileName, const std::string &extensions) {
    // This is a plain substring search: a pattern found anywhere in the list counts, and the
    // list's own separators are not parsed.
    for (const std::string &pattern : ExtensionPatterns(fileName))
        if (extensions.find(pattern) != std::string::npos) return true;
    return false;
}

bool MatchesKeywords(const std::string &fileName, const std::vector<std::string> &keywords) {
    // An empty name passes any keywords, and an empty keyword list passes any name.
    if (fileName.empty()) return true;
    size_t from = 0;
    for (const std::string &keyword : keywords) {
        const size_t found = fileName.find(keyword, from);
        if (found == std::string::npos) return false;
        // The next search starts after this match, so keywords "ab" then "b" need a second "b":
        // "abb" matches, "ab" does not.
        from = found + keyword.size();
    }
    return true;
}

std::string CellLabel(const std::string &fileName) {
    const size_t cut = CharactersBytes(fileName, kLabelCharacters);
    // A name of eleven characters or more comes back as its first ten plus ".."; a name of exactly
    // ten stays unchanged.
    return cut < fileName.size() ? fileName.substr(0, cut) + ".." : fileName;
}

std::string NameKey(const std::string &label, UINT32 signature) {
    std::string key = label;
    const size_t dot = key.find('.');
    // A leading dot is kept, so a name like ".tif" still has a non-empty key.
    if (dot != std::string::npos && dot != 0) key.resize(dot);
    if (signature == kNameKeySignature) {
        // The search starts at 1, so a leading '_' never empties the key.
        const size_t underscore = key.find('_', 1);
        if (underscore != std::string::npos) key.resize(underscore);
    }
    return key;
}

int CompareSystemTimes(const SYSTEMTIME &a, const SYSTEMTIME &b) {
    const WORD SYSTEMTIME::*fields[] = {
        &SYSTEMTIME::wYear,   &SYSTEMTIME::wMonth,  &SYSTEMTIME::wDay,         &SYSTEMTIME::wHour,
        &SYSTEMTIME::wMinute, &SYSTEMTIME::wSecond, &SYSTEMTIME::wMilliseconds};
    for (const auto field : fields) {
        // The first field that differs decides the order; wDayOfWeek is not in the list.
        if (a.*field != b.*field) return a.*field < b.*field ? -1 : 1;
    }
    return 0;
}

bool PassesViewFilter(const ImgViewFilter &filter, int printCount, const SYSTEMTIME &fileTime,
                      const SYSTEMTIME &now) {
    if (filter.unprintedOnly && printCount >= 1) return false;
    if (!filter.dateFilter) return true;
    if (filter.dateKind == 0)
        return CompareSystemTimes(fileTime, filter.rangeStart) >= 0 &&
               CompareSystemTimes(fileTime, filter.rangeEnd) <= 0;
    // Date kinds other than 0 and 1 filter nothing.
    if (filter.dateKind != 1) return true;
    // This is an approximate day count: one month apart on the same day is 30, and one year apart
    // is 365. A file time later than now gives a negative count and passes.
    const int days = (now.wYear - fileTime.wYear) * 365 + (now.wMonth - fileTime.wMonth) * 30 +
                     (now.wDay - fileTime.wDay);
    const int limit = filter.recentPeriod < 4 ? kRecentLimits[filter.recentPeriod] : 1;
    return days <= limit;
}

ListLayout LayOutCells(int count, int width, int height, int offset) {
    ListLayout layout;
    layout.scrollOffset = offset;
    // The 10 extra pixels let a last column fit without its trailing gap: width 434 gives 444 /
    // 111 = 4 columns.
    int columns = (width + 10) / kGridX;
    if (columns < 1) return layout;
    auto rowsOf = [&count](int c) { return (count + c - 1) / c; };
    // The extent is positive when the rows are taller than the client: 10 cells in 4 columns make
    // 3 rows of 348 pixels, so height 300 leaves an extent of 48.
    const int extent = rowsOf(columns) * kGridY - height;
    if (extent > 0) {
        // A scroll bar takes room: the columns are counted again without it.
        columns = (width - 2) / kGridX;
        if (columns < 1) return layout;
        // The offset may not scroll past the last row: offset -80 with extent 48 becomes -48.
        layout.scrollOffset = std::max(offset, -extent);
    } else {
        layout.scrollOffset = 0;
    }
    layout.columns = columns;
    layout.extent = extent;
    for (int i = 0; i < count; ++i) {
        const int left = 2 + kGridX * (i % columns);
        const int top = kGridY * (i / columns) + layout.scrollOffset + 1;
        const CRect cell(left, top, left + kCellWidth, top + kCellHeight);
        layout.cells.push_back(cell);
        // A cell counts as visible when any part of it lies vertically within 0..height.
        layout.visible.push_back(cell.top <= height && cell.bottom >= 0);
    }
    return layout;
}

} // namespace zira
