// Image download of a large pass to the simulated board, beside a plain memory copy of the same
// buffer in the same run: the difference is the host side's overhead (arming, the worker thread,
// the USB layer and the simulated board's own copy into its image memory).
#include "device/ombel/DeviceApi.h"
#include "sim/SimBackend.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

constexpr size_t kPass = 64u << 20;
constexpr UINT kAddress = 0x10000000;

std::vector<BYTE> &Pass() {
    static std::vector<BYTE> pass = [] {
        std::vector<BYTE> v(kPass);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = static_cast<BYTE>(i * 131 + (i >> 16));
        return v;
    }();
    return pass;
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
    for (auto _ : state) {
        if (IMG_WriteImgData(pass.data(), static_cast<INT>(pass.size()), kAddress) != 1) {
            state.SkipWithError("download refused");
            break;
        }
        while (!IMG_WriteIsOver())
            std::this_thread::yield();
        if (IMG_CheckLastWdIsOk() != 1) {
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

BENCHMARK(BM_DownloadToSimulatedBoard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainMemoryCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
