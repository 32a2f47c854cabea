// Image download of a large pass to the simulated board, beside a plain memory copy of the same
// buffer in the same run: the difference is the host side's overhead (arming, the download
// worker, the USB layer and the simulated board's own copy into its image memory). The first
// download into the board's fresh image memory is timed apart; the benchmark times the steady
// state, passes downloaded again and again to the same address as a job's passes are.
#include "bench/Report.h"
#include "device/ombel/DeviceApi.h"
#include "sim/SimBackend.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

constexpr size_t kPass = 64u << 20;
constexpr UINT kAddress = 0x10000000;

double g_firstSeconds = 0;

std::vector<BYTE> &Pass() {
    static std::vector<BYTE> pass = [] {
        std::vector<BYTE> v(kPass);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = static_cast<BYTE>(i * 131 + (i >> 16));
        return v;
    }();
    return pass;
}

bool Download(std::vector<BYTE> &pass) {
    if (IMG_WriteImgData(pass.data(), static_cast<INT>(pass.size()), kAddress) != 1) return false;
    while (!IMG_WriteIsOver())
        std::this_thread::yield();
    return IMG_CheckLastWdIsOk() == 1;
}

void BM_DownloadToSimulatedBoard(benchmark::State &state) {
    boardsim::BoardOptions options;
    options.startInBootLoader = false;
    options.fpgaConfigured = true;
    boardsim::InstallSimulator(options);
    const std::string folder = std::filesystem::temp_directory_path().string() + "/";
    if (SYS_OpenDevice(nullptr, folder.c_str(), nullptr) != 1) {
        state.SkipWithError("the simulated board did not open");
        return;
    }
    std::vector<BYTE> &pass = Pass();
    const auto t0 = std::chrono::steady_clock::now();
    const bool first = Download(pass);
    g_firstSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (auto _ : state) {
        if (!first || !Download(pass)) {
            state.SkipWithError("download failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPass));
    SYS_CloseDevice();
    boardsim::UninstallSimulator();
}

void BM_PlainMemoryCopy(benchmark::State &state) {
    std::vector<BYTE> &pass = Pass();
    std::vector<BYTE> target(kPass);
    for (auto _ : state) {
        std::memcpy(target.data(), pass.data(), pass.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPass));
}

} // namespace

BENCHMARK(BM_DownloadToSimulatedBoard)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7);
BENCHMARK(BM_PlainMemoryCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);

int main(int argc, char **argv) {
    bench::Initialize(&argc, argv);
    bench::Collector runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    const double download =
        runs.Counter("BM_DownloadToSimulatedBoard/real_time", "bytes_per_second");
    const double copy = runs.Counter("BM_PlainMemoryCopy/real_time", "bytes_per_second");
    const double steady = bench::Ratio(download, copy);
    bench::Result("image download, steady state",
                  bench::Format("%.2f of memcpy (%.0f MB/s)", steady, download / 1e6),
                  ">= 0.9 of memcpy", steady >= 0.9);
    const double first = g_firstSeconds > 0 ? double(kPass) / g_firstSeconds : 0;
    bench::Result(
        "image download, first into fresh board memory",
        bench::Format("%.2f of memcpy (%.0f MB/s)", bench::Ratio(first, copy), first / 1e6), "-",
        -1);
    benchmark::Shutdown();
    return 0;
}
