// Files of an enciphered body behind a tag_ENCFILEHEAD (".rhdat" and ".epw"): the body checksum,
// the bytes of such a file, and the reading the printer's programs share (the device library,
// the device controller and the printer application each decide which markers they accept and
// what they do with the body).
#pragma once

#include "formats/GhWaveCfg.h"
#include "formats/WaveFileKeys.h"

#include <initializer_list>
#include <vector>

namespace editcommon {

class VarnoxCipher;

// Checksum of a body whose last int32 holds it: the byte sum of the bytes before it plus addend.
ZIRA_EXPORT INT32 EnvelopeBodyChecksum(const void *body, int bodySize,
                                       INT32 addend = wavefile::kChecksumAddend);

// The header the editor writes: marker, file tag, the nonce (random & 0xFFFFFF), the check word
// of the password and the random words; random[0..5] stand for words 2 to 7.
ZIRA_EXPORT tag_ENCFILEHEAD MakeRhdatHeader(INT32 password, const INT32 random[6]);

// The bytes of a file: the header, then bodySize bytes of body enciphered with the header's
// password. False (image empty) when the cipher cannot encipher.
ZIRA_EXPORT bool BuildEnvelopeImage(const VarnoxCipher &cipher, const tag_ENCFILEHEAD &head,
                                    const void *body, int bodySize, std::vector<BYTE> &image);

enum class EnvelopeRead {
    Ok,
    CannotOpen,    // the file cannot be opened
    UnknownMarker, // word 0 is none of the accepted markers
    TooShort,      // the file ends before the end of the body
    NoCipher,      // the cipher module or its entry point is missing, or it failed
    BadChecksum,   // the deciphered body does not carry its checksum with the current addend
};

// Reads header and body of a file whose marker is one of markers, deciphers the body with the
// header's password through the cipher module and checks it. body holds bodySize bytes only when
// the result is Ok.
ZIRA_EXPORT EnvelopeRead ReadEnvelopeFile(LPCTSTR path, int bodySize,
                                          std::initializer_list<INT32> markers,
                                          tag_ENCFILEHEAD &head, std::vector<BYTE> &body);

} // namespace editcommon
