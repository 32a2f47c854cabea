#include "imgsrc/tests/ImgDataSrcFixture.h"
#include "testsupport/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace qelt::test;

namespace {

constexpr UINT32 kPluginType = 0x7154; // the type the test plug-in reports

// An image in the test plug-in's own format: "QTK1", width, lines, planes, then the pattern.
std::vector<BYTE> QtkImage(int width, int lines, int planes) {
    std::vector<BYTE> bytes = Words({0x314B5451, UINT32(width), UINT32(lines), UINT32(planes)});
    for (int line = 0; line < lines; ++line) {
        const auto row = PatternLine(line, planes, (width + 7) / 8);
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    return bytes;
}

class PluginTest : public ImageSourceTest {
protected:
    // Puts a test module (from the test-data folder) under another folder.
    void InstallModule(const char *module, const std::string &folder) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(plat::test::TestData(std::string(module) + ".so"),
                                   folder + "/" + module + ".so",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The test plug-in's type for extension "qtk", with the identity table for 2 planes.
    void RegisterPluginType(const char *driver, const char *extension = "qtk") {
        ASSERT_TRUE(WriteRdv(rip + extension + "_plugin.rdv",
                             MakeItem(kPluginType, 48, extension, driver, 1), {MakeTable({0, 1})}));
    }
};

} // namespace

TEST_F(PluginTest, PluginServesItsImage) {
    InstallModule("QeltTestRip", rip);
    RegisterPluginType("QeltTestRip.dll");
    LoadRegistry();
    const int width = 20, lines = 6, planes = 2, n = 3;
    ASSERT_TRUE(WriteFile(program / "image.qtk", QtkImage(width, lines, planes)));

    ASSERT_EQ(source.OpenImg((program / "image.qtk").c_str(), 1), 1);
    const tag_PRT_IMAGE_INFO *info = source.GetImageInfo();
    EXPECT_EQ(info->imageType, kPluginType);
    EXPECT_EQ(info->lines, lines);
    EXPECT_EQ(info->planes, planes);
    EXPECT_EQ(std::memcmp(info->driverData, "QTK1", 4), 0);
    EXPECT_EQ(source.GetDataSize(), INT64{planes} * n * lines);
    ASSERT_NE(source.GetImageRipItem(), nullptr);
    EXPECT_EQ(source.GetImageRipItem()->signature, kPluginType);

    std::vector<BYTE> all(planes * n), row(n);
    for (int line = 0; line < lines; ++line) {
        ASSERT_EQ(source.GetLineData(all.data(), line, -1, 0), 1);
        EXPECT_EQ(all, PatternLine(line, planes, n)) << line;
    }
    source.Close();

    // Reopened bottom-up, the plug-in gets the turned line numbers.
    ASSERT_EQ(source.OpenImg((program / "image.qtk").c_str(), 1 | IMGSRC_MODE_BOTTOM_UP), 1);
    ASSERT_EQ(source.GetLineData(row.data(), 0, 1, 0), 1);
    const auto last = PatternLine(lines - 1, planes, n);
    EXPECT_EQ(row, std::vector<BYTE>(last.begin() + n, last.end()));
}

TEST_F(PluginTest, FailingPluginFallsBackToATypeWithoutPlugin) {
    InstallModule("QeltTestRip", rip);
    InstallModule("QeltTestRipPartial", rip);
    RegisterPluginType("QeltTestRip.dll", "qtk");
    RegisterPluginType("QeltTestRipPartial.dll", "qtp");
    RegisterPluginType("Missing.dll", "qtm");
    ASSERT_TRUE(WriteRdv(rip + "prt.rdv", MakeItem(PRT_FILE_SIGNATURE, 48, "prt")));
    ASSERT_TRUE(WriteRdv(rip + "qtp_plain.rdv", MakeItem(PRT_FILE_SIGNATURE, 48, "qtp")));
    ASSERT_TRUE(WriteRdv(rip + "qtm_plain.rdv", MakeItem(PRT_FILE_SIGNATURE, 48, "qtm")));
    LoadRegistry();

    // A raster print file under each extension: only the plug-in types also read without
    // plug-in open it.
    struct Case {
        const char *name;
        int opens;
    };
    const Case cases[] = {
        {"refused.qtk", 0}, // the plug-in refuses it, no plain type for "qtk"
        {"partial.qtp", 1}, // plug-in lacks entry points: read as a plain file
        {"missing.qtm", 1}, // plug-in module missing: read as a plain file
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(WritePatternPrt(program / c.name, 16, 3, 1));
        ASSERT_EQ(source.OpenImg((program / c.name).c_str(), 1), c.opens) << c.name;
        if (c.opens) {
            EXPECT_EQ(source.GetImageInfo()->imageType, PRT_FILE_SIGNATURE);
            EXPECT_EQ(source.GetDataSize(), 3 * 2);
        }
        source.Close();
    }

    // The plug-in refusing an image leaves the plug-in free for the next one.
    ASSERT_TRUE(WriteFile(program / "good.qtk", QtkImage(8, 2, 2)));
    EXPECT_EQ(source.OpenImg((program / "good.qtk").c_str(), 1), 1);
    // Lines 0 refused by the plug-in's description step.
    source.Close();
    ASSERT_TRUE(WriteFile(program / "empty.qtk", QtkImage(8, 0, 2)));
    EXPECT_EQ(source.OpenImg((program / "empty.qtk").c_str(), 1), 0);
}

TEST_F(PluginTest, PluginNamesThatHoldAPathAreRefused) {
    // Modules where a name with a path would reach them.
    InstallModule("QeltTestRip", program.Path() + "/Driver");
    InstallModule("QeltTestRip", program / "abs");
    const std::string absolute = program / "abs/QeltTestRip.dll";
    RegisterPluginType("../QeltTestRip.dll", "qtk");
    RegisterPluginType(absolute.c_str(), "qta");
    RegisterPluginType("..", "qtd");
    LoadRegistry();
    for (const char *name : {"image.qtk", "image.qta", "image.qtd"}) {
        ASSERT_TRUE(WriteFile(program / name, QtkImage(8, 2, 2)));
        EXPECT_EQ(source.OpenImg((program / name).c_str(), 1), 0) << name;
    }
}

TEST_F(PluginTest, SecondPluginImageWaitsForTheFirstToClose) {
    InstallModule("QeltTestRip", rip);
    RegisterPluginType("QeltTestRip.dll");
    LoadRegistry();
    ASSERT_TRUE(WriteFile(program / "one.qtk", QtkImage(16, 4, 2)));
    ASSERT_TRUE(WriteFile(program / "two.qtk", QtkImage(24, 4, 2)));
    ASSERT_EQ(source.OpenImg((program / "one.qtk").c_str(), 1), 1);

    CImgDataSrc second;
    second.Init(program.Path().c_str());
    EXPECT_EQ(second.OpenImg((program / "two.qtk").c_str(), 1), 0);
    std::vector<BYTE> all(4);
    ASSERT_EQ(source.GetLineData(all.data(), 3, -1, 0), 1); // the first stays readable
    EXPECT_EQ(all, PatternLine(3, 2, 2));

    source.Close();
    EXPECT_EQ(second.OpenImg((program / "two.qtk").c_str(), 1), 1);
    EXPECT_EQ(second.GetImageInfo()->width, 24);
}
