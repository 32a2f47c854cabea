/*
 * Writes bodies through BuildEnvelopeImage and reads them back with ReadEnvelopeFile, checking
 * each result it reports. Body makes a patterned body with its checksum in the last four bytes.
 * WriteEnvelope enciphers that body behind a header with the chosen marker and can drop trailing
 * bytes. The table-driven loop reads each file back with a size and a set of accepted markers. The
 * last checks cover a missing file and a module name that loads nothing.
 */
#include "formats/EnvelopeFile.h"
#include "formats/VarnoxCipher.h"
#include "formats/tests/ProgramFolder.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

using editcommon::EnvelopeRead;
using editcommon::VarnoxCipher;
using plat::test::TempFolder;

// A body of size bytes with a recognisable pattern and its checksum in the last int32.
std::vector<BYTE> Body(int size, INT32 addend = wavefile::kChecksumAddend) {
    std::vector<BYTE> body(static_cast<size_t>(size));
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<BYTE>(i % 251);
    // With the older addend the body gets a checksum that the reader rejects with BadChecksum, as
    // the "older addend" case expects.
    const INT32 sum = editcommon::EnvelopeBodyChecksum(body.data(), size, addend);
    std::memcpy(body.data() + size - 4, &sum, 4);
    return body;
}

// Writes header and enciphered body; cut bytes are left off the end.
void WriteEnvelope(const std::string &path, INT32 marker, INT32 password,
                   const std::vector<BYTE> &body, size_t cut = 0) {
    const INT32 random[6] = {0x123456, 1, 2, 3, 4, 5};
    tag_ENCFILEHEAD head = editcommon::MakeRhdatHeader(password, random);
    // Setting the marker after the header is built lets one writer produce 0x8888, 0x1616 and
    // 0xE016 files.
    head.marker = marker;
    VarnoxCipher cipher;
    std::vector<BYTE> image;
    ASSERT_TRUE(editcommon::BuildEnvelopeImage(cipher, head, body.data(),
                                               static_cast<int>(body.size()), image));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // A cut of 1 makes the file one byte shorter than header plus body, which the reader reports
    // as TooShort.
    out.write(reinterpret_cast<const char *>(image.data()),
              static_cast<std::streamsize>(image.size() - cut));
}

TEST(EnvelopeFile, ReadersGetTheDecipheredBodyOnlyWhenMarkerLengthAndChecksumAreRight) {
    TempFolder folder;
    const std::string path = folder / "wave.bin";
    const int rh = wavefile::kRhdatBodySize, epw = wavefile::kEpwBodySize;
    const std::initializer_list<INT32> both = {wavefile::kMarkerRhdat,
                                               wavefile::kMarkerRhdatCompact};
    const std::initializer_list<INT32> onlyFloat = {wavefile::kMarkerRhdat};
    const std::initializer_list<INT32> onlyEpw = {wavefile::kMarkerEpw};
    struct Case {
        const char *what;
        INT32 marker;
        int size;
        INT32 addend;
        size_t cut;
        std::initializer_list<INT32> accepted;
        EnvelopeRead result;
    };
    // The compact marker is refused where only 0x8888 is accepted, even though its length and
    // checksum are right.
    const Case cases[] = {
        {"float tables", wavefile::kMarkerRhdat, rh, wavefile::kChecksumAddend, 0, both,
         EnvelopeRead::Ok},
        {"compact tables", wavefile::kMarkerRhdatCompact, rh, wavefile::kChecksumAddend, 0, both,
         EnvelopeRead::Ok},
        {"compact where only float", wavefile::kMarkerRhdatCompact, rh, wavefile::kChecksumAddend,
         0, onlyFloat, EnvelopeRead::UnknownMarker},
        {"epw", wavefile::kMarkerEpw, epw, wavefile::kChecksumAddend, 0, onlyEpw, EnvelopeRead::Ok},
        {"older addend", wavefile::kMarkerRhdat, rh, wavefile::kChecksumAddendOld, 0, both,
         EnvelopeRead::BadChecksum},
        {"cut short", wavefile::kMarkerEpw, epw, wavefile::kChecksumAddend, 1, onlyEpw,
         EnvelopeRead::TooShort},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<BYTE> body = Body(c.size, c.addend);
        // Password -77 sends a negative password through both the key and the header's check word.
        WriteEnvelope(path, c.marker, -77, body, c.cut);
        tag_ENCFILEHEAD head{};
        std::vector<BYTE> read;
        EXPECT_EQ(editcommon::ReadEnvelopeFile(path.c_str(), c.size, c.accepted, head, read),
                  c.result);
        if (c.result == EnvelopeRead::Ok) {
            EXPECT_TRUE(read == body);
            EXPECT_EQ(head.marker, c.marker);
        } else {
            // On any refusal the output vector must stay empty, with no deciphered bytes left in
            // it.
            EXPECT_TRUE(read.empty());
        }
    }

    tag_ENCFILEHEAD head{};
    std::vector<BYTE> read;
    // A path with no file behind it must give CannotOpen.
    EXPECT_EQ(editcommon::ReadEnvelopeFile((folder / "none").c_str(), rh, both, head, read),
              EnvelopeRead::CannotOpen);

    WriteEnvelope(path, wavefile::kMarkerRhdat, 3, Body(rh));
    const std::string saved = VarnoxCipher::ModuleName();
    // No such module exists in the new temporary folder, so the valid file can only be refused as
    // NoCipher.
    VarnoxCipher::SetModuleName(folder / "Varnox.dll");
    EXPECT_EQ(editcommon::ReadEnvelopeFile(path.c_str(), rh, both, head, read),
              EnvelopeRead::NoCipher);
    // The module name is shared by the whole process, so it is restored for the tests that run
    // later.
    VarnoxCipher::SetModuleName(saved);
}

} // namespace
