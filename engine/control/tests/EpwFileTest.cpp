// Loading of Epson waveform files written by the project's own envelope writer.
#include "formats/EnvelopeFile.h"
#include "formats/VarnoxCipher.h"
#include "formats/WaveFileKeys.h"
#include "engine/control/KeObj.h"
#include "engine/control/WaveHelper.h"
#include "engine/control/tests/DeviceFixture.h"
#include "engine/control/tests/EpwTestFile.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace {

using ktx::tag_EPWAVECFG;
using ktx::WaveHelper;
using plat::test::TempFolder;

// A body with a recognisable pattern, the given name bytes, pulse counts and variant, and its
// checksum.
std::unique_ptr<tag_EPWAVECFG> Body(const char *name, size_t nameLength, INT32 variant,
                                    INT32 pulseCount = 3, BYTE seed = 1) {
    auto body = std::make_unique<tag_EPWAVECFG>();
    BYTE *bytes = reinterpret_cast<BYTE *>(body.get());
    // Every byte, padding included, gets the pattern, so the byte-wise comparison in TableHolds
    // notices any byte the loader drops, moves or leaves stale; different seeds keep the bodies of
    // one test apart.
    for (size_t i = 0; i < sizeof *body; ++i)
        bytes[i] = static_cast<BYTE>((i * 7 + seed) % 253);
    std::memset(body->name, 0, sizeof body->name);
    std::memcpy(body->name, name, nameLength);
    for (auto &gray : body->gray)
        gray.pulseCount = pulseCount;
    // With the default count of 3, gray 2 gets 8, so one loadable body mixes counts 3 and 8; any
    // other count goes to every gray, which lets counts such as 9 and 0 be tried on their own.
    body->gray[2].pulseCount = pulseCount == 3 ? 8 : pulseCount;
    body->variant = variant;
    // The checksum is set last, once every other field holds its final value, so the written file
    // carries a checksum that matches its body.
    body->checksum = editcommon::EnvelopeBodyChecksum(body.get(), sizeof *body);
    return body;
}

// Compares the process-wide Epson table with the body byte by byte, over the body's full size.
bool TableHolds(const tag_EPWAVECFG &body) {
    return std::memcmp(&ktx::EpsonWaveTable(), &body, sizeof body) == 0;
}

TEST(EpwFile, AFileOfTheProjectsWriterLoadsBackIdentically) {
    TempFolder folder;
    const std::string path = folder / "heads.epw";
    const auto body = Body("Wave 28 fine", 12, 1);
    Write(path, *body);
    WaveHelper helper;
    helper.SetHeadType(28);
    char name[80];
    // Filling the buffer with 'x' shows where the loader stopped writing and whether it wrote a
    // terminating zero.
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(helper.LoadEncryptedWaveFile(path.c_str(), name), ktx::kEpwLoaded);
    EXPECT_STREQ(name, "Wave 28 fine");
    EXPECT_EQ(helper.Loaded(), 1);
    EXPECT_TRUE(TableHolds(*body));

    // A variant-0 file is the head type 26 one; the name buffer is optional.
    const auto plain = Body("Wave 26", 7, 0, 1, 5);
    Write(path, *plain);
    helper.SetHeadType(26);
    EXPECT_EQ(helper.LoadEncryptedWaveFile(path.c_str(), nullptr), ktx::kEpwLoaded);
    EXPECT_TRUE(TableHolds(*plain));

    // A name filling its 64 bytes without a zero is cut to 63 and terminated in the buffer.
    const std::string longName(64, 'N');
    const auto full = Body(longName.data(), longName.size(), 0, 2, 9);
    Write(path, *full);
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(helper.LoadEncryptedWaveFile(path.c_str(), name), ktx::kEpwLoaded);
    EXPECT_EQ(std::string(name), longName.substr(0, 63));
    // Byte 64 still holding 'x' shows the copy wrote no more than 64 bytes: 63 name bytes and a
    // zero at index 63.
    EXPECT_EQ(name[64], 'x');
}

TEST(EpwFile, RefusedFilesLeaveTheActiveTableAndTheLoadedFlag) {
    TempFolder folder;
    const std::string good = folder / "good.epw", bad = folder / "bad.epw";
    // Four pulses and seed 3 make this body differ from every body the failing cases write, so a
    // table that any of them overwrote would no longer match it.
    const auto active = Body("Active", 6, 1, 4, 3);
    Write(good, *active);
    const auto wrongCount = Body("Nine", 4, 1, 9);
    const auto noPulses = Body("None", 4, 1, 0);
    const auto headType26 = Body("Type 26", 7, 0);

    struct Case {
        const char *what;
        std::function<void()> write;
        int result;
    };
    // Each case writes the refused file and names the expected code: cutting 1000 bytes, cutting a
    // whole body's length so only the header remains, or inverting the ciphered byte at offset
    // 5000 all end in a checksum failure.
    const Case cases[] = {
        {"no file", [&] { std::remove(bad.c_str()); }, ktx::kEpwCannotOpen},
        {"three bytes", [&] { std::ofstream(bad, std::ios::binary).write("\x16\xE0\x00", 3); },
         ktx::kEpwNotWaveFile},
        {"other marker", [&] { Write(bad, *active, wavefile::kMarkerRhdat); },
         ktx::kEpwNotWaveFile},
        {"truncated", [&] { Write(bad, *active, wavefile::kMarkerEpw, 1000); },
         ktx::kEpwBadChecksum},
        {"header only", [&] { Write(bad, *active, wavefile::kMarkerEpw, sizeof *active); },
         ktx::kEpwBadChecksum},
        {"damaged", [&] { Write(bad, *active, wavefile::kMarkerEpw, 0, 5000); },
         ktx::kEpwBadChecksum},
        {"variant of head type 26", [&] { Write(bad, *headType26); }, ktx::kEpwWrongVariant},
        {"pulse count 9", [&] { Write(bad, *wrongCount); }, ktx::kEpwBadPulseCount},
        {"pulse count 0", [&] { Write(bad, *noPulses); }, ktx::kEpwBadPulseCount},
    };
    // Each case is checked twice: a helper already holding the good file must keep its table, its
    // loaded flag and the caller's name, and a fresh helper must give the same code while staying
    // unloaded.
    for (const Case &c : cases) {
        WaveHelper helper;
        helper.SetHeadType(28);
        ASSERT_EQ(helper.LoadEncryptedWaveFile(good.c_str(), nullptr), ktx::kEpwLoaded);
        c.write();
        char name[64] = "kept";
        EXPECT_EQ(helper.LoadEncryptedWaveFile(bad.c_str(), name), c.result) << c.what;
        EXPECT_STREQ(name, "kept") << c.what;
        EXPECT_EQ(helper.Loaded(), 1) << c.what;
        EXPECT_TRUE(TableHolds(*active)) << c.what;

        WaveHelper fresh;
        fresh.SetHeadType(28);
        EXPECT_EQ(fresh.LoadEncryptedWaveFile(bad.c_str(), nullptr), c.result) << c.what;
        EXPECT_EQ(fresh.Loaded(), 0) << c.what;
    }

    // A head type outside the Epson family fits no variant.
    WaveHelper other;
    // Head type 10 is refused with the variant code even though the file itself is well formed.
    other.SetHeadType(10);
    EXPECT_EQ(other.LoadEncryptedWaveFile(good.c_str(), nullptr), ktx::kEpwWrongVariant);
}

class EpwLoad : public DeviceFixture {};

TEST_F(EpwLoad, TheControllerLoadsForEpsonHeadTypesOnly) {
    TempFolder folder;
    const std::string path = folder / "heads.epw";
    const auto body = Body("Controller", 10, 1, 2, 4);
    Write(path, *body);
    CKeObj device;
    char name[64] = "";
    Param().headType = 10;
    // Outside the Epson head types the controller returns 0 and leaves the name buffer empty.
    EXPECT_EQ(device.LoadPhWaveForm(path.c_str(), name), 0);
    EXPECT_STREQ(name, "");
    Param().headType = 26; // the variant of types 27..29
    EXPECT_EQ(device.LoadPhWaveForm(path.c_str(), name), ktx::kEpwWrongVariant);
    Param().headType = 29;
    EXPECT_EQ(device.LoadPhWaveForm(path.c_str(), name), ktx::kEpwLoaded);
    EXPECT_STREQ(name, "Controller");
    EXPECT_EQ(device.m_waveHelper.Loaded(), 1);
    // The controller's helper takes the head type from the parameter record at the time of the
    // load, here 29.
    EXPECT_EQ(device.m_waveHelper.HeadType(), 29);
}

} // namespace
