// The editor's document and frame driven as an operator would: a new document, the temperature
// range dialog, saving and reopening, damaged and empty files, the question before unsaved edits
// are dropped, the commands of the menu and tool bar, pictures, and the window on a screen.
#include "editors/inkcfg/tests/PelvorTestSupport.h"

#include "formats/Checksum.h"
#include "editors/inkcfg/res/resource.h"
#include "platform/MessageBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/ctrl/mfc/CmdUI.h"
#include "platform/ui/dlgs/FileDialog.h"
#include "platform/ui/dlgs/MessageBoxDialog.h"
#include "testsupport/ui/XvfbServer.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

namespace pelvortest {

namespace {

namespace kit = plat::ui::test;

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The range dialog filled in and confirmed; then cancelled when OK did not close it.
void SetRange(CPelvorDoc *doc, const char *lowest, const char *highest, const char *step,
              const char *channels) {
    WithDialog({[=](HWND d) {
                    SetDlgItemText(d, IDC_LOWEST, lowest);
                    SetDlgItemText(d, IDC_HIGHEST, highest);
                    SetDlgItemText(d, IDC_TEMPSTEP, step);
                    SetDlgItemText(d, IDC_CHANNELS, channels);
                    SendMessage(d, WM_COMMAND, IDOK, 0);
                },
                [](HWND d) { SendMessage(d, WM_COMMAND, IDCANCEL, 0); }},
               [&] { doc->OnSetTempRange(); });
}

// The state a menu item or tool bar button of the command shows.
bool CommandEnabled(CFrameWnd *frame, UINT id) {
    struct Probe : CCmdUI {
        BOOL on = TRUE;
        void Enable(BOOL e) override { on = e; }
    } probe;
    probe.m_nID = id;
    probe.DoUpdate(frame, TRUE);
    return probe.on;
}

using PelvorWindow = EditorTest;

TEST_F(PelvorWindow, NewDocumentShowsTwentyOnePointsOfSixChannels) {
    EXPECT_EQ(table->Columns(), 6);
    EXPECT_EQ(table->Rows(), 21);
    EXPECT_FLOAT_EQ(chart->Scale().lower, 0.94f);
    EXPECT_FLOAT_EQ(chart->Scale().upper, 1.06f);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(TextOf(frame->m_hWnd), "无标题 - Pelvor");
    // The panes start at their sizes side by side: the table 350 pixels wide on the left.
    CRect left, right;
    table->GetWindowRect(&left);
    chart->GetWindowRect(&right);
    EXPECT_EQ(left.Width(), 350);
    EXPECT_GT(right.left, left.right - 1);
}

TEST_F(PelvorWindow, CommandsWithoutHandlersShowDisabled) {
    EXPECT_TRUE(CommandEnabled(frame, ID_SET_TEMP_RANGE));
    for (UINT id : {UINT(ID_VIEW_STYLE1), UINT(0xE107) /* print */, UINT(0xE12B) /* undo */})
        EXPECT_FALSE(CommandEnabled(frame, id)) << id;
}

TEST_F(PelvorWindow, RangeDialogAcceptsFiftyPointsAndRefusesMore) {
    SetRange(doc, "10", "59", "1", "4");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(table->Rows(), 50);
    EXPECT_EQ(table->Columns(), 4);
    EXPECT_EQ(chart->Scale().points, 50);
    EXPECT_TRUE(doc->IsModified());

    struct Refused {
        const char *lowest, *highest, *step, *channels;
        const char *message; // null: the dialog's own field check
    } const refused[] = {
        {"10", "60", "1", "6", "设置值超过允许范围！"},   // 51 points
        {"10", "59.5", "1", "6", "设置值超过允许范围！"}, // 50.5 points before truncation
        {"30", "10", "1", "6", "设置值超过允许范围！"},   // highest below lowest
        {"10", "30", "0.01", "6", nullptr},               // step below 0.05
        {"10", "30", "1", "9", nullptr},                  // nine channels
        {"10", "30", "1", "0", nullptr},
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(std::string(r.highest) + " " + r.step + " " + r.channels);
        const InkConfigRecord before = Record();
        SetRange(doc, r.lowest, r.highest, r.step, r.channels);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        if (r.message) {
            EXPECT_EQ(boxes[0], r.message);
        }
        EXPECT_EQ(std::memcmp(&before, &Record(), sizeof before), 0);
    }
    EXPECT_EQ(table->Rows(), 50);

    // A new document shows the new record's range again.
    kit::AnswerMessageBoxes({IDNO});
    manager->OnFileNew();
    kit::PumpUntilIdle();
    EXPECT_EQ(table->Rows(), 21);
    EXPECT_EQ(table->Columns(), 6);
    EXPECT_EQ(chart->Scale().points, 21);
}

TEST_F(PelvorWindow, EditsAreSavedAndReadBackEqual) {
    Record().coefficient[1][3] = 1.25f;
    Record().coefficient[5][20] = 0.75f;
    const std::string path = folder / "ink.ifg";
    ASSERT_TRUE(doc->DoSave(path.c_str()));
    EXPECT_FALSE(doc->IsModified());
    const std::string bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 1752u);
    InkConfigRecord written;
    std::memcpy(&written, bytes.data(), sizeof written);
    EXPECT_EQ(written.checksum, inkcfg::RecordSum(written));
    // Entries beyond the 21 points repeat the last one.
    for (int c = 0; c < inkcfg::kRows; ++c)
        for (int i = 21; i < inkcfg::kPoints; ++i)
            ASSERT_EQ(written.coefficient[c][i], written.coefficient[c][20]) << c << " " << i;
    EXPECT_EQ(written.coefficient[5][49], 0.75f);

    manager->OnFileNew();
    EXPECT_EQ(Record().coefficient[1][3], 1.0f);
    ASSERT_NE(manager->OpenDocumentFile(path.c_str()), nullptr);
    kit::PumpUntilIdle();
    EXPECT_EQ(std::memcmp(&Record(), &written, sizeof written), 0);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(TextOf(frame->m_hWnd), "ink.ifg - Pelvor");
    ASSERT_TRUE(doc->DoSave(path.c_str()));
    EXPECT_EQ(ReadAll(path), bytes);
}

TEST_F(PelvorWindow, DamagedAndEmptyFilesAreRefusedAndTheRecordStays) {
    const std::string good = folder / "good.ifg";
    ASSERT_TRUE(doc->DoSave(good.c_str()));
    std::string damaged = ReadAll(good);
    damaged[100] ^= 0x01;
    const std::string cases[] = {folder.Write("damaged.ifg", damaged),
                                 folder.Write("empty.ifg", ""),
                                 folder.Write("short.ifg", damaged.substr(0, 1000))};
    Record().coefficient[0][0] = 3.0f;
    doc->SetModifiedFlag(FALSE);
    Boxes();
    for (const std::string &path : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(manager->OpenDocumentFile(path.c_str()), nullptr);
        kit::PumpUntilIdle();
        EXPECT_EQ(Boxes(), (std::vector<std::string>{"该文件格式存在错误！"}));
        EXPECT_EQ(Record().coefficient[0][0], 3.0f);
        EXPECT_EQ(doc->GetPathName(), CString(good.c_str()));
        EXPECT_FALSE(doc->IsModified());
    }
    // A checksum word holding the CRC-32 of the record in place of its byte sum opens.
    std::string crc = ReadAll(good);
    crc[100] = 0x11;
    const UINT32 word = editcommon::Crc32(crc.data(), inkcfg::kSummedBytes);
    std::memcpy(crc.data() + inkcfg::kSummedBytes, &word, sizeof word);
    ASSERT_NE(manager->OpenDocumentFile(folder.Write("crc.ifg", crc).c_str()), nullptr);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_NE(Record().coefficient[0][0], 3.0f);
}

TEST_F(PelvorWindow, UnsavedEditsAskBeforeTheyAreDropped) {
    ClickCell(0, 0);
    kit::TypeText("2.5");
    // The value still in the cell editor counts as an edit.
    kit::AnswerMessageBoxes({IDCANCEL});
    manager->OnFileNew();
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Record().coefficient[0][0], 2.5f);

    kit::AnswerMessageBoxes({IDNO});
    manager->OnFileNew();
    kit::PumpUntilIdle();
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Record().coefficient[0][0], 1.0f);

    // Saving takes a value still being edited.
    ClickCell(2, 4);
    kit::TypeText("0.5");
    const std::string path = folder / "typed.ifg";
    ASSERT_TRUE(doc->DoSave(path.c_str()));
    InkConfigRecord read;
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    ASSERT_TRUE(inkcfg::ReadStrict(file, read));
    EXPECT_EQ(read.coefficient[2][4], 0.5f);
}

TEST_F(PelvorWindow, F6MovesTheFocusToTheOtherPane) {
    frame->SetActiveView(table);
    table->SetFocus();
    kit::PressKey(VK_F6);
    EXPECT_EQ(frame->GetActiveView(), chart);
    kit::PressKey(VK_F6, true);
    EXPECT_EQ(frame->GetActiveView(), table);
}

TEST_F(PelvorWindow, EveryViewAndDialogIsPictured) {
    Record().coefficient[0][5] = 1.04f;
    Record().coefficient[1][10] = 0.97f;
    Record().coefficient[3][15] = 1.02f;
    doc->UpdateAllViews(nullptr);
    Picture(frame->m_hWnd, "pelvor-window");
    Picture(table->m_hWnd, "pelvor-table");
    Picture(chart->m_hWnd, "pelvor-chart");
    ClickCell(1, 10);
    Picture(chart->m_hWnd, "pelvor-chart-highlight");
    Picture(table->m_hWnd, "pelvor-table-editing");
    ASSERT_TRUE(table->CommitEdit());
    WithDialog({[&](HWND d) {
                   Picture(d, "pelvor-value-dialog");
                   SendMessage(d, WM_COMMAND, IDCANCEL, 0);
               }},
               [&] { ClickCell(CLeftView::kNone, 3); });
    WithDialog({[&](HWND d) {
                   Picture(d, "pelvor-range-dialog");
                   SendMessage(d, WM_COMMAND, IDCANCEL, 0);
               }},
               [&] { doc->OnSetTempRange(); });
    WithDialog({[&](HWND d) {
                   Picture(d, "pelvor-about");
                   SendMessage(d, WM_COMMAND, IDOK, 0);
               }},
               [] {
                   CDialog about(IDD_ABOUTBOX);
                   about.DoModal();
               });
}

// The file dialog behind Open speaks the program's language.
TEST_F(PelvorWindow, TheOpenDialogInTheProgramsLanguageIsPictured) {
    plat::ui::SetFileNamePrompt(&plat::ui::FileDialogPrompt);
    std::vector<std::string> seen;
    WithDialog(
        {[&](HWND d) {
            seen = {TextOf(d), TextOf(GetDlgItem(d, IDOK)), TextOf(GetDlgItem(d, IDCANCEL))};
            Picture(d, "pelvor-open-dialog");
            SendMessage(d, WM_COMMAND, IDCANCEL, 0);
        }},
        [&] { manager->OnFileOpen(); }, "打开");
    EXPECT_EQ(seen, (std::vector<std::string>{"打开", "打开(&O)", "取消"}));
}

// The boxes on a screen speak the program's language: the question before unsaved edits are
// dropped, its words and its buttons.
TEST_F(PelvorWindow, TheUnsavedEditsQuestionInTheProgramsLanguageIsPictured) {
    ClickCell(0, 0);
    kit::TypeText("2.5");
    // (captioned as the program's boxes are: its application object is not made here)
    struct OnScreen {
        OnScreen() {
            plat::ui::InstallMessageBoxDialog();
            plat::SetAppName("Pelvor");
        }
        ~OnScreen() {
            plat::SetMessageBoxPresenter(nullptr);
            plat::SetAppName(nullptr);
        }
    } onScreen;
    std::vector<std::string> seen;
    WithDialog({[&](HWND d) {
                   for (HWND w : {GetWindow(d, GW_CHILD), GetDlgItem(d, IDYES), GetDlgItem(d, IDNO),
                                  GetDlgItem(d, IDCANCEL)})
                       seen.push_back(TextOf(w));
                   Picture(d, "pelvor-unsaved-question");
                   SendMessage(d, WM_COMMAND, IDCANCEL, 0);
               }},
               [&] { manager->OnFileNew(); });
    EXPECT_EQ(seen, (std::vector<std::string>{"是否保存对“无标题”的更改？", "是", "否", "取消"}));
    EXPECT_TRUE(doc->IsModified()) << "Cancel keeps the edits";
}

using PelvorOnScreen = EditorTest;

TEST_F(PelvorOnScreen, TheMainWindowShowsAndACellOpensByAClick) {
    if (!kit::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    editortest::ScreenSession screen;
    ASSERT_TRUE(screen.Started()) << "Xvfb or the display did not start";
    const uint32_t id = editortest::ShowOnScreen(frame->m_hWnd);
    ASSERT_NE(id, 0u) << "the editor did not reach the screen";
    const CPoint cell = table->CellRect(2, 1).CenterPoint();
    // A bound only, counted from the click: a loaded machine may take long to start the screen.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    kit::PushClick(id, frame->m_hWnd, table->m_hWnd, cell);
    EXPECT_TRUE(editortest::PumpUntil([&] { return table->IsEditing(); }, deadline));
    EXPECT_EQ(chart->HighlightedRow(), 2);
    frame->ShowWindow(SW_HIDE);
}

} // namespace

} // namespace pelvortest
