// The long device operations behind their wait dialog, and the dialogs around them, on the
// simulated printer, all on the stepped clock: the dialog's modal loop moves it while it waits, so
// the carriage's scans and homing see every edge of the board whatever the machine's load.
#include "app/core/AppStrings.h"
#include "app/core/AysnExeDlg.h"
#include "app/core/CarEmgProcDlg.h"
#include "app/core/CleanOptDlg.h"
#include "app/core/DoublePrtDlg.h"
#include "app/core/MainMessages.h"
#include "app/core/MainViews.h"
#include "app/core/StaButton.h"
#include "app/machine/tests/MainWindowFixture.h"
#include "app/res/MainRes.h"

#include <atomic>
#include <cstring>
#include <vector>

using zira::test::MainWindowOnSim;

namespace {

// The registered views' media dialog: what it was shown, answered OK.
class MaterialShown : public zira::MainViews {
public:
    BOOL RunMaterialInfoDialog(CWnd *, zira::MaterialInfoQuestion &question) override {
        shown.push_back(question);
        return TRUE;
    }
    std::vector<zira::MaterialInfoQuestion> shown;
};

class DeviceOperations : public MainWindowOnSim {
protected:
    void SetUp() override {
        MainWindowOnSim::SetUp();
        StartToReady();
        ASSERT_NE(0, app->m_printerInitialised.load());
        plat::MessageBoxQueue::Clear();
    }
    void TearDown() override {
        MainWindowOnSim::TearDown();
        zira::SetMainViews(nullptr);
    }
    MaterialShown views; // registered by the tests that need it
    zira::DeviceOperationResult Run(int code, UINT text = 0) {
        zira::DeviceOperation op;
        op.code = code;
        op.textId = text;
        return zira::RunDeviceOperationDialog(window.get(), *app, op);
    }
};

} // namespace

// What the operator is told of a result: nothing for operation 1's 0 or any success; the
// refusal text for 0 of operations 2 to 12; the code of a failure.
TEST(DeviceOperationMessages, ByCodeAndResult) {
    struct Case {
        int code, result;
        bool refusal;
        const char *text;
    } cases[] = {
        {1, 0, false, ""},
        {1, 5, false, ""},
        {1, -7, false, "Failed to Detect Thickness.ErrorCode=-7"},
        {2, 0, true, nullptr},
        {12, 0, true, nullptr},
        {6, 1, false, ""},
        {9, -3, false, "ErrorCode=-3"},
        {10, 2505, false, ""},
    };
    for (const Case &c : cases) {
        bool refusal = false;
        const CString text = zira::DeviceOperationMessage(c.code, c.result, &refusal);
        EXPECT_EQ(c.refusal, refusal) << c.code << " " << c.result;
        if (c.text) {
            EXPECT_STREQ(c.text, text) << c.code << " " << c.result;
        }
    }
}

// Capping and uncapping run through the wait dialog and really cap; nothing is told of a success;
// the device-operation flag is down again afterwards.
TEST_F(DeviceOperations, CappingRunsBehindTheWaitDialog) {
    zira::DeviceOperationResult r = Run(6, IDS_OP_CAP);
    EXPECT_GT(r.result, 0);
    EXPECT_EQ(0, r.stopFlag);
    EXPECT_NE(0, app->m_ktx.GetCappingState());
    r = Run(7, IDS_OP_UNCAP);
    EXPECT_GT(r.result, 0);
    EXPECT_EQ(0, app->m_ktx.GetCappingState());
    EXPECT_TRUE(plat::MessageBoxQueue::Shown().empty());
    EXPECT_EQ(0, app->m_deviceOpRunning.load());
}

// The operator's stop while the call runs: the stop word reaches the call, the dialog ends, and
// nothing is shown. The call starts only once the stop was asked (the test holds the lock until
// then), so it always sees the stop.
TEST_F(DeviceOperations, TheOperatorsStopEndsTheCallWithoutAMessage) {
    CAysnExeDlg dialog(window.get());
    dialog.SetDevice(*app);
    dialog.SetOperation(10, IDS_OP_TO_DETECTOR);
    app->m_deviceOpLock.Lock();
    coretest::WithDialog({[&](HWND) {
                              coretest::Picture(dialog.GetSafeHwnd(), "zira-wait-dialog");
                              plat::ui::test::Click(dialog.GetSafeHwnd(), IDOK);
                          },
                          [&](HWND) { app->m_deviceOpLock.Unlock(); }},
                         [&] { dialog.DoModal(); });
    EXPECT_EQ(1, dialog.stopFlag);
    EXPECT_EQ(0, app->m_deviceOpRunning.load());
    EXPECT_TRUE(plat::MessageBoxQueue::Shown().empty());
}

// A second operation waits for the first's lock: while another holds it nothing runs, and once
// it is given back the operation runs to its end.
TEST_F(DeviceOperations, OperationsNeverOverlap) {
    app->m_deviceOpLock.Lock();
    std::atomic<int> runningWhileHeld{-1};
    CAysnExeDlg dialog(window.get());
    dialog.SetDevice(*app);
    dialog.SetOperation(6, IDS_OP_CAP);
    coretest::WithDialog({[&](HWND) {
                             runningWhileHeld = app->m_deviceOpRunning.load();
                             app->m_deviceOpLock.Unlock();
                         }},
                         [&] { dialog.DoModal(); });
    EXPECT_EQ(0, runningWhileHeld.load());
    EXPECT_GT(dialog.result, 0);
    EXPECT_EQ(0, dialog.stopFlag);
}

// The ink-shove options: the head boxes follow the head configuration's count (the machine's
// five heads here), all-heads checks exactly those, and the mask has bit i - 1 for head i.
TEST_F(DeviceOperations, InkShoveOptionsFollowTheHeads) {
    CCleanOptDlg dialog(*app, *app, window.get());
    const int heads = app->m_param.colourCount;
    coretest::WithDialog({[&](HWND) {
                             HWND d = dialog.GetSafeHwnd();
                             for (int i = 0; i < CCleanOptDlg::kHeads; ++i) {
                                 HWND box = ::GetDlgItem(d, int(CCleanOptDlg::HeadControl(i)));
                                 const bool shown =
                                     (::GetWindowLong(box, GWL_STYLE) & WS_VISIBLE) != 0;
                                 EXPECT_EQ(i < heads, shown) << i;
                             }
                             plat::ui::test::Click(d, IDC_CLEAN_HEAD2);
                             plat::ui::test::Click(d, IDC_CLEAN_HEAD4);
                             coretest::Picture(d, "zira-clean-options");
                             plat::ui::test::Click(d, IDOK);
                         }},
                         [&] { dialog.DoModal(); });
    EXPECT_EQ(heads, dialog.headCount);
    EXPECT_EQ(0b1010u, dialog.HeadMask());
    dialog.headSelected[0] = 0;
    dialog.allHeads = 1;
    dialog.headCount = 16;
    for (int i = 0; i < 16; ++i)
        dialog.headSelected[i] = 1;
    EXPECT_EQ(0xFFFFu, dialog.HeadMask()); // heads 9 to 16 are in the mask too
}

// The emergency dialog's jog buttons: a press moves the head height, a release or a cancelled
// press stops it, and a cancel never starts a move.
TEST_F(DeviceOperations, EmergencyJogPressReleaseAndCancel) {
    CCarEmgProcDlg dialog(window.get());
    dialog.SetApp(*app);
    std::vector<int> jogging;
    coretest::WithDialog({[&](HWND) {
                             HWND d = dialog.GetSafeHwnd();
                             coretest::Picture(d, "zira-carriage-emergency");
                             ::SendMessage(d, WM_STA_BUTTON, 0, STA_BUTTON_PRESSED);
                             jogging.push_back(dialog.IsJogging());
                             ::SendMessage(d, WM_STA_BUTTON, 0, STA_BUTTON_STOP);
                             jogging.push_back(dialog.IsJogging());
                             ::SendMessage(d, WM_STA_BUTTON, 1, STA_BUTTON_STOP);
                             jogging.push_back(dialog.IsJogging());
                             ::SendMessage(d, WM_STA_BUTTON, 1, STA_BUTTON_PRESSED);
                             jogging.push_back(dialog.IsJogging());
                             ::SendMessage(d, WM_STA_BUTTON, 1, STA_BUTTON_RELEASED);
                             jogging.push_back(dialog.IsJogging());
                             plat::ui::test::Click(d, IDOK);
                         }},
                         [&] { EXPECT_EQ(IDOK, dialog.DoModal()); });
    EXPECT_EQ((std::vector<int>{1, 0, 0, 1, 0}), jogging);
    EXPECT_EQ(0u, app->m_ktx.GetMotionState() & 0x30);
}

// The print-position shift dialog: the common Y shift is copied into both, the parameter links are
// written as typed, a shift resets the three shift fields and keeps the buttons off while the
// shift is pending. Closing hides it.
TEST_F(DeviceOperations, PrintPositionShiftDialog) {
    CDoublePrtDlg dialog(*app, *app, *app, window.get());
    ASSERT_TRUE(dialog.Create(IDD_DOUBLE_PRT, window.get()));
    dialog.ShowWindow(SW_SHOW);
    HWND d = dialog.GetSafeHwnd();
    dialog.SetDlgItemText(IDC_SHIFT_Y, "2.5");
    CString a, b;
    dialog.GetDlgItemText(IDC_SHIFT_Y_A, a);
    dialog.GetDlgItemText(IDC_SHIFT_Y_B, b);
    EXPECT_STREQ("2.5", a);
    EXPECT_STREQ("2.5", b);
    dialog.SetDlgItemText(IDC_SHIFT_VALUE_C, "1.25");
    float c = 0;
    std::memcpy(&c, &app->m_param.taskBlockValue[2], sizeof c);
    EXPECT_FLOAT_EQ(1.25f, c);
    dialog.SetDlgItemText(IDC_SHIFT_VALUE_D, "x"); // not a number: nothing written
    EXPECT_EQ(0u, app->m_param.taskBlockValue[3]);
    dialog.SetDlgItemText(IDC_SHIFT_X, "3");
    coretest::Picture(d, "zira-print-position-shift");
    dialog.Shift(0.0f); // refused while a field does not read
    EXPECT_EQ(0, dialog.IsAdjusting());
    dialog.SetDlgItemText(IDC_SHIFT_VALUE_D, "0");
    dialog.Shift(0.0f);
    EXPECT_FLOAT_EQ(0.0f, dialog.xShift);
    EXPECT_FLOAT_EQ(0.0f, dialog.yShiftA);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d, IDC_SHIFT)));
    EXPECT_EQ(1, dialog.IsAdjusting());
    // Nothing prints, so the shift stays pending and the buttons stay off.
    dialog.OnTimer(CDoublePrtDlg::kTimer);
    EXPECT_NE(0, app->m_ktx.IsImgPrtPosIsAdjusting());
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d, IDC_SHIFT_CENTRED)));
    // While a job prints only the two steps reach the live parameters, not the whole record; idle,
    // the record is handed over.
    tag_PRINT_PARAM *live = app->m_ktx.GetCurrentParameter();
    ASSERT_NE(nullptr, live);
    for (const bool printing : {true, false}) {
        SCOPED_TRACE(printing);
        app->m_printing = printing ? 1 : 0;
        app->m_param.printOriginX = live->printOriginX + 5.0f;
        dialog.SetDlgItemText(IDC_SHIFT_STEP_A, printing ? "0.7" : "0.9");
        dialog.SetDlgItemText(IDC_SHIFT_STEP_B, printing ? "0.4" : "0.6");
        dialog.Shift(0.0f);
        EXPECT_FLOAT_EQ(printing ? 0.7f : 0.9f, live->maxXShiftPerPass);
        EXPECT_FLOAT_EQ(printing ? 0.4f : 0.6f, live->doubleImageMaxShift);
        EXPECT_EQ(!printing, live->printOriginX == app->m_param.printOriginX);
    }
    ::SendMessage(d, WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(d));
    EXPECT_FALSE(::IsWindowVisible(d));
    dialog.DestroyWindow();
}

// The measurement button: the carriage scans the media behind the wait dialog (the window stays
// alive meanwhile), then the measured media goes to the views' dialog, whose OK makes it the
// settings; nothing else is told.
TEST_F(DeviceOperations, TheMediaIsMeasuredBehindTheWaitDialog) {
    zira::SetMainViews(&views);
    tag_PRINT_PARAM &p = app->m_param;
    p.carriageWindowWidth = 0;
    int dialogs = 0;
    coretest::WithDialog({[&](HWND) { ++dialogs; }},
                         [&] { window->SendMessage(WM_COMMAND, zira::kIdMeasure, 0); });
    EXPECT_EQ(1, dialogs);
    ASSERT_EQ(1u, views.shown.size());
    EXPECT_EQ(1, views.shown[0].withThickness);
    EXPECT_GT(views.shown[0].width, 0.0f);
    EXPECT_GT(p.carriageWindowWidth, 0);
    EXPECT_EQ(0, app->m_deviceOpRunning.load());
    EXPECT_TRUE(plat::MessageBoxQueue::Shown().empty());
}

// The capping of an idle machine: only a connected machine that prints nothing, runs no other
// operation, starts no task and has its carriage home for the set idle time is capped, behind the
// wait dialog; a task being started restarts the idle time instead.
TEST_F(DeviceOperations, IdleCappingWaitsForAnIdleParkedMachine) {
    ASSERT_NE(0u, zira::MachineFunctions() & zira::kFnCapping);
    app->m_param.idleCapTime = 1;
    struct Case {
        const char *name;
        int printing, deviceOperation, starting, parked;
        bool longIdle, caps;
    };
    const Case cases[] = {
        {"printing", 1, 0, 0, 1, true, false},
        {"another operation", 0, 1, 0, 1, true, false},
        {"carriage away", 0, 0, 0, 0, true, false},
        {"not idle long enough", 0, 0, 0, 1, false, false},
        {"a task starting", 0, 0, 1, 1, true, false},
        {"idle and parked", 0, 0, 0, 1, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app->m_printing = c.printing;
        app->m_deviceOpRunning = c.deviceOperation;
        app->m_startingTask = c.starting;
        window->m_carriageParked = c.parked;
        app->m_idleTick = GetTickCount() - (c.longIdle ? 5000 : 0);
        window->SendMessage(WM_STATUS_FLAGS, 0, 0);
        EXPECT_EQ(c.caps, app->m_ktx.GetCappingState() != 0);
        if (!c.caps) {
            EXPECT_LT(GetTickCount() - app->m_idleTick, 5000u) << "the idle time starts again";
        }
        app->m_printing = 0;
        app->m_deviceOpRunning = 0;
        app->m_startingTask = 0;
    }
    EXPECT_EQ(0, app->m_deviceOpRunning.load());
    EXPECT_TRUE(plat::MessageBoxQueue::Shown().empty());
}
