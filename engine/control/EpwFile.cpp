// Loading of an Epson waveform file into the process's waveform table.
#include "formats/EnvelopeFile.h"
#include "formats/VarnoxCipher.h"
#include "formats/WaveFileKeys.h"
#include "engine/control/WaveHelper.h"
#include "platform/File.h"
#include "records/heads/HeadTypes.h"

#include <cstring>
#include <memory>
#include <vector>

namespace ktx {

namespace {

constexpr size_t kBodySize = sizeof(tag_EPWAVECFG);
constexpr size_t kMostCiphered = 256 * 1024;

bool VariantFits(INT32 variant, int headType) {
    const heads::HeadTypeDesc &type = heads::Of(headType);
    if (variant != 0) return type.EpsonDriverLevel();
    return type.epsonWave == heads::EpsonWave::kRegime;
}

} // namespace

tag_EPWAVECFG &EpsonWaveTable() {
    static tag_EPWAVECFG table{};
    return table;
}

int WaveHelper::LoadEncryptedWaveFile(const char *path, char *name) {
    CFile file;
    if (path == nullptr || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite |
                                                CFile::typeBinary))
        return kEpwCannotOpen;
    // The header and the longest ciphered part, zero-filled past the file's end: a short file
    // fails the checksum.
    std::vector<BYTE> bytes(sizeof(tag_ENCFILEHEAD) + kMostCiphered, 0);
    size_t got = 0;
    while (got < bytes.size()) {
        UINT n = 0;
        if (!file.ReadChecked(bytes.data() + got, static_cast<UINT>(bytes.size() - got), &n) ||
            n == 0)
            break; // a read error leaves the file short
        got += n;
    }
    file.Abort();

    tag_ENCFILEHEAD head;
    std::memcpy(&head, bytes.data(), sizeof head);
    // A file too short to hold the marker word has none.
    if (got < sizeof head.marker || head.marker != wavefile::kMarkerEpw) return kEpwNotWaveFile;

    // Without the cipher module the raw bytes stand as the body and fail the checksum.
    auto body = std::make_unique<tag_EPWAVECFG>();
    {
        editcommon::VarnoxCipher cipher;
        if (!cipher.DecipherBody(head, bytes.data() + sizeof head, body.get(),
                                 static_cast<int>(kBodySize)))
            std::memcpy(body.get(), bytes.data(), kBodySize);
    }
    if (editcommon::EnvelopeBodyChecksum(body.get(), static_cast<int>(kBodySize)) !=
        body->checksum)
        return kEpwBadChecksum;
    // A refused body never reaches the table: the waveform in use stays the one last loaded.
    if (!VariantFits(body->variant, m_headType)) return kEpwWrongVariant;
    for (const tag_EPWAVETIMESEG &gray : body->gray)
        if (gray.pulseCount < 1 || gray.pulseCount > kEpPulses) return kEpwBadPulseCount;

    std::memcpy(&EpsonWaveTable(), body.get(), kBodySize);
    if (name != nullptr) {
        const size_t length = strnlen(body->name, kEpNameSize - 1);
        std::memcpy(name, body->name, length);
        name[length] = '\0';
    }
    m_loaded = 1;
    return kEpwLoaded;
}

} // namespace ktx
