/*
 * Reads a companion INI file into one process-wide controller, which then says which pass
 * direction a scaled line position belongs to and whether a given row of a colour's head may print
 * a line. LoadCompanionIni clears the state and reads line by line. A ';' starts a comment,
 * '[name]' picks a section without regard to case, and '{keys}=value' lines in a known section go
 * to Entry. Direction and row entries hold lists of closed integer ranges, read from '<lo~hi>' or
 * '<a,b,...>' groups. SetMachineKey must run before loading, because a PHCMB entry picks the
 * row-mask combination only when its three keys match the machine key.
 */
#include "dataproc/PhaController.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <strings.h>

namespace {

// The values index kSections, so both must list the sections in the same order.
enum Section { NONE = -1, PDIR, PHLMASK, PHCMB, PSTPRATE, PCTL, PIMGUNIT };
const char *const kSections[] = {"PDIR", "PHLMASK", "PHCMB", "PSTPRATE", "PCTL", "PIMGUNIT"};

std::string Trim(const std::string &s) {
    size_t a = 0, b = s.size();
    // Characters go through unsigned char so that bytes above 127 are valid input to isspace.
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// An optional "-" and decimal digits only: at most 11 digits without the sign, 9 with it; a lone
// "-" reads 0. Values beyond the int range are held at its ends.
std::optional<int> Integer(const std::string &s) {
    const bool negative = !s.empty() && s[0] == '-';
    const std::string digits = negative ? s.substr(1) : s;
    if (!negative && digits.empty()) return std::nullopt;
    // The digit limits keep atoll inside long long; the result is then clamped to int, so
    // "99999999999" reads INT_MAX and "-5" reads -5.
    if (digits.size() > (negative ? 9u : 11u)) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    long long v = digits.empty() ? 0 : std::atoll(digits.c_str());
    if (negative) v = -v;
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The key list between the braces: items followed by a comma are trimmed, the last is not.
std::vector<int> Keys(const std::string &text) {
    std::vector<int> keys;
    size_t at = 0;
    // At most 8 keys are read. Items that do not parse are dropped, so "{1,x,2}" gives 1 and 2.
    while (keys.size() < 8) {
        const size_t comma = text.find(',', at);
        const bool last = comma == std::string::npos;
        const std::string item = last ? text.substr(at) : Trim(text.substr(at, comma - at));
        if (auto v = Integer(item)) keys.push_back(*v);
        if (last) break;
        at = comma + 1;
    }
    return keys;
}

std::vector<CPHAController::Range> Ranges(const std::string &value) {
    std::vector<CPHAController::Range> out;
    size_t at = 0;
    for (;;) {
        // Each '<...>' group is read in turn. A '<' with no later '>' ends the parse.
        const size_t open = value.find('<', at);
        if (open == std::string::npos) break;
        const size_t close = value.find('>', open + 1);
        if (close == std::string::npos) break;
        const std::string group = value.substr(open + 1, close - open - 1);
        at = close + 1;
        const size_t tilde = group.find('~');
        // A '~' with text before it makes one range, ordered by min and max, so "<9~3>" gives
        // 3..9. A group such as "<~5>" falls through to the list form, where "~5" does not parse.
        if (tilde != std::string::npos && tilde > 0) {
            auto lo = Integer(group.substr(0, tilde));
            auto hi = Integer(group.substr(tilde + 1));
            if (!lo || !hi) continue;
            out.push_back({std::min(*lo, *hi), std::max(*lo, *hi)});
            continue;
        }
        size_t from = 0;
        for (;;) {
            const size_t comma = group.find(',', from);
            const std::string item =
                group.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            // Each list item becomes a one-value range, so "<2,7>" gives 2..2 and 7..7.
            if (auto v = Integer(item)) out.push_back({*v, *v});
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    return out;
}

bool Inside(const std::vector<CPHAController::Range> &list, int v) {
    // Both ends are inclusive.
    for (const auto &r : list)
        if (r.lo <= v && v <= r.hi) return true;
    return false;
}

} // namespace

CPHAController::CPHAController()
    : m_rows(size_t(kCombinations) * kColours * kHeads * kRows * 2) {}

CPHAController::~CPHAController() = default;

void CPHAController::SetMachineKey(int colours, int headsPerColour, int rowsPerHead) {
    m_key[0] = colours;
    m_key[1] = headsPerColour;
    m_key[2] = rowsPerHead;
}

void CPHAController::Clear() {
    m_direction[0].clear();
    m_direction[1].clear();
    for (auto &list : m_rows)
        list.clear();
    m_stepRate = 1.0f;
    m_repeatLines = 0;
    m_replacement = 0;
}

std::vector<CPHAController::Range> &CPHAController::RowList(int c, int k, int h, int r, int d) {
    // Direction varies fastest, then row, head, colour and combination. There is no bounds check
    // here; Entry checks the keys first.
    return m_rows[size_t((((c * kColours + k) * kHeads + h) * kRows + r) * 2 + d)];
}

const std::vector<CPHAController::Range> *CPHAController::RowListAt(int c, int k, int h, int r,
                                                                    int d) const {
    // Out-of-range keys give null, which RowMayPrint answers with 0.
    if (c < 0 || c >= kCombinations || k < 0 || k >= kColours || h < 0 || h >= kHeads || r < 0 ||
        r >= kRows || d < 0 || d > 1)
        return nullptr;
    return &m_rows[size_t((((c * kColours + k) * kHeads + h) * kRows + r) * 2 + d)];
}

int CPHAController::LoadCompanionIni(const char *path, float lineScale) {
    // The scale is set and the state cleared before the file is opened, so a failed load leaves
    // the scale set, empty lists and a step rate of 1.
    m_lineScale = lineScale;
    Clear();
    std::ifstream in(path ? path : "");
    // Returns 0 only when the file cannot be opened; a file with no usable entries still returns
    // 1.
    if (!in) return 0;
    int section = NONE;
    std::string raw;
    while (std::getline(in, raw)) {
        std::string line = Trim(raw);
        if (line.empty() || line[0] == ';') continue;
        // The check above guarantees line[0] is not ';', so the line stays non-empty after the
        // comment is cut.
        line = line.substr(0, line.find(';'));
        if (line[0] == '[') {
            const size_t end = line.find(']');
            const std::string name = line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
            // An unknown section name sets NONE, so its entries are ignored until the next known
            // section.
            section = NONE;
            for (int s = 0; s < 6; ++s)
                if (strcasecmp(name.c_str(), kSections[s]) == 0) section = s;
            continue;
        }
        if (line[0] == '{' && section != NONE) Entry(section, line);
    }
    return 1;
}

void CPHAController::Entry(int section, const std::string &line) {
    const size_t close = line.find('}');
    const size_t equals = line.find('=');
    // The '=' must come after the '}': "{0}=1" is read, while "{a=b}" is rejected.
    if (close == std::string::npos || equals == std::string::npos || equals < close) return;
    const std::string keyText = line.substr(1, close - 1);
    const std::string value = line.substr(equals + 1);
    switch (section) {
    case PDIR: {
        const auto keys = Keys(keyText);
        // PDIR takes exactly one key, the direction 0 or 1, and appends its ranges to that
        // direction.
        if (keys.size() != 1 || keys[0] < 0 || keys[0] > 1) return;
        for (const Range &r : Ranges(value))
            m_direction[keys[0]].push_back(r);
        return;
    }
    case PHLMASK: {
        const auto keys = Keys(keyText);
        // PHLMASK takes one to five keys, and missing keys count as 0. Only a fifth key limits the
        // entry to one direction. For example, "{1,2}=<0~99>" adds 0..99 to combination 1, colour
        // 2, head 0, row 0 in both directions.
        if (keys.empty() || keys.size() > 5) return;
        int k[5] = {};
        for (size_t i = 0; i < keys.size(); ++i)
            k[i] = keys[i];
        const int limits[5] = {kCombinations, kColours, kHeads, kRows, 2};
        for (int i = 0; i < 5; ++i)
            if (k[i] < 0 || k[i] >= limits[i]) return;
        const auto ranges = Ranges(value);
        for (int d = 0; d < 2; ++d) {
            if (keys.size() == 5 && d != k[4]) continue;
            auto &list = RowList(k[0], k[1], k[2], k[3], d);
            list.insert(list.end(), ranges.begin(), ranges.end());
        }
        return;
    }
    case PHCMB: {
        const auto keys = Keys(keyText);
        const auto n = Integer(Trim(value));
        if (keys.size() != 3 || !n) return;
        if (keys[0] == m_key[0] && keys[1] == m_key[1] && keys[2] == m_key[2])
            m_combination = (*n < 0 || *n >= kCombinations) ? 0 : *n;
        return;
    }
    default:
        break;
    }
    // In the other sections the key is trimmed and compared without regard to case. atof and atoll
    // stop at the first character that is not part of a number.
    const std::string key = Trim(keyText);
    if (section == PSTPRATE && strcasecmp(key.c_str(), "RATE") == 0)
        m_stepRate = float(std::atof(value.c_str()));
    else if (section == PCTL && strcasecmp(key.c_str(), "CTLVAL") == 0)
        m_replacement = int(std::clamp<long long>(std::atoll(value.c_str()), INT_MIN, INT_MAX));
    else if (section == PIMGUNIT && strcasecmp(key.c_str(), "RE_LINES") == 0)
        m_repeatLines = int(std::clamp<long long>(std::atoll(value.c_str()), INT_MIN, INT_MAX));
}

int CPHAController::PassDirection(int position) const {
    // The position is scaled and truncated toward zero: 1000 with a scale of 0.5 gives 500.
    // Direction 0 is tested first, so a value that both directions cover gives 0; a value neither
    // covers gives -1.
    const int v = int(std::trunc(double(position) * m_lineScale));
    for (int d = 0; d < 2; ++d)
        if (Inside(m_direction[d], v)) return d;
    return -1;
}

int CPHAController::RowMayPrint(int line, int colour, int head, int row, int direction) const {
    // Uses the combination chosen by PHCMB while loading.
    const auto *list = RowListAt(m_combination, colour, head, row, direction);
    if (!list) return 0;
    return Inside(*list, int(std::trunc(double(line) * m_lineScale))) ? 1 : 0;
}

namespace tarnix {

CPHAController &CompanionIni() {
    // A function-local static, so one controller serves the whole process. It is built on the
    // first call, and C++ makes that first construction thread-safe.
    static CPHAController companion;
    return companion;
}

} // namespace tarnix
