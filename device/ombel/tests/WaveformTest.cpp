#include "device/ombel/tests/OmbelFixture.h"
#include "formats/EnvelopeFile.h"
#include "formats/VarnoxCipher.h"
#include "device/ombel/detail/Waveform.h"
#include "sim/PrintCards.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

using boardsim::PrintCards;
using namespace boardproto;

namespace {

// A waveform configuration: colour 2 of gray table 0 has two pulses of four steps.
std::unique_ptr<tag_GHWAVECFG> Waveform(float base = 20) {
    auto config = std::make_unique<tag_GHWAVECFG>();
    std::memset(config.get(), 0, sizeof *config);
    tag_GHWAVETIMESEG &table = config->gray[0];
    table.pulseCount = 2;
    table.grayValue = 0x123456;
    tag_GHCOLORWAVE &wave = table.color[2];
    wave.baseVoltage = base;
    for (int k = 0; k < 2; ++k) {
        wave.pulse[k].grayMask = k == 0 ? 0x3 : 0x6;
        for (int s = 0; s < 4; ++s) {
            wave.pulse[k].time[s] = 0.5f + 0.25f * s;
            wave.pulse[k].ratio[s] = 0.2f * (s + 1) + 0.05f * k;
            wave.pulse[k].slope[s] = 0.1f * (s + 1);
        }
    }
    return config;
}

std::vector<BYTE> Envelope(const tag_GHWAVECFG &config, INT32 marker, bool damaged = false) {
    std::vector<BYTE> body(sizeof config);
    std::memcpy(body.data(), &config, sizeof config);
    const INT32 sum = editcommon::EnvelopeBodyChecksum(body.data(), int(body.size()));
    std::memcpy(body.data() + body.size() - 4, &sum, 4);
    if (damaged) body[100] ^= 1;
    const INT32 random[6] = {0x123456, 1, 2, 3, 4, 5};
    tag_ENCFILEHEAD head = editcommon::MakeRhdatHeader(0, random);
    head.marker = marker;
    editcommon::VarnoxCipher cipher;
    std::vector<BYTE> image;
    EXPECT_TRUE(editcommon::BuildEnvelopeImage(cipher, head, body.data(), int(body.size()), image));
    return image;
}

class OmbelWaveform : public OmbelTest {
public:
    std::string WriteWave(const std::vector<BYTE> &bytes, const std::string &name = "w.rhdat") {
        WriteFile(name, bytes, false);
        return Folder() + name;
    }
    std::string Path(const std::string &name) const { return Folder() + name; }

protected:
    void Start(int cardType, int driverType, int model = 0) {
        board = OpenRunningBoard();
        cards = boardsim::InstallPrintCards(*board, {cardType, driverType});
        for (int d = 0; d < 8; ++d)
            cards->SetDriverLinked(0, d, true);
        SYS_SetHwDrvIndex(6, cardType, driverType, model, 0);
        ASSERT_EQ(3, CTL_EnablePrtModule(1));
    }

    int StepWords(int driver) const { return cards->Waves(0, driver).stepWords; }

    std::shared_ptr<boardsim::Board> board;
    std::shared_ptr<PrintCards> cards;
    float volts[4] = {10, 30, 40, 10}; // head 0 and 3 at the base voltage
};

} // namespace

// The driver path on the driver types with their own word formats: the tables land on the heads
// and check; unchanged steps are not sent again until the device is opened again.
TEST_F(OmbelWaveform, DriverPathWritesCheckedTablesAndSkipsUnchangedSteps) {
    struct Case {
        int cardType, driverType, options;
        std::vector<int> heads; // the heads that get tables
    };
    for (const Case &c :
         {Case{6, 1, 0xF, {0, 2}}, Case{12, 3, 0xF, {0, 1}}, Case{12, 0, 0x5, {0, 2}}}) {
        SCOPED_TRACE(testing::Message() << "driver type " << c.driverType);
        Start(c.cardType, c.driverType);
        const std::string path = WriteWave(Envelope(*Waveform(), wavefile::kMarkerRhdat));
        ASSERT_EQ(0, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, volts, c.options));
        const boardsim::WaveTables waves = cards->Waves(0, 3);
        for (int h = 0; h < 4; ++h) {
            const bool written = std::count(c.heads.begin(), c.heads.end(), h) > 0;
            EXPECT_EQ(written, waves.entries[h][0] != 0) << "head " << h;
        }
        EXPECT_NE(waves.entries[c.heads[0]], waves.entries[c.heads[1]]); // their own voltages
        const int sent = StepWords(3);
        EXPECT_EQ(2 * 64, sent);
        ASSERT_EQ(0, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, volts, c.options));
        EXPECT_EQ(sent, StepWords(3)); // nothing changed: no step sent
        EXPECT_FALSE(cards->DriverSettingsOpen(0, 3));

        // A board opened again gets every step again.
        SYS_CloseDevice();
        ASSERT_EQ(1, SYS_OpenDevice(nullptr, Folder().c_str(), nullptr));
        ASSERT_EQ(3, CTL_EnablePrtModule(1));
        ASSERT_EQ(0, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, volts, c.options));
        EXPECT_EQ(2 * sent, StepWords(3));
        SYS_CloseDevice();
        boardsim::UninstallSimulator();
    }
}

// A head-driver board that restarted behind the library's back: its table check fails once, and
// the next download sends the whole table again instead of failing for ever.
TEST_F(OmbelWaveform, ARestartedDriverIsRecoveredByTheNextDownload) {
    Start(12, 0);
    const std::string path = WriteWave(Envelope(*Waveform(), wavefile::kMarkerRhdat));
    ASSERT_EQ(0, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, volts, 0x1));
    // Pulse 0 at 20 V from 20 V: 4 V in 0.5 us (slope at its limit, 20 units of 25 ns, falling),
    // then 8 V in 0.75 us (rising, 1023 x 5.87 / 880 in eighths, 30 units).
    const std::vector<DWORD> words = cards->DriverWords(0, 3);
    for (DWORD golden : {0x0F0014FCu, 0x0F061E36u})
        EXPECT_NE(words.end(), std::find(words.begin(), words.end(), golden)) << std::hex << golden;
    cards->ResetDriverTables(0, 3);
    EXPECT_EQ(-12, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, volts, 0x1));
    EXPECT_EQ(0, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, volts, 0x1));
}

TEST_F(OmbelWaveform, CardPath) {
    Start(9, 0);
    const std::string path = WriteWave(Envelope(*Waveform(), wavefile::kMarkerRhdat));
    cards->ClearLogs();
    ASSERT_EQ(0, DRV_DownLoadWaveForm(path.c_str(), 0, -1, 1, 2, volts, 0x3));
    const boardsim::WaveTables waves = cards->Waves(0, -1);
    EXPECT_NE(0u, waves.entries[0][0]);
    EXPECT_NE(0u, waves.entries[1][0]);
    EXPECT_EQ(0u, waves.entries[2][0]);
    const std::vector<DWORD> words = cards->CardWords(0);
    EXPECT_EQ(kGuardCardSettings, words.front()); // the card-level settings bracket
    EXPECT_EQ(kCardSettingsCloseWord, words.back());
}

// Every failure of a ".rhdat" download gives its code.
TEST_F(OmbelWaveform, FailuresGiveTheirCodes) {
    struct Case {
        const char *name;
        std::function<std::string(OmbelWaveform &)> file;
        std::function<void(PrintCards &)> fault;
        int options, code;
    };
    auto wave = [](float base, INT32 marker, bool damaged = false) {
        return [=](OmbelWaveform &t) {
            return t.WriteWave(Envelope(*Waveform(base), marker, damaged));
        };
    };
    auto none = [](PrintCards &) {};
    const Case cases[] = {
        {"missing file", [](OmbelWaveform &t) { return t.Path("none.rhdat"); }, none, 1, -1},
        {"short header", [](OmbelWaveform &t) { return t.WriteWave(std::vector<BYTE>(20, 0x88)); },
         none, 1, -2},
        {"wrong marker", wave(20, 0x1234), none, 1, -2},
        {"damaged body", wave(20, wavefile::kMarkerRhdat, true), none, 1, -4},
        {"base voltage", wave(0.5f, wavefile::kMarkerRhdat), none, 1, -14},
        {"compact tables not allowed", wave(20, wavefile::kMarkerRhdatCompact), none, 1, -16},
        {"compact tables overflow the step numbers", wave(20, wavefile::kMarkerRhdatCompact), none,
         0x80001, -15},
        {"settings bracket refused", wave(20, wavefile::kMarkerRhdat),
         [](PrintCards &p) { p.SetDriverSilent(0, 3, true); }, 1, -13},
        {"gray set-up refused", wave(20, wavefile::kMarkerRhdat),
         [](PrintCards &p) { p.SetDriverRefusedClass(0, 3, 0x0D); }, 1, -10},
        {"head voltage refused", wave(20, wavefile::kMarkerRhdat),
         [](PrintCards &p) { p.SetDriverRefusedClass(0, 3, 0x0E); }, 1, -11},
        {"gray masks refused", wave(20, wavefile::kMarkerRhdat),
         [](PrintCards &p) { p.SetDriverRefusedClass(0, 3, 0x11); }, 1, -15},
        {"table check refused", wave(20, wavefile::kMarkerRhdat),
         [](PrintCards &p) { p.SetDriverRefusedClass(0, 3, 0x12); }, 1, -12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Start(12, 0);
        const std::string path = c.file(*this);
        c.fault(*cards);
        EXPECT_EQ(c.code, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, volts, c.options));
        SYS_CloseDevice();
        boardsim::UninstallSimulator();
    }
    // Without the cipher module.
    Start(12, 0);
    const std::string path = WriteWave(Envelope(*Waveform(), wavefile::kMarkerRhdat));
    const std::string saved = editcommon::VarnoxCipher::ModuleName();
    editcommon::VarnoxCipher::SetModuleName("NoSuchCipher.dll");
    EXPECT_EQ(-3, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, volts, 1));
    editcommon::VarnoxCipher::SetModuleName(saved);
}

// A body that passes its checksum (anyone with the cipher module can write one) but holds a
// number no head can take is refused as a damaged body on every path that reads one, and not a
// word of it reaches the heads.
TEST_F(OmbelWaveform, NumbersNoHeadCanTakeAreRefusedWhereverTheBodyIsRead) {
    struct Spoil {
        const char *name;
        void (*spoil)(tag_GHCOLORWAVE &);
    };
    const Spoil spoils[] = {
        {"base voltage not a number", [](tag_GHCOLORWAVE &w) { w.baseVoltage = NAN; }},
        {"ratio not a number", [](tag_GHCOLORWAVE &w) { w.pulse[0].ratio[1] = NAN; }},
        {"step time of 3.1e33 us", [](tag_GHCOLORWAVE &w) { w.pulse[1].time[2] = 3.1e33f; }},
        {"infinite slope", [](tag_GHCOLORWAVE &w) { w.pulse[0].slope[0] = INFINITY; }},
    };
    struct Path {
        const char *name;
        int cardType, driverType, driver;
    };
    const Path paths[] = {{"card", 9, 0, -1}, {"driver", 12, 0, 3}, {"driver type 13", 12, 13, 3}};
    for (const Path &p : paths)
        for (const Spoil &s : spoils) {
            SCOPED_TRACE(std::string(p.name) + " path, " + s.name);
            Start(p.cardType, p.driverType);
            std::unique_ptr<tag_GHWAVECFG> config = Waveform();
            s.spoil(config->gray[0].color[2]);
            const std::string path = WriteWave(Envelope(*config, wavefile::kMarkerRhdat));
            cards->ClearLogs();
            EXPECT_EQ(-4, DRV_DownLoadWaveForm(path.c_str(), 0, p.driver, 1, 2, volts, 0xF));
            const std::vector<DWORD> words =
                p.driver < 0 ? cards->CardWords(0) : cards->DriverWords(0, p.driver);
            EXPECT_TRUE(words.empty()) << words.size() << " words sent";
            SYS_CloseDevice();
            boardsim::UninstallSimulator();
        }
}

// Figures worked out from a good body and the caller's voltages are held inside their fields in
// double before they become integers: the caller's voltage beyond the voltage fields gives their
// limits, not a word of whatever the conversion made of it.
TEST_F(OmbelWaveform, TheCallersVoltagesBeyondTheFieldsAreHeldAtTheirLimits) {
    const DWORD limits = 1023u << 12 | 1008u;
    float beyond[4] = {INFINITY, 1e30f, NAN, 15}; // NaN is not above 12: the base voltage
    // The card path writes a voltage word to each head of a card.
    Start(9, 0);
    const std::string path = WriteWave(Envelope(*Waveform(), wavefile::kMarkerRhdat));
    cards->ClearLogs();
    ASSERT_EQ(0, DRV_DownLoadWaveForm(path.c_str(), 0, -1, 1, 2, beyond, 0xF));
    std::vector<DWORD> fields;
    for (DWORD w : cards->CardWords(0))
        if ((w & 0x7F000000u) == 0x21000000u) fields.push_back(w & 0xFFFFFFu);
    const DWORD base = DWORD(20 * 46.5) << 12 | DWORD(20 * 46.5);
    const DWORD fifteen = DWORD(15 * 46.5) << 12 | DWORD(15 * 46.5);
    EXPECT_EQ((std::vector<DWORD>{limits, limits, base, fifteen}), fields);
    SYS_CloseDevice();
    boardsim::UninstallSimulator();
    // The driver path sends it after selecting the head.
    Start(12, 0);
    cards->ClearLogs();
    ASSERT_EQ(0, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, beyond, 0x1));
    fields.clear();
    for (DWORD w : cards->DriverWords(0, 3))
        if ((w & 0x3F000000u) == 0x0E000000u) fields.push_back(w & 0xFFFFFFu);
    EXPECT_EQ(std::vector<DWORD>{limits}, fields);
}

TEST(OmbelStepValue, FiguresAreHeldInsideTheirFieldsBeforeTheyBecomeIntegers) {
    struct Case {
        const char *name;
        double slope, time;
        bool quarters;
        int minTime;
        DWORD value;
    };
    constexpr DWORD kRising = 0x20000;
    const Case cases[] = {
        {"an ordinary step", 1.0, 1.0, false, 2, 9 | 40 << 8 | kRising},
        {"a slope that is not a number counts as none", NAN, 1.0, false, 2, 40 << 8 | kRising},
        {"an infinite slope at the eighths' limit", INFINITY, 1.0, false, 2,
         252 | 40 << 8 | kRising},
        {"falling, at the quarters' limit", -INFINITY, 1.0, true, 2, 200 | 40 << 8},
        {"a time of 3.1e33 us at the longest", 1.0, 3.1e33, false, 2, 9 | 511 << 8 | kRising},
        {"a time that is not a number at the shortest", 1.0, NAN, false, 20, 9 | 20 << 8 | kRising},
        {"a time far below zero at the shortest", 1.0, -1e30, false, 2, 9 | 2 << 8 | kRising},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.value, ombel::StepValue(c.slope, c.time, c.quarters, c.minTime)) << c.name;
}

TEST_F(OmbelWaveform, Type13DownloadsOnceAndWritesTheVoltagesOfTwoHeadBoards) {
    Start(12, 13);
    cards->SetDriverInfo(0, 3, 31, 300); // a two-head board
    const std::string path = WriteWave(Envelope(*Waveform(), wavefile::kMarkerRhdat));
    EXPECT_EQ(-11, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, nullptr, 0));
    ASSERT_EQ(0, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, volts, 0));
    EXPECT_EQ(std::vector<int>{2}, cards->McExecuted(0, 3));
    EXPECT_FALSE(cards->DriverSettingsOpen(0, 3));
    const std::vector<WORD> words = cards->McWords(0, 3, 0x1804, 8);
    float written[4];
    std::memcpy(written, words.data(), sizeof written);
    EXPECT_EQ(30.0f, written[1]); // above 12: as given
    EXPECT_EQ(30.0f, written[0]); // else base + the given value
    const int sent = StepWords(3);
    EXPECT_EQ(1, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, volts, 0)); // unchanged
    EXPECT_EQ(sent, StepWords(3));
    // The file gone: the kept configuration still serves.
    std::filesystem::remove(path);
    EXPECT_EQ(1, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, volts, 0));

    // After the device was closed and opened again the waveform is sent again.
    WriteWave(Envelope(*Waveform(), wavefile::kMarkerRhdat));
    SYS_CloseDevice();
    ASSERT_EQ(1, SYS_OpenDevice(nullptr, Folder().c_str(), nullptr));
    EXPECT_EQ(0, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, volts, 0));
    EXPECT_GT(StepWords(3), sent);

    // The microcontroller refusing the voltages: the record does not count as downloaded.
    SYS_CloseDevice();
    ASSERT_EQ(1, SYS_OpenDevice(nullptr, Folder().c_str(), nullptr));
    cards->SetMcNoAck(0, 3, true);
    EXPECT_EQ(-13, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, volts, 0));
    cards->SetMcNoAck(0, 3, false);
    EXPECT_EQ(0, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, volts, 0));
}

namespace {

std::vector<BYTE> BinaryTableFile(bool zero) {
    std::vector<BYTE> file(4568, 0);
    if (!zero) {
        const INT32 record[4] = {2, 0x55, 0, 0x2ABCD};
        std::memcpy(file.data() + 4 + 284 * 2, record, sizeof record);
    }
    INT32 sum = 0;
    for (size_t i = 0; i < 4564; ++i)
        sum += file[i];
    if (sum == 0) sum = 0x5A5A0909; // the format's marker of a zero sum
    std::memcpy(file.data() + 4564, &sum, 4);
    return file;
}

} // namespace

TEST_F(OmbelWaveform, BinaryTablesOfDriverType9) {
    Start(12, 9);
    for (bool zero : {false, true}) {
        const std::string path = WriteWave(BinaryTableFile(zero), "w.bin");
        EXPECT_EQ(0, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, volts, 0)) << zero;
    }
    EXPECT_EQ(64 * 2, StepWords(3));
    std::vector<BYTE> bad = BinaryTableFile(false);
    bad[10] ^= 1;
    EXPECT_EQ(-4, DRV_DownLoadWaveForm(WriteWave(bad, "w.bin").c_str(), 0, 3, 1, 2, volts, 0));
    EXPECT_EQ(-1, DRV_DownLoadWaveForm((Folder() + "none.bin").c_str(), 0, 3, 1, 2, volts, 0));
    const std::string path = WriteWave(BinaryTableFile(false), "w.bin");
    cards->SetDriverRefusedClass(0, 3, 0x26);
    EXPECT_EQ(-5, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, volts, 0));
    cards->SetDriverRefusedClass(0, 3, 0x06);
    EXPECT_EQ(-10, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, volts, 0));
}

TEST_F(OmbelWaveform, HexImageOfModel19) {
    Start(12, 7, 19);
    std::string text(5000, '0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = "0123456789ABCDEF"[i % 16];
    const std::string path = WriteWave(std::vector<BYTE>(text.begin(), text.end()), "w.hex");
    EXPECT_EQ(1, DRV_DownLoadWaveForm(path.c_str(), 0, 3, 1, 2, volts, 0x1));
    const std::string shortText = WriteWave(std::vector<BYTE>(4096, '0'), "s.hex");
    EXPECT_EQ(0, DRV_DownLoadWaveForm(shortText.c_str(), 0, 3, 1, 2, volts, 0x1));
}

TEST_F(OmbelWaveform, OtherDriverSettings) {
    Start(12, 0);
    EXPECT_EQ(0x18, DRV_SetGrayParam(0, 0x18, 2, 3, 0x00ABC123));
    // The bracket is opened for the driver and again by its gray set-up.
    const std::vector<DWORD> gray = {kGuardDriverSettings, kGuardDriverSettings, 0x0D023123,
                                     0x0C000ABC, kDriverSettingsCloseWord};
    EXPECT_EQ(gray, cards->DriverWords(0, 3));
    const std::vector<DWORD> card = cards->CardWords(0);
    EXPECT_NE(card.end(), std::find(card.begin(), card.end(), 0x0F000140u)); // 2 x 160 words
    EXPECT_EQ(0, DRV_EnableVcomOut(0, 0x8, 1, 1, 0)); // driver types 1 and 2 only

    cards->ClearLogs();
    EXPECT_EQ(0x8, DRV_SetX1001ClkCfg(0x8, 1000, 5000, 1));
    EXPECT_EQ(0x06620005u, cards->DriverWords(0, 3).at(1)); // divider 98, ratio 5, with its class
    cards->SetDriverInfo(0, 3, 5, 0x100);
    cards->ClearLogs();
    EXPECT_EQ(0x8, DRV_SetX1001PhaseDir(0x8, 1));
    EXPECT_EQ(0x05000108u, cards->DriverWords(0, 3).at(2));
    SYS_CloseDevice();
    boardsim::UninstallSimulator();

    Start(6, 1);
    EXPECT_EQ(0x8, DRV_EnableVcomOut(0, 0x8, 1, 1, 0));
    EXPECT_EQ(kGuardVcomOut | kVcomOn | kVcomOptionA, cards->DriverWords(0, 3).back());
}
