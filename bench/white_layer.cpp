// The white layer of a large raster (1 m wide at 720 x 720 dpi, 4 colours of 2 bits, 1 m long)
// made into its two files through the image source, solid with fill on and graded, beside reading
// the same lines through the image source alone, so that the generator's own cost shows. The
// raster is made in a temporary folder; its side in mm comes from WHITE_BENCH_MM (default 1000).
#include "app/core/ImageSourceLease.h"
#include "app/workspace/WhiteLayerFile.h"
#include "bench/Report.h"
#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/RasterFileWriter.h"
#include "imgsrc/RdvFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kBits = 2, kPlanes = 4, kDpi = 720;

std::string g_folder, g_image;
int g_lines = 0, g_rowBytes = 0;

// Ink of every drop size in bands and gradients, so that the neighbourhoods are neither all
// empty nor all full.
bool MakeImage(int side) {
    std::filesystem::create_directories(g_folder + "/Driver/RIP");
    if (!qelt::WriteRasterPrintType(g_folder + "/Driver/RIP/")) return false;
    g_image = g_folder + "/white.prt";
    g_lines = side;
    qelt::RasterFileWriter writer;
    if (!writer.Create(g_image.c_str(), side, side, kPlanes, kBits, kDpi, kDpi)) return false;
    g_rowBytes = writer.BytesPerRow();
    std::vector<BYTE> line(size_t(g_rowBytes) * kPlanes);
    for (int y = 0; y < side; ++y) {
        for (int p = 0; p < kPlanes; ++p)
            for (int i = 0; i < g_rowBytes; ++i) {
                const int band = (i * 7 / g_rowBytes + y * 5 / side + p) % 4;
                line[size_t(p * g_rowBytes + i)] = band == 0   ? 0
                                                   : band == 1 ? 0xFF
                                                               : BYTE((i * 31 + y * 17 + p) & 0xFF);
            }
        if (!writer.WriteLine(line.data())) return false;
    }
    return writer.Close() == TRUE;
}

void SetBytes(benchmark::State &state) {
    state.SetBytesProcessed(state.iterations() * int64_t{g_lines} * g_rowBytes * kPlanes);
}

void BM_ReadLines(benchmark::State &state) {
    CImgDataSrc source;
    source.Init(g_folder.c_str());
    std::vector<BYTE> line(size_t(g_rowBytes) * kPlanes);
    for (auto _ : state) {
        if (!source.OpenImg(g_image.c_str(), IMGSRC_MODE_FILE)) {
            state.SkipWithError("open failed");
            return;
        }
        for (int y = 0; y < g_lines; ++y)
            benchmark::DoNotOptimize(source.GetLineData(line.data(), y, -1, 0));
        source.Close();
    }
    SetBytes(state);
}

// range(0): 1 solid with fill, 0 graded.
void BM_Generate(benchmark::State &state) {
    CImgDataSrc source;
    source.Init(g_folder.c_str());
    zira::ImageSourceLease lease(&source);
    zira::WhiteLayerSettings settings;
    settings.solid = int(state.range(0));
    settings.fill = 1;
    for (auto _ : state) {
        if (zira::GenerateWhiteLayerFiles(g_image.c_str(), settings, &lease,
                                          zira::TickSeededWhiteRandom(), nullptr,
                                          nullptr) != zira::WhiteResult::Done) {
            state.SkipWithError("generation failed");
            return;
        }
    }
    SetBytes(state);
}

BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Generate)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

void Report(const bench::Collector &runs) {
    using bench::Format;
    const double read = runs.Seconds("BM_ReadLines/iterations:2");
    for (const char *name : {"BM_Generate/1/iterations:1", "BM_Generate/0/iterations:1"}) {
        const double made = runs.Seconds(name);
        const bool solid = std::strstr(name, "/1/") != nullptr;
        bench::Result(solid ? "white layer, solid and fill" : "white layer, graded",
                      Format("%.1f s, %.1f x the image source's read of the lines (%.2f s)", made,
                             bench::Ratio(made, read), read),
                      "-", -1);
    }
    bench::Result("white layer, peak memory", Format("%.0f MiB", bench::PeakRssMiB()), "-", -1);
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    const char *mm = std::getenv("WHITE_BENCH_MM");
    const int side = int((mm ? std::atof(mm) : 1000.0) / 25.4 * kDpi);
    std::string pattern = std::filesystem::temp_directory_path().string() + "/white-bench-XXXXXX";
    const bool folder = mkdtemp(pattern.data()) != nullptr;
    if (folder) g_folder = pattern;
    const bool ready = folder && side > 0 && MakeImage(side);
    return bench::RunOverFixture(ready, Report, g_folder);
}
