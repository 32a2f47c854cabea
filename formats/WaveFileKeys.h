// The constants of the enciphered waveform files (".rhdat" and ".epw"), shared by every writer and
// reader of the format: the waveform editor, the device library, the device controller and the
// printer application. Header-only, so that each of them can include it without linking more.
#pragma once

#include "platform/WinTypes.h"

#include <cerrno>
#include <cstdlib>

namespace wavefile {

// Word 0 of tag_ENCFILEHEAD.
inline constexpr INT32 kMarkerRhdat = 0x8888;        // written by the waveform editor
inline constexpr INT32 kMarkerRhdatCompact = 0x1616; // compact sixteen-step tables
inline constexpr INT32 kMarkerEpw = 0xE016;          // Epson waveform file

// Word 1 of tag_ENCFILEHEAD: the bytes "OXEB" in file order.
inline constexpr INT32 kFileTag = ('B' << 24) | ('E' << 16) | ('X' << 8) | 'O';

// Format word bit the application sets for a body read from a 0x1616 file.
inline constexpr INT32 kFormatCompactTables = 0x2000;

// Addends of the byte-sum checksum. Every reader requires the current one; the editor's loader
// also accepts the older one.
inline constexpr INT32 kChecksumAddend = 0x20160816;
inline constexpr INT32 kChecksumAddendOld = 0x20120301;

// Body sizes enciphered behind the header.
inline constexpr int kRhdatBodySize = 51712;
inline constexpr int kEpwBodySize = 135680;
inline constexpr int kHeaderSize = 32;
inline constexpr int kKeySize = 16;

// Default fixed key words. Files are only compatible between programs that use the same words, so
// an installation that changes them sets both environment variables below for every program.
inline constexpr UINT32 kKeyWord1Default = 0x4D3A91C7u;
inline constexpr UINT32 kKeyWord2Default = 0xB2605E1Du;

// Reads a 32-bit setting from the environment (decimal, or hexadecimal with 0x); the default when
// unset or not a number.
inline UINT32 KeySetting(const char *name, UINT32 fallback) {
    const char *text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char *end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || v > 0xFFFFFFFFull) return fallback;
    return static_cast<UINT32>(v);
}

// The fixed key words in use: settings ZIRA_WAVE_KEY1 and ZIRA_WAVE_KEY2, with the defaults above.
inline UINT32 KeyWord1() {
    return KeySetting("ZIRA_WAVE_KEY1", kKeyWord1Default);
}
inline UINT32 KeyWord2() {
    return KeySetting("ZIRA_WAVE_KEY2", kKeyWord2Default);
}

// The 16-byte key of a body: first fixed word, password, reserved 0, second fixed word, each a
// little-endian int32. Built for each call and never stored.
inline void BuildKey(INT32 password, BYTE key[kKeySize]) {
    const UINT32 words[4] = {KeyWord1(), static_cast<UINT32>(password), 0u, KeyWord2()};
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b)
            key[w * 4 + b] = static_cast<BYTE>(words[w] >> (8 * b));
}

// The password a header was written with: NOT(word 4) - word 2, 32-bit wrap-around.
inline INT32 HeaderPassword(INT32 nonce, INT32 check) {
    return static_cast<INT32>(~static_cast<UINT32>(check) - static_cast<UINT32>(nonce));
}

// Word 4 of a header: NOT(password + nonce), 32-bit wrap-around.
inline INT32 HeaderCheckWord(INT32 password, INT32 nonce) {
    return static_cast<INT32>(~(static_cast<UINT32>(password) + static_cast<UINT32>(nonce)));
}

} // namespace wavefile
