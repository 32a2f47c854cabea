// The in-house error-diffusion halftoner beside netpbm's Floyd-Steinberg ditherer (pamditherbw -fs)
// on the same greyscale image in the same run, when netpbm is installed. The image is a smooth grey
// ramp with noise, HALFTONE_BENCH_WIDTH x HALFTONE_BENCH_ROWS pixels (default 8192 x 2048), written
// as a PGM in $TMPDIR for netpbm. Compare the speeds only: netpbm works in linear light, so its dot
// densities differ.
//
// Timed:
// - one plane in this process on one core, the halftoner warmed by the image before (the next
//   object of the same job, as a job's images are);
// - HALFTONE_BENCH_PLANES planes (default 8, the colours of a job) at once, every plane on a core
//   of its own, set against netpbm's time for one plane;
// - the whole process, as netpbm is timed: this program started again to read the PGM, halftone it
//   and write the PBM, on the clock and by processor time;
// - a light and a dark flat tone, whose paths through the halftoner differ.
#include "bench/Report.h"
#include "dataproc/ErrorHalftone.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Image {
    int width = 0;
    int rows = 0;
    int planes = 0;
    std::vector<BYTE> grey;  // one plane
    std::vector<BYTE> multi; // `planes` planes, a byte each per pixel
    std::string pgm;
};

Image g_image;
std::string g_self;

int EnvOr(const char *name, int fallback) {
    const char *value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

void MakeImage() {
    g_image.width = EnvOr("HALFTONE_BENCH_WIDTH", 8192);
    g_image.rows = EnvOr("HALFTONE_BENCH_ROWS", 2048);
    g_image.planes = std::min(EnvOr("HALFTONE_BENCH_PLANES", 8), CErrorHalftone::kMaxPlanes);
    const size_t pixels = size_t(g_image.width) * g_image.rows;
    g_image.grey.resize(pixels);
    UINT32 noise = 12345;
    for (int y = 0; y < g_image.rows; ++y)
        for (int x = 0; x < g_image.width; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int v = (x * 255 / g_image.width + y * 255 / g_image.rows) / 2 +
                          static_cast<int>((noise >> 16) % 9) - 4;
            g_image.grey[static_cast<size_t>(y) * g_image.width + x] =
                static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    // Plane p: the ramp turned by p eighths of the grey range, so that every plane has light and
    // dark parts in other places.
    g_image.multi.resize(pixels * size_t(g_image.planes));
    for (size_t i = 0; i < pixels; ++i)
        for (int p = 0; p < g_image.planes; ++p)
            g_image.multi[i * size_t(g_image.planes) + size_t(p)] = BYTE(g_image.grey[i] + 32 * p);
    g_image.pgm = (std::filesystem::temp_directory_path() /
                   ("halftone-bench-" + std::to_string(getpid()) + ".pgm"))
                      .string();
    std::ofstream file(g_image.pgm, std::ios::binary);
    file << "P5\n" << g_image.width << ' ' << g_image.rows << "\n255\n";
    file.write(reinterpret_cast<const char *>(g_image.grey.data()),
               static_cast<std::streamsize>(g_image.grey.size()));
}

tag_HALFTONE_LAYOUT Layout(int width, int rows, int planes) {
    tag_HALFTONE_LAYOUT layout{};
    layout.width = width;
    layout.rows = rows;
    layout.planes = planes;
    layout.srcBitsPerPixel = 8 * planes;
    layout.planeBitOffset = 8;
    layout.srcStride = width * planes;
    layout.outBitsPerPixel = 1;
    return layout;
}

void SetPixels(benchmark::State &state, int planes) {
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(state.iterations()) *
                                                        planes * g_image.width * g_image.rows / 1e6,
                                                    benchmark::Counter::kIsRate);
}

// Halftones `source` (width x rows, `planes` planes) again and again as the next objects of one
// job: the first image warms the halftoner up untimed.
void HalftoneObjects(benchmark::State &state, const BYTE *source, int width, int rows, int planes) {
    tag_HALFTONE_LAYOUT layout = Layout(width, rows, planes);
    const unsigned stride = static_cast<unsigned>((width + 7) / 8);
    std::vector<std::vector<BYTE>> out(size_t(planes), std::vector<BYTE>(size_t(stride) * rows));
    BYTE *outputs[CErrorHalftone::kMaxPlanes] = {};
    for (int p = 0; p < planes; ++p)
        outputs[p] = out[size_t(p)].data();
    CErrorHalftone halftone(&layout);
    if (!halftone.Run(source, outputs, stride, rows)) {
        state.SkipWithError("halftone failed");
        return;
    }
    for (auto _ : state) {
        if (!halftone.NextObject(&layout) || !halftone.Run(source, outputs, stride, rows)) {
            state.SkipWithError("halftone failed");
            return;
        }
        benchmark::DoNotOptimize(outputs[0]);
    }
    SetPixels(state, planes);
}

void BM_ErrorHalftone(benchmark::State &state) {
    HalftoneObjects(state, g_image.grey.data(), g_image.width, g_image.rows, 1);
}

void BM_ErrorHalftonePlanes(benchmark::State &state) {
    HalftoneObjects(state, g_image.multi.data(), g_image.width, g_image.rows, g_image.planes);
}

// A flat tone: grey 32 takes the light path (dot spacing by distance), grey 224 the dark one.
void BM_FlatTone(benchmark::State &state) {
    static std::vector<BYTE> flat;
    flat.assign(size_t(g_image.width) * 512, BYTE(state.range(0)));
    HalftoneObjects(state, flat.data(), g_image.width, 512, 1);
    state.counters["Mpixel/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * g_image.width * 512 / 1e6,
                           benchmark::Counter::kIsRate);
}

// Processor seconds (user and system) of the children waited for so far.
double ChildSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A command as a whole process, again and again; besides the clock, the processor time it took
// (counter "cpu_s"), which a loaded machine does not stretch as it stretches a short process's
// time on the clock. Both processes halftone on one core.
void TimeProcess(benchmark::State &state, const std::string &command, const char *failed) {
    double cpu = 0;
    for (auto _ : state) {
        const double before = ChildSeconds();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(failed);
            return;
        }
        cpu += ChildSeconds() - before;
    }
    SetPixels(state, 1);
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

// This program as a whole process, as netpbm is timed.
void BM_HalftoneProcess(benchmark::State &state) {
    TimeProcess(state, "'" + g_self + "' --halftone-pgm '" + g_image.pgm + "' >/dev/null",
                "the halftoning process failed");
}

// netpbm as a separate process: the time includes reading the PGM and writing the PBM.
void BM_PamditherbwFs(benchmark::State &state) {
    if (std::system("command -v pamditherbw >/dev/null 2>&1") != 0) {
        state.SkipWithError("netpbm's pamditherbw is not installed; comparison skipped");
        return;
    }
    TimeProcess(state, "pamditherbw -fs '" + g_image.pgm + "' >/dev/null 2>&1",
                "pamditherbw failed");
}

// Every figure and its anchor run in turns, five times each, and their medians are compared: the
// machine may be shared.
constexpr int kTurns = 5;
BENCHMARK(BM_ErrorHalftone)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kTurns);
BENCHMARK(BM_ErrorHalftonePlanes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(kTurns);
BENCHMARK(BM_FlatTone)
    ->Arg(32)
    ->Arg(224)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(kTurns);
BENCHMARK(BM_HalftoneProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kTurns);
BENCHMARK(BM_PamditherbwFs)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kTurns);

// The child of BM_HalftoneProcess: reads a PGM (P5, 8 bits) and writes its PBM, a band of rows
// at a time through one halftoner, as netpbm streams its rows.
int HalftonePgm(const char *path) {
    constexpr int kBand = 64;
    std::FILE *file = std::fopen(path, "rb");
    int width = 0, rows = 0, maxValue = 0;
    if (!file || std::fscanf(file, "P5 %d %d %d", &width, &rows, &maxValue) != 3 ||
        std::fgetc(file) == EOF || width < 1 || rows < 1 || maxValue != 255)
        return 1;
    const tag_HALFTONE_LAYOUT layout = Layout(width, rows, 1);
    const unsigned stride = unsigned((width + 7) / 8);
    std::vector<BYTE> grey(size_t(width) * kBand), out(size_t(stride) * kBand);
    BYTE *outputs[1] = {out.data()};
    CErrorHalftone halftone(&layout);
    // PBM: 1 is black, a dot.
    std::printf("P4\n%d %d\n", width, rows);
    for (int done = 0; done < rows; done += kBand) {
        const int band = std::min(kBand, rows - done);
        if (std::fread(grey.data(), size_t(width), size_t(band), file) != size_t(band) ||
            !halftone.Run(grey.data(), outputs, stride, band))
            return 1;
        std::fwrite(out.data(), stride, size_t(band), stdout);
    }
    std::fclose(file);
    return 0;
}

void Report(const bench::Collector &runs) {
    using bench::Format;
    const double netpbm = runs.Seconds("BM_PamditherbwFs/real_time");
    const double one = runs.Seconds("BM_ErrorHalftone/real_time");
    const double planes = runs.Seconds("BM_ErrorHalftonePlanes/real_time");
    const double process = runs.Seconds("BM_HalftoneProcess/real_time");
    const double inProcess = planes > 0 ? netpbm * g_image.planes / planes : 0;
    bench::Result("halftoning in process, all cores",
                  Format("%.1fx pamditherbw -fs (%.0f planes at once; one plane on one core %.1fx)",
                         inProcess, g_image.planes, one > 0 ? netpbm / one : 0),
                  ">= 20x", netpbm > 0 ? inProcess >= 20 : -1);
    // Held against the goal by processor time: on a loaded machine the waits for a core stretch
    // the short process's time on the clock more than netpbm's.
    const double whole = bench::Ratio(runs.Counter("BM_PamditherbwFs/real_time", "cpu_s"),
                                      runs.Counter("BM_HalftoneProcess/real_time", "cpu_s"));
    bench::Result("halftoning, whole process",
                  Format("%.1fx pamditherbw -fs by processor time (%.1fx on the clock)", whole,
                         process > 0 ? netpbm / process : 0),
                  ">= 10x", netpbm > 0 ? whole >= 10 : -1);
    const double light = runs.Counter("BM_FlatTone/32/real_time", "Mpixel/s");
    const double dark = runs.Counter("BM_FlatTone/224/real_time", "Mpixel/s");
    bench::Result("halftoning, light tone beside dark",
                  Format("%.2f of the dark tone's speed (%.0f and %.0f Mpixel/s)",
                         bench::Ratio(light, dark), light, dark),
                  ">= 0.9", bench::Ratio(light, dark) >= 0.9);
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--halftone-pgm") == 0) return HalftonePgm(argv[2]);
    g_self = std::filesystem::read_symlink("/proc/self/exe").string();
    MakeImage();
    bench::Initialize(&argc, argv);
    bench::Collector runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    Report(runs);
    benchmark::Shutdown();
    std::filesystem::remove(g_image.pgm);
    return 0;
}
