// The white-layer dialog with its worker on the first image source: a generation to its end with
// the preview shown, a generation stopped by OK while it runs (no files, the dialog stays), Cancel
// waiting for the worker and Prepare with a valid, a cut-off and an older layer.
#include "app/core/AppStrings.h"
#include "app/core/MsgBoxDlg.h"
#include "app/res/CoreRes.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/res/WorkspaceRes.h"
#include "app/workspace/WBGProcDlg.h"
#include "app/workspace/WhiteLayerFile.h"
#include "app/workspace/tests/RasterFixtures.h"
#include "editors/common/tests/EditorTestKit.h"
#include "platform/MessageBox.h"
#include "platform/Sync.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Sends the click synchronously, as the button would, with its handle in lParam.
void Click(HWND dialog, int id) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// Serves the dialog's messages until the condition holds (bounded).
bool Until(const std::function<bool()> &done) {
    // Gives up after 60 s and returns false instead of failing, so the caller decides whether that
    // is an error.
    return editortest::PumpUntil(done, std::chrono::steady_clock::now() + 60s);
}

class WhiteDialog : public ::testing::Test {
protected:
    std::string Raster(const std::string &name, int width = 400, int lines = 300) {
        const std::string path = folder / name;
        EXPECT_TRUE(wstest::WriteRaster(path, width, lines, 4, 1, 720, 720,
                                        [](int line, int plane, unsigned char *row, int bytes) {
                                            for (int i = 0; i < bytes; ++i)
                                                if ((i / 6 + line / 40 + plane) % 3 == 0)
                                                    row[i] = 0xFF;
                                        }));
        return path;
    }

    plat::test::TempFolder folder;
    wstest::LeasedSource images;
};

// The worker's random numbers: the call `hold` waits until the test lets it go on, so that the
// test acts while the generation runs.
struct HeldRandom {
    // Manual-reset events that start unset: once set, they stay set, so a wait that begins after
    // the set still returns.
    HANDLE reached = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Atomic because the worker thread calls the generator while the test thread reads.
    std::atomic<int> calls{0};
    int hold = 40;
    ~HeldRandom() {
        CloseHandle(reached);
        CloseHandle(go);
    }
    zira::WhiteRandom Random() {
        return [this] {
            // Only the call whose number equals hold blocks, for at most 60 s; once the count has
            // gone past hold it is never equal again, so later runs go through without stopping.
            if (++calls == hold) {
                SetEvent(reached);
                WaitForSingleObject(go, 60000);
            }
            return UINT32(calls * 2654435761u);
        };
    }
};

TEST_F(WhiteDialog, StopsWhileRunningThenGeneratesToTheEndWithItsPreview) {
    const std::string image = Raster("job.prt");
    HeldRandom random;
    // Held halfway through the lines: after the mask's numbers, one number a line.
    int maskCalls = 0;
    zira::MakeWhiteMask(50, 1, 0.8f, [&] { return UINT32(++maskCalls); });
    random.hold = maskCalls + 150;
    CWBGProcDlg dialog(nullptr, &images.lease);
    dialog.SetRandom(random.Random());
    bool openAfterStop = false;
    coretest::WithDialog(
        {[&](HWND d) {
            coretest::Picture(d, "white-layer-idle");
            CheckDlgButton(d, IDC_WBG_FILL, BST_CHECKED);
            Click(d, IDC_WBG_START);
            EXPECT_FALSE(Enabled(d, IDC_WBG_START));
            // Once reached is set, the worker is certainly inside the generation, blocked in the
            // generator.
            ASSERT_EQ(WaitForSingleObject(random.reached, 60000), WAIT_OBJECT_0);
            EXPECT_TRUE(dialog.IsRunning());
            Until([&] { return SendDlgItemMessage(d, IDC_WBG_PROGRESS, PBM_GETPOS, 0, 0) > 0; });
            coretest::Picture(d, "white-layer-running");
            // OK is clicked before the worker is let go, so the worker sees the stop and cannot
            // reach the end first.
            Click(d, IDOK); // only stops
            SetEvent(random.go);
            // Start being enabled again is the sign that the worker has ended.
            EXPECT_TRUE(Until([&] { return Enabled(d, IDC_WBG_START); }));
            openAfterStop = IsWindow(d) != FALSE;
            EXPECT_FALSE(dialog.IsDone());
            // A stopped run leaves neither the layer file nor its preview file.
            EXPECT_FALSE(fs::exists(image + ".wbg"));
            EXPECT_FALSE(fs::exists(image + ".wpv"));
            // Once more, to the end.
            Click(d, IDC_WBG_START);
            EXPECT_TRUE(Until([&] { return Enabled(d, IDC_WBG_START); }));
            EXPECT_TRUE(dialog.IsDone());
            EXPECT_EQ(SendDlgItemMessage(d, IDC_WBG_PROGRESS, PBM_GETPOS, 0, 0), 100);
            EXPECT_NE(dialog.PreviewBitmap(), nullptr);
            char text[64] = {};
            GetDlgItemText(d, IDOK, text, sizeof text);
            EXPECT_EQ(CString(text), zira::LoadAppString(IDS_MSGBOX_OK, "OK"));
            coretest::Picture(d, "white-layer-done");
            Click(d, IDOK);
        }},
        [&] { EXPECT_EQ(dialog.Prepare(image.c_str()), IDOK); });
    EXPECT_TRUE(openAfterStop);
    EXPECT_TRUE(dialog.WasShown());
    tag_PRT_IMAGE_INFO info{};
    // The image has to be read successfully before the layer file can be checked against it.
    ASSERT_EQ(zira::ReadWhiteLayerImage(&images.lease, image.c_str(), info, 1000),
              zira::WhiteRefusal::None);
    EXPECT_TRUE(zira::IsWhiteLayerFileValid(image + ".wbg", image, info));
    EXPECT_TRUE(fs::exists(image + ".wpv"));

    // A second preparation uses the layer without the dialog.
    CWBGProcDlg again(nullptr, &images.lease);
    // A valid layer file already exists, so Prepare returns 1 without showing the dialog.
    EXPECT_EQ(again.Prepare(image.c_str()), 1);
    EXPECT_FALSE(again.WasShown());
    EXPECT_NE(again.PreviewBitmap(), nullptr);
}

TEST_F(WhiteDialog, CancelStopsAndWaitsForTheWorker) {
    const std::string image = Raster("cancel.prt");
    HeldRandom random;
    // Blocks at the third number, early in the generation.
    random.hold = 3;
    CWBGProcDlg dialog(nullptr, &images.lease);
    dialog.SetRandom(random.Random());
    coretest::WithDialog({[&](HWND d) {
                             dialog.m_solid = 1;
                             CheckDlgButton(d, IDC_WBG_SOLID, BST_CHECKED);
                             Click(d, IDC_WBG_START);
                             ASSERT_EQ(WaitForSingleObject(random.reached, 60000), WAIT_OBJECT_0);
                             // The worker is let go before Cancel, so Cancel has to wait for a
                             // worker that is really running.
                             SetEvent(random.go);
                             Click(d, IDCANCEL);
                         }},
                         [&] { EXPECT_EQ(dialog.Prepare(image.c_str()), IDCANCEL); });
    EXPECT_FALSE(dialog.IsRunning());
    EXPECT_FALSE(fs::exists(image + ".wbg"));
}

TEST_F(WhiteDialog, ALayerThatDoesNotFitItsImageIsMadeAnew) {
    const std::string image = Raster("stale.prt", 200, 60);
    ASSERT_EQ(zira::GenerateWhiteLayerFiles(image.c_str(), {}, &images.lease,
                                            zira::TickSeededWhiteRandom(), nullptr, nullptr),
              zira::WhiteResult::Done);
    const std::string wbg = image + ".wbg";
    // The time of the freshly generated layer, put back before each damage.
    const auto made = fs::last_write_time(wbg);
    struct Case {
        const char *name;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"cut off", [&] { fs::resize_file(wbg, fs::file_size(wbg) - 9); }},
        {"older than its image",
         [&] { fs::last_write_time(wbg, fs::last_write_time(image) - 1h); }},
    };
    for (const Case &c : cases) {
        fs::last_write_time(wbg, made);
        c.damage();
        CWBGProcDlg dialog(nullptr, &images.lease);
        bool shown = false;
        coretest::WithDialog({[&](HWND d) {
                                 shown = true;
                                 Click(d, IDCANCEL);
                             }},
                             [&] { EXPECT_EQ(dialog.Prepare(image.c_str()), IDCANCEL); });
        // The dialog appearing means Prepare rejected the layer; the case name says which damage
        // failed.
        EXPECT_TRUE(shown) << c.name;
    }
}

TEST_F(WhiteDialog, AnImageWithoutXResolutionIsRefusedWithAText) {
    const std::string image = Raster("nodpi.prt", 200, 60);
    ASSERT_TRUE(wstest::PatchWord(image, 4, 0));
    // Boxes are queued rather than shown, and one OK answer is pushed for the single box expected.
    plat::MessageBoxQueue::Clear();
    zira::SetMsgBoxPresenter(zira::QueuedMsgBox);
    plat::MessageBoxQueue::Push(IDOK);
    CWBGProcDlg dialog(nullptr, &images.lease);
    coretest::WithDialog({[&](HWND d) {
                             Click(d, IDC_WBG_START);
                             // The refusal happens on Start itself, and no worker is started.
                             EXPECT_FALSE(dialog.IsRunning());
                             Click(d, IDCANCEL);
                         }},
                         [&] { dialog.Prepare(image.c_str()); });
    // The presenter is reset before any ASSERT below could end the test early.
    zira::SetMsgBoxPresenter(nullptr);
    const auto shown = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(shown.size(), 1u);
    // Exactly one box, and its text is the no-resolution message.
    EXPECT_EQ(CString(shown[0].text.c_str()), zira::LoadAppString(IDS_WBG_NO_RESOLUTION, ""));
    EXPECT_FALSE(fs::exists(image + ".wbg"));
}

} // namespace
