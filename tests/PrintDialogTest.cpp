// The print workspace's dialogs on the application started on the simulated printer: the print
// dialog (its refusals, its checks on OK, what it writes, its layers), the print size, the
// wait for the work-ready input, the pause prompt and the report window, each also saved as a
// picture into the folder ZIRA_PNG names.
#include "app/core/AppHelpers.h"
#include "app/core/MainViews.h"
#include "app/core/PrintRecordFile.h"
#include "app/core/PrtModeWords.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/res/MainRes.h"
#include "app/res/WorkspaceRes.h"
#include "app/workspace/PTListView.h"
#include "app/workspace/PrtSizeSetDlg.h"
#include "app/workspace/RPrintDialog.h"
#include "app/workspace/ReportDlg.h"
#include "app/workspace/WBGProcDlg.h"
#include "app/workspace/WhiteLayerFile.h"
#include "app/workspace/WkRdyDlg.h"
#include "editors/common/tests/EditorTestKit.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/display/Composition.h"
#include "testsupport/gdi/TextContrastIn.h"
#include "tests/QueueFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace zira::test {

namespace {

void Text(HWND dialog, int id, const char *text) {
    SetDlgItemText(dialog, id, text);
}

// The print dialog with the operator's answers to its messages and its file choices.
class AnsweredDialog : public CRPrintDialog {
public:
    using CRPrintDialog::CRPrintDialog;
    int ShowMessage(UINT textId, UINT) override {
        messages.push_back(textId);
        return answer;
    }
    std::string ChooseRasterFile() override { return chosen; }
    std::vector<UINT> messages;
    int answer = IDOK;
    std::string chosen;
};

class PrintDialogOnSim : public QueueOnSim {};

// A file added to the queue through the print dialog, where the operator asks for two copies,
// prints twice; the dialog is the picture "print-dialog".
TEST_F(PrintDialogOnSim, AFileAddedThroughThePrintDialogPrints) {
    StartQueue();
    if (HasFatalFailure()) return;
    queue.jobs->printDialog = [this](tag_PRINT_TASKITEM &task, bool start) {
        AnsweredDialog dialog(*app, *app, *app, *app);
        dialog.InitFromNewTask(&task);
        dialog.SetStartIndication(start);
        INT_PTR result = 0;
        editortest::WithDialog({[](HWND d) {
                                    EXPECT_TRUE(::SendMessage(d, WM_GETICON, ICON_SMALL, 0))
                                        << "the caption icon from the language module";
                                    coretest::Picture(d, "print-dialog");
                                    // The white and varnish sources are named, not numbered.
                                    for (auto [id, count] : {std::pair{IDC_PD_WHITE, 11},
                                                             std::pair{IDC_PD_VARNISH, 6}}) {
                                        const std::vector<std::string> entries =
                                            coretest::ComboEntries(d, id);
                                        EXPECT_EQ(size_t(count), entries.size()) << id;
                                        for (const std::string &e : entries)
                                            EXPECT_FALSE(coretest::IsBareNumber(e)) << e;
                                    }
                                },
                                [](HWND d) { Text(d, IDC_PD_JOB_COPIES, "2"); },
                                [](HWND d) { plat::ui::test::Click(d, IDOK); }},
                               [&] { result = dialog.DoModal(); });
        EXPECT_TRUE(dialog.messages.empty());
        task.taskFlags |= ktx::kTaskNoReplay;
        return result == IDOK;
    };
    ASSERT_TRUE(app->AddFileToQueue(Raster("dialog").c_str(), nullptr, TRUE, FALSE));
    ASSERT_EQ(1, app->m_printing.load());
    const tag_PRINT_TASKITEM *task = queue.jobs->TaskAt(0);
    ASSERT_TRUE(task);
    EXPECT_TRUE(task->printMode) << "a print mode is chosen for a new file";
    EXPECT_GT(task->passCount, 0u);
    Pump();
    EXPECT_EQ(2u, queue.records.size());
    EXPECT_EQ(0, queue.jobs->Count());
}

TEST_F(PrintDialogOnSim, RefusesRastersItCannotPrint) {
    Start();
    if (HasFatalFailure()) return;
    const std::string good = folder.Raster("good.prt", 64, 40, 4, 1, 720, 600);
    const std::string shortData = folder.Raster("short.prt", 64, 40, 4, 1, 720, 600);
    std::filesystem::resize_file(shortData, std::filesystem::file_size(shortData) - 10);
    const std::string noDpi = folder.Raster("nodpi.prt", 64, 40, 4, 1, 0, 600);
    const std::string unknown = folder / "unknown.prt";
    {
        std::ofstream file(unknown, std::ios::binary);
        file << std::string(4096, '\x5a');
    }
    struct Case {
        std::string path;
        zira::RasterRefusal refusal;
    } cases[] = {{good, RasterRefusal::None},
                 {folder / "missing.prt", RasterRefusal::NotOpened},
                 {shortData, RasterRefusal::ShortData},
                 {noDpi, RasterRefusal::NoResolution},
                 {unknown, RasterRefusal::NotOpened}};
    for (const Case &c : cases) {
        CRPrintDialog dialog(*app, *app, *app, *app);
        EXPECT_EQ(c.refusal == RasterRefusal::None ? 1 : 0,
                  dialog.InitFromFile(c.path.c_str(), nullptr, nullptr))
            << c.path;
        EXPECT_EQ(c.refusal, dialog.Refusal()) << c.path;
        EXPECT_EQ(c.refusal == RasterRefusal::None, dialog.Task() != nullptr);
    }
    // A second layer of another resolution is dropped; of the same, taken.
    const std::string other = folder.Raster("other.prt", 64, 40, 4, 1, 360, 600);
    CRPrintDialog dialog(*app, *app, *app, *app);
    ASSERT_EQ(1, dialog.InitFromFile(good.c_str(), other.c_str(), nullptr));
    EXPECT_EQ(1u, dialog.Task()->layerCount);
    const std::string same = folder.Raster("same.prt", 32, 20, 4, 1, 720, 600);
    ASSERT_EQ(1, dialog.InitFromFile(good.c_str(), same.c_str(), nullptr));
    EXPECT_EQ(2u, dialog.Task()->layerCount);
    EXPECT_STREQ("good", dialog.Task()->taskName);
    EXPECT_EQ(app->GetNextTaskID(), dialog.Task()->taskId);
    EXPECT_EQ(0x8000u, dialog.Task()->taskFlags & 0xFFFFu);
    EXPECT_EQ(1, dialog.Task()->copies);
    EXPECT_EQ(1u, dialog.Task()->layerValues[0]);
    EXPECT_EQ(255u, dialog.Task()->layerValues[8]);
    EXPECT_FLOAT_EQ(ktx::DotsToMmTenths(64, 720), dialog.Task()->cropRight);
}

// OK checks the area against the image and the media, then writes; a refused OK leaves the
// dialog open and the task as it was.
TEST_F(PrintDialogOnSim, OkChecksTheAreaAndWritesTheTask) {
    Start();
    if (HasFatalFailure()) return;
    const std::string raster = folder.Raster("ok.prt", 720, 600, 4, 1, 720, 600); // 25.4 mm
    struct Case {
        const char *name;
        std::function<void(HWND, AnsweredDialog &)> edit;
        std::vector<UINT> messages;
        bool ok;
    } cases[] = {
        {"crop within the image",
         [](HWND d, AnsweredDialog &) {
             CheckDlgButton(d, IDC_PD_CROP, 1);
             Text(d, IDC_PD_OFF_ACROSS, "5");
             Text(d, IDC_PD_OFF_ALONG, "2");
             Text(d, IDC_PD_CROP_W, "10");
             Text(d, IDC_PD_CROP_H, "12");
         },
         {},
         true},
        {"crop outside the image",
         [](HWND d, AnsweredDialog &) {
             CheckDlgButton(d, IDC_PD_CROP, 1);
             Text(d, IDC_PD_OFF_ACROSS, "20");
             Text(d, IDC_PD_CROP_W, "10");
         },
         {51457},
         false},
        {"wider than the media",
         [](HWND d, AnsweredDialog &) {
             CheckDlgButton(d, IDC_PD_COPIES_ON, 1);
             Text(d, IDC_PD_COPIES_ACROSS, "1000");
         },
         {51458},
         false},
        {"no print mode",
         [](HWND d, AnsweredDialog &) {
             SendDlgItemMessage(d, IDC_PD_MODE, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
         },
         {137},
         false},
        {"the task left the queue",
         [](HWND, AnsweredDialog &dialog) { *dialog.TaskSlot() = nullptr; },
         {},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CRPrintDialog made(*app, *app, *app, *app);
        ASSERT_EQ(1, made.InitFromFile(raster.c_str(), nullptr, nullptr));
        tag_PRINT_TASKITEM task = *made.Task();
        task.yResolution = 300;
        const tag_PRINT_TASKITEM before = task;
        AnsweredDialog dialog(*app, *app, *app, *app);
        dialog.InitFromNewTask(&task);
        INT_PTR result = 0;
        bool okEnabled = true;
        editortest::WithDialog({[&](HWND d) { c.edit(d, dialog); },
                                [](HWND d) { plat::ui::test::Click(d, IDOK); },
                                [&](HWND d) {
                                    okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK));
                                    plat::ui::test::Click(d, IDCANCEL);
                                }},
                               [&] { result = dialog.DoModal(); });
        EXPECT_EQ(c.messages, dialog.messages);
        EXPECT_EQ(c.ok ? IDOK : IDCANCEL, result);
        if (std::string(c.name) == "the task left the queue") {
            EXPECT_FALSE(okEnabled);
        }
        if (!c.ok) {
            EXPECT_EQ(0, std::memcmp(&before, &task, sizeof task)) << "nothing written";
            continue;
        }
        EXPECT_EQ(2u, task.procFlags & 3u);
        // The offset across counts from the right edge of the 25.4 mm image.
        EXPECT_NEAR(25.4f - 15.0f, task.cropLeft, 0.01);
        EXPECT_NEAR(25.4f - 5.0f, task.cropRight, 0.01);
        EXPECT_NEAR(2.0f, task.cropTop, 0.01);
        EXPECT_NEAR(14.0f, task.cropBottom, 0.01);
        EXPECT_EQ(app->m_param.yDpi, task.yResolution) << "taken on OK";
    }
}

// OK takes the chosen mode's words into the task (the flags word at 8: bits 2 and 3 the UV mode,
// bit 4 the task's word 2092; the varnish and cure passes at 88 and 92), and a speed level the
// mode fixes (at 24) is chosen and locked. The words are set at their offsets in the stored record.
TEST_F(PrintDialogOnSim, OkTakesTheModesWords) {
    Start();
    if (HasFatalFailure()) return;
    const std::string raster = folder.Raster("mode.prt", 64, 40, 4, 1, 720, 600);
    CRPrintDialog made(*app, *app, *app, *app);
    ASSERT_EQ(1, made.InitFromFile(raster.c_str(), nullptr, nullptr));
    tag_PRTMODE_PARAM *mode = app->m_prtModeMan.GetCount() ? app->m_prtModeMan.GetAt(0) : nullptr;
    ASSERT_TRUE(mode);
    const auto put = [mode](size_t at, INT32 value) {
        std::memcpy(reinterpret_cast<BYTE *>(mode) + at, &value, sizeof value);
    };
    const struct {
        INT32 flags, level, varnish, cure;
        UINT32 uvMode, word2092;
    } cases[] = {{0x1C, 2, 3, 4, 1, 1},
                 {0x04, 1, 0, 2, 1, 0},
                 {0x10, 0, 5, 0, 0, 1},
                 {0x103, 0, 0, 0, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        put(8, c.flags);
        put(24, c.level);
        put(88, c.varnish);
        put(92, c.cure);
        tag_PRINT_TASKITEM task = *made.Task();
        task.printMode = mode;
        AnsweredDialog dialog(*app, *app, *app, *app);
        dialog.InitFromNewTask(&task);
        INT_PTR result = 0;
        editortest::WithDialog(
            {[&](HWND d) {
                 if (c.level == 0) return;
                 EXPECT_EQ(c.level - 1, SendDlgItemMessage(d, IDC_PD_SPEED, CB_GETCURSEL, 0, 0));
                 EXPECT_TRUE(IsDlgButtonChecked(d, IDC_PD_SPEED_OVERRIDE));
                 EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_PD_SPEED_OVERRIDE)));
             },
             [](HWND d) { plat::ui::test::Click(d, IDOK); }},
            [&] { result = dialog.DoModal(); });
        ASSERT_EQ(IDOK, result);
        EXPECT_EQ(mode, task.printMode);
        EXPECT_EQ(c.uvMode, task.uvMode);
        EXPECT_EQ(c.word2092, task.word2092);
        EXPECT_EQ(UINT32(c.varnish), task.varnishPasses);
        EXPECT_EQ(UINT32(c.cure), task.curePasses);
    }
}

// The preview shows the raster (its stored preview made anew when the task asks); a rectangle
// dragged over it becomes the crop, and the crop is marked on the picture when the task is opened
// again. The picture shows the raster as it prints: its lower left is the image's lower left.
TEST_F(PrintDialogOnSim, ARectangleDraggedOverThePreviewBecomesTheCrop) {
    Start();
    if (HasFatalFailure()) return;
    const std::string raster = folder.Raster("drag.prt", 720, 600, 4, 1, 720, 600); // 25.4 mm
    CRPrintDialog made(*app, *app, *app, *app);
    ASSERT_EQ(1, made.InitFromFile(raster.c_str(), nullptr, nullptr));
    tag_PRINT_TASKITEM task = *made.Task();
    task.taskFlags |= kTaskRebuildPreview;
    const auto untilLoaded = [](CPicScreen &preview) {
        for (int i = 0; i < 400 && preview.IsLoading(); ++i) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 25, QS_ALLINPUT);
            plat::ui::test::PumpUntilIdle();
        }
        return !preview.IsLoading() && !preview.IsPlaceholder();
    };
    CRect drawn, dragged;
    {
        AnsweredDialog dialog(*app, *app, *app, *app);
        dialog.InitFromNewTask(&task);
        INT_PTR result = 0;
        editortest::WithDialog({[&](HWND d) {
                                    CPicScreen &preview = dialog.Preview();
                                    ASSERT_TRUE(untilLoaded(preview));
                                    drawn = preview.GetPictureRect();
                                    ASSERT_GT(drawn.Width(), 20);
                                    CheckDlgButton(d, IDC_PD_CROP, 1);
                                    // Pressed at the quarter's upper right corner, let go at its
                                    // lower left.
                                    dragged.SetRect(drawn.left, drawn.CenterPoint().y,
                                                    drawn.CenterPoint().x, drawn.bottom);
                                    PostMessage(preview.m_hWnd, WM_LBUTTONUP, 0,
                                                MAKELPARAM(dragged.left, dragged.bottom));
                                    SendMessage(preview.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON,
                                                MAKELPARAM(dragged.right, dragged.top));
                                    EXPECT_EQ(dragged, preview.GetSelection());
                                    coretest::Picture(d, "print-dialog-crop");
                                },
                                [](HWND d) { plat::ui::test::Click(d, IDOK); }},
                               [&] { result = dialog.DoModal(); });
        ASSERT_EQ(IDOK, result);
        EXPECT_TRUE(std::filesystem::exists(raster + ".pvw2"));
        EXPECT_EQ(0u, task.taskFlags & kTaskRebuildPreview) << "asked once";
    }
    // One pixel of the picture and the 0.1 mm cut.
    const double step = 25.4 / drawn.Width() + 0.1;
    EXPECT_EQ(2u, task.procFlags & 2u);
    EXPECT_NEAR(0.0, task.cropLeft, step);
    EXPECT_NEAR(12.7, task.cropRight, step);
    EXPECT_NEAR(12.7, task.cropTop, step);
    EXPECT_NEAR(25.4, task.cropBottom, step);

    AnsweredDialog again(*app, *app, *app, *app);
    ASSERT_EQ(1, again.InitFromTask(&task));
    CRect marked;
    editortest::WithDialog({[&](HWND d) {
                               marked = again.Preview().GetSelection();
                               plat::ui::test::Click(d, IDCANCEL);
                           }},
                           [&] { again.DoModal(); });
    // Marked in whole millimetres of the image: within 1 mm of the dragged quarter.
    const int mm = drawn.Width() / 25 + 1;
    EXPECT_NEAR(dragged.left, marked.left, mm);
    EXPECT_NEAR(dragged.top, marked.top, mm);
    EXPECT_NEAR(dragged.right, marked.right, mm);
    EXPECT_NEAR(dragged.bottom, marked.bottom, mm);
}

TEST_F(PrintDialogOnSim, EditingKeepsTheTaskUntilOk) {
    Start();
    if (HasFatalFailure()) return;
    const std::string raster = folder.Raster("edit.prt", 64, 40, 4, 1, 720, 600);
    CRPrintDialog made(*app, *app, *app, *app);
    ASSERT_EQ(1, made.InitFromFile(raster.c_str(), nullptr, nullptr));
    tag_PRINT_TASKITEM task = *made.Task();
    task.yResolution = 300;
    task.resumeState = 1;
    task.printMode = app->m_prtModeMan.GetCount() ? app->m_prtModeMan.GetAt(0) : nullptr;
    ASSERT_TRUE(task.printMode);
    // Cancel: nothing changes, not even the Y resolution.
    {
        AnsweredDialog dialog(*app, *app, *app, *app);
        ASSERT_EQ(1, dialog.InitFromTask(&task));
        editortest::WithDialog({[](HWND d) { plat::ui::test::Click(d, IDCANCEL); }},
                               [&] { dialog.DoModal(); });
        EXPECT_EQ(300.0f, task.yResolution);
        EXPECT_EQ(1u, task.resumeState);
    }
    // OK on a stopped job: asked first; Cancel keeps the dialog; OK discards the resume point.
    for (int answer : {IDCANCEL, IDOK}) {
        AnsweredDialog dialog(*app, *app, *app, *app);
        dialog.answer = answer;
        ASSERT_EQ(1, dialog.InitFromTask(&task));
        INT_PTR result = 0;
        editortest::WithDialog({[](HWND d) { plat::ui::test::Click(d, IDOK); },
                                [](HWND d) { plat::ui::test::Click(d, IDCANCEL); }},
                               [&] { result = dialog.DoModal(); });
        EXPECT_EQ(std::vector<UINT>{51556}, dialog.messages);
        EXPECT_EQ(answer, static_cast<int>(result));
        EXPECT_EQ(answer == IDOK ? 0u : 1u, task.resumeState);
    }
    // A printing task: OK is disabled.
    task.queueState = 1;
    AnsweredDialog dialog(*app, *app, *app, *app);
    dialog.InitFromTask(&task);
    bool okEnabled = true;
    editortest::WithDialog({[&](HWND d) {
                               okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK));
                               plat::ui::test::Click(d, IDCANCEL);
                           }},
                           [&] { dialog.DoModal(); });
    EXPECT_FALSE(okEnabled);
}

// The ink estimate button follows the view set: disabled with the plain one; with a set that
// offers the estimate it is enabled and hands the dialog's task to the set.
class EstimateViews : public MainViews {
public:
    bool InkEstimateAvailable() override { return true; }
    void RunInkEstimate(CWnd *, const tag_PRINT_TASKITEM &task) override {
        paths.emplace_back(task.layers[0].path);
    }
    std::vector<std::string> paths;
};

TEST_F(PrintDialogOnSim, TheInkEstimateButtonFollowsTheViewSet) {
    Start();
    if (HasFatalFailure()) return;
    const std::string raster = folder.Raster("ink.prt", 64, 40, 4, 1, 720, 600);
    for (bool offered : {false, true}) {
        EstimateViews views;
        if (offered) SetMainViews(&views);
        AnsweredDialog dialog(*app, *app, *app, *app);
        ASSERT_EQ(1, dialog.InitFromFile(raster.c_str(), nullptr, nullptr));
        bool enabled = !offered;
        editortest::WithDialog({[&](HWND d) {
                                   enabled = IsWindowEnabled(GetDlgItem(d, IDC_PD_INK_ESTIMATE));
                                   if (enabled) plat::ui::test::Click(d, IDC_PD_INK_ESTIMATE);
                                   plat::ui::test::Click(d, IDCANCEL);
                               }},
                               [&] { dialog.DoModal(); });
        SetMainViews(nullptr);
        EXPECT_EQ(offered, enabled);
        EXPECT_EQ(offered ? std::vector<std::string>{raster} : std::vector<std::string>{},
                  views.paths);
    }
}

// Layer 3 stands on layer 2; a layer of another resolution is refused (51932); a new file for
// layer 2 keeps layer 3; clearing layer 3 keeps layer 2.
TEST_F(PrintDialogOnSim, LayerButtons) {
    Start();
    if (HasFatalFailure()) return;
    const std::string base = folder.Raster("base.prt", 64, 40, 4, 1, 720, 600);
    const std::string same = folder.Raster("same.prt", 64, 40, 4, 1, 720, 600);
    const std::string finer = folder.Raster("finer.prt", 64, 40, 4, 1, 360, 600);
    AnsweredDialog dialog(*app, *app, *app, *app);
    ASSERT_EQ(1, dialog.InitFromFile(base.c_str(), nullptr, nullptr));
    std::vector<UINT> counts;
    auto press = [&](int id, const std::string &chosen) {
        return [&, id, chosen](HWND d) {
            dialog.chosen = chosen;
            SendMessage(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
            counts.push_back(dialog.Task()->layerCount);
        };
    };
    editortest::WithDialog({press(IDC_PD_LAYER3_SET, same), press(IDC_PD_LAYER2_SET, finer),
                            press(IDC_PD_LAYER2_SET, same), press(IDC_PD_LAYER3_SET, same),
                            press(IDC_PD_LAYER2_SET, same), press(IDC_PD_LAYER3_CLEAR, ""),
                            press(IDC_PD_LAYER3_SET, same), press(IDC_PD_LAYER2_CLEAR, ""),
                            [](HWND d) { plat::ui::test::Click(d, IDCANCEL); }},
                           [&] { dialog.DoModal(); });
    EXPECT_EQ((std::vector<UINT>{1, 1, 2, 3, 3, 2, 3, 1}), counts);
    EXPECT_EQ(std::vector<UINT>{51932}, dialog.messages);
}

// The dialog shown over the print dialog (the white-layer dialog, the print size).
HWND DialogOver(HWND owner) {
    for (HWND w = FindWindow("#32770", nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (GetParent(w) == owner && IsWindowVisible(w)) return w;
    return nullptr;
}

void Press(HWND dialog, int id) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

void Choose(HWND dialog, int combo, int index) {
    SendDlgItemMessage(dialog, combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, combo)));
}

void PutModeWord(tag_PRTMODE_PARAM &mode, size_t at, INT32 value) {
    std::memcpy(reinterpret_cast<BYTE *>(&mode) + at, &value, sizeof value);
}

// A made white layer asked for offers the white-layer button and prepares the first layer's
// white layer: at opening (the task's white source 4), on choosing a print mode whose white source
// is 3, and on choosing white source 4. The preparation shows the white-layer dialog only for a
// raster without its layer. Another white source withdraws the button; nothing asked for, or a
// machine without white ink, offers nothing. The print dialog with the button offered is the
// picture "print-dialog-white-layer".
TEST_F(PrintDialogOnSim, AMadeWhiteLayerIsOfferedAndPrepared) {
    Start();
    if (HasFatalFailure()) return;
    const std::string bare = Raster("bare");
    const std::string layered = Raster("layered");
    ASSERT_EQ(WhiteResult::Done,
              GenerateWhiteLayerFiles(layered.c_str(), {}, &app->ImageSourceTurn(0),
                                      [] { return 7u; }, nullptr, {}));
    tag_PRTMODE_PARAM *mode = app->m_prtModeMan.GetCount() ? app->m_prtModeMan.GetAt(0) : nullptr;
    ASSERT_TRUE(mode);
    const INT32 spotGroups = app->m_param.spotGroupCount;
    ASSERT_NE(0, spotGroups) << "the test machine has white ink";
    enum class Trigger { None, Opening, Mode, Source4, Source2 };
    const struct {
        const char *name;
        Trigger trigger;
        bool layer, whiteInk, shown, offered;
    } cases[] = {
        {"nothing asked for", Trigger::None, false, true, false, false},
        {"opening, no layer", Trigger::Opening, false, true, true, true},
        {"opening, a layer", Trigger::Opening, true, true, false, true},
        {"mode, no layer", Trigger::Mode, false, true, true, true},
        {"mode, a layer", Trigger::Mode, true, true, false, true},
        {"source 4, no layer", Trigger::Source4, false, true, true, true},
        {"source 4, a layer", Trigger::Source4, true, true, false, true},
        {"source 2 after 4", Trigger::Source2, true, true, false, false},
        {"opening, no white ink", Trigger::Opening, false, false, false, false},
        {"mode, no white ink", Trigger::Mode, false, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        app->m_param.spotGroupCount = c.whiteInk ? spotGroups : 0;
        PutModeWord(*mode, pmc::kWhiteSource, c.trigger == Trigger::Mode ? 3 : 0);
        const std::string &raster = c.layer ? layered : bare;
        CRPrintDialog made(*app, *app, *app, *app);
        ASSERT_EQ(1, made.InitFromFile(raster.c_str(), nullptr, nullptr));
        tag_PRINT_TASKITEM task = *made.Task();
        task.printMode = mode;
        task.whiteSource = c.trigger == Trigger::Opening || c.trigger == Trigger::Source2 ? 4u : 0u;
        AnsweredDialog dialog(*app, *app, *app, *app);
        ASSERT_EQ(1, dialog.InitFromTask(&task));
        bool shown = false, offered = false;
        editortest::WithDialog({[&](HWND d) {
                                    // At opening the white-layer dialog, when shown, is already up.
                                    if (c.trigger == Trigger::Mode) Choose(d, IDC_PD_MODE, 0);
                                    if (c.trigger == Trigger::Source4) Choose(d, IDC_PD_WHITE, 4);
                                    if (c.trigger == Trigger::Source2) Choose(d, IDC_PD_WHITE, 2);
                                },
                                [&](HWND d) {
                                    HWND white = DialogOver(d);
                                    shown = white != nullptr;
                                    if (white) Press(white, IDCANCEL);
                                },
                                [&](HWND d) {
                                    offered =
                                        IsWindowEnabled(GetDlgItem(d, IDC_PD_WHITE_LAYER)) != FALSE;
                                    if (c.trigger == Trigger::Source4 && c.layer)
                                        coretest::Picture(d, "print-dialog-white-layer");
                                    plat::ui::test::Click(d, IDCANCEL);
                                }},
                               [&] { dialog.DoModal(); });
        EXPECT_EQ(c.shown, shown);
        EXPECT_EQ(c.offered, offered);
        EXPECT_FALSE(std::filesystem::exists(bare + ".wbg")) << "a cancelled dialog makes none";
    }
    app->m_param.spotGroupCount = spotGroups;
}

// The white-layer button runs the preparation and then shows the white-layer dialog in any case:
// for a raster without its layer the preparation's dialog comes first and the button's after it;
// for a raster with its layer only the button's, with the layer's preview, so that it can be made
// anew. (Steps close dialogs by message: a step that pumps would
// run the next one inside it.)
TEST_F(PrintDialogOnSim, TheWhiteLayerButtonPreparesThenShowsTheDialog) {
    Start();
    if (HasFatalFailure()) return;
    const std::string raster = Raster("white");
    CRPrintDialog made(*app, *app, *app, *app);
    ASSERT_EQ(1, made.InitFromFile(raster.c_str(), nullptr, nullptr));
    tag_PRINT_TASKITEM task = *made.Task();
    task.whiteSource = 4;
    AnsweredDialog dialog(*app, *app, *app, *app);
    ASSERT_EQ(1, dialog.InitFromTask(&task));
    bool atOpening = false, pressed = false, again = false, previewShown = false;
    auto closeWhite = [](HWND d) {
        HWND white = DialogOver(d);
        if (white) Press(white, IDCANCEL);
        return white != nullptr;
    };
    editortest::WithDialog(
        {[&](HWND d) { atOpening = closeWhite(d); }, [&](HWND d) { Press(d, IDC_PD_WHITE_LAYER); },
         [&](HWND d) { pressed = closeWhite(d); }, [&](HWND d) { again = closeWhite(d); },
         [&](HWND d) {
             ASSERT_EQ(WhiteResult::Done,
                       GenerateWhiteLayerFiles(raster.c_str(), {}, &app->ImageSourceTurn(0),
                                               [] { return 7u; }, nullptr, {}));
             Press(d, IDC_PD_WHITE_LAYER);
         },
         [&](HWND d) {
             HWND white = DialogOver(d);
             auto *shown = dynamic_cast<CWBGProcDlg *>(CWnd::FromHandlePermanent(white));
             previewShown = shown && shown->PreviewBitmap() != nullptr;
             closeWhite(d);
         },
         [](HWND d) { plat::ui::test::Click(d, IDCANCEL); }},
        [&] { dialog.DoModal(); });
    EXPECT_TRUE(atOpening);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(again) << "shown by the button after the preparation showed it";
    EXPECT_TRUE(previewShown) << "shown with the layer the raster has";
}

// The layout list's last entry opens the layout library: a changed library fills the list again
// with its first entry chosen, an unchanged one shows the entry chosen before (at opening, the
// task's layout).
TEST_F(PrintDialogOnSim, LayoutLibraryFromTheLayoutList) {
    Start();
    if (HasFatalFailure()) return;
    class LayoutAnswered : public AnsweredDialog {
    public:
        using AnsweredDialog::AnsweredDialog;
        BOOL RunLayoutLibrary() override {
            ++runs;
            if (!add) return FALSE;
            const UINT32 words[9] = {2, 7, 7, 7, 7, 7, 7, 7, 7};
            return CZIRAApp::Current()->m_layoutMan.Add(words, "Added");
        }
        int runs = 0;
        bool add = false;
    };
    const UINT32 other[9] = {2, 1, 2, 255, 255, 255, 255, 255, 255};
    const UINT32 own[9] = {3, 5, 6, 5, 255, 255, 255, 255, 255};
    ASSERT_TRUE(app->m_layoutMan.Add(other, "Other"));
    ASSERT_TRUE(app->m_layoutMan.Add(own, "Own"));
    tag_PRINT_TASKITEM task{};
    ASSERT_TRUE(app->BuildTaskFromImage(Raster("layouts").c_str(), &task, FALSE));
    std::memcpy(task.layerValues, own, sizeof own);
    LayoutAnswered dialog(*app, *app, *app, *app);
    dialog.InitFromNewTask(&task);
    auto chooseLast = [](HWND d) {
        const LRESULT count = SendDlgItemMessage(d, IDC_PD_LAYOUT, CB_GETCOUNT, 0, 0);
        Choose(d, IDC_PD_LAYOUT, static_cast<int>(count - 1));
    };
    auto selection = [](HWND d) {
        return SendDlgItemMessage(d, IDC_PD_LAYOUT, CB_GETCURSEL, 0, 0);
    };
    LRESULT before = -1, kept = -1, refilled = -1, countBefore = 0, countAfter = 0;
    std::string chosenAtOpening;
    editortest::WithDialog({[&](HWND d) {
                                before = selection(d);
                                char text[64] = {};
                                GetDlgItemText(d, IDC_PD_LAYOUT, text, sizeof text);
                                chosenAtOpening = text;
                                countBefore =
                                    SendDlgItemMessage(d, IDC_PD_LAYOUT, CB_GETCOUNT, 0, 0);
                                chooseLast(d);
                                kept = selection(d);
                                dialog.add = true;
                                chooseLast(d);
                                refilled = selection(d);
                                countAfter =
                                    SendDlgItemMessage(d, IDC_PD_LAYOUT, CB_GETCOUNT, 0, 0);
                            },
                            [](HWND d) { plat::ui::test::Click(d, IDCANCEL); }},
                           [&] { dialog.DoModal(); });
    EXPECT_EQ(dialog.runs, 2);
    EXPECT_EQ("Own", chosenAtOpening);
    EXPECT_GT(before, 0);
    EXPECT_EQ(kept, before) << "unchanged: the entry chosen before";
    EXPECT_EQ(countAfter, countBefore + 1) << "changed: the list filled again";
    EXPECT_EQ(0, refilled) << "changed: its first entry";
}

// A new print mode frees the speed override: it starts cleared and enabled; a chosen level the
// image does not allow is pulled back with the override on, and the override is locked on only
// when the machine's own level is not allowed. The task came with the override on at level 2;
// opening with fewer than three levels locks it.
TEST_F(PrintDialogOnSim, AModeChangeFreesTheSpeedOverride) {
    Start();
    if (HasFatalFailure()) return;
    tag_PRTMODE_PARAM *mode = app->m_prtModeMan.GetCount() ? app->m_prtModeMan.GetAt(0) : nullptr;
    ASSERT_TRUE(mode);
    for (size_t at : {pmc::kFixedSpeedLevel, pmc::kDoubleWideX, pmc::kWhiteSource})
        PutModeWord(*mode, at, 0);
    app->m_param.xDistance[2] = 40000;
    app->m_param.xDistance[3] = 50000;
    const std::string raster = folder.Raster("speed.prt", 64, 40, 4, 1, 720, 600);
    CRPrintDialog made(*app, *app, *app, *app);
    ASSERT_EQ(1, made.InitFromFile(raster.c_str(), nullptr, nullptr));
    const struct {
        const char *name;
        UINT32 limit;
        INT32 machineLevel;
        int chosen; // the speed entry chosen before the mode (-1: as opened)
        bool openedLocked, checked, enabled;
        int entry;
    } cases[] = {
        {"three levels", 60000, 1, -1, false, false, true, 1},
        {"one level, the machine's allowed", 30000, 1, -1, true, false, true, 0},
        {"one level, the third chosen", 30000, 1, 2, true, true, true, 0},
        {"one level, the machine's not allowed", 30000, 3, -1, true, true, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        app->m_param.xSpeedLevel = c.machineLevel;
        tag_PRINT_TASKITEM task = *made.Task();
        task.printMode = mode;
        task.frequencyLimit = c.limit;
        task.taskFlags = (task.taskFlags & ~(7u << 17)) | ktx::kTaskSpeedGiven | (2u << 17);
        AnsweredDialog dialog(*app, *app, *app, *app);
        ASSERT_EQ(1, dialog.InitFromTask(&task));
        bool openedLocked = false, checked = false, enabled = false;
        LRESULT entry = -1;
        INT_PTR result = 0;
        editortest::WithDialog(
            {[&](HWND d) {
                 openedLocked = IsDlgButtonChecked(d, IDC_PD_SPEED_OVERRIDE) &&
                                !IsWindowEnabled(GetDlgItem(d, IDC_PD_SPEED_OVERRIDE));
                 if (c.chosen >= 0)
                     SendDlgItemMessage(d, IDC_PD_SPEED, CB_SETCURSEL, WPARAM(c.chosen), 0);
                 Choose(d, IDC_PD_MODE, 0);
                 checked = IsDlgButtonChecked(d, IDC_PD_SPEED_OVERRIDE) != 0;
                 enabled = IsWindowEnabled(GetDlgItem(d, IDC_PD_SPEED_OVERRIDE)) != FALSE;
                 entry = SendDlgItemMessage(d, IDC_PD_SPEED, CB_GETCURSEL, 0, 0);
             },
             [](HWND d) { plat::ui::test::Click(d, IDOK); }},
            [&] { result = dialog.DoModal(); });
        ASSERT_EQ(IDOK, result);
        EXPECT_EQ(c.openedLocked, openedLocked);
        EXPECT_EQ(c.checked, checked);
        EXPECT_EQ(c.enabled, enabled);
        EXPECT_EQ(c.entry, entry);
        EXPECT_EQ(c.checked, (task.taskFlags & ktx::kTaskSpeedGiven) != 0) << "as OK wrote it";
    }
}

// Media detection and option 1117 open as the operator last chose them, for an edited task too
// (option 1117 off while media detection is on); the caption is the print dialog's own.
TEST_F(PrintDialogOnSim, AnEditedTaskOpensWithTheLastMediaChoice) {
    Start();
    if (HasFatalFailure()) return;
    app->m_param.machineKind = 2;
    const std::string raster = folder.Raster("media.prt", 64, 40, 4, 1, 720, 600);
    CRPrintDialog made(*app, *app, *app, *app);
    ASSERT_EQ(1, made.InitFromFile(raster.c_str(), nullptr, nullptr));
    LastUsedValues &last = LastUsed();
    const LastUsedValues saved = last;
    const struct {
        UINT32 lastDetection, lastOption, taskDetection, taskOption;
        bool detection, option;
    } cases[] = {{1, 1, 0, 1, true, false}, {0, 1, 1, 0, false, true}, {0, 0, 1, 1, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lastDetection * 10 + c.lastOption);
        last.mediaDetection = c.lastDetection;
        last.option1117 = c.lastOption;
        tag_PRINT_TASKITEM task = *made.Task();
        task.taskFlags = c.taskDetection ? task.taskFlags | ktx::kTaskMediaDetect
                                         : task.taskFlags & ~ktx::kTaskMediaDetect;
        task.block1220[0] = c.taskOption;
        AnsweredDialog dialog(*app, *app, *app, *app);
        ASSERT_EQ(1, dialog.InitFromTask(&task));
        bool detection = false, option = false;
        std::string caption;
        editortest::WithDialog({[&](HWND d) {
                                   detection = IsDlgButtonChecked(d, IDC_PD_MEDIA_DETECT) != 0;
                                   option = IsDlgButtonChecked(d, IDC_PD_OPTION_1117) != 0;
                                   caption = dialog.Title().GetString();
                                   if (c.lastDetection) coretest::Picture(d, "print-dialog-edited");
                                   plat::ui::test::Click(d, IDCANCEL);
                               }},
                               [&] { dialog.DoModal(); });
        EXPECT_EQ(c.detection, detection);
        EXPECT_EQ(c.option, option);
        EXPECT_EQ(std::string("打印设置"), caption);
    }
    last = saved;
}

TEST_F(PrintDialogOnSim, PrintSizeDialog) {
    Start();
    if (HasFatalFailure()) return;
    CPrtSizeSetDlg size(nullptr);
    size.m_originX = 12.5f;
    INT_PTR result = 0;
    editortest::WithDialog({[](HWND d) { coretest::Picture(d, "print-size-dialog"); },
                            [](HWND d) {
                                Text(d, IDC_SIZE_WIDTH, "2000");
                                Text(d, IDC_SIZE_HEIGHT, "1234.56");
                                plat::ui::test::Click(d, IDOK);
                            }},
                           [&] { result = size.DoModal(); });
    ASSERT_EQ(IDOK, result);
    EXPECT_EQ(CString("打印尺寸"), size.Title());
    EXPECT_FLOAT_EQ(2000.0f, size.m_width);
    EXPECT_EQ(20000u, app->GetProfileInt("Option", "PrtWidth", 0));
    EXPECT_EQ(12345u, app->GetProfileInt("Option", "PrtHeight", 0));
    EXPECT_FLOAT_EQ(12.5f, size.m_originX);
}

// The print-size button in every display unit: the size dialog's width and height are
// millimetres, the fit it gives is shown in the print dialog's unit, and OK takes it as shown
// (also a fit that crops the image's whole width, where the fields' rounding meets the image's
// edge). The dialog in inches is the picture "print-dialog-print-size-inch".
TEST_F(PrintDialogOnSim, ThePrintSizeIsShownAndTakenInEveryDisplayUnit) {
    Start();
    if (HasFatalFailure()) return;
    // 100 x 25 mm: 2835 dots at 720 dpi, 591 lines at 600 dpi.
    const std::string raster = folder.Raster("size.prt", 2835, 591, 4, 1, 720, 600);
    struct Request {
        const char *width, *height;
        float cropW, cropH, copiesAcross;
        bool copiesOn;
    };
    const Request requests[] = {{"50", "20", 50, 20, 1, false}, {"250", "20", 100, 20, 2.5f, true}};
    const char *const units[] = {"mm", "inch", "mil"};
    for (int unit = 0; unit < 3; ++unit)
        for (const Request &r : requests) {
            SCOPED_TRACE(std::string(units[unit]) + " " + r.width + " x " + r.height);
            app->SetUiUnit(unit);
            CRPrintDialog made(*app, *app, *app, *app);
            ASSERT_EQ(1, made.InitFromFile(raster.c_str(), nullptr, nullptr));
            tag_PRINT_TASKITEM task = *made.Task();
            AnsweredDialog dialog(*app, *app, *app, *app);
            dialog.InitFromNewTask(&task);
            HWND print = nullptr;
            float shownW = 0, shownH = 0;
            UINT cropOn = 0, copiesOn = 0;
            INT_PTR result = 0;
            const auto field = [&](int id) {
                char text[32] = {};
                GetDlgItemText(print, id, text, sizeof text);
                return static_cast<float>(std::atof(text));
            };
            editortest::WithDialog({[&](HWND d) {
                                        print = d;
                                        // The size dialog runs modally over the print dialog until
                                        // the next step.
                                        Press(d, IDC_PD_PRINT_SIZE);
                                    },
                                    [&](HWND) {
                                        HWND size = DialogOver(print);
                                        ASSERT_NE(size, nullptr);
                                        Text(size, IDC_SIZE_WIDTH, r.width);
                                        Text(size, IDC_SIZE_HEIGHT, r.height);
                                        plat::ui::test::Click(size, IDOK);
                                    },
                                    [&](HWND) {
                                        shownW = field(IDC_PD_CROP_W);
                                        shownH = field(IDC_PD_CROP_H);
                                        cropOn = IsDlgButtonChecked(print, IDC_PD_CROP);
                                        copiesOn = IsDlgButtonChecked(print, IDC_PD_COPIES_ON);
                                        if (unit == 1 && r.copiesOn)
                                            coretest::Picture(print,
                                                              "print-dialog-print-size-inch");
                                        plat::ui::test::Click(print, IDOK);
                                        if (IsWindowVisible(print))
                                            plat::ui::test::Click(print, IDCANCEL);
                                    }},
                                   [&] { result = dialog.DoModal(); });
            EXPECT_NEAR(MmToUiUnit(r.cropW, unit), shownW, MmToUiUnit(r.cropW, unit) * 1e-5f);
            EXPECT_NEAR(MmToUiUnit(r.cropH, unit), shownH, MmToUiUnit(r.cropH, unit) * 1e-5f);
            EXPECT_EQ(1u, cropOn);
            EXPECT_EQ(r.copiesOn ? 1u : 0u, copiesOn);
            EXPECT_TRUE(dialog.messages.empty());
            ASSERT_EQ(IDOK, result);
            EXPECT_EQ(r.copiesOn ? 3u : 2u, task.procFlags & 3u);
            EXPECT_NEAR(r.cropW, task.cropRight - task.cropLeft, 0.01);
            EXPECT_NEAR(r.cropH, task.cropBottom - task.cropTop, 0.01);
            EXPECT_FLOAT_EQ(r.copiesAcross, task.copiesAcross);
        }
    app->SetUiUnit(0);
}

TEST_F(PrintDialogOnSim, WaitReadyEndsWhenTheInputRises) {
    Start();
    if (HasFatalFailure()) return;
    app->m_param.machineKind = 1;
    board->GetMachine().SetInputs(0);
    CWkRdyDlg wait(*app, *app);
    INT_PTR result = 0;
    int ticksSeen = 0;
    editortest::WithDialog({[&](HWND d) {
                               // Two ticks without the input, the wait text drawn.
                               editortest::PumpUntil([&] { return wait.Count() >= 2; },
                                                     std::chrono::steady_clock::now() +
                                                         std::chrono::seconds(30));
                               ticksSeen = wait.Count();
                               coretest::Picture(d, "wait-ready-dialog");
                               board->GetMachine().SetInputs(1u << 8);
                           }},
                           [&] { result = wait.DoModal(); });
    EXPECT_EQ(IDOK, result);
    EXPECT_GE(ticksSeen, 2);
    CPrtPauseProcDlg pause(nullptr);
    pause.m_exception = 0x12AB;
    std::string caption;
    editortest::WithDialog({[&](HWND d) {
                               char text[128] = {};
                               GetWindowText(d, text, sizeof text);
                               caption = text;
                               coretest::Picture(d, "pause-dialog");
                               plat::ui::test::Click(d, IDC_PAUSE_END);
                           }},
                           [&] { result = pause.DoModal(); });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_NE(std::string::npos, caption.find("[000012AB]")) << caption;
}

// The report window lists the record file's records (stopped, failed and finished jobs as such)
// and shows a message in detail; both modes are pictures.
TEST_F(PrintDialogOnSim, ReportWindowInBothModes) {
    Start();
    if (HasFatalFailure()) return;
    for (UINT32 result : {0u, kRecordStopped, kRecordFailed | 289u}) {
        tag_PRINT_RECORD r{};
        r.task.taskId = 7;
        std::snprintf(r.task.taskName, sizeof r.task.taskName, "job");
        r.task.cropRight = 100;
        r.task.cropBottom = 50;
        r.task.copiesAcross = r.task.copiesAlong = 1;
        r.task.passCount = 4;
        r.result = result;
        r.totalPasses = 120;
        r.passesPrinted = 30;
        r.startTime = {2026, 12, 2, 15, 23, 50, 0, 0};
        r.endTime = {2026, 12, 3, 16, 0, 20, 0, 0};
        ASSERT_EQ(1, AppendPrintRecord(folder.Path(), r));
    }
    CReportDlg report(nullptr, folder.Path(), &app->ErrorTexts());
    ASSERT_TRUE(report.Create(IDD_REPORT, nullptr));
    report.SetWindowPos(nullptr, 0, 0, 760, 240, SWP_NOZORDER | SWP_SHOWWINDOW);
    plat::ui::test::PumpUntilIdle();
    ASSERT_TRUE(report.List());
    ASSERT_EQ(3, report.List()->GetItemCount());
    EXPECT_EQ(CString("00:30:00"), report.List()->GetItemText(0, 4));
    EXPECT_EQ(CString("26-12-15 23:50"), report.List()->GetItemText(0, 3));
    // Every column lies inside the list, however wide the window: narrowed alike when the list
    // is narrower than their widths, at their own widths when it is wider.
    auto columnsRight = [&] {
        int right = 0;
        for (int i = 0; i < 6; ++i)
            right += report.List()->GetColumnWidth(i);
        return right;
    };
    CRect inside;
    report.List()->GetClientRect(&inside);
    EXPECT_EQ(inside.Width(), columnsRight());
    // The columns with room beyond their texts give it up first: every result reads whole.
    {
        CClientDC dc(report.List());
        CFont *old = dc.SelectObject(report.List()->GetFont());
        for (int row = 0; row < 3; ++row) {
            const CString result = report.List()->GetItemText(row, 5);
            EXPECT_LT(dc.GetTextExtent(result).cx, report.List()->GetColumnWidth(5)) << result;
        }
        dc.SelectObject(old);
    }
    coretest::Picture(report.m_hWnd, "report-records");
    report.SetWindowPos(nullptr, 0, 0, 1100, 240, SWP_NOZORDER | SWP_NOMOVE);
    plat::ui::test::PumpUntilIdle();
    EXPECT_EQ(300, report.List()->GetColumnWidth(2));
    EXPECT_EQ(800, columnsRight());
    MessageRecord message;
    message.code = 79;
    message.time = {2026, 12, 2, 15, 10, 11, 12, 0};
    report.SetShowMode(1);
    report.ShowMsgInfo(&message);
    plat::ui::test::PumpUntilIdle();
    EXPECT_FALSE(report.List()->IsWindowVisible());
    char code[16] = {};
    report.GetDlgItemText(IDC_REPORT_CODE, code, sizeof code);
    EXPECT_STREQ("79", code);
    char text[256] = {};
    report.GetDlgItemText(IDC_REPORT_TEXT, text, sizeof text);
    EXPECT_NE(std::string::npos, std::string(text).find("79")) << text; // the error's text
    // The labels lie on the window's grey, right of their text as well.
    report.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    plat::ui::test::PumpUntilIdle();
    plat::ui::PictureCopy picture;
    ASSERT_TRUE(plat::ui::CopyPicture(report.m_hWnd, 0, &picture));
    for (int id : {IDC_REPORT_LABEL1, IDC_REPORT_LABEL2}) {
        CRect label;
        report.GetDlgItem(id)->GetWindowRect(&label);
        report.ScreenToClient(&label);
        CRect window, client;
        report.GetWindowRect(&window);
        report.GetClientRect(&client);
        report.ClientToScreen(&client);
        const int x = label.right - 2 + client.left - window.left;
        const int y = label.top + 1 + client.top - window.top;
        ASSERT_TRUE(x >= 0 && y >= 0 && x < picture.width && y < picture.height);
        EXPECT_EQ(0xDCDCDCu, picture.pixels[static_cast<size_t>(y * picture.width + x)]) << id;
    }
    coretest::Picture(report.m_hWnd, "report-message");
    report.DestroyWindow();
}

// How well the text of a job list cell reads on the cell's own ground (read at its right end,
// where short texts leave it bare), in the list's host window as pictured.
double CellContrast(CWnd &host, CPTListView &view, int row, int column) {
    plat::ui::test::PumpUntilIdle();
    plat::ui::PictureCopy picture;
    if (!plat::ui::CopyPicture(host.m_hWnd, 0, &picture)) return 0.0;
    RECT cell{LVIR_LABEL, column, 0, 0};
    ::SendMessage(view.m_hWnd, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                  reinterpret_cast<LPARAM>(&cell));
    CRect window;
    host.GetWindowRect(&window);
    CPoint origin(0, 0);
    view.ClientToScreen(&origin);
    OffsetRect(&cell, origin.x - window.left, origin.y - window.top);
    const auto pixel = [&](int x, int y) -> COLORREF {
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return CLR_INVALID;
        const uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    return plat::test::TextContrastIn(pixel,
                                      RECT{cell.left, cell.top, cell.right - 1, cell.bottom - 1},
                                      pixel(cell.right - 3, cell.top + 2));
}

// The job list with a printing and a waiting row, the printing one paused: the picture
// "job-list-printing". The current row's state colours read on its ground, printing and paused.
TEST_F(PrintDialogOnSim, TheJobListShowsTheQueue) {
    Start();
    if (HasFatalFailure()) return;
    CDialog host;
    plat::ui::DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
    t.fontName = "Tahoma";
    t.pointSize = 9;
    ASSERT_TRUE(host.CreateIndirect(&t));
    host.SetWindowPos(nullptr, 0, 0, 860, 160, SWP_NOZORDER | SWP_NOACTIVATE);
    auto *view = new CPTListView; // the view frees itself with its window
    view->SetServices(app->Services());
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER,
                             CRect(0, 0, 860, 160), &host, 0xE900, nullptr));
    // Numbered as the print control numbers queued tasks, so that the picture shows each row's own.
    auto first = FileTask("first", folder / "first.prt");
    first->taskId = 1;
    first->cropRight = 500;
    first->cropBottom = 300;
    auto second = FileTask("second", folder / "second.prt");
    second->taskId = 2;
    tag_PRINT_TASKITEM *running = first.get();
    ASSERT_TRUE(view->AddTaskItem(first.release()));
    ASSERT_TRUE(view->AddTaskItem(second.release()));
    view->UpdateTaskState(running, 1, 0, 0);
    EXPECT_GE(CellContrast(host, *view, 0, 1), plat::kLegibleContrast) << "printing";
    view->UpdateTaskState(running, 2, 0, 0);
    EXPECT_GE(CellContrast(host, *view, 0, 1), plat::kLegibleContrast) << "paused";
    plat::ui::test::PumpUntilIdle();
    EXPECT_EQ(CString("first"), view->CellText(0, 1));
    EXPECT_EQ(CString("2"), view->CellText(1, 0));
    EXPECT_EQ(CString("W:500.0mm H:300.0mm (0.15sq.m)"), view->CellText(0, 2));
    EXPECT_EQ(2, view->Queue().Image(0));
    coretest::Picture(host.m_hWnd, "job-list-printing");
    view->UpdateTaskState(running, 4, 0, 0);
    plat::ui::test::PumpUntilIdle();
    EXPECT_EQ(CString("second"), view->CellText(0, 1));
    EXPECT_EQ(1, view->Queue().HistoryCount());
    // A row moved up shows selected where it went; the row the menu acts on stays the clicked
    // index.
    auto third = FileTask("third", folder / "third.prt");
    third->taskId = 3;
    ASSERT_TRUE(view->AddTaskItem(third.release()));
    EXPECT_EQ(CString("00:00:00"), view->CellText(1, 7));
    view->SelectRow(1);
    view->RunCommand(ID_PRIORITY_UP);
    plat::ui::test::PumpUntilIdle();
    EXPECT_EQ(CString("third"), view->CellText(0, 1));
    EXPECT_EQ(1, view->SelectedRow());
    EXPECT_EQ(0, view->GetListCtrl().GetNextItem(-1, LVNI_SELECTED));
    EXPECT_EQ(-1, view->GetListCtrl().GetNextItem(0, LVNI_SELECTED));
    host.DestroyWindow();
}

} // namespace

} // namespace zira::test
