// The job preview's worker on the second image source: the preview made while "Loading..." is
// shown, a second file while the first waits its turn, and the control destroyed meanwhile.
#include "app/core/tests/CoreTestSupport.h"
#include "app/workspace/PicScreen.h"
#include "app/workspace/tests/RasterFixtures.h"
#include "platform/ui/TestKit.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// BITMAP is zero-initialised, so the size comes out as 0 x 0 when GetObject fills nothing in.
CSize SizeOf(HBITMAP bitmap) {
    BITMAP b{};
    GetObject(bitmap, sizeof b, &b);
    return CSize(b.bmWidth, b.bmHeight);
}

class PreviewWorker : public ::testing::Test {
protected:
    // The host dialog must exist before Create, because the control is made as its child.
    void SetUp() override {
        coretest::MakeHost(host, 320, 220);
        Create(screen);
    }
    // Destroying the host also destroys its child windows, the fixture's screen among them.
    void TearDown() override { host.DestroyWindow(); }

    // Gives a 300 x 200 control with id 1057 and attaches the leased image source after the window
    // exists, so every control in these tests previews through the same lease.
    void Create(CPicScreen &control) {
        ASSERT_TRUE(
            control.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 210), &host, 1057));
        control.SetImageSource(&images.lease);
    }
    // EXPECT rather than ASSERT, so the path is still returned and the test goes on even when
    // writing fails.
    std::string Raster(const std::string &name, int width, int lines) {
        const std::string path = folder / name;
        EXPECT_TRUE(wstest::WriteRaster(path, width, lines, 4, 2, 720, 720));
        return path;
    }
    // Serves the control until its preview is made (bounded).
    static void UntilLoaded(CPicScreen &control) {
        // At most 400 rounds of waiting up to 25 ms for a message, about ten seconds in all, so a
        // worker that never finishes cannot hang the test.
        for (int i = 0; i < 400 && control.IsLoading(); ++i) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 25, QS_ALLINPUT);
            plat::ui::test::PumpUntilIdle();
        }
        // An ASSERT in a helper only returns from the helper; the calling test goes on after the
        // failure.
        ASSERT_FALSE(control.IsLoading());
    }

    plat::test::TempFolder folder;
    wstest::LeasedSource images;
    CDialog host;
    CPicScreen screen;
};

TEST_F(PreviewWorker, MakesAMissingPreviewAndShowsIt) {
    const std::string image = Raster("a.prt", 3200, 1600);
    screen.ShowImage(image.c_str(), nullptr, FALSE);
    // The preview is made by a worker, so straight after ShowImage the control still shows its
    // loading state.
    EXPECT_TRUE(screen.IsLoading());
    UntilLoaded(screen);
    EXPECT_FALSE(screen.IsPlaceholder());
    // The 3200 x 1600 raster gives a 200 x 100 preview; the 1600 x 800 raster of the next test
    // gives half that, 100 x 50.
    EXPECT_EQ(SizeOf(screen.GetPicture()), CSize(200, 100));
    EXPECT_TRUE(std::filesystem::exists(image + ".pvw2"));
    // The same file again, even rebuilt: nothing changes.
    const HBITMAP shown = screen.GetPicture();
    // The same handle afterwards shows that no new load started and the bitmap was not replaced.
    screen.ShowImage(image.c_str(), nullptr, TRUE);
    EXPECT_FALSE(screen.IsLoading());
    EXPECT_EQ(screen.GetPicture(), shown);

    // A damaged raster ends in the placeholder.
    const std::string damaged = Raster("damaged.prt", 3200, 1600);
    // The same patch the white-layer test uses for an image without X resolution; here the worker
    // must give up and write no preview file.
    ASSERT_TRUE(wstest::PatchWord(damaged, 4, 0));
    screen.ShowImage(damaged.c_str(), nullptr, FALSE);
    UntilLoaded(screen);
    EXPECT_TRUE(screen.IsPlaceholder());
    EXPECT_FALSE(std::filesystem::exists(damaged + ".pvw2"));
}

TEST_F(PreviewWorker, ANewFileStopsTheWorkerOfTheOldOne) {
    const std::string first = Raster("first.prt", 3200, 1600);
    const std::string second = Raster("second.prt", 1600, 800);
    {
        // Another user holds the image source: the first worker waits its turn.
        zira::ImageSourceHold other(images.lease, nullptr, 0);
        // Fails at once if the hold could not be taken, since the test depends on the worker
        // having to wait.
        ASSERT_TRUE(other);
        screen.ShowImage(first.c_str(), nullptr, FALSE);
        // Asked while the first file's worker is still waiting for the hold.
        screen.ShowImage(second.c_str(), nullptr, FALSE);
        EXPECT_TRUE(screen.IsLoading());
    }
    UntilLoaded(screen);
    // 100 x 50 is the size the 1600 x 800 raster gives, so the picture shown is the second file's.
    EXPECT_EQ(SizeOf(screen.GetPicture()), CSize(100, 50));
    EXPECT_FALSE(std::filesystem::exists(first + ".pvw2"));
}

TEST_F(PreviewWorker, DestroyedWhileItsWorkerWaits) {
    const std::string image = Raster("waits.prt", 3200, 1600);
    // This hold outlives the control, so the control's worker waits the whole time it exists.
    zira::ImageSourceHold other(images.lease, nullptr, 0);
    ASSERT_TRUE(other);
    {
        CPicScreen control;
        Create(control);
        control.ShowImage(image.c_str(), nullptr, FALSE);
        EXPECT_TRUE(control.IsLoading());
        // The window and then the object go away while the worker still waits for the source.
        control.DestroyWindow();
    }
    // Releasing the hold and serving messages lets any worker still left run on; none may write a
    // preview afterwards.
    other.Close();
    plat::ui::test::PumpUntilIdle();
    EXPECT_FALSE(std::filesystem::exists(image + ".pvw2"));
}

} // namespace
