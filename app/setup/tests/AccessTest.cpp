// The operator access levels: the codes and what each opens, the code dialog with its password
// change, the level's flags and rules, and the store dialog's checks before anything reaches the
// device.
#include "app/core/AccessLevel.h"
#include "app/core/MsgBoxDlg.h"
#include "app/core/NumberedText.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/res/SetupInfoRes.h"
#include "app/setup/AccessCodes.h"
#include "app/setup/DeviceBlockStore.h"
#include "app/setup/PWInputDlg.h"
#include "app/setup/SetupViews.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/WinApp.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using coretest::WithDialog;

// Factory code, service prefix and machine letter, in the order the settings file test reads them.
const zira::AccessCodeSettings kSettings{"482913", "SVKQZ", "M"};

TEST(AccessCodes, FormsFromTheSettingsDeviceTypeAndMachineIdentity) {
    EXPECT_STREQ("SVKQZ007", zira::ServiceCode(kSettings, 7));
    EXPECT_STREQ("SVKQZ123", zira::ServiceCode(kSettings, 123));
    // Only the low 20 bits of the identity are shown, as five hex digits: 0xFFF0ABCD gives 0ABCD
    // after the letter.
    EXPECT_STREQ("M0ABCD", zira::MachineCode(kSettings, 0xFFF0ABCD)); // the low 20 bits
    EXPECT_STREQ("0ABCD", zira::DeviceStoreCode(0x0000ABCD));
    // A missing setting disables its code instead of leaving a guessable one.
    const zira::AccessCodeSettings none{};
    EXPECT_STREQ("", zira::ServiceCode(none, 7));
    EXPECT_STREQ("", zira::MachineCode(none, 0xABCD));
    // With empty settings, the bare device number that would follow the prefix opens nothing.
    EXPECT_EQ(0, zira::CheckAccessCode(zira::MakeAccessCodes(none, 7, 0xABCD), "007"));
}

TEST(AccessCodes, ReadFromTheOemSettingsFile) {
    plat::test::TempFolder folder;
    const std::string ini = folder.Path() + "/printer.ini";
    // The spaces around the factory code must not survive the read.
    std::ofstream(ini) << "[ACCESS]\nFactoryCode= 482913 \nServicePrefix=SVKQZ\nMachineLetter=M\n";
    const zira::AccessCodeSettings s = zira::ReadAccessCodeSettings(ini.c_str());
    EXPECT_STREQ("482913", s.factoryCode);
    EXPECT_STREQ("SVKQZ", s.servicePrefix);
    EXPECT_STREQ("M", s.machineLetter);
    // A missing file gives empty settings rather than failing.
    EXPECT_STREQ("",
                 zira::ReadAccessCodeSettings((folder.Path() + "/none.ini").c_str()).factoryCode);
}

TEST(AccessCodes, WhatATypedCodeOpens) {
    const zira::AccessCodes codes = zira::MakeAccessCodes(kSettings, 7, 0x1F00D);
    const struct {
        const char *typed;
        int level;
    } cases[] = {
        {"SVKQZ007", 2}, {"svkqz007", 2}, {"482913", 1},  {"  482913\t", 1}, {"m1f00d", 3},
        {"M1F00D", 3},   {"SVKQZ008", 0}, {"", 0},        {"4", 0},          {" 4 ", 0},
        {"4829131", 0},  {"M1F00", 0},    {"M1F00D ", 3},
    };
    // Matching ignores case and surrounding whitespace but needs the whole code: a longer or
    // shorter string opens nothing.
    for (const auto &c : cases)
        EXPECT_EQ(c.level, zira::CheckAccessCode(codes, c.typed)) << "'" << c.typed << "'";
    // The service code follows the device type: another type refuses the former code.
    EXPECT_EQ(0, zira::CheckAccessCode(zira::MakeAccessCodes(kSettings, 8, 0x1F00D), "SVKQZ007"));
    // The service code is tried first: a factory code equal to it opens level 2.
    zira::AccessCodes same = codes;
    same.factory = "SVKQZ007";
    EXPECT_EQ(2, zira::CheckAccessCode(same, "SVKQZ007"));
    // What is typed beyond 100 characters is cut off before the comparison.
    same.factory = std::string(100, 'x').c_str();
    // Only the first 100 typed characters are compared, so the extra "yyy" still matches the
    // 100-character factory code.
    EXPECT_EQ(1, zira::CheckAccessCode(same, (std::string(100, 'x') + "yyy").c_str()));
}

TEST(AccessState, TheMainWindowAsksTheSameRules) {
    zira::SetupViews views;
    // Resetting the task number needs level 2 or above.
    EXPECT_FALSE(views.TaskIdResetAllowed(1));
    EXPECT_TRUE(views.TaskIdResetAllowed(2));
}

TEST(AccessState, EntriesSetTheFlagsAndLockingClearsThem) {
    zira::AccessState s;
    EXPECT_EQ(0, s.Level());
    EXPECT_FALSE(s.IsFull());
    s.Enter(1);
    EXPECT_TRUE(s.BasicUnlocked());
    EXPECT_FALSE(s.AdvancedUnlocked());
    EXPECT_FALSE(s.IsFull());
    // The machine code keeps the basic flag of an earlier factory entry.
    s.Enter(3);
    EXPECT_TRUE(s.BasicUnlocked());
    EXPECT_TRUE(s.AdvancedUnlocked());
    EXPECT_TRUE(s.CanDeleteRecords());
    // A later factory entry clears the advanced flag while the basic one stays.
    s.Enter(1);
    EXPECT_FALSE(s.AdvancedUnlocked());
    s.Lock();
    EXPECT_EQ(0, s.Level());
    EXPECT_FALSE(s.BasicUnlocked());
    EXPECT_FALSE(s.AdvancedUnlocked());

    // What each level allows: only level 3 may store the device block.
    const struct {
        int level;
        bool full, deleteRecords, resetTask, storeBlock;
    } rules[] = {
        {0, false, false, false, false},
        {1, false, false, false, false},
        {2, true, true, true, false},
        {3, true, true, true, true},
    };
    for (const auto &r : rules) {
        EXPECT_EQ(r.full, zira::IsFullAccess(r.level)) << r.level;
        EXPECT_EQ(r.deleteRecords, zira::CanDeleteRecords(r.level)) << r.level;
        EXPECT_EQ(r.resetTask, zira::CanResetTaskNumber(r.level)) << r.level;
        EXPECT_EQ(r.storeBlock, zira::CanStoreDeviceBlock(r.level)) << r.level;
    }
}

// The code dialog as an operator uses it: a wrong code keeps it open with the message, the
// right one ends it with its level.
class PWInputDlgTest : public ::testing::Test {
protected:
    // Points the profile storage into the temporary folder so a stored password does not outlive
    // the test.
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        plat::TheAppProfile().SetRegistryKey("Local AppWizard-Generated Applications");
        plat::TheAppProfile().SetApplicationName("ZIRA");
        dialog.SetCodes(zira::MakeAccessCodes(kSettings, 7, 0x1F00D));
    }
    // Sets the field text directly, as typing would leave it.
    static void Type(HWND dialog, int id, const char *text) {
        SetWindowText(GetDlgItem(dialog, id), text);
    }
    // Sent, not posted, so the click is handled before Press returns.
    static void Press(HWND dialog, int id) {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    // The skinned message box on top of the dialog (its title), closed.
    static void CloseBox(HWND dialog, std::string &text) {
        // The box must be the active window, not the dialog itself.
        HWND box = GetActiveWindow();
        ASSERT_NE(box, dialog);
        auto *shown = dynamic_cast<CMsgBoxDlg *>(CWnd::FromHandlePermanent(box));
        ASSERT_NE(shown, nullptr);
        text = shown->GetText().GetString();
        // Posted so the box closes after this step returns.
        PostMessage(box, WM_COMMAND, IDOK, 0);
    }
    plat::test::TempFolder m_config;
    CPWInputDlg dialog;
};

TEST_F(PWInputDlgTest, AWrongCodeKeepsItOpenTheRightOneEndsItWithItsLevel) {
    std::string boxTitle;
    bool halfHigh = false;
    INT_PTR result = 0;
    // The steps run in order as windows come up: the dialog, then its message box, then the dialog
    // again.
    WithDialog({[&](HWND d) {
                    CRect r;
                    GetWindowRect(d, &r);
                    // The dialog opens collapsed but with a real height.
                    halfHigh = !dialog.IsExpanded() && r.Height() > 0;
                    coretest::Picture(d, "setup_access_code");
                    // A wrong code with spaces around it must bring up the wrong-code message and
                    // keep the dialog open.
                    Type(d, IDC_PW_CODE, " x ");
                    PostMessage(d, WM_COMMAND, IDOK, 0);
                },
                [&](HWND box) { CloseBox(box, boxTitle); },
                [&](HWND d) {
                    EXPECT_EQ(0, dialog.GetLevel());
                    // The machine code, in lower case and padded, ends the dialog with level 3.
                    Type(d, IDC_PW_CODE, "  m1f00d ");
                    PostMessage(d, WM_COMMAND, IDOK, 0);
                }},
               [&] { result = dialog.DoModal(); });
    EXPECT_TRUE(halfHigh);
    EXPECT_STREQ(zira::LoadText(IDS_PW_WRONG), boxTitle.c_str());
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(3, dialog.GetLevel());
}

TEST_F(PWInputDlgTest, PasswordChangeNeedsEqualFieldsAndACode) {
    std::string first, second;
    INT_PTR result = 0;
    WithDialog({[&](HWND d) {
                    Press(d, IDC_PW_EXPAND);
                    EXPECT_TRUE(dialog.IsExpanded());
                    coretest::Picture(d, "setup_access_code_expanded");
                    Type(d, IDC_PW_NEW, "abc");
                    Type(d, IDC_PW_AGAIN, "abd");
                    // Different new and repeated passwords bring up the mismatch message.
                    PostMessage(d, WM_COMMAND, MAKEWPARAM(IDC_PW_CHANGE, BN_CLICKED), 0);
                },
                [&](HWND box) { CloseBox(box, first); },
                [&](HWND d) {
                    // Equal after trimming, but with a wrong code the change is refused with the
                    // wrong-code message.
                    Type(d, IDC_PW_AGAIN, " abc ");
                    Type(d, IDC_PW_CODE, "nope");
                    PostMessage(d, WM_COMMAND, MAKEWPARAM(IDC_PW_CHANGE, BN_CLICKED), 0);
                },
                [&](HWND box) { CloseBox(box, second); },
                [&](HWND d) {
                    // Nothing was stored by the refused attempts.
                    EXPECT_EQ(
                        0, static_cast<int>(plat::TheAppProfile().GetProfileInt("SEC", "PWD", 0)));
                    Type(d, IDC_PW_CODE, "482913");
                    PostMessage(d, WM_COMMAND, MAKEWPARAM(IDC_PW_CHANGE, BN_CLICKED), 0);
                }},
               [&] { result = dialog.DoModal(); });
    EXPECT_STREQ(zira::LoadText(IDS_PW_DIFFER), first.c_str());
    EXPECT_STREQ(zira::LoadText(IDS_PW_WRONG), second.c_str());
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(1, dialog.GetLevel());
    // The stored value is the sum of the password's bytes: 97 + 98 + 99 = 294.
    EXPECT_EQ('a' + 'b' + 'c',
              static_cast<int>(plat::TheAppProfile().GetProfileInt("SEC", "PWD", 0)));
    // A byte above 0x7F counts negative: 0xFD counts -3, plus 97 gives 94.
    EXPECT_EQ(-3 + 'a', zira::PasswordSum("\xFD"
                                          "a")); // bytes taken as signed
}

TEST(DeviceBlockStore, MachineNamesThatWouldLeaveTheProgramFolderAreRefused) {
    const struct {
        const char *name;
        bool valid;
    } cases[] = {
        {"Line-3 UV", true}, {"a", true},     {"", false},      {"../x", false},
        {".hidden", false},  {"a/b", false},  {"a\\b", false},  {"tab\there", false},
        {"机器一号", true},  {"x.bcd", true}, {nullptr, false},
    };
    // Names must be non-empty, not start with a dot, and hold no path separators or control
    // characters; non-ASCII text is allowed.
    for (const auto &c : cases)
        EXPECT_EQ(c.valid, zira::IsValidMachineName(c.name)) << (c.name ? c.name : "null");
    // 32 characters are allowed and 33 are refused.
    EXPECT_TRUE(zira::IsValidMachineName(std::string(32, 'n').c_str()));
    EXPECT_FALSE(zira::IsValidMachineName(std::string(33, 'n').c_str()));
}

TEST(DeviceBlockStore, LastStoreTextAndOptionsFromTheParameters) {
    tag_EPROM_DATA block{};
    // The year sits in the high 16 bits, with the month and day in the two low bytes.
    block.date = 2026u << 16 | 3u << 8 | 9u;
    std::strcpy(block.machineName, "Line-3");
    std::strcpy(block.operatorName, "Wen");
    EXPECT_STREQ("Line-3:2026-03-09 Operator:Wen", zira::LastStoreText(block));
    // Bits 9, 1, 8, 10, 6, 4 come from the option word; bit 7 (and every other) never.
    EXPECT_EQ(0x7D2u & ~0x80u, zira::StoreOptionsFromParam(0xFFFFFFFF));
    // 0x283 has bits 9, 7, 1 and 0 set; only 9 and 1 pass, giving 0x202.
    EXPECT_EQ(0x202u, zira::StoreOptionsFromParam(0x283));
}

} // namespace
