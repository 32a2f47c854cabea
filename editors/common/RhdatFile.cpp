#include "editors/common/RhdatFile.h"

#include "formats/CfgFileIo.h"
#include "formats/EnvelopeFile.h"
#include "formats/VarnoxCipher.h"
#include "editors/common/WaveConfig.h"
#include "formats/WaveFileKeys.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"

#include <cstdio>
#include <filesystem>
#include <cstring>
#include <mutex>
#include <random>
#include <vector>

namespace {

constexpr size_t kBodySize = wavefile::kRhdatBodySize;
constexpr size_t kFileSize = wavefile::kHeaderSize + wavefile::kRhdatBodySize;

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
    if (path == nullptr) path = "";
    const int length = std::snprintf(nullptr, 0, format, path);
    if (length < 0) return;
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::snprintf(text.data(), text.size(), format, path);
    AfxMessageBox(text.data());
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

bool ChecksumMatches(const tag_GHWAVECFG &cfg) {
    return cfg.checksum == WaveConfigChecksum(cfg) || cfg.checksum == WaveConfigChecksumOld(cfg);
}

} // namespace

void SetRhdatPasswordPrompt(RhdatPasswordPrompt prompt) {
    std::lock_guard<std::mutex> lock(g_promptLock);
    g_prompt = std::move(prompt);
}

int SaveRhdatFile(INT32 password, LPCTSTR path) {
    // Everything is enciphered before the file is created, so a missing or failing cipher leaves
    // any existing file untouched.
    // A configuration with a number no head can take (an edit in the rate mode can work out a
    // time beyond any) is not written: every reader would refuse the file.
    editcommon::VarnoxCipher cipher;
    if (!cipher.CanEncipher() || !GhWaveValuesUsable(LiveWaveConfig(), false)) {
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
    if (!editcommon::BuildEnvelopeImage(cipher, head, &live, sizeof live, image)) {
        ShowPathMessage("Failed to save file: %s!", path);
        return 0;
    }

    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
        ShowPathMessage("Failed to open file: %s!", path);
        return 0;
    }
    const bool written =
        file.WriteChecked(image.data(), static_cast<UINT>(image.size())) && file.FlushChecked();
    file.Abort();
    if (!written) {
        // A partly written file would only fail later with "Incorrect Format"; remove it (only a
        // plain file: a device or other special file is left alone).
        std::error_code ignored;
        if (std::filesystem::is_regular_file(plat::ResolvePath(path), ignored)) DeleteFile(path);
        ShowPathMessage("Failed to save file: %s!", path);
        return 0;
    }
    return 1;
}

int LoadRhdatFile(LPCTSTR path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
        AfxMessageBox("Failed to open file!");
        return 0;
    }
    std::vector<BYTE> bytes(kFileSize, 0);
    size_t got = 0;
    // A read error counts as the end of the file: what was read is then too short or fails its
    // checksum.
    editcommon::ReadUpTo(file, bytes.data(), bytes.size(), &got);
    file.Abort();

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

    // A body that passes its checksum may still hold numbers no head can take.
    if (!ChecksumMatches(body) || !GhWaveValuesUsable(body, false)) {
        AfxMessageBox("Incorrect Format");
        return 0;
    }
    if (plain && body.password != 0 && !AskPassword(body.password)) return 0;
    LiveWaveConfig() = body;
    return 1;
}
