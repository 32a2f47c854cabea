// A white layer made by the application's generator from a job's raster, through the image
// source, into the file beside it, and printed with the job as white of the file's rows (white
// mode 4) through the print manager, the data processing and the simulated board: the white
// head's dots on the canvas are the layer's first row of each line, the colours the raster's.
#include "app/core/ImageSourceLease.h"
#include "app/workspace/WhiteLayerFile.h"
#include "dataproc/WhiteDataSrc.h"
#include "imgsrc/ImgDataSrc.h"
#include "tests/SystemJob.h"

#include <random>
#include <vector>

using namespace systest;

namespace {

class WhiteLayerJob : public SystemRun {
protected:
    const Job &TheJob() const override {
        static const Job job{"WhiteLayerOfItsFile", &kWhiteAhead, 2, false, false};
        return job;
    }
    void Machine(tag_PRINT_PARAM &p) override {
        SystemRun::Machine(p);
        p.colourFlags[kPlanes - 1] = 2; // the fifth head prints white
        p.whiteMode = 4;                // the rows of the white layer file beside the image
    }

    // The layer made through the image source, and its first row of each line kept.
    void MakeLayer(const zira::WhiteLayerSettings &settings) {
        CImgDataSrc source;
        source.Init(folder.Path().c_str());
        zira::ImageSourceLease lease(&source);
        auto engine = std::make_shared<std::minstd_rand>(5);
        ASSERT_EQ(zira::GenerateWhiteLayerFiles(
                      path.c_str(), settings, &lease, [engine] { return UINT32((*engine)()); },
                      nullptr, nullptr),
                  zira::WhiteResult::Done);
        CWhiteDataSrc layer;
        const int rowBytes = kWidth / 8;
        ASSERT_EQ(layer.Open((path + ".wbg").c_str(), rowBytes, 0), 1);
        ASSERT_EQ(layer.Lines(), kLines);
        std::vector<BYTE> record(size_t(rowBytes) * CWhiteDataSrc::kRowsPerLine);
        firstRows.assign(size_t(rowBytes) * kLines, 0);
        for (int line = 0; line < kLines; ++line) {
            ASSERT_EQ(layer.ReadLine(record.data(), line), 1);
            std::copy(record.begin(), record.begin() + rowBytes,
                      firstRows.begin() + std::ptrdiff_t(line) * rowBytes);
        }
    }

    bool LayerAt(int x, int line) const {
        return (firstRows[size_t(line * (kWidth / 8) + x / 8)] & (0x80 >> (x % 8))) != 0;
    }

    std::vector<BYTE> firstRows;
};

TEST_F(WhiteLayerJob, TheGeneratedLayerIsTheJobsWhitePlane) {
    MakeJob();
    if (HasFatalFailure()) return;
    zira::WhiteLayerSettings settings;
    settings.threshold = 3;
    MakeLayer(settings);
    if (HasFatalFailure()) return;
    int white = 0;
    for (int line = 0; line < kLines; ++line)
        for (int x = 0; x < kWidth; ++x)
            white += LayerAt(x, line);
    ASSERT_GT(white, kWidth * kLines / 10) << "a layer with white to print";
    ASSERT_LT(white, kWidth * kLines) << "a layer that is not white everywhere";
    RunTask();
    const CanvasCheck check = Traced();
    // The data processing gives a white layer no data on its first two lines.
    const std::string wrong = check.Compare([&](int plane, int x, int line) {
        if (plane < kPlanes - 1) return Pixel(plane, x, line);
        return line >= 2 && LayerAt(x, line);
    });
    EXPECT_TRUE(wrong.empty()) << wrong;
}

} // namespace
