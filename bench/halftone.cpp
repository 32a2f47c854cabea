// The in-house error-diffusion halftoner on one core, beside netpbm's Floyd-Steinberg ditherer
// (pamditherbw -fs) on the same greyscale image in the same run when netpbm is installed. The
// image is a smooth grey ramp with noise, HALFTONE_BENCH_WIDTH x HALFTONE_BENCH_ROWS pixels
// (default 8192 x 2048), written as a PGM in $TMPDIR for netpbm. Compare the speeds only: netpbm
// works in linear light, so its dot densities differ.
#include "dataproc/ErrorHalftone.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Image {
    int width = 0;
    int rows = 0;
    std::vector<BYTE> grey;
    std::string pgm;
};

Image g_image;

int EnvOr(const char *name, int fallback) {
    const char *value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

void MakeImage() {
    g_image.width = EnvOr("HALFTONE_BENCH_WIDTH", 8192);
    g_image.rows = EnvOr("HALFTONE_BENCH_ROWS", 2048);
    g_image.grey.resize(static_cast<size_t>(g_image.width) * g_image.rows);
    UINT32 noise = 12345;
    for (int y = 0; y < g_image.rows; ++y)
        for (int x = 0; x < g_image.width; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int v = (x * 255 / g_image.width + y * 255 / g_image.rows) / 2 +
                          static_cast<int>((noise >> 16) % 9) - 4;
            g_image.grey[static_cast<size_t>(y) * g_image.width + x] =
                static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    g_image.pgm = (std::filesystem::temp_directory_path() / "halftone-bench.pgm").string();
    std::ofstream file(g_image.pgm, std::ios::binary);
    file << "P5\n" << g_image.width << ' ' << g_image.rows << "\n255\n";
    file.write(reinterpret_cast<const char *>(g_image.grey.data()),
               static_cast<std::streamsize>(g_image.grey.size()));
}

void SetPixels(benchmark::State &state) {
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * g_image.width * g_image.rows / 1e6,
        benchmark::Counter::kIsRate);
}

void BM_ErrorHalftone(benchmark::State &state) {
    tag_HALFTONE_LAYOUT layout{};
    layout.width = g_image.width;
    layout.rows = g_image.rows;
    layout.planes = 1;
    layout.srcBitsPerPixel = 8;
    layout.planeBitOffset = 8;
    layout.srcStride = g_image.width;
    layout.outBitsPerPixel = 1;
    const unsigned stride = static_cast<unsigned>((g_image.width + 7) / 8);
    std::vector<BYTE> out(static_cast<size_t>(stride) * g_image.rows);
    for (auto _ : state) {
        CErrorHalftone halftone(&layout);
        BYTE *planes[1] = {out.data()};
        if (!halftone.Run(g_image.grey.data(), planes, stride, g_image.rows)) {
            state.SkipWithError("halftone failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    SetPixels(state);
}
BENCHMARK(BM_ErrorHalftone)->Unit(benchmark::kMillisecond)->UseRealTime();

// netpbm as a separate process: the time includes reading the PGM and writing the PBM, which is
// small beside the dithering at this size.
void BM_PamditherbwFs(benchmark::State &state) {
    if (std::system("command -v pamditherbw >/dev/null 2>&1") != 0) {
        state.SkipWithError("netpbm's pamditherbw is not installed; comparison skipped");
        return;
    }
    const std::string command = "pamditherbw -fs '" + g_image.pgm + "' >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("pamditherbw failed");
            return;
        }
    }
    SetPixels(state);
}
BENCHMARK(BM_PamditherbwFs)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    MakeImage();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(g_image.pgm);
    return 0;
}
