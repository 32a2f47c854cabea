// The waveform sources: the enciphered ".rhdat" read through the cipher module, the binary table
// file of driver type 9 and the hex text image of model 19.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/ImageFile.h"
#include "device/ombel/detail/Waveform.h"
#include "device/ombel/detail/WaveformFiles.h"
#include "formats/EnvelopeFile.h"

#include <cstring>

namespace ombel {

int ReadRhdat(const std::string &path, bool acceptCompact, tag_GHWAVECFG *config, bool *compact) {
    std::vector<BYTE> start;
    if (!ReadImageFile(path, 1u << 20, &start)) return kWaveFileMissing;
    if (start.size() < sizeof(tag_ENCFILEHEAD)) return kWaveBadHeader;
    tag_ENCFILEHEAD head{};
    std::vector<BYTE> body;
    std::initializer_list<INT32> both = {wavefile::kMarkerRhdat, wavefile::kMarkerRhdatCompact};
    std::initializer_list<INT32> plain = {wavefile::kMarkerRhdat};
    switch (editcommon::ReadEnvelopeFile(path.c_str(), wavefile::kRhdatBodySize,
                                         acceptCompact ? both : plain, head, body)) {
    case editcommon::EnvelopeRead::Ok:
        break;
    case editcommon::EnvelopeRead::CannotOpen:
        return kWaveFileMissing;
    case editcommon::EnvelopeRead::UnknownMarker:
        return kWaveBadHeader;
    case editcommon::EnvelopeRead::NoCipher:
        return kWaveNoCipher;
    case editcommon::EnvelopeRead::TooShort: // a header of 32 bytes, a body cut short
    case editcommon::EnvelopeRead::BadChecksum:
        return kWaveBadChecksum;
    }
    std::memcpy(config, body.data(), sizeof *config);
    *compact = head.marker == wavefile::kMarkerRhdatCompact;
    // A body that passes its checksum may still hold numbers no head can take (anyone with the
    // cipher module can write one): it is refused as a damaged body.
    if (!GhWaveValuesUsable(*config, *compact)) return kWaveBadChecksum;
    return kWaveOk;
}

bool ReadBinaryTables(const std::string &path, BinaryTables *tables) {
    std::vector<BYTE> bytes;
    if (!ReadImageFile(path, kBinaryTableFileSize, &bytes) || bytes.size() != kBinaryTableFileSize)
        return false;
    tables->bytes = bytes;
    return true;
}

bool BinaryTablesChecked(const BinaryTables &tables) {
    INT32 sum = 0;
    for (size_t i = 0; i < kBinaryChecksumAt; ++i)
        sum += tables.bytes[i];
    if (sum == 0) sum = kBinaryZeroSumMarker;
    INT32 stored;
    std::memcpy(&stored, tables.bytes.data() + kBinaryChecksumAt, sizeof stored);
    return stored == sum;
}

INT32 BinaryTables::Word(int colour, int index) const {
    INT32 v;
    std::memcpy(&v, bytes.data() + kBinaryRecordsAt + kBinaryRecordSize * colour + 4 * index,
                sizeof v);
    return v;
}

namespace {

int HexDigit(char c) {
    return c > '@' ? c - 0x37 : c - '0';
}

} // namespace

bool BuildHexImage(const std::string &text, std::vector<BYTE> *image) {
    if (text.size() <= kHexTextMin || text.size() >= kHexTextMax) return false;
    image->assign(kHexImageSize, 0);
    BYTE *out = image->data();
    out[0] = 200;
    const int version =
        HexDigit(text[4091]) * 256 + HexDigit(text[4092]) * 16 + HexDigit(text[4093]);
    out[1] = static_cast<BYTE>(version);
    const int word = (HexDigit(text[4086]) << 12) | (HexDigit(text[4087]) << 8) |
                     (HexDigit(text[4088]) << 4) | HexDigit(text[4089]);
    out[2] = static_cast<BYTE>(word >> 8);
    out[3] = static_cast<BYTE>(word);
    for (int i = 0; i < 2040; ++i) {
        const int at = i ^ 1;
        out[4 + i] =
            static_cast<BYTE>((HexDigit(text[at + 6]) << 4) | (HexDigit(text[at + 2046]) & 0xF));
    }
    // The standard CRC-32, with its final complement.
    const DWORD crc = ~IMG_CalDataCrc(out, kHexImageSize - 4);
    for (int b = 0; b < 4; ++b)
        out[kHexImageSize - 4 + b] = static_cast<BYTE>(crc >> (8 * b));
    return true;
}

} // namespace ombel
