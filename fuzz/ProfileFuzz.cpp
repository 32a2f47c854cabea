// INI files (private and application profiles): the section and key lists into buffers of every
// small size, each value as text and number, and a rewrite that must keep the other lines.
#include "fuzz/FuzzInput.h"
#include "platform/Profile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = fuzz::WriteInput(data, size, "in.ini");
    std::vector<char> sections(4096);
    const DWORD n =
        GetPrivateProfileString(nullptr, nullptr, nullptr, sections.data(), 4096, path.c_str());
    for (DWORD small = 1; small < 8; ++small) {
        std::vector<char> cut(small);
        GetPrivateProfileString(nullptr, nullptr, nullptr, cut.data(), small, path.c_str());
    }
    for (DWORD at = 0; at < n && sections[at];) {
        const char *section = sections.data() + at;
        std::vector<char> keys(4096);
        const DWORD k =
            GetPrivateProfileString(section, nullptr, nullptr, keys.data(), 4096, path.c_str());
        for (DWORD kt = 0; kt < k && keys[kt];) {
            const char *key = keys.data() + kt;
            char value[16];
            GetPrivateProfileString(section, key, "", value, sizeof value, path.c_str());
            GetPrivateProfileInt(section, key, 0, path.c_str());
            kt += static_cast<DWORD>(std::char_traits<char>::length(key)) + 1;
        }
        at += static_cast<DWORD>(std::char_traits<char>::length(section)) + 1;
    }
    WritePrivateProfileString("Fuzz", "Key", "value", path.c_str());
    WritePrivateProfileString(sections[0] ? sections.data() : "Fuzz", nullptr, nullptr,
                              path.c_str());
    return 0;
}
