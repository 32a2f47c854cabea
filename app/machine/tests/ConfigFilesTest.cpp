// The configuration files as the application object reads and writes them: the parameter file
// with its fix-ups and OEM overrides, the parameter backup, the head configuration, the waveform
// file and the head-type dependent tables.
#include "app/core/AppLog.h"
#include "app/core/ConfigChecksums.h"
#include "app/core/SysParamFile.h"
#include "app/machine/tests/AppFixture.h"
#include "formats/EnvelopeFile.h"
#include "editors/common/RhdatFile.h"
#include "formats/VarnoxCipher.h"
#include "editors/common/WaveConfig.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

using zira::test::AppInFolder;

namespace {

std::string Read(const std::string &path) {
    return plat::test::TempFolder::Read(path);
}

template <class T> T At(const tag_PRINT_PARAM &p, size_t offset) {
    T v;
    std::memcpy(&v, reinterpret_cast<const BYTE *>(&p) + offset, sizeof v);
    return v;
}

// A waveform file: the editor's defaults named `name`, behind a header with `marker`.
std::vector<BYTE> WaveFile(INT32 marker, INT32 format, const char *name, bool goodSum = true) {
    auto body = std::make_unique<tag_GHWAVECFG>();
    FillWaveConfigDefaults(*body);
    body->format = format;
    plat::CopyToFixedField(body->name, sizeof body->name, name);
    body->checksum = WaveConfigChecksum(*body) + (goodSum ? 0 : 1);
    const INT32 random[6] = {0x123456, 1, 2, 3, 4, 5};
    tag_ENCFILEHEAD head = editcommon::MakeRhdatHeader(7, random);
    head.marker = marker;
    editcommon::VarnoxCipher cipher;
    std::vector<BYTE> image;
    EXPECT_TRUE(editcommon::BuildEnvelopeImage(cipher, head, body.get(), sizeof *body, image));
    return image;
}

} // namespace

// The fix-ups and the seventeen OEM overrides of a load, in their order.
TEST_F(AppInFolder, ParameterLoadFixUpsAndOemOverrides) {
    auto p = std::make_unique<tag_PRINT_PARAM>(app->m_param);
    p->headAngle = 0.3f;
    p->uvWaitAfterPass = 500;
    p->leftAccelDistance = 9999; // beyond five times the right one
    p->rightAccelDistance = 100;
    p->headRepeatCount = 2;
    p->specialAxis2Scale = 2.5f; // the cap pulse factor of the file
    p->idleCapTime = 20.0f;
    p->machineKind = ktx::kMachineFlatbed;
    const std::string path = folder / "other.cfg";
    app->m_paramsLoaded = 1;
    ASSERT_TRUE(app->SaveSysParam(p.get(), path.c_str()));
    folder.Write("oem/printer.ini", "[CLNSET]\nClnScpSpd=4\nClnScpPlsFactor=800\n"
                                    "ClnScraperWidth=150\nClnLifterSpd=6\nClnLifterPlsFactor=500\n"
                                    "UVShadePlateSpd=1200\nUVShadePlatePluseLength=9000\n"
                                    "PurgeInkSatckRange=75\nCapLifterAcc=4\nClnSCAcc=3\n"
                                    "ClnLifterAcc=2\nUVPlateAcc=11\nCapMovSpd=7\nCapPlsFactor=900\n"
                                    "MIOCFG=0x1A\n[OEMSET]\nInkTimer=8\nInkPumpVT=9\n"
                                    "DrvRefreshMask=3\nMultiTaskCycle=1\n");
    app->m_oem.LoadOemIni((folder / "oem/printer.ini").c_str());
    auto r = std::make_unique<tag_PRINT_PARAM>(app->m_param);
    ASSERT_TRUE(app->LoadSysParam(r.get(), path.c_str()));
    EXPECT_EQ(0.0f, r->headAngle);
    EXPECT_EQ(0, r->uvWaitAfterPass);
    EXPECT_EQ(0, At<INT32>(*r, ktx::kInkCurveEnableOffset));
    EXPECT_EQ(100, r->leftAccelDistance);
    EXPECT_EQ(1, r->headRepeatCount);
    EXPECT_EQ(4.0f, r->specialAxis1Speed);      // a
    EXPECT_EQ(800.0f, r->specialAxis1Scale);    // b
    EXPECT_EQ(15.0f, r->headGroupSpacing);      // c
    EXPECT_EQ(6.0f, r->specialAxis4Speed);      // d
    EXPECT_EQ(500.0f, r->specialAxis4Scale);    // e
    EXPECT_EQ(1200, r->specialAxis3Speed);      // f
    EXPECT_EQ(9000, r->specialAxis3Distance);   // g
    EXPECT_EQ(7.5f, At<FLOAT>(*r, 57732));      // h
    EXPECT_EQ(3 * 800, r->specialAxisSpeed[0]); // i
    EXPECT_EQ(10, r->specialAxisSpeed[1]);      // j: 4 x the file's 2.5
    EXPECT_EQ(11, r->specialAxisSpeed[2]);      // k
    EXPECT_EQ(2 * 500, r->specialAxisSpeed[3]); // l
    EXPECT_EQ(8, r->extInkTimer1);              // m
    EXPECT_EQ(9, r->extInkTimer2);
    EXPECT_EQ(7.0f, r->specialAxis2Speed); // n
    EXPECT_EQ(900.0f, r->specialAxis2Scale);
    EXPECT_EQ(0xAu, (r->axisFlags >> 20) & 0xF); // o
    EXPECT_EQ(3, r->vcomPassState);              // p
    EXPECT_EQ(1, app->m_cycleMode.load());       // q
    EXPECT_EQ(100.0f, r->idleCapTime);
    EXPECT_EQ(&app->m_inkJetVolTbl, r->inkVolTable);

    // An earlier layout marks itself and, on a flatbed, measures the origin from the media.
    const std::string early = Read(path).substr(0, zira::kSysParamEarlierA);
    folder.Write("early.cfg", early);
    ASSERT_TRUE(app->LoadSysParam(r.get(), (folder / "early.cfg").c_str()));
    EXPECT_TRUE(r->options2 & 0x20000000u);
    EXPECT_EQ(2, r->originMode);
}

// Nothing is written before the parameters were read; afterwards the pair is written.
TEST_F(AppInFolder, SaveWaitsForTheLoad) {
    const std::string path = folder / "sysparam.cfg";
    const std::string shipped = Read(path);
    EXPECT_FALSE(app->SaveSysParam());
    EXPECT_EQ(shipped, Read(path));
    ASSERT_TRUE(app->LoadSysParam(&app->m_param));
    EXPECT_EQ(1, app->m_paramsLoaded.load());
    app->m_param.margin = 7.0f;
    ASSERT_TRUE(app->SaveSysParam());
    EXPECT_NE(shipped, Read(path));
    EXPECT_EQ(Read(path), Read(path + ".dat"));
    auto back = std::make_unique<tag_PRINT_PARAM>();
    EXPECT_TRUE(zira::ReadSysParamFiles(path, *back, nullptr).valid);
    EXPECT_EQ(7.0f, back->margin);
}

// A child killed at every step of the parameter pair's writing leaves a pair that loads.
TEST_F(AppInFolder, AKilledSaveLeavesAValidPair) {
    ASSERT_TRUE(app->LoadSysParam(&app->m_param));
    const std::string path = folder / "sysparam.cfg";
    using Step = plat::detail::AtomicWriteStep;
    static Step killAt;
    static int skip;
    for (Step step : {Step::TempCreated, Step::Wrote, Step::Flushed, Step::Renamed}) {
        for (int file = 0; file < 2; ++file) {
            SCOPED_TRACE(static_cast<int>(step) * 10 + file);
            killAt = step;
            skip = file; // the first or the second file's step
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                plat::detail::g_atomicWriteHook = [](Step s) {
                    if (s == killAt && skip-- == 0) ::kill(::getpid(), SIGKILL);
                };
                app->m_param.margin = 11.0f;
                app->SaveSysParam();
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(child, waitpid(child, &status, 0));
            EXPECT_TRUE(WIFSIGNALED(status));
            auto back = std::make_unique<tag_PRINT_PARAM>();
            EXPECT_TRUE(zira::ReadSysParamFiles(path, *back, nullptr).valid);
        }
    }
}

TEST_F(AppInFolder, ParameterBackupRoundTrip) {
    ASSERT_TRUE(app->StartUp());
    ASSERT_TRUE(app->LoadSysParam(&app->m_param));
    app->m_param.margin = 12.0f;
    app->m_param.carriageWindowLow = 1111; // media words: kept by a load
    const std::string backup = folder / "machine.cbk";
    ASSERT_EQ(0, app->SaveParamBackup(backup.c_str()));
    const std::string pcs = Read(folder / "PCS.pcm");
    ASSERT_EQ(zira::kSysParamFileSize + pcs.size() + 4, Read(backup).size());

    app->m_param.margin = 3.0f;
    app->m_param.carriageWindowLow = 2222;
    app->m_param.inkVolTable = nullptr;
    ASSERT_EQ(0, app->LoadParamBackup(backup.c_str()));
    EXPECT_EQ(12.0f, app->m_param.margin);
    EXPECT_EQ(2222, app->m_param.carriageWindowLow);
    EXPECT_EQ(&app->m_inkJetVolTbl, app->m_param.inkVolTable);
    EXPECT_EQ(pcs, Read(folder / "PCS.pcm"));
    EXPECT_EQ(pcs, Read(folder / "PCS.pcm.bak"));
    // The parameters reached the print manager.
    EXPECT_EQ(12.0f, ktx::PrintParam().margin);
}

TEST_F(AppInFolder, RefusedBackupsChangeNothing) {
    ASSERT_TRUE(app->StartUp());
    ASSERT_TRUE(app->LoadSysParam(&app->m_param));
    const std::string backup = folder / "machine.cbk";
    ASSERT_EQ(0, app->SaveParamBackup(backup.c_str()));
    const std::string good = Read(backup);
    auto withSum = [](std::string body) {
        UINT32 sum = 0;
        for (unsigned char c : body)
            sum += c;
        body.append(reinterpret_cast<const char *>(&sum), 4);
        return body;
    };
    std::string wrongSum = good;
    wrongSum[100] ^= 1;
    // A sound sum over a head repeat count no machine has.
    std::string huge = good.substr(0, good.size() - 4);
    const INT32 repeats = 1 << 30;
    huge.replace(offsetof(tag_PRINT_PARAM, headRepeatCount), 4,
                 reinterpret_cast<const char *>(&repeats), 4);
    std::string foreign = good.substr(0, zira::kSysParamFileSize);
    foreign += std::string(300, '\x11'); // no head configuration the application reads
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"wrong sum", wrongSum},
        {"short", withSum(good.substr(0, zira::kSysParamFileSize + 100))},
        {"foreign head configuration", withSum(foreign)},
        {"figure out of range", withSum(huge)},
    };
    const std::string pcs = Read(folder / "PCS.pcm");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("bad.cbk", c.bytes);
        app->m_param.margin = 5.5f;
        const auto before = std::make_unique<tag_PRINT_PARAM>(app->m_param);
        EXPECT_EQ(403, app->LoadParamBackup((folder / "bad.cbk").c_str()));
        EXPECT_EQ(0, std::memcmp(before.get(), &app->m_param, sizeof app->m_param));
        EXPECT_EQ(pcs, Read(folder / "PCS.pcm"));
        EXPECT_FALSE(std::filesystem::exists(folder / "PCS.pcm.bak"));
    }
    EXPECT_EQ(403, app->LoadParamBackup((folder / "none.cbk").c_str()));
    // Saving without a head configuration file: 401.
    std::filesystem::remove(folder / "PCS.pcm");
    EXPECT_EQ(401, app->SaveParamBackup(backup.c_str()));
    EXPECT_EQ(402, [&] {
        std::filesystem::create_directories(folder / "dir.cbk");
        folder.Write("PCS.pcm", pcs);
        return app->SaveParamBackup((folder / "dir.cbk").c_str());
    }());
}

TEST_F(AppInFolder, HeadConfigurationMissing) {
    std::filesystem::remove(folder / "PCS.pcm");
    const auto before = std::make_unique<tag_PRINT_PARAM>(app->m_param);
    EXPECT_FALSE(app->ApplyHeadConfig(TRUE));
    EXPECT_EQ(0, std::memcmp(before.get(), &app->m_param, sizeof app->m_param));
}

std::vector<std::string> loggedLines;
void KeepLogLine(const char *line) {
    loggedLines.emplace_back(line);
}

// The shipped head configuration is applied; one with a figure no machine has is refused, the
// field named on the log, and the parameters stay as they were. A start reads the file twice
// (for the machine kind, then with the other configuration files) and logs the refusal once.
TEST_F(AppInFolder, HeadConfigurationWithAFigureOutOfRange) {
    ASSERT_TRUE(app->ApplyHeadConfig(TRUE));
    EXPECT_EQ(720.0f, app->m_param.xDpi);
    std::string pcs = Read(folder / "PCS.pcm");
    const UINT32 jets = 0x7FFFFFF0u;
    pcs.replace(4 + sizeof(tag_PrintHeadCfg) + offsetof(tag_PrintHeadOpt, jetsPerGroup), 4,
                reinterpret_cast<const char *>(&jets), 4);
    folder.Write("PCS.pcm", pcs);
    const auto before = std::make_unique<tag_PRINT_PARAM>(app->m_param);
    loggedLines.clear();
    zira::SetLogSink(KeepLogLine);
    EXPECT_FALSE(app->ApplyHeadConfig(FALSE));
    zira::SetLogSink(nullptr);
    EXPECT_EQ(0, std::memcmp(before.get(), &app->m_param, sizeof app->m_param));
    const std::string refusal = app->ProgramFile("PCS.pcm") + ": jetsPerGroup is out of range";
    EXPECT_EQ(loggedLines, std::vector<std::string>{refusal});

    loggedLines.clear();
    zira::SetLogSink(KeepLogLine);
    ASSERT_TRUE(app->StartUp());
    EXPECT_NE(0, app->LoadConfigFiles() & zira::kWarnHeadConfig);
    zira::SetLogSink(nullptr);
    EXPECT_EQ(1, std::count(loggedLines.begin(), loggedLines.end(), refusal));
}

TEST_F(AppInFolder, WaveformFileByHeadType) {
    struct Case {
        INT32 type;
        const char *file, *name;
    };
    app->SetRegistryKey("VEK");
    app->WriteProfileString("Option", "WaveForm", "site_wave");
    for (const Case &c :
         {Case{10, "ricoh_phcfg.rhdat", "site_wave"}, Case{26, "qzphwave.epw", "UNLOAD"},
          Case{28, "qzphwave.epw", "UNLOAD"}, Case{29, "qzphwave-I32.epw", "UNLOAD"},
          Case{13, "ricoh_phcfg.rhdat", "site_wave"}}) {
        app->m_param.headType = c.type;
        app->ChooseWaveformFile();
        EXPECT_STREQ((folder / c.file).c_str(), app->m_waveFilePath) << c.type;
        EXPECT_STREQ(c.name, app->m_waveName) << c.type;
    }
}

TEST_F(AppInFolder, WaveformFileReading) {
    const std::string path = folder / "wave.rhdat";
    auto load = [&](const std::vector<BYTE> &file) {
        folder.Write("wave.rhdat", std::string(file.begin(), file.end()));
        return app->LoadWaveformFile(path.c_str());
    };
    // Compact tables: bit 0x2000 set; the 4097 rule fills the temperature words.
    ASSERT_TRUE(load(WaveFile(0x1616, 4097, "compact")));
    EXPECT_EQ(4097 | 0x2000, app->m_param.ricohWave.format);
    for (FLOAT t : app->m_param.ricohWave.inkTemperature)
        EXPECT_EQ(0x07150E07u, std::bit_cast<UINT32>(t));
    EXPECT_EQ(1, app->m_waveformLoaded.load());
    ASSERT_TRUE(load(WaveFile(0x8888, 0x3001, "plain")));
    EXPECT_EQ(0x1001, app->m_param.ricohWave.format); // 0x2000 cleared
    EXPECT_STREQ("plain", app->m_param.ricohWave.name);
    // Refused: the block stays.
    EXPECT_FALSE(load(WaveFile(0xE016, 0x1001, "epson marker")));
    EXPECT_FALSE(load(WaveFile(0x8888, 0x1001, "bad sum", false)));
    EXPECT_STREQ("plain", app->m_param.ricohWave.name);
    const std::vector<BYTE> good = WaveFile(0x8888, 0x1001, "no module");
    editcommon::VarnoxCipher::SetModuleName("NoSuchCipher.dll");
    EXPECT_FALSE(load(good));
    editcommon::VarnoxCipher::SetModuleName("Varnox.dll");
    EXPECT_STREQ("plain", app->m_param.ricohWave.name);

    // Reloading by head type: Ricoh reads the file and takes its name; other types read nothing.
    load(WaveFile(0x8888, 0x1001, "reloaded"));
    app->m_param.headType = 10;
    EXPECT_TRUE(app->ReloadHeadWaveform(path.c_str()));
    EXPECT_STREQ("reloaded", app->m_waveName);
    app->m_param.headType = 5;
    app->m_waveName = "kept";
    EXPECT_TRUE(app->ReloadHeadWaveform((folder / "missing.rhdat").c_str()));
    EXPECT_STREQ("kept", app->m_waveName);
    app->m_param.headType = 10;
    EXPECT_FALSE(app->ReloadHeadWaveform((folder / "missing.rhdat").c_str()));
    // Epson heads: the print manager reads the file.
    app->m_param.headType = 26;
    app->ApplyPrintParameter(0, 0);
    EXPECT_FALSE(app->ReloadHeadWaveform((folder / "missing.epw").c_str()));
}

TEST_F(AppInFolder, HeadTypeTables) {
    // Head type 13: the first wave table of "PhCfg".
    app->m_param.headType = 13;
    EXPECT_FALSE(app->LoadKmWaveTable());
    std::vector<BYTE> table(144);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = BYTE(i + 1);
    const UINT32 sum = WaveTableChecksum(table.data(), table.size());
    std::string file(table.begin(), table.end());
    file.append(reinterpret_cast<const char *>(&sum), 4);
    folder.Write("PhCfg/b.wdt", std::string(148, '\0'));
    folder.Write("PhCfg/a.wdt", file);
    ASSERT_TRUE(app->LoadKmWaveTable());
    EXPECT_STREQ("N:a.wdt", app->m_kmWaveName);
    EXPECT_EQ(1, app->m_param.kmFireWave[0]);
    EXPECT_EQ(UINT32(table[56] | table[57] << 8), At<UINT32>(app->m_param, 131492));
    EXPECT_EQ(At<UINT32>(app->m_param, 131524), app->m_param.grayLevelCount);
    file[3] ^= 1;
    folder.Write("PhCfg/a.wdt", file);
    EXPECT_FALSE(app->LoadKmWaveTable());
    app->m_param.headType = 10;
    EXPECT_TRUE(app->LoadKmWaveTable());

    // Head type 2: the ink configuration of the profile from "INKCFG".
    app->m_param.headType = 2;
    app->SetRegistryKey("VEK");
    ASSERT_TRUE(app->LoadInkConfigAtStart()); // "Default.ifg" of the machine
    UINT32 word1620;
    std::memcpy(&word1620, app->m_param.inkConfig.reserved, 4);
    EXPECT_EQ(1u, word1620); // set by the reader
    app->WriteProfileString("PRINTER", "InkCfg", "Missing");
    EXPECT_FALSE(app->LoadInkConfigAtStart());
    app->WriteProfileString("PRINTER", "InkCfg", "");
    EXPECT_TRUE(app->LoadInkConfigAtStart());
    std::filesystem::remove_all(folder / "INKCFG");
    EXPECT_FALSE(app->LoadInkConfigAtStart()); // none to list
    app->m_param.headType = 10;
    EXPECT_TRUE(app->LoadInkConfigAtStart());
}
