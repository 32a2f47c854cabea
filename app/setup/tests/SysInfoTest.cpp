// The system information: its three lines, the default RIP type file, and the installation of RIP
// descriptions against a RIP folder of its own and the real registry; the page on the simulated
// printer.
#include "app/core/NumberedText.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/res/SetupInfoRes.h"
#include "app/setup/SysInfo.h"
#include "app/setup/SysInfoPage.h"
#include "app/setup/tests/SetupFixture.h"
#include "imgsrc/ImgDataSrc.h"
#include "platform/MessageBox.h"
#include "records/PrinterInfo.h"
#include "imgsrc/RdvFile.h"
#include "imgsrc/RipManager.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A nonzero second and third argument give the "ESY C12" tail with the last argument in brackets,
// while zeros and an empty name give "STD G". ConfigurationLine pads its first field and drops it
// with its padding when empty, and puts the third argument after "M".
TEST(SysInfo, TheThreeLines) {
    EXPECT_STREQ("V2.1.2.3 Dec 15 2026 CE STD S32 ESY C12 [ricoh_phcfg]",
                 zira::VersionLine("Dec 15 2026", 8, 12, "ricoh_phcfg"));
    EXPECT_STREQ("V2.1.2.3 Dec 15 2026 CE STD S32 STD G",
                 zira::VersionLine("Dec 15 2026", 0, 0, ""));
    EXPECT_STREQ("UV flatbed    4 heads  M1 ZE 2 ",
                 zira::ConfigurationLine("UV flatbed", "4 heads", 1));
    EXPECT_STREQ("4 heads  M0 ZE 2 ", zira::ConfigurationLine("", "4 heads", 0));
    // The info block is zeroed first so that the fields not set here add nothing to the hardware
    // line.
    auto info = std::make_unique<tag_Printer_Info>();
    std::memset(info.get(), 0, sizeof *info);
    // The expected line prints the main version as three hex fields split by dashes, the two move
    // card versions in upper-case hex, and the head board statuses as two-digit hex.
    info->mainFpgaVersion = 0x07E90C0F; // 2025-12-15: day, month, year
    info->moveCardFpgaVersion[0] = 0x20240101;
    info->moveCardFpgaVersion[1] = 0xABCDEF01;
    info->headBoardStatus[0] = 0x1F;
    info->headBoardStatus[1] = 0x2A;
    EXPECT_STREQ("MB: 07e9-0c-0f CB:20240101 / ABCDEF01  DP:1F / 2A ", zira::HardwareLine(*info));
}

class RipInstall : public ::testing::Test {
protected:
    // Writes a RIP description into the source folder and returns its path. The magic and
    // signature vary per case, and two colour tables are written unless fewer are asked for.
    std::string Description(const char *file, UINT32 magic, UINT32 signature, int tables = 2) {
        tag_RIPITEM item{};
        item.signature = signature;
        item.headerSize = 48;
        std::strcpy(item.name, "Test RIP");
        std::strcpy(item.extName, "tst");
        item.colorTableCount = UINT32(tables);
        tag_RIPCOLORTABLE t[2]{};
        t[0].key = 4;
        t[1].key = 6;
        const std::string path = source.Path() + "/" + file;
        EXPECT_TRUE(qelt::WriteBytesToFile(path.c_str(),
                                           qelt::BuildRipDescription(magic, item, t, tables)));
        return path;
    }
    plat::test::TempFolder program, source;
    CRipManager rips;
};

// The cases run in order against one manager, so the registered count stays 0 through the three
// refusals, becomes 1 with the new type and stays 1 when it is offered again.
TEST_F(RipInstall, ChecksDuplicatesAndCopyFailures) {
    const std::string good = Description("a.rdv", RDV_MAGIC_TABLE40, 0x7001);
    const std::string old = Description("old.rdv", RDV_MAGIC_TABLE72, 0x7002);
    std::string damaged = Description("bad.rdv", RDV_MAGIC_TABLE40, 0x7003);
    {
        // The damaged file is rebuilt from an empty item with no tables, replacing what
        // Description wrote under that name.
        std::vector<BYTE> bytes = qelt::BuildRipDescription(RDV_MAGIC_TABLE40, {}, nullptr, 0);
        bytes[20] ^= 1; // a byte of the item, under the sum
        qelt::WriteBytesToFile(damaged.c_str(), bytes);
    }
    const struct {
        const char *what;
        std::string path;
        int result;
        int registered;
    } cases[] = {
        {"the older form", old, zira::kRipWrongMagic, 0},
        {"a wrong sum", damaged, zira::kRipWrongSum, 0},
        {"a missing file", source.Path() + "/none.rdv", zira::kRipNotCopied, 0},
        {"a new type", good, 0, 1},
        {"the same type again", good, zira::kRipDuplicate, 1},
    };
    for (const auto &c : cases) {
        // Each result code is checked together with the count, so a refusal that still registered
        // would fail here.
        EXPECT_EQ(c.result, zira::InstallRipDescription(program.Path(), c.path, rips)) << c.what;
        EXPECT_EQ(c.registered, rips.GetRipItemCount()) << c.what;
    }
    // Installing copies the file into the program's RIP folder under its own name and registers
    // its signature.
    EXPECT_TRUE(std::filesystem::exists(zira::RipFolder(program.Path()) + "a.rdv"));
    ASSERT_NE(nullptr, rips.GetRipItemBySignature(0x7001));

    // A file of the same name already in the RIP folder: not overwritten, nothing registered.
    const std::string other = Description("a.rdv", RDV_MAGIC_TABLE40, 0x7004);
    // The size is taken before the second install so that the check below can tell whether the
    // copy replaced the file.
    const auto before = std::filesystem::file_size(zira::RipFolder(program.Path()) + "a.rdv");
    // The new file has another signature, so it is no duplicate type, but its name is already
    // taken in the RIP folder. The install reports it as not copied and leaves the existing file
    // alone.
    EXPECT_EQ(zira::kRipNotCopied, zira::InstallRipDescription(program.Path(), other, rips));
    EXPECT_EQ(nullptr, rips.GetRipItemBySignature(0x7004));
    EXPECT_EQ(before, std::filesystem::file_size(zira::RipFolder(program.Path()) + "a.rdv"));
}

TEST_F(RipInstall, TheDefaultFileIsWrittenReadAndDeleted) {
    UINT32 signature = 0;
    // Before anything is written, reading the default fails and leaves the signature out of the
    // check.
    EXPECT_FALSE(zira::ReadDefaultRip(program.Path(), signature));
    // The test makes the RIP folder before writing the default file into it.
    std::filesystem::create_directories(zira::RipFolder(program.Path()));
    ASSERT_TRUE(zira::WriteDefaultRip(program.Path(), 0x2012));
    // The default file holds just the 4-byte signature.
    EXPECT_EQ(4u, std::filesystem::file_size(zira::DefaultRipPath(program.Path())));
    ASSERT_TRUE(zira::ReadDefaultRip(program.Path(), signature));
    EXPECT_EQ(0x2012u, signature);
    zira::DeleteDefaultRip(program.Path());
    EXPECT_FALSE(zira::ReadDefaultRip(program.Path(), signature));
}

// The page on the simulated printer: its lines from the running machine, the registry's RIP
// types with the default one, the default box and an installation through the page.
class SysInfoPageOnSim : public zira::test::SetupOnSim {};

TEST_F(SysInfoPageOnSim, ShowsTheMachineSetsTheDefaultAndInstalls) {
    // Start asserts inside a helper, so a failure there only returns from Start, and the test must
    // stop here by hand.
    Start();
    if (HasFatalFailure()) return;
    CRipManager &rips = *CImgDataSrc::GetRipMan();
    const int before = rips.GetRipItemCount();
    CSysInfoPage page(*app, *app, *app, *app);
    ASSERT_TRUE(page.Create(IDD_SYSINFO_PAGE, &host));
    page.ShowWindow(SW_SHOW);
    CString line;
    page.GetDlgItemText(IDC_SYSINFO_VERSION, line);
    // The version line must begin with the version number. The build date after it is not fixed,
    // so the test checks only this prefix.
    EXPECT_EQ(0, line.Find("V2.1.2.3 "));
    page.GetDlgItemText(IDC_SYSINFO_HARDWARE, line);
    EXPECT_STREQ(zira::HardwareLine(*app->m_ktx.GetCurPrinterInfo()), line);
    page.GetDlgItemText(IDC_SYSINFO_CONFIG, line);
    EXPECT_NE(-1, line.Find(" ZE 2 "));
    // The list and the combo both start with the registry's existing types, whose number varies
    // from one machine to another.
    EXPECT_EQ(before, page.RipList().GetItemCount());
    EXPECT_EQ(before, page.RipCombo().GetCount());

    // A new type installed through the page gets its row; the same file again is refused.
    plat::test::TempFolder source;
    tag_RIPITEM item{};
    item.signature = 0x7A11;
    item.headerSize = 48;
    std::strcpy(item.name, "Page RIP");
    std::strcpy(item.extName, "pgr");
    const std::string rdv = source.Path() + "/page.rdv";
    ASSERT_TRUE(qelt::WriteBytesToFile(
        rdv.c_str(), qelt::BuildRipDescription(RDV_MAGIC_TABLE40, item, nullptr, 0)));
    // The queue is emptied so that only the duplicate's message box is counted below.
    plat::MessageBoxQueue::Clear();
    EXPECT_EQ(0, page.Install(rdv));
    ASSERT_EQ(before + 1, page.RipList().GetItemCount());
    int row = 0;
    // The new row is found by its extension in column 1, because its position among the existing
    // types is not fixed.
    while (row < before + 1 && page.RipList().GetItemText(row, 1) != "pgr")
        ++row;
    ASSERT_LT(row, before + 1);
    EXPECT_STREQ("page.rdv", page.RipList().GetItemText(row, 2));
    EXPECT_STREQ("Page RIP", page.RipList().GetItemText(row, 3));
    EXPECT_EQ(zira::kRipDuplicate, page.Install(rdv));
    ASSERT_EQ(1u, plat::MessageBoxQueue::Shown().size());
    EXPECT_STREQ(zira::LoadText(IDS_RIP_DUPLICATE), plat::MessageBoxQueue::Shown()[0].text.c_str());
    EXPECT_EQ(before + 1, page.RipList().GetItemCount());

    // The default: ticked with the new type chosen, written; unticked, gone.
    const std::string program = app->m_strProgramFolder.GetString();
    // The combo is assumed to list the types in the same order as the list, so the row index picks
    // the new type.
    page.RipCombo().SetCurSel(row);
    page.CheckDlgButton(IDC_SYSINFO_DEFAULT, BST_CHECKED);
    // CheckDlgButton sends no click notification, so the handler is called directly after each
    // change of the box.
    page.OnDefaultCheck();
    UINT32 signature = 0;
    ASSERT_TRUE(zira::ReadDefaultRip(program, signature));
    EXPECT_EQ(0x7A11u, signature);
    coretest::Picture(page.GetSafeHwnd(), "setup_system_information");
    page.CheckDlgButton(IDC_SYSINFO_DEFAULT, BST_UNCHECKED);
    page.OnDefaultCheck();
    EXPECT_FALSE(zira::ReadDefaultRip(program, signature));
    page.DestroyWindow();
}

} // namespace
