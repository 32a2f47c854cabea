/*
 * Tests the grey-to-1-bit conversion module in two ways. QzTempModule loads the library itself,
 * resolves the init, convert and release entry points in SetUp and undoes them in TearDown, then
 * checks dot density, texture, bit order and argument refusal. QzTempBinding goes through the
 * editor-side binding, which finds the module by path or uses a held handle, and returns buffers
 * that are freed with QzTempFree. In a converted byte each set bit is a dark dot, eight pixels a
 * byte, with the leftmost pixel in the top bit.
 */
#include "editors/common/QzTempBinding.h"
#include "modules/qztemp/QzTemp.h"
#include "platform/Module.h"
#include "formats/tests/ProgramFolder.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using editcommon::test::ProgramFolderOfTests;
using plat::test::TempFolder;

// Counts the set bits, that is the dark dots, in the given bytes.
int CountBits(const BYTE *data, size_t size) {
    int n = 0;
    for (size_t i = 0; i < size; ++i)
        n += __builtin_popcount(data[i]);
    return n;
}

// The real module, loaded and initialised once, resolved by its decorated names.
class QzTempModule : public ::testing::Test {
protected:
    void SetUp() override {
        m_module = LoadLibrary("qztemp.dll");
        ASSERT_NE(m_module, nullptr);
        m_init = reinterpret_cast<QzTempInitProc>(GetProcAddress(m_module, kQzTempInitName));
        m_convert =
            reinterpret_cast<QzTempConvertProc>(GetProcAddress(m_module, kQzTempConvertName));
        m_release =
            reinterpret_cast<QzTempReleaseProc>(GetProcAddress(m_module, kQzTempReleaseName));
        ASSERT_TRUE(m_init && m_convert && m_release);
        // Conversion is only accepted after a successful init, so this must pass before any test
        // body runs.
        ASSERT_NE(m_init(), 0);
    }
    // The null checks matter because an assertion in SetUp can stop it part way through. Release
    // pairs with init, and the library is freed after it.
    void TearDown() override {
        if (m_release) m_release();
        if (m_module) FreeLibrary(m_module);
    }

    // Converts a flat grey image; the destination has rows of (width + 7) / 8 bytes.
    std::vector<BYTE> Flat(BYTE grey, int width, int rows) {
        std::vector<BYTE> source(static_cast<size_t>(width) * rows, grey);
        // The output is prefilled with 0xEE so that untouched bytes show. For example, width 12
        // gives (12 + 7) / 8 = 2 bytes a row.
        std::vector<BYTE> out(static_cast<size_t>((width + 7) / 8) * rows, 0xEE);
        EXPECT_NE(m_convert(source.data(), out.data(), width, rows), 0);
        return out;
    }

    HMODULE m_module = nullptr;
    QzTempInitProc m_init = nullptr;
    QzTempConvertProc m_convert = nullptr;
    QzTempReleaseProc m_release = nullptr;
};

TEST_F(QzTempModule, DotDensityFollowsTheGreyLevelAtEveryLevel) {
    // A block, and a single long row as the ramp generators use (one grey per row).
    struct Shape {
        int width, rows;
        double tolerance;
    };
    for (const Shape &s : {Shape{128, 64, 0.002}, Shape{2048, 1, 0.001}}) {
        double worst = 0;
        for (int v = 0; v < 256; ++v) {
            const std::vector<BYTE> out = Flat(static_cast<BYTE>(v), s.width, s.rows);
            // Both widths are multiples of 8, so no padding bits enter the count. The expected
            // density is (255 - v) / 255; for example v = 51 gives 0.8.
            const double density = CountBits(out.data(), out.size()) / double(s.width * s.rows);
            worst = std::max(worst, std::fabs(density - (255 - v) / 255.0));
            // The two ends of the scale must be exact: all dots at grey 0 and none at 255.
            if (v == 0 || v == 255) {
                EXPECT_EQ(density, v == 0 ? 1.0 : 0.0) << "flat " << v << " must be exact";
            }
        }
        EXPECT_LT(worst, s.tolerance) << s.width << " x " << s.rows;
    }
}

// Plain error diffusion draws near-regular checkerboards and stripes in flat mid tones; here a
// pixel may not repeat its neighbour at any short shift much more often than chance would, and
// every 16 x 16 patch keeps the density.
TEST_F(QzTempModule, MidTonesShowNoRegularTextureAndNoClumps) {
    const int width = 256, rows = 128;
    for (int v : {64, 96, 128, 160, 192}) {
        SCOPED_TRACE(v);
        const std::vector<BYTE> out = Flat(static_cast<BYTE>(v), width, rows);
        // Pixel (x, y) is in byte y * 32 + x / 8, at bit 7 - x % 8, because 256 pixels make 32
        // bytes a row.
        auto bit = [&](int x, int y) { return (out[y * (width / 8) + x / 8] >> (7 - x % 8)) & 1; };
        double worstMatch = 0;
        for (int dy = 0; dy <= 8; ++dy)
            for (int dx = -8; dx <= 8; ++dx) {
                // Covers half of the shift plane, so each pair of pixels is compared once and the
                // zero shift is left out.
                if (dy == 0 && dx <= 0) continue;
                int same = 0, total = 0;
                // Starting at 8 and stopping 8 short of the width keeps x + dx inside the row for
                // every dx from -8 to 8.
                for (int y = 0; y + dy < rows; ++y)
                    for (int x = 8; x < width - 8; ++x, ++total)
                        same += bit(x, y) == bit(x + dx, y + dy);
                worstMatch = std::max(worstMatch, same / double(total));
            }
        // By chance, two pixels of density p match with probability p² + (1 - p)². That is 0.5 at
        // v = 128, and about 0.561 + 0.063 = 0.624 at v = 64, so 0.75 leaves room while still
        // catching regular patterns.
        EXPECT_LT(worstMatch, 0.75);
        const double want = (255 - v) / 255.0;
        for (int by = 0; by < rows; by += 16)
            for (int bx = 0; bx < width; bx += 16) {
                int n = 0;
                for (int y = by; y < by + 16; ++y)
                    for (int x = bx; x < bx + 16; ++x)
                        n += bit(x, y);
                // Checks 8 x 16 = 128 patches, each of 256 pixels.
                EXPECT_NEAR(n / 256.0, want, 0.05) << bx << "," << by;
            }
    }
}

TEST_F(QzTempModule, LeftmostPixelIsTheTopBitAndRowsArePaddedWithZeros) {
    // 12 pixels: 4 full, 4 empty, 4 full; rows of 2 bytes.
    std::vector<BYTE> source = {0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0};
    // Appends a copy of the row, making two identical rows of 12 pixels.
    source.insert(source.end(), source.begin(), source.end());
    BYTE out[4];
    std::memset(out, 0xEE, sizeof out);
    ASSERT_NE(m_convert(source.data(), out, 12, 2), 0);
    // Byte 0 holds pixels 0 to 7 (dark, dark, dark, dark, then light), giving 0xF0. Byte 1 holds
    // pixels 8 to 11 in its top nibble and zero padding below, also giving 0xF0.
    const BYTE expected[4] = {0xF0, 0xF0, 0xF0, 0xF0};
    EXPECT_EQ(std::memcmp(out, expected, 4), 0);
}

// Every bad argument returns 0. After release even good arguments are refused, and the output
// stays untouched. Init is called again at the end so that TearDown's release still has an init to
// pair with.
TEST_F(QzTempModule, RefusesBadArgumentsAndWorkBeforeInitialise) {
    BYTE in[16] = {}, out[2] = {0xEE, 0xEE};
    EXPECT_EQ(m_convert(nullptr, out, 16, 1), 0);
    EXPECT_EQ(m_convert(in, nullptr, 16, 1), 0);
    EXPECT_EQ(m_convert(in, out, 0, 1), 0);
    EXPECT_EQ(m_convert(in, out, 16, 0), 0);
    EXPECT_EQ(m_convert(in, out, -8, 1), 0);
    m_release();
    EXPECT_EQ(m_convert(in, out, 16, 1), 0);
    EXPECT_EQ(out[0], 0xEE);
    ASSERT_NE(m_init(), 0);
}

// The binding, as each caller uses it.
class QzTempBinding : public ::testing::Test {
protected:
    std::string ProgramModule() const {
        // The module's path in the test program's folder.
        return editcommon::QzTempModulePath(ProgramFolderOfTests().string().c_str());
    }
    TempFolder m_folder;
};

TEST_F(QzTempBinding, ConvertsIntoRowsOfTheCallersLength) {
    // The path is the folder joined with \qztemp.dll; a null folder means the program folder.
    EXPECT_EQ(editcommon::QzTempModulePath("/opt/x"), "/opt/x\\qztemp.dll");
    EXPECT_EQ(editcommon::QzTempModulePath(nullptr),
              editcommon::QzTempModulePath(ProgramFolderOfTests().string().c_str()));

    BYTE *tone = editcommon::QzTempFixedToneWith(ProgramModule(), nullptr, 8, 4, 0);
    ASSERT_NE(tone, nullptr);
    // The first 32 bytes come out fully set (256 dots for grey 0), and the 1024 bytes after them
    // must stay zero.
    EXPECT_EQ(CountBits(tone, 32), 256);
    EXPECT_EQ(CountBits(tone + 32, 1024), 0) << "the spare bytes are zero";
    editcommon::QzTempFree(tone);

    // A narrower image: each 12-pixel row lands at the start of its 4-byte row.
    std::vector<BYTE> grey(12 * 3, 0);
    // The arguments are 4 bytes a row, 12 pixels wide and 3 rows. Each row gives 0xFF and 0xF0 for
    // the 12 dark pixels, then zero bytes.
    BYTE *rows = editcommon::QzTempConvertWith(ProgramModule(), nullptr, grey.data(), 4, 12, 3);
    ASSERT_NE(rows, nullptr);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(rows[r * 4], 0xFF);
        EXPECT_EQ(rows[r * 4 + 1], 0xF0);
        EXPECT_EQ(rows[r * 4 + 2], 0x00);
    }
    editcommon::QzTempFree(rows);
}

TEST_F(QzTempBinding, GivesNoBufferForBadShapesMissingModulesOrEntryPoints) {
    std::vector<BYTE> grey(64 * 2, 128);
    // 6 row bytes are refused because 6 is not a multiple of 4.
    EXPECT_EQ(editcommon::QzTempConvertWith(ProgramModule(), nullptr, grey.data(), 6, 48, 2),
              nullptr)
        << "row bytes not a multiple of 4";
    // 64 pixels need 8 bytes, which is more than the 4 given.
    EXPECT_EQ(editcommon::QzTempConvertWith(ProgramModule(), nullptr, grey.data(), 4, 64, 2),
              nullptr)
        << "row wider than its bytes";

    // The temporary folder is empty at first, so this path finds no module.
    const std::string here = editcommon::QzTempModulePath(m_folder.Path().c_str());
    EXPECT_EQ(editcommon::QzTempFixedToneWith(here, nullptr, 8, 2, 128), nullptr) << "missing";
    // Puts a different module under the converter's name, so it loads but lacks the converter's
    // entry points.
    std::filesystem::copy_file(ProgramFolderOfTests() / "Varnox.so",
                               std::filesystem::path(m_folder.Path()) / "qztemp.so");
    EXPECT_EQ(editcommon::QzTempFixedToneWith(here, nullptr, 8, 2, 128), nullptr)
        << "no entry points";
}

TEST_F(QzTempBinding, AModuleWithoutReleaseStillConverts) {
    // The test-data module has no release entry point; the binding must still return a buffer.
    std::filesystem::copy_file(plat::test::TestData("qztemp_norelease.so"),
                               std::filesystem::path(m_folder.Path()) / "qztemp.so");
    const std::string here = editcommon::QzTempModulePath(m_folder.Path().c_str());
    BYTE *tone = editcommon::QzTempFixedToneWith(here, nullptr, 4, 2, 255);
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(CountBits(tone, 8), 64);
    editcommon::QzTempFree(tone);
}

TEST_F(QzTempBinding, AHeldModuleIsUsedAndLeftLoaded) {
    HMODULE held = LoadLibrary(ProgramModule().c_str());
    ASSERT_NE(held, nullptr);
    // A path where nothing lies: the held handle must be what is used.
    const std::string nowhere = editcommon::QzTempModulePath(m_folder.Path().c_str());
    // 64 bytes hold 512 dots. At grey 128 the density is 127/255 ≈ 0.498, which is about 255 dots,
    // hence the tolerance of 3.
    BYTE *tone = editcommon::QzTempFixedToneWith(nowhere, held, 4, 16, 128);
    ASSERT_NE(tone, nullptr);
    EXPECT_NEAR(CountBits(tone, 64), 255, 3);
    editcommon::QzTempFree(tone);
    // The binding must not unload a handle it was given, so the module is still resident under the
    // same handle.
    EXPECT_EQ(GetModuleHandle(ProgramModule().c_str()), held);
    FreeLibrary(held);
}

} // namespace
