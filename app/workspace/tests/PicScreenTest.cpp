// The job preview: task compositions from real previews, the progress line, the selection, and
// its picture.
#include "app/core/tests/CoreTestSupport.h"
#include "app/workspace/PicScreen.h"
#include "app/workspace/PreviewFile.h"
#include "app/workspace/TaskPreview.h"
#include "app/workspace/tests/RasterFixtures.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/display/Composition.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

CSize SizeOf(HBITMAP bitmap) {
    BITMAP b{};
    GetObject(bitmap, sizeof b, &b);
    return CSize(b.bmWidth, b.bmHeight);
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC probe = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(probe, bitmap);
    const COLORREF c = GetPixel(probe, x, y);
    SelectObject(probe, old);
    DeleteDC(probe);
    return c;
}

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Rasters of 3200 x 1600 dots at 254 dpi (320 x 160 mm) inked all over: previews of 200 x 100
// pixels, 1.6 mm a pixel.
class PicScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ui::InstallComposition();
        coretest::MakeHost(host, 320, 220);
        ASSERT_TRUE(screen.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 210), &host, 1057));
        screen.SetBkColor(kWhite);
        screen.SetImageSource(&images.lease);
        for (const char *name : {"first.prt", "second.prt"}) {
            const std::string image = folder / name;
            ASSERT_TRUE(wstest::WriteRaster(image, 3200, 1600, 4, 1, 254, 254,
                                            [](int, int plane, unsigned char *row, int bytes) {
                                                if (plane == 0) std::memset(row, 0xFF, bytes);
                                            }));
            ASSERT_EQ(GeneratePreviewFile(nullptr, image.c_str(), (image + ".pvw2").c_str(),
                                          nullptr, 5, &images.lease),
                      PREVIEW_DONE);
        }
    }
    void TearDown() override { host.DestroyWindow(); }

    tag_PRINT_TASKITEM Task() const {
        tag_PRINT_TASKITEM task{};
        task.layerCount = 1;
        task.layers[0].sourceKind = 1;
        std::strcpy(task.layers[0].path, (folder / "first.prt").c_str());
        std::strcpy(task.layers[1].path, (folder / "second.prt").c_str());
        task.imageInfo.xDpi = task.imageInfo.yDpi = 254;
        task.imageInfo.lines = 1600;
        task.imageInfo.width = 3200;
        return task;
    }

    plat::test::TempFolder folder;
    wstest::LeasedSource images;
    CDialog host;
    CPicScreen screen;
};

TEST_F(PicScreenTest, TaskCompositions) {
    const struct {
        const char *what;
        UINT32 flags, layers;
        float across, along, cropLeft, cropTop, cropRight, cropBottom;
        int width, height;
        int inkedX, whiteX; // x of an inked and of an empty column at mid-height, -1 none (the
                            // picture turned back: the composition's right end at the left)
    } cases[] = {
        {"whole picture", 0, 1, 1, 1, 0, 0, 0, 0, 200, 100, 0, -1},
        // Cropped 20..180 mm wide and 16..96 mm tall: 100 x 50 pixels of the bitmap.
        {"crop", 2, 1, 1, 1, 32, 16, 192, 96, 100, 50, 0, -1},
        // 2.5 copies of 100 pixels with 10-pixel gaps: two copies and half of a third.
        {"2.5 across", 3, 1, 2.5f, 1, 0, 0, 160, 160, 270, 100, 4, 164},
        // 2.05: the width counts the 0.05, but no partial column is drawn.
        {"2.05 across", 3, 1, 2.05f, 1, 0, 0, 160, 160, 225, 100, 19, 2},
        // 400 copies along would be 40000 rows: one copy.
        {"too long", 3, 1, 1, 400, 0, 0, 160, 160, 100, 100, 49, -1},
        {"second layer", 0, 2, 1, 1, 0, 0, 0, 0, 400, 100, 149, -1},
        // 20 x 10 copies (2190 x 1090) are drawn at the control's size at once.
        {"many copies", 3, 1, 20, 10, 0, 0, 160, 160, 300, 149, -1, -1},
    };
    for (const auto &c : cases) {
        tag_PRINT_TASKITEM task = Task();
        task.procFlags = c.flags;
        task.layerCount = c.layers;
        task.copiesAcross = c.across;
        task.copiesAlong = c.along;
        task.copyGapX = task.copyGapY = 16;
        task.cropLeft = c.cropLeft;
        task.cropTop = c.cropTop;
        task.cropRight = c.cropRight;
        task.cropBottom = c.cropBottom;
        ASSERT_EQ(screen.ShowTaskPreview(&task), 1) << c.what;
        const CSize size = SizeOf(screen.GetPicture());
        EXPECT_EQ(size, CSize(c.width, c.height)) << c.what;
        if (c.inkedX >= 0) {
            EXPECT_NE(PixelOf(screen.GetPicture(), c.inkedX, c.height / 2), kWhite) << c.what;
        }
        if (c.whiteX >= 0) {
            EXPECT_EQ(PixelOf(screen.GetPicture(), c.whiteX, c.height / 2), kWhite) << c.what;
        }
    }
    // A first layer without a preview: the placeholder.
    tag_PRINT_TASKITEM task = Task();
    std::strcpy(task.layers[0].path, (folder / "none.prt").c_str());
    EXPECT_EQ(screen.ShowTaskPreview(&task), 0);
    EXPECT_TRUE(screen.IsPlaceholder());
    EXPECT_NE(screen.GetPicture(), nullptr);
}

TEST_F(PicScreenTest, ProgressLineAndSelection) {
    tag_PRINT_TASKITEM task = Task();
    ASSERT_EQ(screen.ShowTaskPreview(&task), 1);
    plat::ui::test::PumpUntilIdle();
    // 300 x 200 client: the 200 x 100 preview is drawn 1.5 times as large, centred.
    ASSERT_EQ(screen.GetPictureRect(), CRect(0, 24, 300, 174));
    const struct {
        float fraction;
        int y;
    } lines[] = {{0, 24}, {0.5f, 99}, {1.5f, 99}, {1, 174}, {-1, -1}};
    for (const auto &l : lines) {
        screen.DrawProgressLine(l.fraction);
        EXPECT_EQ(screen.GetLineY(), l.y) << l.fraction;
    }
    task.reverseStart = 1;
    ASSERT_EQ(screen.ShowTaskPreview(&task), 1);
    screen.DrawProgressLine(0);
    EXPECT_EQ(screen.GetLineY(), 174);
    screen.DrawProgressLine(-1);
    EXPECT_EQ(screen.GetLineY(), -1);

    // Measured from the preview file's corner, the rectangle lies on the picture turned back:
    // the left quarter and top half of the image are the picture's left quarter and top half.
    screen.SetSelection(CRect(0, 0, 800, 800), 3200, 1600);
    EXPECT_EQ(screen.GetSelection(), CRect(0, 24, 75, 99));
}

// The previews of the print dialog (one raster) and of the status panel (a task) show the raster
// as it prints: its first line at the top, its first pixel at the left, and its frame (8 pixels,
// half a preview pixel) on all four sides. The file marks its first lines' first pixels in cyan.
TEST_F(PicScreenTest, PreviewsShowTheRasterAsItPrints) {
    const std::string image = folder / "framed.prt";
    ASSERT_TRUE(wstest::WriteRaster(image, 3200, 1600, 4, 1, 254, 254,
                                    [](int line, int plane, unsigned char *row, int bytes) {
                                        const bool edge = line < 8 || line >= 1592;
                                        if (plane == 3) {
                                            std::memset(row, edge ? 0xFF : 0, bytes);
                                            row[0] |= 0xFF;
                                            row[bytes - 1] |= 0xFF;
                                        }
                                        if (plane == 0 && line < 64) std::memset(row, 0xFF, 8);
                                    }));
    ASSERT_EQ(GeneratePreviewFile(nullptr, image.c_str(), (image + ".pvw2").c_str(), nullptr, 5,
                                  &images.lease),
              PREVIEW_DONE);
    tag_PRINT_TASKITEM task = Task();
    std::strcpy(task.layers[0].path, image.c_str());
    const auto check = [](HBITMAP picture) {
        const CSize size = SizeOf(picture);
        ASSERT_EQ(size, CSize(200, 100));
        const int w = size.cx, h = size.cy;
        const auto light = [](COLORREF c) {
            return GetRValue(c) > 240 && GetGValue(c) > 240 && GetBValue(c) > 240;
        };
        for (const CPoint edge :
             {CPoint(w / 2, 0), CPoint(w / 2, h - 1), CPoint(0, h / 2), CPoint(w - 1, h / 2)}) {
            const COLORREF c = PixelOf(picture, edge.x, edge.y);
            EXPECT_LT(GetRValue(c) + GetGValue(c) + GetBValue(c), 600) << edge.x << "," << edge.y;
        }
        const COLORREF marked = PixelOf(picture, 2, 2);
        EXPECT_LT(GetRValue(marked) + 60, GetBValue(marked)) << "cyan at the top left";
        for (const CPoint corner : {CPoint(w - 3, 2), CPoint(2, h - 3), CPoint(w - 3, h - 3)})
            EXPECT_TRUE(light(PixelOf(picture, corner.x, corner.y))) << corner.x << "," << corner.y;
    };
    screen.ShowImage(image.c_str(), nullptr, FALSE);
    ASSERT_FALSE(screen.IsLoading());
    check(screen.GetPicture());
    ASSERT_EQ(screen.ShowTaskPreview(&task), 1);
    check(screen.GetPicture());
}

TEST_F(PicScreenTest, Pictured) {
    tag_PRINT_TASKITEM task = Task();
    task.procFlags = 3;
    task.copiesAcross = 2.5f;
    task.copiesAlong = 1.5f;
    task.copyGapX = task.copyGapY = 16;
    task.cropRight = 160;
    task.cropBottom = 80;
    ASSERT_EQ(screen.ShowTaskPreview(&task), 1);
    screen.DrawProgressLine(0.4f);
    screen.SetSelection(CRect(100, 100, 1600, 700), 3200, 1600);
    plat::ui::test::PumpUntilIdle();
    coretest::Picture(host.m_hWnd, "zira-pic-screen-task");
    screen.ShowNoImage();
    plat::ui::test::PumpUntilIdle();
    coretest::Picture(host.m_hWnd, "zira-pic-screen-placeholder");
}

} // namespace
