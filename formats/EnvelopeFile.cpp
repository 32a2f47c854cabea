/*
 * Writes and reads envelope files, a tag_ENCFILEHEAD then a body enciphered under a password
 * derived from the header's nonce and check word. MakeRhdatHeader and BuildEnvelopeImage produce
 * the bytes; ReadEnvelopeFile checks length and marker, deciphers through VarnoxCipher and
 * compares the body's last int32 with EnvelopeBodyChecksum.
 */
#include "formats/EnvelopeFile.h"

#include "formats/CfgFileIo.h"
#include "formats/Checksum.h"
#include "formats/VarnoxCipher.h"
#include "platform/File.h"

#include <algorithm>
#include <cstring>

namespace editcommon {

INT32 EnvelopeBodyChecksum(const void *body, int bodySize, INT32 addend) {
    // A body shorter than its checksum word sums to the addend alone.
    if (bodySize < 4) return addend;
    return static_cast<INT32>(
        ByteSum(body, static_cast<size_t>(bodySize) - 4, static_cast<UINT32>(addend)));
}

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

bool BuildEnvelopeImage(const VarnoxCipher &cipher, const tag_ENCFILEHEAD &head, const void *body,
                        int bodySize, std::vector<BYTE> &image) {
    // A negative size counts as zero; on failure the image is cleared so no header is left without
    // its body.
    image.assign(sizeof head + static_cast<size_t>(std::max(bodySize, 0)), 0);
    std::memcpy(image.data(), &head, sizeof head);
    if (bodySize <= 0 || !cipher.Encipher(wavefile::HeaderPassword(head.nonce, head.check), body,
                                          image.data() + sizeof head, bodySize)) {
        image.clear();
        return false;
    }
    return true;
}

EnvelopeRead ReadEnvelopeFile(LPCTSTR path, int bodySize, std::initializer_list<INT32> markers,
                              tag_ENCFILEHEAD &head, std::vector<BYTE> &body) {
    body.clear();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return EnvelopeRead::CannotOpen;
    std::vector<BYTE> bytes(sizeof head + static_cast<size_t>(std::max(bodySize, 0)), 0);
    size_t got = 0;
    ReadUpTo(file, bytes.data(), bytes.size(), &got); // a read error leaves the file short
    file.Abort();

    // The marker is tested before the body length, so a short file of another kind reports
    // UnknownMarker.
    if (got < sizeof head) return EnvelopeRead::TooShort;
    std::memcpy(&head, bytes.data(), sizeof head);
    if (std::find(markers.begin(), markers.end(), head.marker) == markers.end())
        return EnvelopeRead::UnknownMarker;
    if (bodySize <= 0 || got < bytes.size()) return EnvelopeRead::TooShort;

    std::vector<BYTE> plain(static_cast<size_t>(bodySize));
    VarnoxCipher cipher;
    if (!cipher.DecipherBody(head, bytes.data() + sizeof head, plain.data(), bodySize))
        return EnvelopeRead::NoCipher;
    INT32 stored;
    // With bodySize 8, bytes 0 to 3 are summed onto the addend and compared with bytes 4 to 7.
    std::memcpy(&stored, plain.data() + bodySize - 4, sizeof stored);
    if (stored != EnvelopeBodyChecksum(plain.data(), bodySize)) return EnvelopeRead::BadChecksum;
    // Every earlier return leaves body empty from the clear at the top.
    body.swap(plain);
    return EnvelopeRead::Ok;
}

} // namespace editcommon
