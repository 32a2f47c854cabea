// The ink estimate of a large raster (1 m wide at 720 x 720 dpi, 2 bits a pixel, four colours and
// white, 2 m long: about 2 GB) beside reading the same lines through the image source alone, in
// the same run: what the counting adds to the read. The length in metres comes from
// INK_BENCH_METRES (default 2); the file is made in a temporary folder.
#include "app/setup/InkEstimate.h"
#include "bench/Report.h"
#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/RasterFileWriter.h"
#include "imgsrc/RdvFile.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kDpi = 720;
constexpr int kWidth = 28346; // 1 m at 720 dpi
constexpr int kPlanes = 5;
constexpr int kBits = 2;

std::string g_folder, g_image;
int g_lines = 0;
size_t g_lineBytes = 0;

bool MakeFixture() {
    const char *metres = std::getenv("INK_BENCH_METRES");
    const double length = metres ? std::atof(metres) : 2.0;
    g_lines = int(length * kDpi / 0.0254);
    std::string pattern = std::filesystem::temp_directory_path().string() + "/ink-bench-XXXXXX";
    if (g_lines < 1 || mkdtemp(pattern.data()) == nullptr) return false;
    g_folder = pattern;
    std::filesystem::create_directories(g_folder + "/Driver/RIP");
    if (!qelt::WriteRasterPrintType(g_folder + "/Driver/RIP/")) return false;
    g_image = g_folder + "/job.prt";
    qelt::RasterFileWriter writer;
    if (!writer.Create(g_image.c_str(), kWidth, g_lines, kPlanes, kBits, kDpi, kDpi)) return false;
    g_lineBytes = size_t(writer.BytesPerRow()) * kPlanes;
    // Every drop level in every plane, shifting along the job.
    std::vector<BYTE> line(g_lineBytes);
    for (int y = 0; y < g_lines; ++y) {
        for (size_t i = 0; i < line.size(); ++i)
            line[i] = BYTE((i * 37 + size_t(y)) & 0xFF);
        if (!writer.WriteLine(line.data())) return false;
    }
    return writer.Close() == TRUE;
}

void SetBytes(benchmark::State &state) {
    state.SetBytesProcessed(state.iterations() * int64_t{g_lines} * int64_t(g_lineBytes));
}

// The estimate as the dialog's worker makes it: every line of every plane counted, then coverage
// and volume.
void BM_InkEstimate(benchmark::State &state) {
    CImgDataSrc source;
    source.Init(g_folder.c_str());
    std::atomic<int> cancel{0};
    for (auto _ : state) {
        zira::InkCounts counts;
        if (zira::CountInk(
                source, g_image.c_str(), cancel, [](int) {}, counts) !=
            zira::InkCountEnd::kCounted) {
            state.SkipWithError("not counted");
            return;
        }
        tag_INK_ESTIMATE estimate{};
        zira::InkEstimateFromCounts(counts, estimate);
        benchmark::DoNotOptimize(estimate);
    }
    SetBytes(state);
}

// The same lines through the image source alone, all planes of a line at once.
void BM_ReadLines(benchmark::State &state) {
    CImgDataSrc source;
    source.Init(g_folder.c_str());
    std::vector<unsigned char> line(g_lineBytes + 4096);
    for (auto _ : state) {
        if (!source.OpenImg(g_image.c_str(), 1)) {
            state.SkipWithError("open failed");
            return;
        }
        for (int y = 0; y < g_lines; ++y)
            benchmark::DoNotOptimize(source.GetLineData(line.data(), y, -1, 0));
        source.Close();
    }
    SetBytes(state);
}

BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_InkEstimate)->Unit(benchmark::kMillisecond)->Iterations(2);

void Report(const bench::Collector &runs) {
    using bench::Format;
    const double read = runs.Counter("BM_ReadLines/iterations:2", "bytes_per_second");
    const double estimate = runs.Counter("BM_InkEstimate/iterations:2", "bytes_per_second");
    const double pixels = double(kWidth) * g_lines * kPlanes;
    const double seconds = estimate > 0 ? double(g_lineBytes) * g_lines / estimate : 0;
    const std::string rate = Format("%.0f MB/s, %.1f s, %.0f Mpixel/s", estimate / 1e6, seconds,
                                    seconds > 0 ? pixels / seconds / 1e6 : 0.0);
    bench::Result(
        "ink estimate, 1 m x 2 m at 720 dpi, 2 bits, 5 planes",
        Format("%.2f of the image source's read of the same lines", bench::Ratio(estimate, read)) +
            " (" + rate + ")",
        "-", -1);
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    const bool ready = MakeFixture();
    return bench::RunOverFixture(ready, Report, g_folder);
}
