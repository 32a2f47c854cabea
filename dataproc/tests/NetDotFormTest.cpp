#include "dataproc/ErrorHalftone.h"
#include "dataproc/PrintDataProc.h"
#include "dataproc/tests/FakeJob.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace tarnix::test;

namespace {

template <typename T> void Put(std::vector<BYTE> &file, size_t offset, T value) {
    std::memcpy(file.data() + offset, &value, sizeof value);
}

// A bitmap file of `height` rows of `rowBytes` bytes, row r filled with byte r.
std::vector<BYTE> Bitmap(int height, int rowBytes, UINT16 bits = 1, bool blackFirst = false) {
    const UINT32 image = UINT32(height * rowBytes);
    std::vector<BYTE> file(62 + image);
    file[0] = 'B';
    file[1] = 'M';
    Put<UINT32>(file, 2, UINT32(file.size()));
    Put<UINT32>(file, 10, 62);
    Put<UINT32>(file, 14, 40);
    Put<INT32>(file, 18, rowBytes * 8);
    Put<INT32>(file, 22, height);
    Put<UINT16>(file, 26, 1);
    Put<UINT16>(file, 28, bits);
    Put<UINT32>(file, 34, image);
    std::memset(file.data() + 54, blackFirst ? 0 : 0xFF, 3); // first palette entry
    std::memset(file.data() + 58, blackFirst ? 0xFF : 0, 3);
    for (int r = 0; r < height; ++r)
        std::memset(file.data() + 62 + size_t(r) * size_t(rowBytes), r, size_t(rowBytes));
    return file;
}

class NetDotForm : public ::testing::Test {
protected:
    void SetUp() override {
        param->nozzlesPerRow = 32;
        proc.SetPrintParam(param.get());
    }
    std::string Write(const std::vector<BYTE> &bytes) {
        const std::string path = folder.Path() + "/form.bmp";
        FILE *f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }

    plat::test::TempFolder folder;
    std::unique_ptr<tag_PRINT_PARAM> param = MakeParam();
    CPrintDataProc proc;
    tag_NetDotData data{};
};

TEST_F(NetDotForm, ABitmapGivesItsRowsLessTheirPadWord) {
    for (bool black : {false, true}) {
        SCOPED_TRACE(black);
        ASSERT_EQ(proc.LoadNetDotFormFile(Write(Bitmap(40, 12, 1, black)).c_str(), &data), 1);
        EXPECT_EQ(data.nRows, 40);
        EXPECT_EQ(data.nBytesPerRow, 8);
        EXPECT_EQ(data.nLength, 480);
        for (int r = 0; r < 40; ++r)
            for (int b = 0; b < 8; ++b)
                ASSERT_EQ(data.pBits[r * 8 + b], black ? BYTE(~r) : BYTE(r)) << r;
        std::free(data.pBits);
    }
    ASSERT_EQ(proc.LoadNetDotFormFile(Write(Bitmap(32, 4)).c_str(), &data), 1);
    EXPECT_EQ(data.nBytesPerRow, 4) << "rows of 4 bytes keep them";
    std::free(data.pBits);
}

TEST_F(NetDotForm, UnfitFilesAreRefused) {
    std::vector<BYTE> lying = Bitmap(40, 12);
    Put<UINT32>(lying, 34, 0x100000); // an image far beyond the file
    std::vector<BYTE> shortened = Bitmap(40, 12);
    shortened.resize(shortened.size() - 1);
    std::vector<BYTE> offside = Bitmap(40, 12);
    Put<UINT32>(offside, 10, 0x7FFFFFF0);
    std::vector<BYTE> headerOnly = Bitmap(40, 12);
    headerOnly.resize(62);
    const struct {
        const char *name;
        std::vector<BYTE> file;
    } cases[] = {
        {"24 bits a pixel", Bitmap(40, 12, 24)},
        {"fewer rows than nozzles", Bitmap(31, 12)},
        {"header only", headerOnly},
        {"image size beyond the file", lying},
        {"image cut short", shortened},
        {"image offset beyond the file", offside},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        data = tag_NetDotData{};
        EXPECT_EQ(proc.LoadNetDotFormFile(Write(c.file).c_str(), &data), 0);
        EXPECT_EQ(data.pBits, nullptr);
    }
    EXPECT_EQ(proc.LoadNetDotFormFile((folder.Path() + "/none.bmp").c_str(), &data), 0);
    EXPECT_EQ(proc.LoadNetDotFormFile(Write(Bitmap(40, 12)).c_str(), nullptr), 0);
}

TEST_F(NetDotForm, TheErrorHalftoneDotIsAnEvenMidGrey) {
    ASSERT_EQ(proc.InitErrorHalfDot(&data), 1);
    ASSERT_EQ(data.nRows, 2048);
    ASSERT_EQ(data.nBytesPerRow, 4096);
    ASSERT_EQ(data.nLength, 2048 * 4096);
    INT64 dots = 0;
    for (int i = 0; i < data.nLength; ++i)
        dots += __builtin_popcount(data.pBits[i]);
    EXPECT_NEAR(double(dots) / (INT64(data.nLength) * 8), 128 / 255.0, 0.002);
    std::free(data.pBits);
}

} // namespace
