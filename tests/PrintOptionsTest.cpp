// The print options page and the print-mode editor on the application started on the simulated
// printer: how the page's controls map onto the printer parameters, what Apply hands to the
// print engine and the board and stores in "sysparam.cfg", and how the editor stores modes into
// the library; each also saved as a picture into the folder ZIRA_PNG names.
#include "app/core/PrtModeMan.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/res/PrintOptionsRes.h"
#include "app/workspace/PrintModeEditDlg.h"
#include "app/workspace/PrintOptFields.h"
#include "app/workspace/PrintOptView.h"
#include "app/workspace/WorkspaceViews.h"
#include "device/protocol/BoardProtocol.h"
#include "engine/control/KtxGlobals.h"
#include "platform/ByteOrder.h"
#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/ctrl/Controls.h"
#include "tests/QueueFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zira::test {

namespace {

using namespace zira::printopt;
using plat::ui::test::PumpUntilIdle;

class OptionsOnSim : public PrintOnSim {
protected:
    void SetUp() override {
        PrintOnSim::SetUp();
        Start();
    }
    void TearDown() override {
        if (page && page->GetSafeHwnd()) page->DestroyWindow();
        page.reset();
        if (host.GetSafeHwnd()) host.DestroyWindow();
        PumpUntilIdle();
        PrintOnSim::TearDown();
    }
    void Open(int level = 3) {
        app->m_access.Enter(level);
        coretest::MakeHost(host, 1000, 700);
        page = std::make_unique<CPrintOptView>(*app, *app, *app, *app);
        ASSERT_TRUE(page->CreatePage(&host, 680));
        page->ShowWindow(SW_SHOW);
        PumpUntilIdle();
        d = page->m_hWnd;
    }
    CDialog host;
    std::unique_ptr<CPrintOptView> page;
    HWND d = nullptr;
};

// Every value control: loaded, applied unchanged, and the field holds what it held.
TEST_F(OptionsOnSim, ApplyWithoutChangesKeepsEveryValueField) {
    if (HasFatalFailure()) return;
    tag_PRINT_PARAM &p = app->m_param;
    p.xDpi = 254; // a dot is 0.1 mm: the dots fields' tenths hold them exactly
    int n = 0;
    for (const ValueControl &v : kValues) {
        ++n;
        switch (v.form) {
        case Form::Integer:
            SetWord(p, v.offset, 100 + n);
            break;
        case Form::Length:
            SetFloat(p, v.offset, 1.25f * n);
            break;
        case Form::Dots:
            SetWord(p, v.offset, 72 * n);
            break;
        case Form::Milli:
            SetWord(p, v.offset, 1500 + n);
            break;
        case Form::Float:
            SetFloat(p, v.offset, 0.5f * n);
            break;
        }
    }
    const tag_PRINT_PARAM before = p;
    Open();
    coretest::Picture(d, "print-options");
    page->Apply();
    for (const ValueControl &v : kValues) {
        if (v.form == Form::Length || v.form == Form::Float)
            EXPECT_NEAR(Float(p, v.offset), Float(before, v.offset), 0.006) << v.id;
        else
            EXPECT_EQ(Word(p, v.offset), Word(before, v.offset)) << v.id;
    }
}

// A page of the main window: the skinned frame's caption buttons (close, size, minimise) are not
// made on it, so that no click closes the page.
TEST_F(OptionsOnSim, ThePageHasNoCaptionButtons) {
    if (HasFatalFailure()) return;
    Open();
    for (int id : {12000, 12001, 12002})
        EXPECT_EQ(::GetDlgItem(d, id), nullptr) << id;
}

// The option word: the page's bits rebuilt, every other bit as it was (9-12, 14, 16, 18, 19
// included); frame marks index 3 clears +17344 and the kind bits; the cleaning word from 0 but
// bit 0; the idle capping time at least 10 s.
TEST_F(OptionsOnSim, OptionAndCleaningWords) {
    if (HasFatalFailure()) return;
    tag_PRINT_PARAM &p = app->m_param;
    const UINT32 notOwned = (0xFu << 9) | (1u << 14) | (1u << 16) | (1u << 18) | (1u << 19);
    p.options2 = notOwned | (1u << 0) | (2u << 6) | (1u << 26);
    p.frameMarksOn = 1;
    p.cleaningFlags = 0x1 | 0x4 | 0x10000; // bit 16: no control, rebuilt away
    p.idleCapTime = 30;
    p.labelContent = 7;
    Open();
    EXPECT_EQ(SendDlgItemMessage(d, IDC_PO_FRAME_MARKS, CB_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(IsDlgButtonChecked(d, IDC_PO_OPT_BIT0));
    EXPECT_TRUE(IsDlgButtonChecked(d, IDC_PO_OPT_BIT1)) << "bit 1 clear shows checked";
    CheckDlgButton(d, IDC_PO_OPT_BIT0, 0);
    CheckDlgButton(d, IDC_PO_OPT_BIT1, 0);
    CheckDlgButton(d, IDC_PO_OPT_BIT13, 1);
    CheckDlgButton(d, IDC_PO_CLEAN_BIT11, 1);
    SendDlgItemMessage(d, IDC_PO_FRAME_MARKS, CB_SETCURSEL, 3, 0);
    SetDlgItemText(d, IDC_PO_IDLE_CAPPING, "5");
    page->Apply();
    EXPECT_EQ(p.options2, notOwned | (1u << 1) | (1u << 13) | (1u << 26));
    EXPECT_EQ(p.frameMarksOn, 0);
    EXPECT_EQ(p.labelContent, 0);
    EXPECT_EQ(p.cleaningFlags, 0x1u | 0x4u | 0x800u);
    EXPECT_FLOAT_EQ(p.idleCapTime, 10.0f);

    // Frame-mark kinds 0..2 set the marks on with the kind in bits 6-7.
    for (int index = 0; index < 3; ++index) {
        SendDlgItemMessage(d, IDC_PO_FRAME_MARKS, CB_SETCURSEL, index, 0);
        page->Apply();
        EXPECT_EQ(p.frameMarksOn, 1);
        EXPECT_EQ((p.options2 >> 6) & 3u, static_cast<UINT32>(index));
    }
}

TEST(PrintOptFields, OptionWordRule) {
    struct {
        UINT32 before, checks;
        int frame;
        UINT32 after;
    } cases[] = {
        {0xFFFFFFFF, 0, 3, ~kOwnedOptionBits},
        {0, kOwnedOptionBits, 3, kOwnedOptionBits & ~(3u << 6)},
        {0, 0, 1, 1u << 6},
        {1u << 10 | 1u << 11, 1u << 9, 0, 1u << 10 | 1u << 11}, // bit 9 is no check's
    };
    for (const auto &c : cases)
        EXPECT_EQ(RebuildOptionWord(c.before, c.checks, c.frame), c.after) << c.before;
}

// Media origin and width: kind 1 in mm (at most 1000) with the fixed window; other kinds as
// dots counted down from 80,000,000.
TEST_F(OptionsOnSim, MediaByMachineKind) {
    if (HasFatalFailure()) return;
    tag_PRINT_PARAM &p = app->m_param;
    p.xDpi = 720;
    struct {
        int kind;
        const char *origin, *width, *rollPosition;
        FLOAT originX, originY;
        INT32 high, dots;
        int rollCapable;
    } cases[] = {
        {1, "1200", "300", "7", 1000.0f, 300.0f, 80000000, ktx::MmToDots(5000, 720), 1},
        {1, "20", "1500", "7", 20.0f, 1000.0f, 80000000, ktx::MmToDots(5000, 720), 0},
        {0, "25.4", "254", "7", 0, 7.0f, 80000000 - 720, 7200, 1},
        {2, "0", "2.54", "3", 0, 3.0f, 80000000, 72, 1},
    };
    for (const auto &c : cases) {
        app->m_machineKind = c.kind;
        app->m_rollCapable = c.rollCapable;
        p.mediaOriginX = 0;
        Open();
        // The roll caption shows only where it has its text: a flatbed that can roll.
        const bool rollCaption = c.kind == 1 && c.rollCapable;
        EXPECT_EQ(IsWindowVisible(GetDlgItem(d, IDC_PO_LABEL_ROLL)) != 0, rollCaption) << c.kind;
        char caption[64] = {};
        GetDlgItemText(d, IDC_PO_LABEL_ROLL, caption, sizeof caption);
        EXPECT_EQ(caption[0] != 0, rollCaption) << c.kind;
        SetDlgItemText(d, IDC_PO_MEDIA_ORIGIN, c.origin);
        SetDlgItemText(d, IDC_PO_MEDIA_WIDTH, c.width);
        SetDlgItemText(d, IDC_PO_V_204, c.rollPosition);
        page->Apply();
        if (c.kind == 1) {
            EXPECT_FLOAT_EQ(p.mediaOriginX, c.originX) << c.origin;
        }
        EXPECT_FLOAT_EQ(p.mediaOriginY, c.originY) << c.kind << " " << c.width;
        EXPECT_EQ(p.carriageWindowHigh, c.high) << c.kind;
        EXPECT_EQ(p.carriageWindowWidth, c.dots) << c.kind;
        EXPECT_EQ(p.carriageWindowLow, c.high - c.dots) << c.kind;
        page->DestroyWindow();
        host.DestroyWindow();
        PumpUntilIdle();
    }
}

TEST_F(OptionsOnSim, AccessLevelAndFeaturesEnableTheControls) {
    if (HasFatalFailure()) return;
    struct {
        int level;
        UINT32 features; // machine options >> 8
        int id;
        bool enabled;
    } cases[] = {
        {0, 0x3, IDC_PO_V_34856, false},      {1, 0, IDC_PO_V_34856, true},
        {1, 0, IDC_PO_V_34852, false},        {1, 0x1, IDC_PO_V_34852, true},
        {1, 0x1, IDC_PO_IDLE_CAPPING, false}, {1, 0x2, IDC_PO_IDLE_CAPPING, true},
        {0, 0, IDC_PO_CLEAN_BIT9, true},      {1, 0x1, IDC_PO_V_76372, false},
        {2, 0, IDC_PO_V_76372, true},
    };
    Open();
    for (const auto &c : cases) {
        app->m_param.machineOptions = c.features << 8;
        page->SetAccessLevel(c.level);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, c.id)) != 0, c.enabled)
            << c.level << " " << c.features << " " << c.id;
    }
    page->SetAccessLevel(0);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, IDC_PO_PUMP_TIMES)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, IDC_PO_MODE_EDITOR)));
    page->SetAccessLevel(1);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, IDC_PO_PUMP_TIMES)));
}

// Apply hands the parameters to the print engine, the ink-cycle pump and external ink timer
// settings to the board, and stores "sysparam.cfg".
TEST_F(OptionsOnSim, ApplyReachesTheEngineTheBoardAndTheFile) {
    if (HasFatalFailure()) return;
    Open();
    SetDlgItemText(d, IDC_PO_PUMP_A, "2.5");
    SetDlgItemText(d, IDC_PO_PUMP_B, "3");
    SetDlgItemText(d, IDC_PO_IDLE_CAPPING, "142");
    app->m_param.extInkTimer1 = 4;
    app->m_param.extInkTimer2 = 6;
    page->Apply();
    EXPECT_FLOAT_EQ(ktx::PrintParam().pumpFirstTime, 2.5f);
    EXPECT_FLOAT_EQ(ktx::PrintParam().idleCapTime, 142.0f);
    EXPECT_EQ(board->Register(boardproto::kRegTimer0 + 1), (25u << 16) | 30u)
        << "the ink-cycle pump: on and off times in tenths of a second";
    EXPECT_EQ(board->Register(boardproto::kRegTimer0), (40u << 16) | 60u)
        << "the external ink timer";
    tag_PRINT_PARAM stored{};
    ASSERT_TRUE(app->LoadSysParam(&stored, (folder.Path() + "/sysparam.cfg").c_str()));
    EXPECT_FLOAT_EQ(stored.idleCapTime, 142.0f);
    EXPECT_FLOAT_EQ(stored.pumpSecondTime, 3.0f);
}

// The page's run options reach the print: a check applied on the page changes what the print
// manager does with the board during the next job (the UV lamps' work ranges of each print
// direction, the high flash before the first pass). The USB 3 link the print manager notes in the
// machine option word shares bit 20 with lamp 1's direction 1, so a job without any lamp check
// must light no lamp whatever the link.
TEST_F(OptionsOnSim, RunOptionChecksReachTheBoardDuringAJob) {
    if (HasFatalFailure()) return;
    tag_PRINT_PARAM &p = app->m_param;
    p.highFlashFrequency = 8000;
    p.flashJetTimeLimit = 200;
    const UINT32 highFlashPeriod = boardproto::kFlashPeriodBase / 8000;
    Open();
    // What the board was told during the job: a lamp given a work range, a high flash period.
    struct Seen {
        bool lamp1 = false, lamp2 = false, highFlash = false;
    };
    auto seen = [&] {
        Seen s;
        UINT32 reg[32] = {};
        for (const boardsim::LogEntry &e : board->Log()) {
            if (e.kind != boardsim::LogEntry::ControlOut || e.request != boardproto::kReqRegWrite ||
                e.data.size() < 4 || e.index >= 32)
                continue;
            reg[e.index] = plat::ReadLe32(e.data.data());
            if (e.index == boardproto::kRegFlashPeriod && reg[e.index] == highFlashPeriod)
                s.highFlash = true;
            const bool lampRange =
                e.index >= boardproto::kRegUvLamp1Start && e.index <= boardproto::kRegUvLamp2End;
            if (!lampRange) continue;
            if (INT32(reg[boardproto::kRegUvLamp1End]) > INT32(reg[boardproto::kRegUvLamp1Start]))
                s.lamp1 = true;
            if (INT32(reg[boardproto::kRegUvLamp2End]) > INT32(reg[boardproto::kRegUvLamp2Start]))
                s.lamp2 = true;
        }
        return s;
    };
    const int checks[] = {IDC_PO_OPT_BIT20, IDC_PO_OPT_BIT21, IDC_PO_OPT_BIT22, IDC_PO_OPT_BIT23,
                          IDC_PO_OPT_BIT15};
    struct Case {
        const char *what;
        int check; // 0: none
        bool lamp1, lamp2, highFlash;
    } cases[] = {
        {"no check", 0, false, false, false},
        {"lamp 1, direction 1 (bit 20)", IDC_PO_OPT_BIT20, true, false, false},
        {"lamp 1, direction 0 (bit 21)", IDC_PO_OPT_BIT21, true, false, false},
        {"lamp 2, direction 1 (bit 22)", IDC_PO_OPT_BIT22, false, true, false},
        {"lamp 2, direction 0 (bit 23)", IDC_PO_OPT_BIT23, false, true, false},
        {"high flash before the print (bit 15)", IDC_PO_OPT_BIT15, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int id : checks)
            CheckDlgButton(d, id, id == c.check ? BST_CHECKED : BST_UNCHECKED);
        page->Apply();
        PumpUntilIdle(); // the page repaints before the job, whose pump dispatches nothing
        board->ClearLog();
        screen.queue.push_back(Job("options"));
        app->StartFirstQueuedTask();
        ASSERT_EQ(1, app->m_printing.load());
        Pump();
        const Seen s = seen();
        EXPECT_EQ(c.lamp1, s.lamp1);
        EXPECT_EQ(c.lamp2, s.lamp2);
        EXPECT_EQ(c.highFlash, s.highFlash);
    }
}

// The workspace's view set makes the page once and passes the access level, the display unit and
// parameter reloads on to it.
TEST_F(OptionsOnSim, TheWorkspaceViewSetMakesAndFeedsThePage) {
    if (HasFatalFailure()) return;
    coretest::MakeHost(host, 1000, 700);
    WorkspaceViews views{app->Services()};
    CWnd *made = views.CreatePrintOptView(&host, CRect(0, 0, 900, 600));
    ASSERT_TRUE(made);
    EXPECT_EQ(views.CreatePrintOptView(&host, CRect(0, 0, 900, 600)), made);
    HWND w = made->m_hWnd;
    views.SetAccessLevel(0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, IDC_PO_V_34856)));
    views.SetAccessLevel(1);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_PO_V_34856)));
    app->m_param.cleanCycles = 77;
    views.ReloadParameterFields();
    EXPECT_EQ(GetDlgItemInt(w, IDC_PO_V_34848, nullptr, TRUE), 77u);
    app->m_param.capHeightOffset = 25.4f;
    views.SetDisplayUnit(1, "Inch");
    char text[32] = {};
    GetDlgItemText(w, IDC_PO_V_160, text, sizeof text);
    EXPECT_STREQ(text, "1.00");
    app->m_uiUnit = 0;
    views.DestroyAll();
    EXPECT_EQ(views.OptionsPage(), nullptr);
}

// ---- The print-mode editor ----

class ModeEditorOnSim : public OptionsOnSim {
protected:
    class Answered : public CPrintModeEditDlg {
    public:
        using CPrintModeEditDlg::CPrintModeEditDlg;
        int ShowMessage(UINT textId, UINT) override {
            messages.push_back(textId);
            return answer;
        }
        BOOL RunLayoutLibrary() override {
            ++layoutLibraryRuns;
            return FALSE;
        }
        std::vector<UINT> messages;
        int answer = IDOK;
        int layoutLibraryRuns = 0;
    };
    void OpenEditor() {
        editor = std::make_unique<Answered>(*app, *app);
        ASSERT_TRUE(editor->Create(IDD_PRINT_MODE_EDIT, nullptr));
        editor->ShowWindow(SW_SHOW);
        PumpUntilIdle();
        e = editor->m_hWnd;
    }
    void TearDown() override {
        if (editor && editor->GetSafeHwnd()) editor->DestroyWindow();
        editor.reset();
        OptionsOnSim::TearDown();
    }
    static UINT32 At(const tag_PRTMODE_PARAM &r, size_t offset) {
        UINT32 v;
        std::memcpy(&v, reinterpret_cast<const BYTE *>(&r) + offset, sizeof v);
        return v;
    }
    void Press(int id) {
        ASSERT_TRUE(plat::ui::test::Click(e, id));
        PumpUntilIdle();
    }
    std::unique_ptr<Answered> editor;
    HWND e = nullptr;
};

TEST_F(ModeEditorOnSim, StoresTheFixedFieldsComputedPassesAndTheNameRules) {
    if (HasFatalFailure()) return;
    ASSERT_GT(app->m_prtModeMan.GetCount(), 0) << "the default machine ships print modes";
    OpenEditor();
    coretest::Picture(e, "print-mode-editor");
    tag_PRTMODE_PARAM *shown = editor->CurrentMode();
    ASSERT_TRUE(shown);
    const UINT32 id = PrtModeId(*shown);
    // Computed passes and a name with a semicolon, stored with update: +12 = 0, "-" for ";".
    CheckRadioButton(e, IDC_ME_FIXED_PASSES, IDC_ME_COMPUTED_PASSES, IDC_ME_COMPUTED_PASSES);
    SetDlgItemText(e, IDC_ME_NAME, "Fine;Draft");
    Press(IDC_ME_UPDATE);
    tag_PRTMODE_PARAM *mode = app->m_prtModeMan.FindById(id);
    ASSERT_TRUE(mode);
    EXPECT_EQ(PrtModeName(*mode), "Fine-Draft");
    EXPECT_EQ(At(*mode, 12), 0u);
    EXPECT_EQ(At(*mode, 16), 0xFFFFu);
    EXPECT_EQ(At(*mode, 20), 0u);
    EXPECT_EQ(At(*mode, 268), 0u);
    EXPECT_EQ(At(*mode, 280), 0u);
    EXPECT_EQ(reinterpret_cast<const BYTE *>(mode)[247], 0);
    // Save as new keeps the semicolon.
    SetDlgItemText(e, IDC_ME_NAME, "New;One");
    Press(IDC_ME_SAVE_NEW);
    ASSERT_TRUE(app->m_prtModeMan.FindByName("New;One"));
    // Names that cannot be file names: the name message, nothing stored.
    const int count = app->m_prtModeMan.GetCount();
    for (const char *bad : {"", ".x", "a/b", "0123456789012345678901234567890123"}) {
        editor->messages.clear();
        SetDlgItemText(e, IDC_ME_NAME, bad);
        Press(IDC_ME_SAVE_NEW);
        EXPECT_EQ(editor->messages, std::vector<UINT>{134}) << bad;
    }
    EXPECT_EQ(app->m_prtModeMan.GetCount(), count);
    EXPECT_TRUE(editor->m_changed);
}

// The lists whose index is a setting name each setting (the speeds, directions and origin modes
// as the print screen names them), and the entry chosen is stored as its index.
TEST_F(ModeEditorOnSim, SettingListsNameTheirSettingsAndStoreTheirIndex) {
    if (HasFatalFailure()) return;
    OpenEditor();
    tag_PRTMODE_PARAM *shown = editor->CurrentMode();
    ASSERT_TRUE(shown);
    const UINT32 id = PrtModeId(*shown);
    const struct {
        int id;
        size_t offset;
        size_t entries;
    } lists[] = {{IDC_ME_SPEED, 24, 4},  {IDC_ME_1084, 68, 4},    {IDC_ME_1086, 72, 4},
                 {IDC_ME_WHITE, 48, 11}, {IDC_ME_VARNISH, 76, 6}, {IDC_ME_1161, 80, 2},
                 {IDC_ME_1162, 288, 6},  {IDC_ME_1163, 292, 6}};
    for (const auto &l : lists) {
        const std::vector<std::string> entries = coretest::ComboEntries(e, l.id);
        EXPECT_EQ(l.entries, entries.size()) << l.id;
        for (const std::string &entry : entries)
            EXPECT_FALSE(coretest::IsBareNumber(entry)) << l.id << ": " << entry;
        SendDlgItemMessage(e, l.id, CB_SETCURSEL, l.entries - 1, 0);
    }
    EXPECT_EQ("高速", coretest::ComboEntries(e, IDC_ME_SPEED).back());
    EXPECT_EQ("单向 2", coretest::ComboEntries(e, IDC_ME_1086).back());
    Press(IDC_ME_UPDATE);
    tag_PRTMODE_PARAM *mode = app->m_prtModeMan.FindById(id);
    ASSERT_TRUE(mode);
    for (const auto &l : lists)
        EXPECT_EQ(l.entries - 1, At(*mode, l.offset)) << l.id;
}

// Saving as new under the name of an existing mode (another case) keeps its id and its
// in-memory pointers; only the edited fields change.
TEST_F(ModeEditorOnSim, SaveAsNewOverAnExistingModeKeepsItsIdentity) {
    if (HasFatalFailure()) return;
    OpenEditor();
    tag_PRTMODE_PARAM *target = app->m_prtModeMan.GetAt(0);
    const UINT32 id = PrtModeId(*target);
    const std::string name = PrtModeName(*target);
    tag_PRTMODE_DESC *desc = target->customMask;
    std::string upper = name;
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    SendDlgItemMessage(e, IDC_ME_PASSES, CB_SETCURSEL, 5, 0);
    CheckRadioButton(e, IDC_ME_FIXED_PASSES, IDC_ME_COMPUTED_PASSES, IDC_ME_FIXED_PASSES);
    SetDlgItemText(e, IDC_ME_NAME, upper.c_str());
    editor->answer = IDCANCEL;
    Press(IDC_ME_SAVE_NEW);
    EXPECT_NE(At(*target, 12), 6u) << "Cancel stores nothing";
    editor->answer = IDOK;
    Press(IDC_ME_SAVE_NEW);
    EXPECT_EQ(editor->messages, (std::vector<UINT>{135, 135}));
    EXPECT_EQ(app->m_prtModeMan.GetAt(0), target);
    EXPECT_EQ(PrtModeId(*target), id);
    EXPECT_EQ(PrtModeName(*target), name);
    EXPECT_EQ(target->customMask, desc);
    EXPECT_EQ(At(*target, 12), 6u);
}

TEST(PrintModeEditDlg, YPassEntriesMatchWithinATolerance) {
    struct {
        float stored;
        int entry;
    } cases[] = {{1.0f, 0},  {1.19f, 0}, {1.3f, 1},  {1.5f, 1}, {2.2f, 2},
                 {2.5f, -1}, {7.81f, 8}, {0.0f, -1}, {8.3f, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(CPrintModeEditDlg::YPassEntry(c.stored), c.entry) << c.stored;
}

// The layout list links a mode to a library layout over its layer count and rows; the editor
// entry opens the library and, unchanged, shows the entry chosen before.
TEST_F(ModeEditorOnSim, LayoutLink) {
    if (HasFatalFailure()) return;
    const UINT32 words[9] = {2, 7, 0x105, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(app->m_layoutMan.Add(words, "TwoLayers"), 1);
    OpenEditor();
    tag_PRTMODE_PARAM *mode = editor->CurrentMode();
    ASSERT_TRUE(mode);
    const int count = static_cast<int>(SendDlgItemMessage(e, IDC_ME_LAYOUT, CB_GETCOUNT, 0, 0));
    int entry = -1;
    for (int i = 1; i < count - 1; ++i) {
        char text[64] = {};
        SendDlgItemMessage(e, IDC_ME_LAYOUT, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        if (std::string(text) == "TwoLayers") entry = i;
    }
    ASSERT_GT(entry, 0);
    SendDlgItemMessage(e, IDC_ME_LAYOUT, CB_SETCURSEL, entry, 0);
    Press(IDC_ME_UPDATE);
    EXPECT_EQ(At(*mode, 116), 2u);
    EXPECT_EQ(At(*mode, 124), 0x105u);
    editor->ShowMode(mode);
    EXPECT_EQ(SendDlgItemMessage(e, IDC_ME_LAYOUT, CB_GETCURSEL, 0, 0), entry);
    SendDlgItemMessage(e, IDC_ME_LAYOUT, CB_SETCURSEL, count - 1, 0);
    SendMessage(e, WM_COMMAND, MAKEWPARAM(IDC_ME_LAYOUT, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(e, IDC_ME_LAYOUT)));
    EXPECT_EQ(editor->layoutLibraryRuns, 1);
    EXPECT_EQ(SendDlgItemMessage(e, IDC_ME_LAYOUT, CB_GETCURSEL, 0, 0), entry);
    // Entry 0: one layer and eight rows 255.
    SendDlgItemMessage(e, IDC_ME_LAYOUT, CB_SETCURSEL, 0, 0);
    Press(IDC_ME_UPDATE);
    EXPECT_EQ(At(*mode, 116), 1u);
    EXPECT_EQ(At(*mode, 120), 255u);
}

// A mode deleted while a queued task uses it: the task still prints from its record, and the RIP
// print mode that was it falls back to the built-in mode.
TEST_F(ModeEditorOnSim, DeletingAModeAQueuedTaskUsesThenPrinting) {
    if (HasFatalFailure()) return;
    OpenEditor();
    SendDlgItemMessage(e, IDC_ME_LIST, LB_SETCURSEL, 0, 0);
    SendMessage(e, WM_COMMAND, MAKEWPARAM(IDC_ME_LIST, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(e, IDC_ME_LIST)));
    tag_PRTMODE_PARAM *mode = app->m_prtModeMan.GetAt(0);
    const std::string name = PrtModeName(*mode);
    app->m_ripPrintMode = mode;
    auto task = Job("deleted-mode");
    task->printMode = mode;
    editor->answer = IDYES;
    Press(IDC_ME_DELETE);
    EXPECT_EQ(editor->messages, std::vector<UINT>{142});
    EXPECT_EQ(app->m_prtModeMan.FindByName(name.c_str()), nullptr);
    EXPECT_EQ(app->m_ripPrintMode, &app->m_defMode);
    EXPECT_EQ(editor->CurrentMode(), nullptr);
    ASSERT_TRUE(app->StartPrintTask(task.get(), TRUE));
    Pump();
    EXPECT_EQ(PrtModeName(*task->printMode), name);
}

} // namespace

} // namespace zira::test
