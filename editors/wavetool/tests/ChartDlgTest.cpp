// The editor's dialog driven headless as an operator would: typing into its edits, clicking its
// buttons, answering its boxes and prompts.
#include "editors/wavetool/tests/VamuTestSupport.h"

#include "editors/common/RhdatFile.h"
#include "editors/common/WaveConfig.h"
#include "editors/wavetool/Resource.h"
#include "editors/wavetool/Tvake.h"
#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/dlgs/FileDialog.h"
#include "platform/ui/dlgs/MessageBoxDialog.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace kit = plat::ui::test;
using vamutest::Dialog;
using vamutest::ModalSteps;
using vamutest::Program;

tag_GHCOLORWAVE &Wave(int table, int channel) {
    return LiveWaveConfig().gray[table].color[channel];
}

std::vector<std::string> BoxesShown() {
    std::vector<std::string> texts;
    for (const auto &box : plat::MessageBoxQueue::Shown())
        texts.push_back(box.text);
    return texts;
}

// Saves through Save As into path (the file dialog answered by the test).
void SaveAs(Dialog &dlg, const std::string &path) {
    ModalSteps steps;
    steps.ChooseFile(path);
    kit::Click(dlg.m_hWnd, IDC_SAVE_AS);
    EXPECT_TRUE(steps.Done());
}

// Opens a file through the Open button, the file dialog and the password prompt.
void Open(Dialog &dlg, const std::string &path, const char *password) {
    ModalSteps steps;
    steps.ChooseFile(path);
    steps.TypePassword(password);
    kit::Click(dlg.m_hWnd, IDC_OPEN);
    EXPECT_TRUE(steps.Done());
}

TEST(VamuDialog, StartsWithTheDefaultsAndThePasswordSetting) {
    Program program;
    Dialog dlg;
    ASSERT_TRUE(dlg.Make());
    EXPECT_EQ(dlg.Text(IDC_PASSWORD), "47206");
    EXPECT_EQ(LiveWaveConfig().password, 47206); // carried by the configuration from the start
    EXPECT_EQ(dlg.Text(IDC_GRAY_PULSES), "1");
    EXPECT_EQ(dlg.Text(IDC_GRAY_VALUE), "1672");
    EXPECT_EQ(dlg.Text(IDC_BASE_VOLTAGE), "20.0");
    EXPECT_EQ(dlg.Text(IDC_RATIO1), "65.0");
    EXPECT_EQ(dlg.Text(IDC_SLOPE1), "-1.5");
    EXPECT_EQ(dlg.m_btnMask[0].GetCheck(), BST_CHECKED);
    EXPECT_EQ(dlg.m_btnMask[1].GetCheck(), BST_UNCHECKED);
    // Rate mode off: times editable, slopes not.
    EXPECT_TRUE(dlg.GetDlgItem(IDC_TIME1)->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(IDC_SLOPE1)->IsWindowEnabled());
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(caption, CString("Movar波形编辑调试工具"));
    EXPECT_EQ(dlg.m_tabTable.GetItemCount(), 4);
    EXPECT_EQ(dlg.m_listColour.GetCount(), 14);
    EXPECT_FALSE(vamutest::SavePicture(dlg.m_hWnd, "vamu-dialog.png").empty());
    dlg.DestroyWindow();
}

TEST(VamuDialog, PasswordSettingsComeFromTheProfile) {
    Program program;
    program.App().WriteProfileInt("RICOH", "DefaultPassword", 1234);
    Dialog dlg;
    ASSERT_TRUE(dlg.Make());
    EXPECT_EQ(dlg.Text(IDC_PASSWORD), "1234");
    dlg.DestroyWindow();
}

TEST(VamuDialog, ValueEditsFollowTheirRules) {
    struct Case {
        int pulse;
        int edit;
        const char *typed;
        const char *shownAfter; // the edit's text afterwards
        int otherEdit;          // another edit that shows the consequence (0: none)
        const char *otherShown;
    } cases[] = {
        {0, IDC_TIME1, "31", "2.0", IDC_SLOPE1, "-3.5"},
        {0, IDC_TIME1, "30", "30", IDC_SLOPE1, "-0.2"},
        {0, IDC_TIME1, "2", "2", IDC_SLOPE1, "-3.5"},
        {0, IDC_TIME1, "abc", "abc", IDC_SLOPE1, "0.0"}, // no number reads as 0
        {0, IDC_RATIO1, "150", "150", IDC_SLOPE1, "5.0"},
        {0, IDC_RATIO8, "150", "80.0", 0, nullptr}, // step 7 takes 0..100 only
        {0, IDC_RATIO8, "100", "100", IDC_SLOPE8, "2.0"},
        {0, IDC_RATIO2, "-1", "65.0", 0, nullptr},
        {0, IDC_BASE_VOLTAGE, "25", "16.0", IDC_SLOPE1, "-2.8"},
        {0, IDC_BASE_VOLTAGE, " 24 ", " 24 ", IDC_SLOPE1, "-4.2"},
    };
    Program program;
    Dialog dlg;
    ASSERT_TRUE(dlg.Make());
    for (const Case &c : cases) {
        InitWaveConfigDefaults(); // each case starts from the defaults, shown afresh
        dlg.ClickTab(IDC_PULSE_TABS, c.pulse);
        dlg.Enter(c.edit, c.typed);
        EXPECT_EQ(dlg.Text(c.edit), c.shownAfter) << c.typed;
        if (c.otherEdit) {
            EXPECT_EQ(dlg.Text(c.otherEdit), c.otherShown) << c.typed;
        }
    }
    dlg.DestroyWindow();
}

TEST(VamuDialog, EditsChangeTheLiveConfigurationInPlace) {
    Program program;
    Dialog dlg;
    ASSERT_TRUE(dlg.Make());
    // A base voltage out of range becomes 16; only steps 0 and 1 of the shown pulse change.
    const tag_GHCOLORWAVE before = Wave(0, 0);
    dlg.Enter(IDC_BASE_VOLTAGE, "25");
    const tag_GHCOLORWAVE &after = Wave(0, 0);
    EXPECT_FLOAT_EQ(after.baseVoltage, 16.0f);
    EXPECT_FLOAT_EQ(after.pulse[0].slope[0], (0.65f - 1.0f) * 16 / 2);
    EXPECT_FLOAT_EQ(after.pulse[0].slope[1], 0.0f);
    for (int j = 2; j < 8; ++j)
        EXPECT_FLOAT_EQ(after.pulse[0].slope[j], before.pulse[0].slope[j]) << j;
    EXPECT_FLOAT_EQ(after.pulse[1].slope[0], before.pulse[1].slope[0]);
    // Rate mode: the slope edits take over; a slope gives the time.
    kit::Click(dlg.m_hWnd, IDC_RATE_MODE);
    EXPECT_EQ(dlg.m_nRateMode, 1);
    EXPECT_TRUE(dlg.GetDlgItem(IDC_SLOPE1)->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(IDC_TIME1)->IsWindowEnabled());
    dlg.Enter(IDC_BASE_VOLTAGE, "20");
    dlg.Enter(IDC_SLOPE1, "7");
    EXPECT_FLOAT_EQ(Wave(0, 0).pulse[0].time[0], 1.0f);
    EXPECT_EQ(dlg.Text(IDC_TIME1), "1.0");
    dlg.Enter(IDC_SLOPE2, "0"); // a slope of 0 leaves the time
    EXPECT_FLOAT_EQ(Wave(0, 0).pulse[0].time[1], 2.0f);
    // Mask buttons "0" and "2" on, the others off: mask 5.
    kit::Click(dlg.m_hWnd, IDC_MASK2);
    EXPECT_EQ(Wave(0, 0).pulse[0].grayMask, 5u);
    kit::Click(dlg.m_hWnd, IDC_MASK0);
    EXPECT_EQ(Wave(0, 0).pulse[0].grayMask, 4u);
    dlg.DestroyWindow();
}

TEST(VamuDialog, TablesColoursAndCopies) {
    Program program;
    Dialog dlg;
    ASSERT_TRUE(dlg.Make());
    // The TEST table is rebuilt from table 1 when the table changes: its edits are lost.
    dlg.ClickTab(IDC_TABLE_TABS, 3);
    EXPECT_EQ(dlg.Text(IDC_GRAY_PULSES), "3");
    dlg.Enter(IDC_BASE_VOLTAGE, "10");
    EXPECT_FLOAT_EQ(Wave(3, 0).baseVoltage, 10.0f);
    dlg.ClickTab(IDC_TABLE_TABS, 1);
    EXPECT_FLOAT_EQ(Wave(3, 0).baseVoltage, 20.0f);
    // A header value typed on one table is stored when the table changes.
    dlg.Type(IDC_GRAY_VALUE, "1700");
    dlg.ClickTab(IDC_TABLE_TABS, 0);
    EXPECT_EQ(LiveWaveConfig().gray[1].grayValue, 1700u);
    // A header field that does not parse keeps the table.
    dlg.Type(IDC_GRAY_PULSES, "x");
    kit::AnswerMessageBoxes({IDOK});
    dlg.ClickTab(IDC_TABLE_TABS, 2);
    EXPECT_EQ(dlg.m_nCurTable, 0);
    EXPECT_EQ(dlg.m_tabTable.GetCurSel(), 0);
    dlg.SetDlgItemText(IDC_GRAY_PULSES, "1");

    // Channel 9 is edited while the chart keeps channel 2.
    dlg.SelectColour(IDC_COLOUR, 2);
    EXPECT_EQ(dlg.m_chart.m_nChannel, 2);
    dlg.SelectColour(IDC_COLOUR, 9);
    EXPECT_EQ(dlg.m_chart.m_nCurColor, 9);
    EXPECT_EQ(dlg.m_chart.m_nChannel, 2);
    dlg.Enter(IDC_BASE_VOLTAGE, "12");
    EXPECT_FLOAT_EQ(Wave(0, 9).baseVoltage, 12.0f);

    // CopyTo without a target says so; with one it copies and clears the target.
    plat::MessageBoxQueue::Clear();
    kit::Click(dlg.m_hWnd, IDC_COPY_TO);
    EXPECT_EQ(BoxesShown(),
              (std::vector<std::string>{"Select a color mode as a copied object first."}));
    dlg.SelectColour(IDC_COPY_TARGET, 4);
    kit::Click(dlg.m_hWnd, IDC_COPY_TO);
    EXPECT_FLOAT_EQ(Wave(0, 4).baseVoltage, 12.0f);
    EXPECT_EQ(dlg.m_listTarget.GetCurSel(), -1);
    // Copy to all reaches channels 0..13 and leaves 14 and 15.
    Wave(0, 15).baseVoltage = 3;
    kit::Click(dlg.m_hWnd, IDC_COPY_TO_ALL);
    for (int c = 0; c < 14; ++c)
        EXPECT_FLOAT_EQ(Wave(0, c).baseVoltage, 12.0f) << c;
    EXPECT_FLOAT_EQ(Wave(0, 14).baseVoltage, 20.0f);
    EXPECT_FLOAT_EQ(Wave(0, 15).baseVoltage, 3.0f);
    dlg.DestroyWindow();
}

TEST(VamuDialog, SavedFileOpensAgainWithTheEditKept) {
    Program program;
    vamutest::TvakeRecord tvake;
    const std::string path = program.Path("abc.def.rhdat");
    {
        Dialog dlg;
        ASSERT_TRUE(dlg.Make());
        dlg.Enter(IDC_RATIO3, "90");
        dlg.Type(IDC_NAME, "first");
        dlg.Type(IDC_PASSWORD, "-5");
        dlg.Type(IDC_TEMP3, "41.5");
        SaveAs(dlg, path);
        EXPECT_EQ(std::filesystem::file_size(path), 51744u);
        EXPECT_EQ(program.App().GetProfileString("RICOH", "LastCfgFile", ""),
                  CString(path.c_str()));
        EXPECT_TRUE(tvake.Calls().empty()); // Save As alone does not tell the module
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption,
                  CString(("MOVAR Ricoh波形编辑调试工具V2.0<当前波形：" + path + ">").c_str()));
        // Save to the open file tells the module once it was written.
        dlg.Enter(IDC_RATIO4, "95");
        kit::Click(dlg.m_hWnd, IDC_SAVE);
        EXPECT_EQ(tvake.Calls(), (std::vector<int>{3}));
        dlg.DestroyWindow();
    }
    // A new start loads the last file; the negative password is typed as its unsigned form.
    InitWaveConfigDefaults();
    Dialog dlg;
    {
        ModalSteps steps;
        steps.TypePassword("4294967291");
        ASSERT_TRUE(dlg.Make());
        EXPECT_TRUE(steps.Done());
    }
    EXPECT_FLOAT_EQ(Wave(0, 0).pulse[0].ratio[2], 0.9f);
    EXPECT_FLOAT_EQ(Wave(0, 0).pulse[0].ratio[3], 0.95f);
    EXPECT_EQ(dlg.Text(IDC_RATIO3), "90.0");
    EXPECT_EQ(dlg.Text(IDC_NAME), "first");
    EXPECT_EQ(dlg.Text(IDC_PASSWORD), "-5");
    EXPECT_EQ(dlg.Text(IDC_TEMP3), "41.5");
    // Open takes the name from the file name up to its first dot; the master number opens it.
    Open(dlg, path, "462538857");
    EXPECT_EQ(dlg.Text(IDC_NAME), "abc");
    kit::Click(dlg.m_hWnd, IDC_SAVE);
    EXPECT_STREQ(LiveWaveConfig().name, "abc");
    EXPECT_FALSE(dlg.HasUnsavedEdits());
    dlg.DestroyWindow();
}

TEST(VamuDialog, LongNamesAreCutAtACharacterBoundary) {
    Program program;
    // Twelve Chinese characters: 36 bytes, of which whole characters up to 32 bytes are kept.
    const std::string path = program.Path("一二三四五六七八九十甲乙.rhdat");
    ASSERT_EQ(SaveRhdatFile(0, path.c_str()), 1);
    Dialog dlg;
    ASSERT_TRUE(dlg.Make());
    Open(dlg, path, "0");
    EXPECT_EQ(dlg.Text(IDC_NAME), "一二三四五六七八九十");
    kit::Click(dlg.m_hWnd, IDC_SAVE);
    EXPECT_STREQ(LiveWaveConfig().name, "一二三四五六七八九十");
    dlg.DestroyWindow();
}

TEST(VamuDialog, WrongPasswordKeepsThePromptAndCancelKeepsTheConfiguration) {
    Program program;
    const std::string path = program.Path("locked.rhdat");
    LiveWaveConfig().gray[0].grayValue = 999;
    ASSERT_EQ(SaveRhdatFile(77, path.c_str()), 1);
    InitWaveConfigDefaults();
    Dialog dlg;
    ASSERT_TRUE(dlg.Make());
    {
        ModalSteps steps;
        steps.ChooseFile(path);
        steps.TypePassword("78");
        steps.CancelPassword("vamu-password.png");
        kit::Click(dlg.m_hWnd, IDC_OPEN);
        EXPECT_TRUE(steps.Done());
    }
    EXPECT_EQ(BoxesShown(), (std::vector<std::string>{"Incorrect Password"}));
    EXPECT_EQ(LiveWaveConfig().gray[0].grayValue, 1672u);
    EXPECT_TRUE(dlg.m_strPath.IsEmpty());
    EXPECT_TRUE(dlg.IsWindowEnabled());
    Open(dlg, path, "77");
    EXPECT_EQ(dlg.Text(IDC_GRAY_VALUE), "999");
    EXPECT_EQ(dlg.Text(IDC_PASSWORD), "77");
    dlg.DestroyWindow();
}

// The file dialog behind Open speaks the program's language and opens centred over the editor.
TEST(VamuDialog, TheOpenDialogSpeaksTheProgramsLanguageOverTheEditor) {
    Program program;
    Dialog dlg;
    ASSERT_TRUE(dlg.Make());
    const auto text = [](HWND w) {
        char buffer[128] = {};
        GetWindowText(w, buffer, sizeof buffer);
        return std::string(buffer);
    };
    RECT shown{}, editor{};
    std::vector<std::string> seen;
    ModalSteps steps;
    steps.Add([](HWND d) { return GetDlgItem(d, edt1) != nullptr; },
              [&](HWND d) {
                  GetWindowRect(d, &shown);
                  seen = {text(d), text(GetDlgItem(d, IDOK)), text(GetDlgItem(d, IDCANCEL))};
                  EXPECT_FALSE(vamutest::SavePicture(d, "vamu-open-dialog.png").empty());
                  SendMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
              });
    kit::Click(dlg.m_hWnd, IDC_OPEN);
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(seen, (std::vector<std::string>{"打开", "打开(&O)", "取消"}));
    GetWindowRect(dlg.m_hWnd, &editor);
    EXPECT_NEAR((shown.left + shown.right) / 2, (editor.left + editor.right) / 2, 1);
    EXPECT_NEAR((shown.top + shown.bottom) / 2, (editor.top + editor.bottom) / 2, 1);
    dlg.DestroyWindow();
}

// The boxes on a screen speak the program's language: the question before unsaved edits are
// dropped, its words and its buttons.
TEST(VamuDialog, TheBoxesSpeakTheProgramsLanguage) {
    Program program;
    Dialog dlg;
    ASSERT_TRUE(dlg.Make());
    dlg.Enter(IDC_TIME2, "3");
    struct OnScreen {
        OnScreen() { plat::ui::InstallMessageBoxDialog(); }
        ~OnScreen() { plat::SetMessageBoxPresenter(nullptr); }
    } onScreen;
    const auto text = [](HWND w) {
        char buffer[128] = {};
        GetWindowText(w, buffer, sizeof buffer);
        return std::string(buffer);
    };
    std::vector<std::string> seen;
    ModalSteps steps;
    steps.Add([](HWND d) { return GetDlgItem(d, IDYES) != nullptr; },
              [&](HWND d) {
                  for (HWND w : {GetWindow(d, GW_CHILD), GetDlgItem(d, IDYES), GetDlgItem(d, IDNO),
                                 GetDlgItem(d, IDCANCEL)})
                      seen.push_back(text(w));
                  EXPECT_FALSE(vamutest::SavePicture(d, "vamu-unsaved-question.png").empty());
                  SendMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
              });
    kit::Click(dlg.m_hWnd, IDCANCEL);
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(seen,
              (std::vector<std::string>{"波形配置已修改。是否保存更改？", "是", "否", "取消"}));
    EXPECT_EQ(dlg.Result(), -1) << "Cancel keeps the editor";
    dlg.DestroyWindow();
}

TEST(VamuDialog, ModuleIsToldOnlyOfRealWritesAndIsOptional) {
    Program program;
    vamutest::TvakeRecord tvake;
    Dialog dlg;
    ASSERT_TRUE(dlg.Make());
    // Save with no file open asks for one; cancelled, nothing was written and nothing is told.
    {
        ModalSteps steps;
        steps.CancelFileDialog();
        kit::Click(dlg.m_hWnd, IDC_SAVE);
        EXPECT_TRUE(steps.Done());
    }
    EXPECT_TRUE(tvake.Calls().empty());
    // A field that does not parse: no save, no notification.
    const std::string path = program.Path("w.rhdat");
    SaveAs(dlg, path);
    dlg.SetDlgItemText(IDC_TEMP1, "warm");
    kit::AnswerMessageBoxes({IDOK});
    kit::Click(dlg.m_hWnd, IDC_SAVE);
    EXPECT_TRUE(tvake.Calls().empty());
    dlg.SetDlgItemText(IDC_TEMP1, "40");
    // A save into a folder that is gone fails, says so and keeps the edits.
    std::filesystem::remove(path);
    dlg.m_strPath = (program.Path("gone") + "/w.rhdat").c_str();
    plat::MessageBoxQueue::Clear();
    kit::Click(dlg.m_hWnd, IDC_SAVE);
    EXPECT_TRUE(tvake.Calls().empty());
    ASSERT_EQ(BoxesShown().size(), 1u);
    EXPECT_EQ(BoxesShown()[0].rfind("Failed to open file: ", 0), 0u);
    // Without the module a save goes on silently.
    dlg.m_strPath = path.c_str();
    wavetool::SetTvakeModuleName("NoSuchTvake.dll");
    plat::MessageBoxQueue::Clear();
    kit::Click(dlg.m_hWnd, IDC_SAVE);
    EXPECT_TRUE(BoxesShown().empty());
    EXPECT_TRUE(std::filesystem::exists(path));
    dlg.DestroyWindow();
}

TEST(VamuDialog, LeavingWithUnsavedEditsAsks) {
    struct Case {
        int answer;
        bool ends;
        bool written;
    } cases[] = {{IDCANCEL, false, false}, {IDNO, true, false}, {IDYES, true, true}};
    for (const Case &c : cases) {
        Program program;
        const std::string path = program.Path("open.rhdat");
        Dialog dlg;
        ASSERT_TRUE(dlg.Make());
        SaveAs(dlg, path);
        const auto written = std::filesystem::last_write_time(path);
        // Nothing changed: Exit ends without a question.
        plat::MessageBoxQueue::Clear();
        dlg.Enter(IDC_TIME2, "3");
        kit::AnswerMessageBoxes({c.answer});
        kit::Click(dlg.m_hWnd, IDCANCEL);
        EXPECT_EQ(BoxesShown().size(), 1u) << c.answer;
        EXPECT_EQ(dlg.Result(), c.ends ? IDCANCEL : -1) << c.answer;
        EXPECT_EQ(std::filesystem::last_write_time(path) != written, c.written) << c.answer;
        dlg.DestroyWindow();
    }
    // The close box asks the same; with nothing changed nobody is asked.
    Program program;
    Dialog dlg;
    ASSERT_TRUE(dlg.Make());
    plat::MessageBoxQueue::Clear();
    dlg.SendMessage(WM_CLOSE);
    EXPECT_TRUE(BoxesShown().empty());
    EXPECT_EQ(dlg.Result(), IDCANCEL);
    dlg.DestroyWindow();
}

} // namespace
