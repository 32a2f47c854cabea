/*
 * Tests reading and writing of the wave configuration file through the live record that
 * LiveWaveConfig returns. SaveRhdatFile enciphers that record behind a 32-byte header using the
 * Varnox cipher module. LoadRhdatFile reads either enciphered or plain bodies, asks the installed
 * password prompt, and checks the checksum and value ranges. The tests expect the live record to
 * change only on a successful load, and expect failures to be reported through the message-box
 * queue. The fixture installs a prompt that records each password it is asked for and answers
 * m_answer, and it restores the cipher module name afterwards.
 */
#include "editors/common/RhdatFile.h"
#include "formats/EnvelopeFile.h"
#include "formats/VarnoxCipher.h"
#include "editors/common/WaveConfig.h"
#include "formats/WaveFileKeys.h"
#include "platform/MessageBox.h"
#include "formats/tests/ProgramFolder.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestData.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <sys/resource.h>

namespace {

using editcommon::VarnoxCipher;
using editcommon::test::ProgramFolderOfTests;
using plat::test::TempFolder;

// A file that cannot be opened yields an empty vector, because the stream iterator then starts at
// its end.
std::vector<BYTE> ReadBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates, so a shorter image fully replaces the previous file.
void WriteBytes(const std::string &path, const void *data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
}

// Texts of the message boxes shown since the last Clear, in the order they were shown.
std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const plat::MessageBoxRecord &box : plat::MessageBoxQueue::Shown())
        texts.push_back(box.text);
    return texts;
}

// A configuration that differs from the defaults in its name, a temperature and a pulse.
tag_GHWAVECFG SampleConfig() {
    // Starts from the defaults, so only the three fields set below differ from them.
    tag_GHWAVECFG cfg;
    FillWaveConfigDefaults(cfg);
    std::strcpy(cfg.name, "sample");
    cfg.inkTemperature[3] = 42.5f;
    cfg.gray[2].color[5].pulse[6].ratio[3] = 0.71f;
    return cfg;
}

class RhdatFile : public ::testing::Test {
protected:
    // Each test then sees only its own messages. The module name is saved so that UseCipherFrom
    // can be undone in TearDown.
    void SetUp() override {
        plat::MessageBoxQueue::Clear();
        m_savedModule = VarnoxCipher::ModuleName();
        SetRhdatPasswordPrompt([this](INT32 expected) {
            m_asked.push_back(expected);
            return m_answer;
        });
    }
    void TearDown() override {
        // Removes the prompt because its lambda captures this fixture, which is destroyed after
        // TearDown.
        SetRhdatPasswordPrompt(nullptr);
        VarnoxCipher::SetModuleName(m_savedModule);
        plat::MessageBoxQueue::Clear();
    }

    // Saves cfg as the live configuration and returns the live record as saved.
    tag_GHWAVECFG Save(const tag_GHWAVECFG &cfg, INT32 password, const std::string &path) {
        // Returns the live record after the save because saving stamps the password and checksum
        // into it.
        LiveWaveConfig() = cfg;
        EXPECT_EQ(SaveRhdatFile(password, path.c_str()), 1);
        return LiveWaveConfig();
    }

    // Replaces the live configuration with something else, so a load is visible.
    static void Scramble() { std::memset(&LiveWaveConfig(), 0x33, sizeof(tag_GHWAVECFG)); }

    static bool LiveEquals(const tag_GHWAVECFG &cfg) {
        return std::memcmp(&LiveWaveConfig(), &cfg, sizeof cfg) == 0;
    }

    // Points the binding at a folder holding the given module (a path) as Varnox.so (or nothing).
    void UseCipherFrom(const std::string &standIn) {
        // An empty path copies nothing, leaving the folder without a cipher module. The binding is
        // pointed at the folder in either case.
        if (!standIn.empty())
            std::filesystem::copy_file(standIn,
                                       std::filesystem::path(m_folder.Path()) / "Varnox.so");
        VarnoxCipher::SetModuleName(m_folder / "Varnox.dll");
    }

    TempFolder m_folder;
    std::string m_savedModule;
    std::vector<INT32> m_asked;
    bool m_answer = true;
};

TEST_F(RhdatFile, SavedConfigurationLoadsBackByteIdenticalForAnyPassword) {
    // Includes 0, a negative value and both ends of INT32.
    for (INT32 password : {0, 47206, -5, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(password);
        const std::string path = m_folder / "wave.rhdat";
        const tag_GHWAVECFG saved = Save(SampleConfig(), password, path);
        EXPECT_EQ(saved.password, password);
        EXPECT_EQ(saved.checksum, WaveConfigChecksum(saved));

        const std::vector<BYTE> bytes = ReadBytes(path);
        // 32 header bytes plus the 51712-byte enciphered body.
        ASSERT_EQ(bytes.size(), 51744u);
        const BYTE start[8] = {0x88, 0x88, 0x00, 0x00, 'O', 'X', 'E', 'B'};
        EXPECT_EQ(std::memcmp(bytes.data(), start, 8), 0);
        tag_ENCFILEHEAD head;
        std::memcpy(&head, bytes.data(), sizeof head);
        // The nonce may use only its low 24 bits.
        EXPECT_EQ(head.nonce & ~0xFFFFFF, 0);
        EXPECT_EQ(head.reserved, 0);
        // HeaderPassword recovers the password from the nonce and check words, so a reader can
        // learn it from the header alone.
        EXPECT_EQ(wavefile::HeaderPassword(head.nonce, head.check), password);

        Scramble();
        m_asked.clear();
        // The password comes from the header, so the prompt is asked exactly once with the saved
        // value.
        ASSERT_EQ(LoadRhdatFile(path.c_str()), 1);
        EXPECT_TRUE(LiveEquals(saved));
        // An enciphered file always asks, even for password 0.
        EXPECT_EQ(m_asked, std::vector<INT32>{password});
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RhdatFile, AnyChangedByteOfTheKeyOrBodyIsRefusedAndLeavesTheLiveConfiguration) {
    const std::string path = m_folder / "wave.rhdat";
    Save(SampleConfig(), 1234, path);
    const std::vector<BYTE> good = ReadBytes(path);
    struct Case {
        size_t offset;
        bool loads;
    };
    // Word 3 is a random word no reader looks at; word 2 and 4 carry the password, the rest is
    // the enciphered body.
    for (const Case &c : {Case{12, true}, Case{8, false}, Case{16, false}, Case{32, false},
                          Case{20000, false}, Case{51743, false}}) {
        SCOPED_TRACE(c.offset);
        std::vector<BYTE> bad = good;
        bad[c.offset] ^= 0x01;
        WriteBytes(path, bad.data(), bad.size());
        plat::MessageBoxQueue::Clear();
        Scramble();
        // A refused load must leave exactly this scrambled record.
        tag_GHWAVECFG before = LiveWaveConfig();
        EXPECT_EQ(LoadRhdatFile(path.c_str()), c.loads ? 1 : 0);
        if (!c.loads) {
            EXPECT_TRUE(LiveEquals(before));
            EXPECT_EQ(Messages(), std::vector<std::string>{"Incorrect Format"});
        }
    }
}

TEST_F(RhdatFile, CancelledPromptLoadsNothingAndSaysNothing) {
    const std::string path = m_folder / "wave.rhdat";
    Save(SampleConfig(), 99, path);
    Scramble();
    const tag_GHWAVECFG before = LiveWaveConfig();
    m_answer = false;
    EXPECT_EQ(LoadRhdatFile(path.c_str()), 0);
    EXPECT_TRUE(LiveEquals(before));
    EXPECT_TRUE(Messages().empty());

    // Without any prompt installed, nothing that asks can be opened.
    SetRhdatPasswordPrompt(nullptr);
    EXPECT_EQ(LoadRhdatFile(path.c_str()), 0);
    EXPECT_TRUE(LiveEquals(before));
}

TEST_F(RhdatFile, PlainBodiesLoadWithEitherAddendAndAskOnlyForTheirOwnPassword) {
    const std::string path = m_folder / "plain.rhdat";
    // Plain files are the raw record written with no header.
    struct Case {
        const char *what;
        INT32 password;
        bool oldAddend;
        bool badChecksum;
        int result;
        std::vector<INT32> asked;
    };
    // Password 0 needs no prompt, and a nonzero one asks only for itself. The older checksum
    // formula is still accepted, while a checksum off by one is refused before any prompt.
    const Case cases[] = {
        {"no password, no prompt", 0, false, false, 1, {}},
        {"older addend", 0, true, false, 1, {}},
        {"own password asked", 555, false, false, 1, {555}},
        {"wrong checksum", 0, false, true, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tag_GHWAVECFG cfg = SampleConfig();
        cfg.password = c.password;
        cfg.checksum = c.oldAddend ? WaveConfigChecksumOld(cfg) : WaveConfigChecksum(cfg);
        if (c.badChecksum) cfg.checksum += 1;
        WriteBytes(path, &cfg, sizeof cfg);
        plat::MessageBoxQueue::Clear();
        m_asked.clear();
        Scramble();
        EXPECT_EQ(LoadRhdatFile(path.c_str()), c.result);
        EXPECT_EQ(m_asked, c.asked);
        if (c.result == 1)
            EXPECT_TRUE(LiveEquals(cfg));
        else
            EXPECT_EQ(Messages(), std::vector<std::string>{"Incorrect Format"});
    }
}

TEST_F(RhdatFile, MalformedFilesAreIncorrectFormat) {
    const std::string path = m_folder / "bad.rhdat";
    Save(SampleConfig(), 7, path);
    std::vector<BYTE> good = ReadBytes(path);

    // The plain record is cut one byte short of its 51712 bytes.
    tag_GHWAVECFG plain = SampleConfig();
    plain.checksum = WaveConfigChecksum(plain);
    // A compact-table file carries a valid header and body, but not for this editor.
    std::vector<BYTE> compact = good;
    // Only the first two header bytes change, so the rest of the header and the body stay valid.
    compact[0] = 0x16;
    compact[1] = 0x16;
    const std::vector<std::pair<const char *, std::vector<BYTE>>> files = {
        {"empty", {}},
        {"short plain", std::vector<BYTE>(reinterpret_cast<BYTE *>(&plain),
                                          reinterpret_cast<BYTE *>(&plain) + 51711)},
        {"short enciphered", std::vector<BYTE>(good.begin(), good.end() - 8)},
        {"compact tables", compact},
    };
    for (const auto &[what, bytes] : files) {
        SCOPED_TRACE(what);
        WriteBytes(path, bytes.data(), bytes.size());
        plat::MessageBoxQueue::Clear();
        m_asked.clear();
        EXPECT_EQ(LoadRhdatFile(path.c_str()), 0);
        // Every malformed file is refused before the prompt is asked.
        EXPECT_TRUE(m_asked.empty());
        EXPECT_EQ(Messages(), std::vector<std::string>{"Incorrect Format"});
    }
}

// A body that passes its checksum but holds a number no head can take: the editor neither loads
// it (enciphered, as the cipher module lets anyone write it, or plain) nor saves it.
TEST_F(RhdatFile, NumbersNoHeadCanTakeAreNeitherLoadedNorSaved) {
    struct Case {
        const char *what;
        void (*spoil)(tag_GHWAVECFG &);
    };
    const Case cases[] = {
        {"base voltage not a number",
         [](tag_GHWAVECFG &c) { c.gray[1].color[3].baseVoltage = NAN; }},
        {"base voltage of 1000 V", [](tag_GHWAVECFG &c) { c.gray[0].color[0].baseVoltage = 1e3f; }},
        {"infinite step time",
         [](tag_GHWAVECFG &c) { c.gray[2].color[5].pulse[6].time[3] = INFINITY; }},
        {"step time of 3.1e33 us",
         [](tag_GHWAVECFG &c) { c.gray[0].color[0].pulse[0].time[0] = 3.1e33f; }},
        {"negative step time", [](tag_GHWAVECFG &c) { c.gray[3].color[15].pulse[7].time[7] = -1; }},
        {"ratio not a number",
         [](tag_GHWAVECFG &c) { c.gray[0].color[2].pulse[1].ratio[4] = NAN; }},
        {"ratio of a hundred",
         [](tag_GHWAVECFG &c) { c.gray[0].color[2].pulse[1].ratio[4] = 100; }},
        {"slope not a number",
         [](tag_GHWAVECFG &c) { c.gray[1].color[0].pulse[0].slope[2] = NAN; }},
    };
    const std::string path = m_folder / "wave.rhdat";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tag_GHWAVECFG cfg = SampleConfig();
        c.spoil(cfg);
        cfg.checksum = WaveConfigChecksum(cfg);
        // The first word fits in 24 bits, like a nonce written by a save.
        const INT32 random[6] = {0x123456, 1, 2, 3, 4, 5};
        std::vector<BYTE> enciphered;
        // Builds a file by enciphering directly, because a save of this record would be refused.
        // The checksum is correct, so only the range checks can reject it.
        ASSERT_TRUE(editcommon::BuildEnvelopeImage(
            VarnoxCipher(), editcommon::MakeRhdatHeader(0, random), &cfg, sizeof cfg, enciphered));
        // Each spoiled record is tried both enciphered and as a plain body.
        for (const std::vector<BYTE> &bytes :
             {enciphered, std::vector<BYTE>(reinterpret_cast<const BYTE *>(&cfg),
                                            reinterpret_cast<const BYTE *>(&cfg) + sizeof cfg)}) {
            WriteBytes(path, bytes.data(), bytes.size());
            plat::MessageBoxQueue::Clear();
            Scramble();
            const tag_GHWAVECFG before = LiveWaveConfig();
            EXPECT_EQ(LoadRhdatFile(path.c_str()), 0);
            EXPECT_TRUE(LiveEquals(before));
            EXPECT_EQ(Messages(), std::vector<std::string>{"Incorrect Format"});
        }

        const std::string fresh = m_folder / "fresh.rhdat";
        plat::MessageBoxQueue::Clear();
        LiveWaveConfig() = cfg;
        // The save is refused before the file is created, and the report names the path.
        EXPECT_EQ(SaveRhdatFile(0, fresh.c_str()), 0);
        EXPECT_FALSE(std::filesystem::exists(fresh));
        EXPECT_EQ(Messages(), std::vector<std::string>{"Failed to save file: " + fresh + "!"});
    }
}

TEST_F(RhdatFile, FilesThatCannotBeOpenedCreatedOrWrittenAreReported) {
    const std::string missing = m_folder / "none.rhdat";
    // Loading a missing file reports without a path, while a save into a missing folder reports
    // with its path.
    EXPECT_EQ(LoadRhdatFile(missing.c_str()), 0);
    const std::string noFolder = m_folder / "no/such/folder.rhdat";
    LiveWaveConfig() = SampleConfig();
    EXPECT_EQ(SaveRhdatFile(1, noFolder.c_str()), 0);

    // A write that fails after the file was created (here: a file size limit standing in for a
    // full disk) is a failed save, and the torn file is removed.
    const std::string torn = m_folder / "torn.rhdat";
    // Lowers the file size limit to 4096 bytes, below the 51744 a save writes. SIGXFSZ is ignored
    // so the write fails with an error instead of ending the process. Both are restored before any
    // check runs.
    rlimit before;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    void (*oldHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = SaveRhdatFile(1, torn.c_str());
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(std::filesystem::exists(torn));

    EXPECT_EQ(Messages(), (std::vector<std::string>{"Failed to open file!",
                                                    "Failed to open file: " + noFolder + "!",
                                                    "Failed to save file: " + torn + "!"}));
}

// A missing cipher, one without entry points and one whose calls fail: saving writes nothing
// (an older file stays as it was), loading refuses after the prompt.
TEST_F(RhdatFile, WithoutAWorkingCipherNothingIsWrittenAndNothingHalfLoaded) {
    const std::string path = m_folder / "wave.rhdat";
    Save(SampleConfig(), 31, path);
    const std::vector<BYTE> older = ReadBytes(path);
    // A module that loads but has none of the cipher's entry points.
    const std::string qztemp = (ProgramFolderOfTests() / "qztemp.so").string();
    // Covers three cases: no module, a module without the entry points, and one whose calls fail.
    for (const std::string &standIn :
         {std::string(), qztemp, plat::test::TestData("varnox_failing.so")}) {
        SCOPED_TRACE(standIn);
        // copy_file with default options fails when the target exists, so the previous case's copy
        // is removed first.
        std::filesystem::remove(std::filesystem::path(m_folder.Path()) / "Varnox.so");
        UseCipherFrom(standIn);
        plat::MessageBoxQueue::Clear();
        const std::string fresh = m_folder / "fresh.rhdat";
        LiveWaveConfig() = SampleConfig();
        EXPECT_EQ(SaveRhdatFile(31, fresh.c_str()), 0);
        EXPECT_FALSE(std::filesystem::exists(fresh));
        // Overwriting a valid file must fail without touching it, so enciphering has to happen
        // before the file is opened.
        EXPECT_EQ(SaveRhdatFile(31, path.c_str()), 0);
        EXPECT_EQ(ReadBytes(path), older);

        plat::MessageBoxQueue::Clear();
        m_asked.clear();
        Scramble();
        const tag_GHWAVECFG before = LiveWaveConfig();
        EXPECT_EQ(LoadRhdatFile(path.c_str()), 0);
        // The password is read from the header, so the prompt is asked before the cipher fails.
        EXPECT_EQ(m_asked, std::vector<INT32>{31});
        EXPECT_TRUE(LiveEquals(before));
        EXPECT_EQ(Messages(), std::vector<std::string>{"Incorrect Format"});
    }
}

TEST_F(RhdatFile, KeyWordsAreSettingsAndAFileNeedsTheWordsItWasWrittenWith) {
    BYTE key[16];
    ::unsetenv("ZIRA_WAVE_KEY1");
    ::unsetenv("ZIRA_WAVE_KEY2");
    wavefile::BuildKey(-2, key);
    const BYTE defaults[16] = {0xC7, 0x91, 0x3A, 0x4D, 0xFE, 0xFF, 0xFF, 0xFF,
                               0x00, 0x00, 0x00, 0x00, 0x1D, 0x5E, 0x60, 0xB2};
    EXPECT_EQ(std::memcmp(key, defaults, 16), 0);
    ::setenv("ZIRA_WAVE_KEY2", "not a number", 1);
    EXPECT_EQ(wavefile::KeyWord2(), wavefile::kKeyWord2Default);

    const std::string path = m_folder / "wave.rhdat";
    ::setenv("ZIRA_WAVE_KEY1", "0x01020304", 1);
    EXPECT_EQ(wavefile::KeyWord1(), 0x01020304u);
    const tag_GHWAVECFG saved = Save(SampleConfig(), 5, path);
    Scramble();
    EXPECT_EQ(LoadRhdatFile(path.c_str()), 1);
    EXPECT_TRUE(LiveEquals(saved));
    ::unsetenv("ZIRA_WAVE_KEY1");
    ::unsetenv("ZIRA_WAVE_KEY2");
    // The file was written with the changed first word, so the default words no longer read it.
    EXPECT_EQ(LoadRhdatFile(path.c_str()), 0);
}

// A file written once and kept: a change of the key words, the cipher, its mode, the header or
// the record layout shows here. It holds SampleConfig() named "recorded" with password 4242,
// behind MakeRhdatHeader(4242, {0x7EABCDEF, 1111, 2222, 3333, 4444, 5555}), with the default key
// words.
TEST_F(RhdatFile, RecordedFileStillReadsAndIsStillWrittenTheSameWay) {
    // EDITCOMMON_TEST_DATA names the folder holding the recorded file.
    const std::string recorded = std::string(EDITCOMMON_TEST_DATA) + "/recorded.rhdat";
    const std::vector<BYTE> bytes = ReadBytes(recorded);
    ASSERT_EQ(bytes.size(), 51744u);

    tag_GHWAVECFG expected = SampleConfig();
    std::strcpy(expected.name, "recorded");
    expected.password = 4242;
    expected.checksum = WaveConfigChecksum(expected);

    ASSERT_EQ(LoadRhdatFile(recorded.c_str()), 1);
    EXPECT_EQ(m_asked, std::vector<INT32>{4242});
    EXPECT_TRUE(LiveEquals(expected));

    tag_ENCFILEHEAD head;
    std::memcpy(&head, bytes.data(), sizeof head);
    VarnoxCipher cipher;
    std::vector<BYTE> image;
    // Enciphering the expected record behind the recorded header must reproduce every byte, which
    // fixes the writing path as well as the reading path.
    ASSERT_TRUE(editcommon::BuildEnvelopeImage(cipher, head, &expected, sizeof expected, image));
    EXPECT_TRUE(image == bytes);

    // How the device library and the application read it: header, then the body deciphered with
    // the header's password.
    tag_GHWAVECFG body;
    // The body starts right after the 32-byte header and is 51712 bytes long.
    ASSERT_TRUE(cipher.DecipherBody(head, bytes.data() + 32, &body, 51712));
    EXPECT_EQ(std::memcmp(&body, &expected, sizeof body), 0);
}

} // namespace
