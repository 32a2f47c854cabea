#include "platform/Profile.h"

#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/Lifelong.h"
#include "platform/Module.h"
#include "platform/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace plat {

namespace {

const char kBlanks[] = " \t";

std::string TrimBlanks(const std::string &text) {
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

bool HasLineBreak(const char *text) {
    return text && std::strpbrk(text, "\r\n") != nullptr;
}

// One INI file in memory: every line as it was read, so that a rewrite keeps comments, blank
// lines and unknown lines untouched.
struct IniLine {
    enum Kind { Other, Section, Entry } kind = Other;
    std::string text; // the line as read (without its line end)
    std::string name; // section name or key, trimmed
    std::string value;
};

struct IniFile {
    std::vector<IniLine> lines;
    std::string eol = "\r\n";
    bool existed = false;
    bool bom = false;

    bool Load(const std::string &path) {
        FILE *file = std::fopen(path.c_str(), "rb");
        if (!file) return false;
        std::string data;
        char buffer[8192];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            data.append(buffer, n);
        std::fclose(file);
        existed = true;
        Parse(data);
        return true;
    }

    void Parse(const std::string &data) {
        size_t at = 0;
        if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            bom = true;
            at = 3;
        }
        size_t firstEnd = data.find('\n', at);
        eol = (firstEnd != std::string::npos && firstEnd > at && data[firstEnd - 1] == '\r')
                  ? "\r\n"
                  : (firstEnd != std::string::npos ? "\n" : "\r\n");
        while (at < data.size()) {
            size_t end = data.find('\n', at);
            std::string text =
                data.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (!text.empty() && text.back() == '\r') text.pop_back();
            lines.push_back(Classify(std::move(text)));
            if (end == std::string::npos) break;
            at = end + 1;
        }
    }

    static IniLine Classify(std::string text) {
        IniLine line;
        std::string trimmed = TrimBlanks(text);
        line.text = std::move(text);
        if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') return line;
        if (trimmed[0] == '[') {
            size_t close = trimmed.find(']');
            line.kind = IniLine::Section;
            line.name = TrimBlanks(
                trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            return line;
        }
        size_t equals = trimmed.find('=');
        if (equals == std::string::npos || equals == 0) return line;
        line.kind = IniLine::Entry;
        line.name = TrimBlanks(trimmed.substr(0, equals));
        line.value = TrimBlanks(trimmed.substr(equals + 1));
        return line;
    }

    std::string Serialise() const {
        std::string out = bom ? "\xEF\xBB\xBF" : "";
        for (const IniLine &line : lines) {
            out += line.text;
            out += eol;
        }
        return out;
    }

    // The first line of the first section of that name, or lines.size().
    size_t FindSection(const char *section) const {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == IniLine::Section &&
                CompareNoCase(lines[i].name.c_str(), section) == 0)
                return i;
        }
        return lines.size();
    }

    // The end (exclusive) of the section that starts at header.
    size_t SectionEnd(size_t header) const {
        size_t i = header + 1;
        while (i < lines.size() && lines[i].kind != IniLine::Section)
            ++i;
        return i;
    }

    const IniLine *FindEntry(const char *section, const char *key) const {
        size_t header = FindSection(section);
        if (header == lines.size()) return nullptr;
        for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
            if (lines[i].kind == IniLine::Entry && CompareNoCase(lines[i].name.c_str(), key) == 0)
                return &lines[i];
        }
        return nullptr;
    }

    std::vector<std::string> SectionNames() const {
        std::vector<std::string> names;
        for (const IniLine &line : lines) {
            if (line.kind != IniLine::Section) continue;
            bool seen = false;
            for (const std::string &name : names)
                seen = seen || CompareNoCase(name.c_str(), line.name.c_str()) == 0;
            if (!seen) names.push_back(line.name);
        }
        return names;
    }

    std::vector<std::string> KeyNames(const char *section) const {
        std::vector<std::string> names;
        size_t header = FindSection(section);
        if (header == lines.size()) return names;
        for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
            if (lines[i].kind == IniLine::Entry) names.push_back(lines[i].name);
        }
        return names;
    }

    // Applies one write; false when nothing changed.
    bool Set(const char *section, const char *key, const char *value) {
        size_t header = FindSection(section);
        if (!key) {
            bool changed = false;
            // Every section of that name goes, with its lines.
            while (header != lines.size()) {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
                            lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
                header = FindSection(section);
                changed = true;
            }
            return changed;
        }
        if (header == lines.size()) {
            if (!value) return false;
            IniLine head;
            head.kind = IniLine::Section;
            head.name = section;
            head.text = "[" + head.name + "]";
            lines.push_back(head);
            lines.push_back(MakeEntry(key, value));
            return true;
        }
        size_t end = SectionEnd(header);
        size_t lastEntry = header;
        for (size_t i = header + 1; i < end; ++i) {
            if (lines[i].kind != IniLine::Entry) continue;
            if (CompareNoCase(lines[i].name.c_str(), key) == 0) {
                if (!value) {
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
                    return true;
                }
                IniLine replaced = MakeEntry(lines[i].name.c_str(), value);
                if (replaced.text == lines[i].text) return false;
                lines[i] = std::move(replaced);
                return true;
            }
            lastEntry = i;
        }
        if (!value) return false;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1),
                     MakeEntry(key, value));
        return true;
    }

    static IniLine MakeEntry(const char *key, const char *value) {
        IniLine line;
        line.kind = IniLine::Entry;
        line.name = TrimBlanks(key);
        line.value = TrimBlanks(value);
        line.text = line.name + "=" + value;
        return line;
    }
};

std::mutex &WriteLock() {
    static std::mutex lock;
    return lock;
}

// Replaces the file at path (native) with data, atomically.
bool ReplaceFile(const std::string &path, const std::string &data) {
    AtomicFileWriter writer;
    return writer.OpenNative(path) && writer.Write(data) && writer.Commit();
}

void MakeFolders(const std::string &path) {
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0700);
    }
}

// The integer of a profile value: base 10, or 16 with "0x", as the original platform reads it.
int ParseInt(const std::string &text) {
    const char *p = text.c_str();
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    uint32_t value = 0;
    for (;; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (base == 16 && *p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else if (base == 16 && *p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        else
            break;
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit); // wraps
    }
    return static_cast<int>(negative ? 0u - value : value);
}

std::string Unquote(const std::string &value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

bool Profile::Has(const char *section, const char *key) const {
    IniFile ini;
    return section && key && ini.Load(m_path) && ini.FindEntry(section, key) != nullptr;
}

CString Profile::GetString(const char *section, const char *key, const char *defaultValue) const {
    IniFile ini;
    if (section && key && ini.Load(m_path)) {
        if (const IniLine *line = ini.FindEntry(section, key)) return CString(Unquote(line->value));
    }
    return CString(defaultValue);
}

int Profile::GetInt(const char *section, const char *key, int defaultValue) const {
    CString text = GetString(section, key, "");
    return text.IsEmpty() ? defaultValue : ParseInt(TrimBlanks(text.str()));
}

bool Profile::GetBinary(const char *section, const char *key, BYTE **data, UINT *bytes) const {
    if (data) *data = nullptr;
    if (bytes) *bytes = 0;
    if (!data || !bytes) return false;
    CString text = GetString(section, key, "");
    const std::string &hex = text.str();
    if (hex.empty() || hex.size() % 2 != 0) return false;
    std::vector<BYTE> decoded(hex.size() / 2);
    for (size_t i = 0; i < decoded.size(); ++i) {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
            char c = hex[2 * i + static_cast<size_t>(k)];
            int digit = (c >= '0' && c <= '9')   ? c - '0'
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                 : -1;
            if (digit < 0) return false;
            value = value * 16 + digit;
        }
        decoded[i] = static_cast<BYTE>(value);
    }
    *data = new BYTE[decoded.size()];
    std::memcpy(*data, decoded.data(), decoded.size());
    *bytes = static_cast<UINT>(decoded.size());
    return true;
}

bool Profile::WriteString(const char *section, const char *key, const char *value,
                          bool createFolders) {
    if (!section || !*section || m_path.empty() || HasLineBreak(section) || HasLineBreak(key) ||
        HasLineBreak(value) || (key && !*key)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::lock_guard<std::mutex> guard(WriteLock());
    IniFile ini;
    if (!ini.Load(m_path) && errno != ENOENT) {
        SetLastErrorFromErrno(errno, m_path);
        return false;
    }
    if (!ini.Set(section, key, value)) return true;
    if (createFolders) MakeFolders(m_path);
    return ReplaceFile(m_path, ini.Serialise());
}

bool Profile::WriteInt(const char *section, const char *key, int value, bool createFolders) {
    return WriteString(section, key, std::to_string(value).c_str(), createFolders);
}

bool Profile::WriteBinary(const char *section, const char *key, const BYTE *data, UINT bytes,
                          bool createFolders) {
    if (!data && bytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes * 2u);
    for (UINT i = 0; i < bytes; ++i) {
        hex.push_back(kDigits[data[i] >> 4]);
        hex.push_back(kDigits[data[i] & 0x0F]);
    }
    return WriteString(section, key, hex.c_str(), createFolders);
}

// ---- AppProfile ----

void AppProfile::SetRegistryKey(const char *key) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_key = key;
    m_key.Replace('/', '_');
    m_key.Replace('\\', '_');
    if (m_key == "." || m_key == "..") m_key = "_";
}

void AppProfile::SetApplicationName(const char *name) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_app = name;
    m_app.Replace('/', '_');
    m_app.Replace('\\', '_');
}

std::string AppProfile::FilePath() const {
    CString key, app;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        key = m_key;
        app = m_app;
    }
    if (app.IsEmpty()) {
        std::string exe = ModulePath(nullptr);
        size_t slash = exe.find_last_of('/');
        app = exe.substr(slash == std::string::npos ? 0 : slash + 1);
        if (app.IsEmpty()) app = "app";
    }
    if (key.IsEmpty()) return ProgramFolder() + "/" + app.str() + ".ini";
    std::string home;
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) {
        home = xdg;
    } else {
        const char *user = std::getenv("HOME");
        home = std::string(user && *user ? user : ".") + "/.config";
    }
    return home + "/" + key.str() + "/" + app.str() + ".ini";
}

Profile AppProfile::Current() const {
    return Profile(FilePath());
}

UINT AppProfile::GetProfileInt(const char *section, const char *entry, int defaultValue) const {
    return static_cast<UINT>(Current().GetInt(section, entry, defaultValue));
}

CString AppProfile::GetProfileString(const char *section, const char *entry,
                                     const char *defaultValue) const {
    return Current().GetString(section, entry, defaultValue);
}

BOOL AppProfile::GetProfileBinary(const char *section, const char *entry, BYTE **data,
                                  UINT *bytes) const {
    return Current().GetBinary(section, entry, data, bytes) ? TRUE : FALSE;
}

BOOL AppProfile::WriteProfileInt(const char *section, const char *entry, int value) {
    return Current().WriteInt(section, entry, value, true) ? TRUE : FALSE;
}

BOOL AppProfile::WriteProfileString(const char *section, const char *entry, const char *value) {
    return Current().WriteString(section, entry, value, true) ? TRUE : FALSE;
}

BOOL AppProfile::WriteProfileBinary(const char *section, const char *entry, const BYTE *data,
                                    UINT bytes) {
    return Current().WriteBinary(section, entry, data, bytes, true) ? TRUE : FALSE;
}

struct TheAppProfileTag;
AppProfile &TheAppProfile() {
    return Lifelong<AppProfile, TheAppProfileTag>();
}

} // namespace plat

// ---- The private-profile calls ----

namespace {

std::string IniPath(LPCTSTR fileName) {
    if (!fileName || !*fileName) return std::string();
    bool absolute =
        fileName[0] == '/' || fileName[0] == '\\' || (fileName[0] != '\0' && fileName[1] == ':');
    if (absolute) return plat::ResolvePath(fileName);
    return plat::ResolvePath((plat::ProgramFolder() + "/" + fileName).c_str());
}

DWORD CopyList(const std::vector<std::string> &names, LPTSTR returned, DWORD size) {
    if (!returned || size == 0) return 0;
    if (size == 1) {
        returned[0] = '\0';
        return 0;
    }
    DWORD at = 0;
    for (const std::string &name : names) {
        // Room for the name, its NUL and the list's final NUL.
        if (at + name.size() + 2 > size) {
            // The names before may have filled the buffer to one byte short of its end.
            size_t room = at + 2 <= size ? size - 2 - at : 0;
            std::memcpy(returned + at, name.data(), room);
            returned[size - 2] = '\0';
            returned[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(returned + at, name.c_str(), name.size() + 1);
        at += static_cast<DWORD>(name.size() + 1);
    }
    returned[at] = '\0';
    return at;
}

} // namespace

DWORD GetPrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue, LPTSTR returned,
                              DWORD size, LPCTSTR fileName) {
    std::string path = IniPath(fileName);
    if (!section || !key) {
        plat::IniFile ini;
        if (!path.empty()) ini.Load(path);
        return CopyList(section ? ini.KeyNames(section) : ini.SectionNames(), returned, size);
    }
    CString value;
    plat::IniFile ini;
    const plat::IniLine *line = nullptr;
    if (!path.empty() && ini.Load(path)) line = ini.FindEntry(section, key);
    if (line) {
        value = plat::Unquote(line->value);
    } else {
        // The default loses its trailing blanks, as on the original platform.
        value = defaultValue;
        value.TrimRight(" \t");
    }
    if (!returned || size == 0) return 0;
    return static_cast<DWORD>(plat::CopyToFixedField(returned, size, value));
}

UINT GetPrivateProfileInt(LPCTSTR section, LPCTSTR key, INT defaultValue, LPCTSTR fileName) {
    return static_cast<UINT>(plat::Profile(IniPath(fileName)).GetInt(section, key, defaultValue));
}

BOOL WritePrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR fileName) {
    std::string path = IniPath(fileName);
    if (path.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return plat::Profile(path).WriteString(section, key, value) ? TRUE : FALSE;
}
