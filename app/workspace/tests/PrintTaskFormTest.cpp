// The print dialog's rules: speed levels, pass counts, the print size and the crop of a dragged
// rectangle.
#include "app/core/AppHelpers.h"
#include "app/workspace/PrintTaskForm.h"
#include "records/PrtModeParam.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Fields are written at raw byte offsets, so each case's value lands exactly where the mode record
// keeps it.
void PutWord(tag_PRTMODE_PARAM &mode, size_t offset, INT32 value) {
    std::memcpy(reinterpret_cast<BYTE *>(&mode) + offset, &value, sizeof value);
}
void PutFloat(tag_PRTMODE_PARAM &mode, size_t offset, FLOAT value) {
    std::memcpy(reinterpret_cast<BYTE *>(&mode) + offset, &value, sizeof value);
}

// With xDistance[2] at 40000, a distance above it (45000) raises the result from 1 to 2, while one
// equal to it does not. A second argument of 2 gives 3 at 30000.
TEST(PrintTaskForm, AllowedSpeedLevels) {
    tag_PRINT_PARAM p{};
    p.xDistance[2] = 40000;
    p.xDistance[3] = 50000;
    EXPECT_EQ(1, zira::AllowedSpeedLevels(30000, 1, p));
    EXPECT_EQ(2, zira::AllowedSpeedLevels(45000, 1, p));
    EXPECT_EQ(3, zira::AllowedSpeedLevels(30000, 2, p));
    EXPECT_EQ(1, zira::AllowedSpeedLevels(40000, 1, p)) << "the limit must be exceeded";
}

// The pass count is groups x Y passes x the factor, as 2 x 4 x 1.0 = 8 and 2 x 4 x 0.5 = 4.
TEST(PrintTaskForm, PassCountOfAMode) {
    tag_PRTMODE_PARAM mode{};
    PutWord(mode, 32, 2);     // colour groups of passes
    PutFloat(mode, 36, 4.0f); // Y passes
    EXPECT_EQ(8u, zira::ModePassCount(mode, 1.0f, 720));
    EXPECT_EQ(4u, zira::ModePassCount(mode, 0.5f, 720));
    EXPECT_EQ(1, zira::ModeXFactor(&mode, 720));
    PutWord(mode, 64, 1); // fine X images pass twice
    // The word at offset 64 doubles the X factor only at 720 dpi here. At 500 dpi it stays 1, and
    // the count becomes 2 x 4 x 2 = 16.
    EXPECT_EQ(2, zira::ModeXFactor(&mode, 720));
    EXPECT_EQ(1, zira::ModeXFactor(&mode, 500));
    EXPECT_EQ(16u, zira::ModePassCount(mode, 1.0f, 720));
    PutWord(mode, 12, 6); // a fixed count wins
    EXPECT_EQ(6u, zira::ModePassCount(mode, 1.0f, 720));
    EXPECT_EQ(1, zira::ModeXFactor(nullptr, 1440));
}

// When the wanted size is larger, copies are wanted / image: 2000 / 500 = 4 across and 1234 / 1000
// = 1.234, cut to 1.23 along. When either side is smaller, the picture is cropped to it with one
// copy. A zero image size is treated as 1 x 1.
TEST(PrintTaskForm, PrintSizeToCopiesAndCrop) {
    struct Case {
        INT32 w, h;
        FLOAT wantedW, wantedH;
        bool crop, copies;
        FLOAT cropW, cropH, across, along;
    } cases[] = {
        {500, 1000, 2000, 1234, false, true, 500, 1000, 4.0f, 1.23f},
        {500, 1000, 300, 1000, true, false, 300, 1000, 1.0f, 1.0f},
        {500, 1000, 500, 400, true, false, 500, 400, 1.0f, 1.0f},
        {0, 0, 10, 10, false, true, 1, 1, 10.0f, 10.0f},
    };
    for (const Case &c : cases) {
        const zira::PrintSizeFit fit = zira::FitPrintSize(c.w, c.h, c.wantedW, c.wantedH);
        EXPECT_EQ(c.crop, fit.crop) << c.wantedW;
        EXPECT_EQ(c.copies, fit.copies) << c.wantedW;
        EXPECT_FLOAT_EQ(c.cropW, fit.cropWidth);
        EXPECT_FLOAT_EQ(c.cropH, fit.cropHeight);
        EXPECT_FLOAT_EQ(c.across, fit.copiesAcross);
        EXPECT_NEAR(c.along, fit.copiesAlong, 1e-5);
    }
}

// A rectangle dragged over the drawn picture is a crop cut to 0.1 mm, its offset across counted
// from the right edge; written into the task and read back it is the same crop.
TEST(PrintTaskForm, CropFromADraggedRectangle) {
    zira::CropFields crop;
    // A selection of zero width (10 to 10) is refused.
    EXPECT_FALSE(zira::CropFromSelection({0, 0, 200, 100}, {10, 10, 10, 50}, 400, 200, crop));
    // The picture of 200 x 100 pixels stands for 400 x 200 mm, so each pixel is 2 mm. Width = 100
    // x 2 = 200 and height = 40 x 2 = 80. Across is measured from the right, (200 - 150) x 2 =
    // 100, and along from the bottom, (100 - 60) x 2 = 80.
    ASSERT_TRUE(zira::CropFromSelection({0, 0, 200, 100}, {50, 20, 150, 60}, 400, 200, crop));
    EXPECT_FLOAT_EQ(200.0f, crop.width);
    EXPECT_FLOAT_EQ(80.0f, crop.height);
    EXPECT_FLOAT_EQ(80.0f, crop.offsetAlong);
    EXPECT_FLOAT_EQ(100.0f, crop.offsetAcross);
    ASSERT_TRUE(zira::CropFromSelection({0, 0, 300, 300}, {1, 1, 100, 100}, 100, 100, crop));
    EXPECT_FLOAT_EQ(33.0f, crop.width) << "99/300 of 100 mm cut to a tenth";
    tag_PRINT_TASKITEM task{};
    zira::CropFields wanted{12.5f, 3.0f, 40.0f, 20.0f};
    // With offsetAcross 12.5 and width 40 on a 100 mm image, cropRight = 100 - 12.5 = 87.5 and
    // cropLeft = 87.5 - 40 = 47.5. ReadCrop reverses this.
    zira::WriteCrop(wanted, 100.0f, task);
    EXPECT_FLOAT_EQ(47.5f, task.cropLeft);
    EXPECT_FLOAT_EQ(87.5f, task.cropRight);
    const zira::CropFields back = zira::ReadCrop(task, 100.0f);
    EXPECT_FLOAT_EQ(wanted.offsetAcross, back.offsetAcross);
    EXPECT_FLOAT_EQ(wanted.offsetAlong, back.offsetAlong);
    EXPECT_FLOAT_EQ(wanted.width, back.width);
    EXPECT_FLOAT_EQ(wanted.height, back.height);
}

// The image size in tenths of a millimetre and back to dots at the machine's resolutions.
TEST(PrintTaskForm, ImageSizeRoundTrip) {
    for (double dpi : {360.0, 720.0, 1200.0}) {
        for (INT32 dots : {1, 999, 7200, 12345}) {
            // The size is kept to a tenth, so converting back may be off by up to 0.1 x dpi / 25.4
            // dots, about 4.7 at 1200 dpi.
            const FLOAT mm = DotsToMmTenths(dots, dpi);
            const double back = mm * dpi / 25.4;
            EXPECT_NEAR(dots, back, 0.1 * dpi / 25.4 + 1e-6) << dpi << " " << dots;
        }
    }
}

TEST(PrintTaskForm, TaskNames) {
    struct Case {
        const char *path, *name;
    } cases[] = {{"/a/b/job.prt", "job"},
                 {"/a/.hidden.prt", ".hidden"},
                 {"C:\\r\\x.y.prt", "x"},
                 {"/a/noext", "noext"},
                 {"", ""}};
    // Both '/' and '\' end the folder part, the name stops at the first dot after its first
    // character, and an empty path gives an empty name.
    for (const Case &c : cases) {
        char name[64];
        zira::TaskNameOf(c.path, name, sizeof name);
        EXPECT_STREQ(c.name, name) << c.path;
    }
    char small[4];
    // The name is cut to fit the buffer with its terminator: 4 bytes hold "abc".
    zira::TaskNameOf("/abcdefgh.prt", small, sizeof small);
    EXPECT_STREQ("abc", small);
}

} // namespace
