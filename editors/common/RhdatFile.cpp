#include "editors/common/RhdatFile.h"

#include "editors/common/VarnoxCipher.h"
#include "editors/common/WaveConfig.h"
#include "editors/common/WaveFileKeys.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

namespace {

constexpr DWORD kBodySize = wavefile::kRhdatBodySize;
constexpr DWORD kFileSize = wavefile::kHeaderSize + wavefile::kRhdatBodySize;

std::mutex g_promptLock;
RhdatPasswordPrompt g_prompt;

bool AskPassword(INT32 expected) {
    RhdatPasswordPrompt prompt;
    {
        std::lock_guard<std::mutex> lock(g_promptLock);
        prompt = g_prompt;
    }
    return prompt && prompt(expected);
}

void ShowPathMessage(const char *format, LPCTSTR path) {
    char text[MAX_PATH + 64];
    std::snprintf(text, sizeof text, format, path);
    AfxMessageBox(text);
}

// Words 2 to 7 of a new header, from a pseudo-random source of 0..32767.
void RandomWords(INT32 words[6]) {
    static std::mutex lock;
    static std::minstd_rand source{std::random_device{}()};
    std::lock_guard<std::mutex> guard(lock);
    std::uniform_int_distribution<INT32> range(0, 32767);
    for (int i = 0; i < 6; ++i)
        words[i] = range(source);
}

bool WriteAll(HANDLE file, const BYTE *data, DWORD size) {
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(file, data, size, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

// Reads up to size bytes from the current position; the count read, short only at the end.
DWORD ReadUpTo(HANDLE file, BYTE *data, DWORD size) {
    DWORD total = 0;
    while (total < size) {
        DWORD got = 0;
        if (!ReadFile(file, data + total, size - total, &got, nullptr) || got == 0) break;
        total += got;
    }
    return total;
}

bool ChecksumMatches(const tag_GHWAVECFG &cfg) {
    return cfg.checksum == WaveConfigChecksum(cfg) || cfg.checksum == WaveConfigChecksumOld(cfg);
}

} // namespace

void SetRhdatPasswordPrompt(RhdatPasswordPrompt prompt) {
    std::lock_guard<std::mutex> lock(g_promptLock);
    g_prompt = std::move(prompt);
}

namespace editcommon {

tag_ENCFILEHEAD MakeRhdatHeader(INT32 password, const INT32 random[6]) {
    tag_ENCFILEHEAD head{};
    head.marker = wavefile::kMarkerRhdat;
    head.fileTag = wavefile::kFileTag;
    head.nonce = random[0] & 0xFFFFFF;
    head.random3 = random[1];
    head.check = wavefile::HeaderCheckWord(password, head.nonce);
    head.reserved = 0;
    head.random6 = random[4];
    head.random7 = random[5];
    return head;
}

bool BuildRhdatImage(const VarnoxCipher &cipher, const tag_ENCFILEHEAD &head,
                     const tag_GHWAVECFG &cfg, std::vector<BYTE> &image) {
    image.assign(kFileSize, 0);
    std::memcpy(image.data(), &head, sizeof head);
    if (!cipher.Encipher(wavefile::HeaderPassword(head.nonce, head.check), &cfg,
                         image.data() + sizeof head, static_cast<int>(kBodySize))) {
        image.clear();
        return false;
    }
    return true;
}

} // namespace editcommon

int SaveRhdatFile(INT32 password, LPCTSTR path) {
    // Everything is enciphered before the file is created, so a missing or failing cipher leaves
    // any existing file untouched.
    editcommon::VarnoxCipher cipher;
    if (!cipher.CanEncipher()) {
        ShowPathMessage("Failed to save file: %s!", path);
        return 0;
    }
    INT32 random[6];
    RandomWords(random);
    const tag_ENCFILEHEAD head = editcommon::MakeRhdatHeader(password, random);

    tag_GHWAVECFG &live = LiveWaveConfig();
    live.password = password;
    live.checksum = WaveConfigChecksum(live);

    std::vector<BYTE> image;
    if (!editcommon::BuildRhdatImage(cipher, head, live, image)) {
        ShowPathMessage("Failed to save file: %s!", path);
        return 0;
    }

    HANDLE file =
        CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowPathMessage("Failed to open file: %s!", path);
        return 0;
    }
    const bool written =
        WriteAll(file, image.data(), static_cast<DWORD>(image.size())) && FlushFileBuffers(file);
    CloseHandle(file);
    if (!written) {
        // A partly written file would only fail later with "Incorrect Format"; remove it.
        DeleteFile(path);
        ShowPathMessage("Failed to save file: %s!", path);
        return 0;
    }
    return 1;
}

int LoadRhdatFile(LPCTSTR path) {
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        AfxMessageBox("Failed to open file!");
        return 0;
    }
    std::vector<BYTE> bytes(kFileSize, 0);
    const DWORD got = ReadUpTo(file, bytes.data(), kFileSize);
    CloseHandle(file);

    INT32 marker = 0;
    if (got >= sizeof marker) std::memcpy(&marker, bytes.data(), sizeof marker);

    tag_GHWAVECFG body;
    bool plain = false;
    if (marker == wavefile::kMarkerRhdat) {
        if (got < kFileSize) {
            AfxMessageBox("Incorrect Format");
            return 0;
        }
        tag_ENCFILEHEAD head;
        std::memcpy(&head, bytes.data(), sizeof head);
        const INT32 expected = wavefile::HeaderPassword(head.nonce, head.check);
        // Always asked, even for password 0: the prompt also accepts the master number.
        if (!AskPassword(expected)) return 0;
        // The body is deciphered with the file's own password, whatever number was typed.
        editcommon::VarnoxCipher cipher;
        if (!cipher.Decipher(expected, bytes.data() + sizeof head, &body,
                             static_cast<int>(kBodySize))) {
            AfxMessageBox("Incorrect Format");
            return 0;
        }
    } else if (marker == wavefile::kMarkerRhdatCompact || got < kBodySize) {
        // The editor holds float tables only; a compact-table file is for the printer's readers.
        AfxMessageBox("Incorrect Format");
        return 0;
    } else {
        std::memcpy(&body, bytes.data(), sizeof body);
        plain = true;
    }

    if (!ChecksumMatches(body)) {
        AfxMessageBox("Incorrect Format");
        return 0;
    }
    if (plain && body.password != 0 && !AskPassword(body.password)) return 0;
    LiveWaveConfig() = body;
    return 1;
}
