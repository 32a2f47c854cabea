/*
 * Tests the cipher module directly and through VarnoxCipher. The fixture loads the module by name,
 * resolves both entry points and stops any test whose setup finds one missing. Its tests check a
 * round trip at the callers' body sizes, that the module is Blowfish chained from a zero vector,
 * and that bad arguments are refused without writing output. The last test drives VarnoxCipher
 * three ways: with the real module, with a name that loads nothing, and with a library that loads
 * but lacks the entry points.
 */
#include "formats/VarnoxCipher.h"
#include "modules/varnox/Varnox.h"
#include "platform/Module.h"
#include "formats/tests/ProgramFolder.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using editcommon::VarnoxCipher;
using editcommon::test::ProgramFolderOfTests;
using plat::test::TempFolder;

// The real module, loaded by name as every caller does.
class VarnoxModule : public ::testing::Test {
protected:
    void SetUp() override {
        m_module = LoadLibrary("Varnox.dll");
        // An ASSERT that fails in SetUp keeps the test body from running with null entry points.
        ASSERT_NE(m_module, nullptr);
        m_enc = reinterpret_cast<SEC_BlowFishProc>(GetProcAddress(m_module, "SEC_BlowFishEnc"));
        m_dec = reinterpret_cast<SEC_BlowFishProc>(GetProcAddress(m_module, "SEC_BlowFishDec"));
        ASSERT_NE(m_enc, nullptr);
        ASSERT_NE(m_dec, nullptr);
    }
    void TearDown() override {
        if (m_module != nullptr) FreeLibrary(m_module);
    }

    HMODULE m_module = nullptr;
    SEC_BlowFishProc m_enc = nullptr;
    SEC_BlowFishProc m_dec = nullptr;
    // Sixteen bytes, the same size as the key BuildKey produces.
    const unsigned char m_key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
};

std::vector<BYTE> Pattern(size_t size) {
    std::vector<BYTE> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<BYTE>(i * 7 + (i >> 8));
    return data;
}

TEST_F(VarnoxModule, DecipherRestoresExactlyWhatEncipherMadeAtTheCallersLengths) {
    // Eight is one block; the other two lengths are the .rhdat and .epw body sizes.
    for (int length : {8, 51712, 135680}) {
        SCOPED_TRACE(length);
        const std::vector<BYTE> plain = Pattern(static_cast<size_t>(length));
        // Callers hand over zero-filled 256 KiB buffers; nothing beyond length may change.
        std::vector<BYTE> sealed(256 * 1024, 0), opened(256 * 1024, 0);
        ASSERT_EQ(m_enc(m_key, 16, plain.data(), sealed.data(), length), 1);
        // The enciphered bytes must differ from the plain ones, so an entry point that only copies
        // its input fails here.
        EXPECT_NE(std::memcmp(sealed.data(), plain.data(), plain.size()), 0);
        // The byte just past length must still be zero, showing that the module writes nothing
        // beyond length.
        EXPECT_EQ(sealed[static_cast<size_t>(length)], 0);
        ASSERT_EQ(m_dec(m_key, 16, sealed.data(), opened.data(), length), 1);
        EXPECT_EQ(std::memcmp(opened.data(), plain.data(), plain.size()), 0);
        EXPECT_EQ(opened[static_cast<size_t>(length)], 0);
    }
}

TEST_F(VarnoxModule, IsBlowfishChainedFromAZeroVector) {
    // Known answer of Blowfish for the all-zero key and block: the first block of a chain that
    // starts from a zero vector is the plain block cipher.
    const unsigned char zeroKey[8] = {};
    BYTE in[16] = {}, out[16] = {};
    // An eight-byte key and two equal zero blocks.
    ASSERT_EQ(m_enc(zeroKey, 8, in, out, 16), 1);
    const BYTE expected[8] = {0x4E, 0xF9, 0x97, 0x45, 0x61, 0x98, 0xDD, 0x78};
    EXPECT_EQ(std::memcmp(out, expected, 8), 0);
    // Equal blocks do not give equal output blocks, and the output depends only on key and input.
    EXPECT_NE(std::memcmp(out, out + 8, 8), 0);
    BYTE again[16] = {};
    ASSERT_EQ(m_enc(zeroKey, 8, in, again, 16), 1);
    EXPECT_EQ(std::memcmp(out, again, 16), 0);
    // In place works too.
    ASSERT_EQ(m_dec(zeroKey, 8, again, again, 16), 1);
    EXPECT_EQ(std::memcmp(again, in, 16), 0);
}

TEST_F(VarnoxModule, RefusesWhatItCannotDoWithoutTouchingTheOutput) {
    BYTE in[64] = {}, out[64];
    struct Case {
        const char *what;
        const unsigned char *key;
        int keyLength;
        const void *input;
        void *output;
        int length;
    };
    // Each case breaks one precondition: a length that is a positive multiple of 8, a key length
    // the module takes (both 4 and 57 are refused), or a non-null key, input and output.
    const Case cases[] = {
        {"length not a multiple of 8", m_key, 16, in, out, 12},
        {"zero length", m_key, 16, in, out, 0},
        {"negative length", m_key, 16, in, out, -8},
        {"key too short", m_key, 4, in, out, 16},
        {"key too long", m_key, 57, in, out, 16},
        {"no key", nullptr, 16, in, out, 16},
        {"no input", m_key, 16, nullptr, out, 16},
        {"no output", m_key, 16, in, nullptr, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Refilling with 0xA5 before each case shows whether either call wrote to the buffer. The
        // first and last bytes are checked.
        std::memset(out, 0xA5, sizeof out);
        EXPECT_EQ(m_enc(c.key, c.keyLength, c.input, c.output, c.length), 0);
        EXPECT_EQ(m_dec(c.key, c.keyLength, c.input, c.output, c.length), 0);
        EXPECT_EQ(out[0], 0xA5);
        EXPECT_EQ(out[63], 0xA5);
    }
}

// The binding with the real module, without it, and with a module that lacks the entry points.
TEST(VarnoxCipher, BuildsTheKeyFromThePasswordAndCountsMissingPartsAsMissing) {
    const std::string saved = VarnoxCipher::ModuleName();
    TempFolder folder;
    // The copy goes under the module's name so that the third block's cipher loads it but finds no
    // encipher entry point.
    std::filesystem::copy_file(ProgramFolderOfTests() / "qztemp.so",
                               std::filesystem::path(folder.Path()) / "Varnox.so");
    BYTE plain[64], sealed[64], opened[64];
    for (int i = 0; i < 64; ++i)
        plain[i] = static_cast<BYTE>(i);
    {
        VarnoxCipher cipher;
        ASSERT_TRUE(cipher.CanEncipher() && cipher.CanDecipher());
        ASSERT_TRUE(cipher.Encipher(77, plain, sealed, 64));
        // Deciphering with a neighbouring password must not give back the plain bytes, which shows
        // the password is part of the key.
        ASSERT_TRUE(cipher.Decipher(78, sealed, opened, 64));
        EXPECT_NE(std::memcmp(opened, plain, 64), 0) << "the password must be part of the key";
        ASSERT_TRUE(cipher.Decipher(77, sealed, opened, 64));
        EXPECT_EQ(std::memcmp(opened, plain, 64), 0);
    }
    // A name that loads nothing: Loaded is false and both directions return false.
    VarnoxCipher::SetModuleName(folder / "Missing.dll");
    {
        VarnoxCipher cipher;
        EXPECT_FALSE(cipher.Loaded());
        EXPECT_FALSE(cipher.Encipher(77, plain, sealed, 64));
        EXPECT_FALSE(cipher.Decipher(77, sealed, opened, 64));
    }
    VarnoxCipher::SetModuleName(folder / "Varnox.dll");
    {
        VarnoxCipher cipher;
        EXPECT_TRUE(cipher.Loaded());
        EXPECT_FALSE(cipher.CanEncipher());
        EXPECT_FALSE(cipher.Encipher(77, plain, sealed, 64));
    }
    // Restores the process-wide name for the tests that run later.
    VarnoxCipher::SetModuleName(saved);
}

} // namespace
