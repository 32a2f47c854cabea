#include "sim/MediaCanvas.h"

#include <gtest/gtest.h>

using boardsim::Dot;
using boardsim::MediaCanvas;

// A column record lands bit by bit (byte k bit i is row 8 k + i) in the cell of its carriage and
// media positions; with the cells off the drops are only counted.
TEST(MediaCanvas, ColumnRecordsLandTheirBitsOrAreOnlyCounted) {
    MediaCanvas canvas;
    canvas.SetCellSize(2, 48);
    canvas.LandColumn(1, {0x81, 0x00, 0x04}, 7, 100);
    canvas.LandColumn(1, {0x01, 0x00, 0x00}, 6, 97); // the same cell as row 0 above
    const std::vector<Dot> expected{{1, 0, 3, 2}, {1, 7, 3, 2}, {1, 18, 3, 2}};
    EXPECT_EQ(canvas.Dots(), expected);
    EXPECT_EQ(canvas.DropsAt({1, 0, 3, 2}), 2u);
    EXPECT_EQ(canvas.TotalDrops(), 4u);

    canvas.KeepCells(false);
    canvas.LandColumn(2, {0xFF, 0x11}, 500, 900);
    EXPECT_EQ(canvas.Dots(), expected);
    EXPECT_EQ(canvas.TotalDrops(), 14u);
    // Counted a word at a time: whole words, and the bytes after the last one.
    std::vector<BYTE> record(21, 0);
    record[0] = 0x01;
    record[7] = 0x80;
    record[8] = 0xFF;
    record[15] = 0x0F;
    record[16] = 0x03;
    record[20] = 0x80;
    canvas.LandColumn(3, record, 0, 0);
    EXPECT_EQ(canvas.TotalDrops(), 14u + 1 + 1 + 8 + 4 + 2 + 1);
}
