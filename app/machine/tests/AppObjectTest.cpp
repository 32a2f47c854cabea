// The application object: its constructed records, the start-up's settings and task ids, the
// file filter and the language module.
#include "app/core/AppStrings.h"
#include "app/core/InkJetVolFile.h"
#include "app/machine/tests/AppFixture.h"
#include "platform/Profile.h"

#include <cstring>

using zira::test::AppInFolder;

namespace {

template <class T> T At(const void *record, size_t offset) {
    T v;
    std::memcpy(&v, static_cast<const BYTE *>(record) + offset, sizeof v);
    return v;
}

} // namespace

// The built-in print mode and the ink jet volume table as constructed: every word that is not
// zero, and zero everywhere else.
TEST_F(AppInFolder, ConstructedPrintModeAndInkTable) {
    std::vector<BYTE> mode(sizeof app->m_defMode, 0);
    auto put = [&](size_t at, auto v) { std::memcpy(&mode[at], &v, sizeof v); };
    for (size_t at : {4, 32, 52, 64, 84, 116})
        put(at, INT32{1});
    put(16, INT32{65535});
    put(36, 1.0f);
    put(56, 100.0f);
    put(96, 100.0f);
    for (size_t at = 120; at <= 148; at += 4)
        put(at, INT32{255});
    for (size_t i = 0; i < 4; ++i) {
        put(320 + 4 * i, 1.0f);
        put(336 + 4 * i, 100.0f);
    }
    std::memcpy(&mode[184], "DEF", 3);
    EXPECT_EQ(0, std::memcmp(mode.data(), &app->m_defMode, mode.size()));
    EXPECT_EQ(&app->m_defMode, app->m_ripPrintMode);

    std::vector<BYTE> table(sizeof app->m_inkJetVolTbl, 0);
    std::memcpy(&table[8], "\x01\x00\x00\x00", 4);
    for (size_t entry = 0; entry < 16 * 8; ++entry)
        for (size_t at : {0, 8, 12})
            std::memcpy(&table[12 + entry * 664 + at], "\x00\x00\x80\x3F", 4);
    EXPECT_EQ(0, std::memcmp(table.data(), &app->m_inkJetVolTbl, table.size()));
    EXPECT_EQ(&app->m_inkJetVolTbl, app->m_param.inkVolTable);
    EXPECT_EQ(2, app->m_languageId);
    EXPECT_EQ(1, app->m_retryAllowed.load());
    EXPECT_STREQ("ricoh_phcfg", app->m_waveName);
}

// An empty profile: the start-up's defaults; a task id committed; the run flag.
TEST_F(AppInFolder, StartUpSettingsAndTaskIds) {
    ASSERT_TRUE(app->StartUp());
    EXPECT_EQ(0u, app->GetNextTaskID());
    EXPECT_STREQ("Arial", app->m_fontName);
    EXPECT_EQ(0, app->m_uiUnit);
    EXPECT_EQ(1, app->m_defaultGray);
    EXPECT_STREQ("D:\\RIP", app->HotFolder());
    EXPECT_EQ(0, app->m_whiteSrcIndex);
    EXPECT_EQ(0, app->m_varnishSrcIndex);
    EXPECT_EQ(1, app->m_normalStart.load());
    EXPECT_STREQ("", app->LoginMark()); // until the printer is initialised
    EXPECT_EQ(1, app->m_machineKind);   // of the head configuration
    EXPECT_STREQ((folder.Path() + "/ricoh_phcfg.rhdat").c_str(), app->m_waveFilePath);
    app->CommitTaskID(41);
    EXPECT_EQ(42u, app->GetNextTaskID());
    EXPECT_EQ(42u, app->GetProfileInt("PRINTER", "LastTaskID", 0));
    EXPECT_EQ(1u, app->GetProfileInt("PRINTER", "RunFlag", 0));
    // The profile lies under the key VEK.
    EXPECT_EQ(User().Path("config") + "/VEK/" + app->m_pszAppName + ".ini",
              plat::TheAppProfile().FilePath());
}

// A start by the automation bus is no normal start.
TEST_F(AppInFolder, AutomationStart) {
    char program[] = "ZIRA", automation[] = "--automation";
    char *argv[] = {program, automation};
    app->SetArguments(2, argv);
    ASSERT_TRUE(app->StartUp());
    EXPECT_EQ(0, app->m_normalStart.load());
}

TEST_F(AppInFolder, RunFlagClearsTheBrowsedFolderAfterAnUnendedRun) {
    struct Case {
        int runFlag; // -1: never written
        const char *browseAfter;
    };
    for (const Case c : {Case{-1, ""}, Case{1, ""}, Case{0, "C:\\jobs"}}) {
        SCOPED_TRACE(c.runFlag);
        app.reset(); // one application object at a time (it holds the instance mutex)
        app = std::make_unique<CZIRAApp>();
        app->m_strProgramFolder = folder.Path().c_str();
        app->m_strDataFolder = app->m_strProgramFolder;
        app->SetRegistryKey("VEK");
        app->WriteProfileString("PRINTER", "BrowseDir", "C:\\jobs");
        app->WriteProfileString("PRINTER", "RunFlag", nullptr);
        if (c.runFlag >= 0) app->WriteProfileInt("PRINTER", "RunFlag", c.runFlag);
        ASSERT_TRUE(app->StartUp());
        EXPECT_STREQ(c.browseAfter, app->GetProfileString("PRINTER", "BrowseDir", "none"));
        EXPECT_EQ(1u, app->GetProfileInt("PRINTER", "RunFlag", 0));
    }
}

TEST_F(AppInFolder, FileFilterOfTheRipTypes) {
    app->m_fileFilter = "before";
    EXPECT_FALSE(app->BuildFileFilter()); // no image source yet
    EXPECT_STREQ("before", app->m_fileFilter);
    ASSERT_TRUE(app->StartUp());
    // A second RIP type besides the raster print file of the program folder's RIP folder.
    tag_RIPITEM item{};
    item.signature = 0x3344;
    item.headerSize = 64;
    std::strcpy(item.name, "Other RIP");
    std::strcpy(item.extName, "oth");
    const std::string rdv = folder / "Driver/RIP/oth.rdv";
    ASSERT_TRUE(qelt::WriteBytesToFile(
        rdv.c_str(), qelt::BuildRipDescription(RDV_MAGIC_TABLE72, item, nullptr, 0)));
    CRipManager *rips = CImgDataSrc::GetRipMan();
    if (!rips->IsExistSignautre(item.signature)) {
        ASSERT_NE(nullptr, rips->InsertRsp(rdv.c_str(), 1));
    }
    ASSERT_TRUE(app->BuildFileFilter());
    // The first group: every kind the RIP types open, and no other file.
    CString every, want;
    for (int i = 0; i < rips->GetRipItemCount(); ++i) {
        every += CString(i ? ";" : "") + "*." + rips->GetRipItemByIndex(i)->extName;
        want += CString(rips->GetRipItemByIndex(i)->name) + "|*." +
                rips->GetRipItemByIndex(i)->extName + "|";
    }
    want = "所有支持的文件|" + every + "|" + want + "|";
    EXPECT_STREQ(want, app->m_fileFilter);
    EXPECT_NE(-1, every.Find("*.prt"));
    EXPECT_NE(-1, every.Find("*.oth"));
    EXPECT_NE(-1, app->m_fileFilter.Find("Other RIP|*.oth|"));
    EXPECT_NE(-1, app->m_fileFilter.Find("Raster print file|*.prt|"));
}

// The language module of the program folder: loaded from its scrambled file (the running file is
// never rewritten), its language id and texts in use.
TEST_F(AppInFolder, LanguageModule) {
    const std::string module = folder / "Orvatel.dll";
    std::filesystem::copy_file(plat::ProgramFolder() + "/Orvatel.dll", module);
    const std::string stored = plat::test::TempFolder::Read(module);
    app->m_languageId = 0;
    ASSERT_TRUE(app->LoadLanguagePlugin());
    EXPECT_NE(nullptr, app->m_langModule);
    EXPECT_EQ(2, app->m_languageId);
    EXPECT_FALSE(zira::LoadAppString(51622, "").IsEmpty());
    EXPECT_EQ(stored, plat::test::TempFolder::Read(module));
    app->SaveAtExit(); // frees it
    EXPECT_EQ(nullptr, app->m_langModule);
}

// Without the language module in the program folder the start goes on, with the language id of
// the construction.
TEST_F(AppInFolder, MissingLanguageModule) {
    EXPECT_FALSE(app->LoadLanguagePlugin());
    ASSERT_TRUE(app->StartUp());
    EXPECT_EQ(nullptr, app->m_langModule);
    EXPECT_EQ(2, app->m_languageId);
}
