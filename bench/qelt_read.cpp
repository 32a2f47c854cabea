// Reading a raster print file line by line through the image source, beside plain read(2) of the
// same file in the same run: read(2) of one line at a time and read(2) of 1 MiB blocks. Two
// files: wide lines (16384 pixels of 2 bits in 8 planes, 32 KiB a line) and narrow lines (1024
// pixels of 2 bits in 4 planes, 1 KiB a line). The files are made in a temporary folder; the size
// of each in MiB comes from QELT_BENCH_MIB (default 256).
#include "bench/Report.h"
#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/RasterFileWriter.h"
#include "imgsrc/RdvFile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kBits = 2;
constexpr int kHeader = 48;
constexpr size_t kBlock = 1 << 20;

struct Image {
    Image(const char *n, int w, int p) : name(n), width(w), planes(p) {}
    const char *name;
    int width; // pixels
    int planes;
    std::string path;
    int lines = 0;
    int rowBytes = 0;
    size_t LineBytes() const { return size_t(rowBytes) * size_t(planes); }
};

std::string g_folder;
Image g_images[2] = {{"wide", 16384, 8}, {"narrow", 1024, 4}};

bool WriteRipType() {
    std::filesystem::create_directories(g_folder + "/Driver/RIP");
    return qelt::WriteRasterPrintType(g_folder + "/Driver/RIP/");
}

bool MakeImage(Image &image, long long size) {
    image.path = g_folder + "/" + image.name + ".prt";
    image.rowBytes = (image.width * kBits + 7) / 8;
    image.lines = int(size / static_cast<long long>(image.LineBytes()));
    qelt::RasterFileWriter writer;
    if (image.lines < 1 ||
        !writer.Create(image.path.c_str(), image.width, image.lines, image.planes, kBits, 720, 720))
        return false;
    std::vector<BYTE> line(image.LineBytes());
    for (int y = 0; y < image.lines; ++y) {
        std::memset(line.data(), y & 0xFF, line.size());
        if (!writer.WriteLine(line.data())) return false;
    }
    return writer.Close() == TRUE;
}

bool MakeFixture() {
    const char *mib = std::getenv("QELT_BENCH_MIB");
    const long long size = (mib != nullptr ? std::atoll(mib) : 256) * 1024 * 1024;
    std::string pattern = std::filesystem::temp_directory_path().string() + "/qelt-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return false;
    g_folder = pattern;
    return WriteRipType() && MakeImage(g_images[0], size) && MakeImage(g_images[1], size);
}

void SetBytes(benchmark::State &state, const Image &image) {
    state.SetBytesProcessed(state.iterations() * int64_t{image.lines} * int64_t(image.LineBytes()));
}

// The image source, all planes of a line at once.
void BM_GetLineData(benchmark::State &state) {
    const Image &image = g_images[state.range(0)];
    CImgDataSrc source;
    source.Init(g_folder.c_str());
    std::vector<unsigned char> line(image.LineBytes());
    for (auto _ : state) {
        if (!source.OpenImg(image.path.c_str(), 1)) {
            state.SkipWithError("open failed");
            return;
        }
        for (int y = 0; y < image.lines; ++y)
            benchmark::DoNotOptimize(source.GetLineData(line.data(), y, -1, 0));
        source.Close();
    }
    SetBytes(state, image);
}

// The image source, one plane at a time (the same line is read once and handed out per plane).
void BM_GetLineDataPlaneByPlane(benchmark::State &state) {
    const Image &image = g_images[state.range(0)];
    CImgDataSrc source;
    source.Init(g_folder.c_str());
    std::vector<unsigned char> row(size_t(image.rowBytes));
    for (auto _ : state) {
        if (!source.OpenImg(image.path.c_str(), 1)) {
            state.SkipWithError("open failed");
            return;
        }
        for (int y = 0; y < image.lines; ++y)
            for (int p = 0; p < image.planes; ++p)
                benchmark::DoNotOptimize(source.GetLineData(row.data(), y, p, 0));
        source.Close();
    }
    SetBytes(state, image);
}

// Plain read(2) of the file's data in pieces of the given size.
void ReadInPieces(benchmark::State &state, const Image &image, size_t piece) {
    std::vector<char> buffer(piece);
    const size_t total = image.LineBytes() * size_t(image.lines);
    for (auto _ : state) {
        const int fd = ::open(image.path.c_str(), O_RDONLY);
        if (fd < 0) {
            state.SkipWithError("open failed");
            return;
        }
        ::lseek(fd, kHeader, SEEK_SET);
        for (size_t done = 0; done < total;) {
            const ssize_t n = ::read(fd, buffer.data(), std::min(piece, total - done));
            if (n <= 0) break;
            benchmark::DoNotOptimize(buffer.data());
            done += size_t(n);
        }
        ::close(fd);
    }
    SetBytes(state, image);
}

void BM_PlainReadLines(benchmark::State &state) {
    const Image &image = g_images[state.range(0)];
    ReadInPieces(state, image, image.LineBytes());
}

void BM_PlainReadBlocks(benchmark::State &state) {
    ReadInPieces(state, g_images[state.range(0)], kBlock);
}

BENCHMARK(BM_PlainReadLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadBlocks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetLineData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetLineDataPlaneByPlane)->Arg(0)->Unit(benchmark::kMillisecond);

void Report(const bench::Collector &runs) {
    using bench::Format;
    auto rate = [&](const char *name, int arg) {
        return runs.Counter(std::string(name) + "/" + std::to_string(arg), "bytes_per_second");
    };
    const double wide = bench::Ratio(rate("BM_GetLineData", 0), rate("BM_PlainReadLines", 0));
    bench::Result("image source, 32 KiB lines",
                  Format("%.2f of read(2) of the same lines (%.0f MB/s)", wide,
                         rate("BM_GetLineData", 0) / 1e6),
                  "-", -1);
    const double narrow = bench::Ratio(rate("BM_GetLineData", 1), rate("BM_PlainReadBlocks", 1));
    bench::Result("image source, 1 KiB lines",
                  Format("%.2f of read(2) in 1 MiB blocks (%.0f MB/s; read(2) of 1 KiB lines %.2f)",
                         narrow, rate("BM_GetLineData", 1) / 1e6,
                         bench::Ratio(rate("BM_PlainReadLines", 1), rate("BM_PlainReadBlocks", 1))),
                  ">= 0.8 of read(2) in 1 MiB blocks", narrow >= 0.8);
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    const bool ready = MakeFixture();
    return bench::RunOverFixture(ready, Report, g_folder);
}
