// Reading a raster print file line by line through the image source, beside a plain read(2) of
// the same file and a plain mapping of it in the same run. The file is made in a temporary folder;
// its size in MiB comes from QELT_BENCH_MIB (default 256).
#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/RasterFileWriter.h"
#include "imgsrc/RdvFile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 16384; // pixels, 2 bits: 4096 bytes per row
constexpr int kBits = 2;
constexpr int kPlanes = 8; // 32 KiB per line

struct Fixture {
    std::string folder;
    std::string image;
    int lines = 0;
    int rowBytes = 0;
};

Fixture g_fixture;

bool MakeFixture() {
    const char *mib = std::getenv("QELT_BENCH_MIB");
    const long long size = (mib != nullptr ? std::atoll(mib) : 256) * 1024 * 1024;
    std::string pattern = std::filesystem::temp_directory_path().string() + "/qelt-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return false;
    g_fixture.folder = pattern;
    std::filesystem::create_directories(g_fixture.folder + "/Driver/RIP");

    tag_RIPITEM item{};
    item.signature = PRT_FILE_SIGNATURE;
    item.headerSize = 48;
    std::strcpy(item.name, "Raster print file");
    std::strcpy(item.extName, "prt");
    if (!qelt::WriteBytesToFile((g_fixture.folder + "/Driver/RIP/prt.rdv").c_str(),
                                qelt::BuildRipDescription(RDV_MAGIC_TABLE72, item, nullptr, 0)))
        return false;

    g_fixture.image = g_fixture.folder + "/bench.prt";
    qelt::RasterFileWriter writer;
    const int rowBytes = (kWidth * kBits + 7) / 8;
    g_fixture.rowBytes = rowBytes;
    g_fixture.lines = static_cast<int>(size / (rowBytes * kPlanes));
    if (g_fixture.lines < 1 ||
        !writer.Create(g_fixture.image.c_str(), kWidth, g_fixture.lines, kPlanes, kBits, 720, 720))
        return false;
    std::vector<BYTE> line(static_cast<size_t>(rowBytes) * kPlanes);
    for (int y = 0; y < g_fixture.lines; ++y) {
        std::memset(line.data(), y & 0xFF, line.size());
        if (!writer.WriteLine(line.data())) return false;
    }
    return writer.Close() == TRUE;
}

void SetBytes(benchmark::State &state) {
    state.SetBytesProcessed(state.iterations() * int64_t{g_fixture.lines} * g_fixture.rowBytes *
                            kPlanes);
}

void BM_GetLineDataAllPlanes(benchmark::State &state) {
    CImgDataSrc source;
    source.Init(g_fixture.folder.c_str());
    std::vector<unsigned char> line(static_cast<size_t>(g_fixture.rowBytes) * kPlanes);
    for (auto _ : state) {
        if (!source.OpenImg(g_fixture.image.c_str(), 1)) {
            state.SkipWithError("open failed");
            return;
        }
        for (int y = 0; y < g_fixture.lines; ++y)
            benchmark::DoNotOptimize(source.GetLineData(line.data(), y, -1, 0));
        source.Close();
    }
    SetBytes(state);
}

void BM_GetLineDataPlaneByPlane(benchmark::State &state) {
    CImgDataSrc source;
    source.Init(g_fixture.folder.c_str());
    std::vector<unsigned char> row(static_cast<size_t>(g_fixture.rowBytes));
    for (auto _ : state) {
        if (!source.OpenImg(g_fixture.image.c_str(), 1)) {
            state.SkipWithError("open failed");
            return;
        }
        for (int y = 0; y < g_fixture.lines; ++y)
            for (int p = 0; p < kPlanes; ++p)
                benchmark::DoNotOptimize(source.GetLineData(row.data(), y, p, 0));
        source.Close();
    }
    SetBytes(state);
}

void BM_PlainRead(benchmark::State &state) {
    std::vector<char> line(static_cast<size_t>(g_fixture.rowBytes) * kPlanes);
    for (auto _ : state) {
        const int fd = ::open(g_fixture.image.c_str(), O_RDONLY);
        if (fd < 0) {
            state.SkipWithError("open failed");
            return;
        }
        ::lseek(fd, 48, SEEK_SET);
        for (int y = 0; y < g_fixture.lines; ++y)
            benchmark::DoNotOptimize(::read(fd, line.data(), line.size()));
        ::close(fd);
    }
    SetBytes(state);
}

// The ceiling of any reader that maps the file: a plain mapping copied out line by line.
void BM_PlainMapping(benchmark::State &state) {
    std::vector<char> line(static_cast<size_t>(g_fixture.rowBytes) * kPlanes);
    for (auto _ : state) {
        const int fd = ::open(g_fixture.image.c_str(), O_RDONLY);
        const size_t size = 48 + line.size() * static_cast<size_t>(g_fixture.lines);
        void *view = fd < 0 ? MAP_FAILED : ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        if (view == MAP_FAILED) {
            state.SkipWithError("mapping failed");
            return;
        }
        const char *at = static_cast<const char *>(view) + 48;
        for (int y = 0; y < g_fixture.lines; ++y, at += line.size()) {
            std::memcpy(line.data(), at, line.size());
            benchmark::DoNotOptimize(line.data());
        }
        ::munmap(view, size);
        ::close(fd);
    }
    SetBytes(state);
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMapping)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetLineDataAllPlanes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetLineDataPlaneByPlane)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    const bool ready = MakeFixture();
    if (ready) benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    if (!g_fixture.folder.empty()) std::filesystem::remove_all(g_fixture.folder, ignored);
    return ready ? 0 : 1;
}
