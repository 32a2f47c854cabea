/*
 * Splits a feather table's bytes into entries, one per line, and loads those bytes from a file
 * read with a cap of kMaxFeatherFile. Each line that survives the checks is passed through
 * RequestText and kept only when the result is not empty.
 */
#include "app/workspace/FeatherTable.h"

#include "app/core/FileBytes.h"
#include "app/core/WebApiClient.h"

#include <algorithm>

namespace zira {

namespace {
constexpr size_t kMaxFeatherFile = 1 << 20; // far beyond any feather table
} // namespace

std::vector<std::string> ReadFeatherTable(const std::string &bytes) {
    std::vector<std::string> entries;
    size_t begin = 0;
    while (begin < bytes.size()) {
        size_t end = bytes.find('\n', begin);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(begin, end - begin);
        begin = end + 1;
        // Drops the carriage return of a CRLF line end, so a file written with Windows line ends
        // gives the same lines as one with plain newlines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Tab is allowed; any other byte below 0x20, or DEL, marks the whole line as damaged.
        const bool damaged = std::any_of(line.begin(), line.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return (u < 0x20 && u != '\t') || u == 0x7F;
        });
        if (line.empty() || damaged || line.size() > kMaxFeatherLine) continue;
        std::string text = RequestText(line);
        if (!text.empty()) entries.push_back(std::move(text));
    }
    return entries;
}

bool LoadFeatherTable(const char *path, std::vector<std::string> &entries) {
    entries.clear();
    std::vector<BYTE> bytes;
    if (!path || !ReadFileBytes(path, bytes, kMaxFeatherFile)) return false;
    entries = ReadFeatherTable(std::string(bytes.begin(), bytes.end()));
    return true;
}

} // namespace zira
