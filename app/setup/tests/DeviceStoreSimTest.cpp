// The device parameter block stored to and erased from the simulated board's EPROM through the
// real KTX, with one injected fault per piece of the chain; the store dialog's code check; the
// access command on the application object.
#include "app/core/DeviceStart.h"
#include "app/core/MsgBoxDlg.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/machine/tests/AppFixture.h"
#include "app/res/SetupInfoRes.h"
#include "app/setup/AccessCommands.h"
#include "app/setup/DeviceBlockStore.h"
#include "app/setup/SysOptStoreDlg.h"
#include "device/protocol/BoardProtocol.h"
#include "platform/ui/TestKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using zira::test::AppOnSim;

std::vector<BYTE> Bytes(const tag_EPROM_DATA &b) {
    const auto *p = reinterpret_cast<const BYTE *>(&b);
    return {p, p + sizeof b};
}

std::vector<BYTE> FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

zira::DeviceStoreValues Values(const char *name, const char *op = "Wen Operator Long Name") {
    zira::DeviceStoreValues v;
    v.machineName = name;
    v.operatorName = op; // cut to 15 characters
    v.xDpi = 635.5f;
    v.driverType = 8;
    v.machineKind = 1;
    v.options = 0x282;
    v.year = 2026;
    v.month = 12;
    v.day = 15;
    return v;
}

class DeviceStore : public AppOnSim {
protected:
    void SetUp() override {
        AppOnSim::SetUp();
        InstallBoard();
        StartApp();
        ASSERT_EQ(0, zira::RunDeviceStart(*app, nullptr));
    }
    std::string Bcd(const char *name) const { return app->ProgramFile(name) + ".bcd"; }
};

TEST_F(DeviceStore, TheBlockReachesTheEpromAndTheBcdFileWithTheOperatorsValues) {
    ASSERT_EQ(zira::StoreResult::kStored,
              zira::StoreDeviceBlock(*app, *app, *app, *app, Values("Line-3")));
    const tag_EPROM_DATA &b = app->m_deviceBlock;
    EXPECT_EQ(Bytes(b), board->ReadEprom(0, 0, sizeof b));
    EXPECT_EQ(Bytes(b), FileBytes(Bcd("Line-3")));
    EXPECT_EQ(ktx::ComputeCrc32(&b, 1296), b.crc);
    EXPECT_EQ(2026u << 16 | 12u << 8 | 15u, b.date);
    EXPECT_STREQ("Wen Operator Lo", b.operatorName);
    EXPECT_STREQ("Line-3", b.machineName);
    EXPECT_EQ(635.5f, b.xDpi);
    EXPECT_EQ(8u, b.mainCardType);
    EXPECT_EQ(1u, b.machineKind);
    EXPECT_EQ(0x282u, b.chosenOptions);
    EXPECT_TRUE(app->m_access.DeviceBlockStored());
    // What the printer parameters hold is not changed by the dialog's values.
    EXPECT_NE(635.5f, app->m_param.xDpi);
    EXPECT_STREQ("Line-3:2026-12-15 Operator:Wen Operator Lo", zira::LastStoreText(b));

    // Erased: the board's block no longer loads.
    ASSERT_TRUE(zira::EraseDeviceBlock(*app));
    tag_EPROM_DATA loaded;
    EXPECT_EQ(0, app->m_ktx.LoadParamFromDevice(&loaded));
}

TEST_F(DeviceStore, EachFaultOfTheChainFailsTheStoreAndWritesNoBcd) {
    const std::vector<BYTE> appBlock = Bytes(app->m_deviceBlock);
    // Ombel tries each request six times.
    const struct {
        const char *what;
        std::function<void()> inject;
    } cases[] = {
        {"a refused write", [&] { board->FailRequests(6, {boardproto::kReqEpromWrite}); }},
        {"a short read-back", [&] { board->FailRequests(6, {boardproto::kReqEpromRead}); }},
        {"an altered byte read back",
         [&] { board->CorruptEcho(1000, {boardproto::kReqEpromRead}); }},
    };
    for (const auto &c : cases) {
        c.inject();
        EXPECT_EQ(zira::StoreResult::kDeviceFailed,
                  zira::StoreDeviceBlock(*app, *app, *app, *app, Values("Bad")))
            << c.what;
        board->ClearRequestFaults();
        EXPECT_FALSE(std::filesystem::exists(Bcd("Bad"))) << c.what;
        EXPECT_EQ(appBlock, Bytes(app->m_deviceBlock)) << c.what;
        EXPECT_FALSE(app->m_access.DeviceBlockStored()) << c.what;
    }
    // A name that would leave the program folder is refused before the device is asked.
    const std::vector<BYTE> before = board->ReadEprom(0, 0, sizeof(tag_EPROM_DATA));
    EXPECT_EQ(zira::StoreResult::kBadName,
              zira::StoreDeviceBlock(*app, *app, *app, *app, Values("../escape")));
    EXPECT_EQ(before, board->ReadEprom(0, 0, sizeof(tag_EPROM_DATA)));
    // A refused erase is a failure.
    board->FailRequests(6, {boardproto::kReqEpromWrite});
    EXPECT_FALSE(zira::EraseDeviceBlock(*app));
    board->ClearRequestFaults();
}

// The store dialog: its fields from the parameters, a wrong code refused with the fixed box for
// OK and erase, the right code ending it (the store) or erasing the board's block.
TEST_F(DeviceStore, TheDialogNeedsTheStoreCodeForStoreAndErase) {
    app->m_machineId = 0x5A3C7;
    app->m_param.machineOptions = 0x202;
    ASSERT_EQ(zira::StoreResult::kStored,
              zira::StoreDeviceBlock(*app, *app, *app, *app, Values("Line-3", "Wen Lan")));
    std::vector<std::string> titles;
    // The message box on top of the dialog: its title, closed.
    auto closeBox = [&](HWND dialog) {
        HWND box = GetActiveWindow();
        auto *shown = dynamic_cast<CMsgBoxDlg *>(CWnd::FromHandlePermanent(box));
        ASSERT_TRUE(shown && box != dialog);
        titles.push_back(shown->GetTitle().GetString());
        PostMessage(box, WM_COMMAND, IDOK, 0);
    };
    auto type = [](HWND d, int id, const char *text) { SetWindowText(GetDlgItem(d, id), text); };
    CSysOptStoreDlg dialog;
    dialog.Prepare(*app, *app, *app);
    INT_PTR result = 0;
    coretest::WithDialog(
        {[&](HWND d) {
             EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, IDC_STORE_OPT_9));
             EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, IDC_STORE_OPT_1));
             EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(d, IDC_STORE_OPT_8));
             char text[128] = {};
             GetDlgItemText(d, IDC_STORE_LAST, text, sizeof text);
             EXPECT_STREQ("Line-3:2026-12-15 Operator:Wen Lan", text);
             GetDlgItemText(d, IDC_STORE_NAME, text, sizeof text);
             EXPECT_STREQ("Line-3", text);
             // The fields take no more than the block keeps of them.
             EXPECT_EQ(15, SendDlgItemMessage(d, IDC_STORE_OPERATOR, EM_GETLIMITTEXT, 0, 0));
             EXPECT_EQ(32, SendDlgItemMessage(d, IDC_STORE_NAME, EM_GETLIMITTEXT, 0, 0));
             coretest::Picture(d, "setup_device_store");
             type(d, IDC_STORE_CODE, "5A3C8");
             PostMessage(d, WM_COMMAND, IDOK, 0);
         },
         closeBox,
         [&](HWND d) { PostMessage(d, WM_COMMAND, MAKEWPARAM(IDC_STORE_ERASE, BN_CLICKED), 0); },
         closeBox,
         [&](HWND d) {
             type(d, IDC_STORE_CODE, " 5a3c7 ");
             PostMessage(d, WM_COMMAND, MAKEWPARAM(IDC_STORE_ERASE, BN_CLICKED), 0);
         },
         closeBox,
         [&](HWND d) {
             type(d, IDC_STORE_NAME, "a/b");
             PostMessage(d, WM_COMMAND, IDOK, 0);
         },
         closeBox,
         [&](HWND d) {
             type(d, IDC_STORE_NAME, "Line-4");
             type(d, IDC_STORE_OPERATOR, "Li");
             PostMessage(d, WM_COMMAND, IDOK, 0);
         }},
        [&] { result = dialog.DoModal(); });
    ASSERT_EQ(4u, titles.size());
    EXPECT_EQ("Error", titles[0]);
    EXPECT_EQ("Error", titles[1]);
    EXPECT_EQ("Prompt", titles[2]);
    EXPECT_NE("Prompt", titles[3]);
    EXPECT_EQ(IDOK, result);
    const zira::DeviceStoreValues v = dialog.Values();
    EXPECT_STREQ("Line-4", v.machineName);
    EXPECT_STREQ("Li", v.operatorName);
    EXPECT_EQ(0x202u, v.options);
    // The erase reached the board.
    tag_EPROM_DATA loaded;
    EXPECT_EQ(0, app->m_ktx.LoadParamFromDevice(&loaded));
}

// The access command: locked, it asks; unlocked, it locks without a dialog.
TEST_F(DeviceStore, TheAccessCommandLocksWhenUnlockedAndAsksWhenLocked) {
    app->m_machineId = 0x5A3C7;
    app->m_access.Enter(2);
    EXPECT_EQ(0, zira::RunOperatorAccess(nullptr, *app, *app, *app));
    EXPECT_FALSE(app->m_access.AdvancedUnlocked());
    // The simulated machine's settings hold a machine letter: its machine code opens level 3.
    const zira::AccessCodes codes = zira::AppAccessCodes(*app, *app);
    ASSERT_FALSE(codes.machine.IsEmpty());
    int level = -1;
    coretest::WithDialog({[&](HWND d) {
                             SetWindowText(GetDlgItem(d, IDC_PW_CODE), codes.machine);
                             PostMessage(d, WM_COMMAND, IDOK, 0);
                         }},
                         [&] { level = zira::RunOperatorAccess(nullptr, *app, *app, *app); });
    EXPECT_EQ(3, level);
    EXPECT_TRUE(app->m_access.AdvancedUnlocked());
}

} // namespace
