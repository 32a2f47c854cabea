// A whole print job through the print data processing: a raster print file 1 m wide at 720 x 1200
// dpi with 8 colour planes of 2 bits is read by the layer source and turned, pass by pass, into
// the column data of 8 colours x one head of 1280 nozzles in 4 rows (32 print channels), into a
// write callback that drops the data. Reported: MB/s of pass data handed to the callback and passes
// per second, with one, two and four convert threads; beside them a plain memory copy of one pass's
// bytes in the same run. The job start and its first pass (which waits for the raster file to be
// read) are reported apart from the passes.
//
// TARNIX_BENCH_LINES sets the image's lines (default 2400, a job of 9 passes), TARNIX_BENCH_BITS
// its bits per pixel (1 or 2).
#include "bench/Report.h"
#include "dataproc/PrintDataProc.h"
#include "dataproc/RowConvert.h"
#include "dataproc/detail/ProcAccess.h"
#include "dataproc/tests/LayerFixture.h"
#include "records/PrintParam.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kColours = 8, kNozzles = 1280, kRows = 4;
constexpr int kWidth = 28346; // 1 m at 720 dpi

int EnvInt(const char *name, int fallback) {
    const char *v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

int Bits() {
    return EnvInt("TARNIX_BENCH_BITS", 2) == 1 ? 1 : 2;
}

struct Job {
    tarnix::test::LayerFolder folder;
    std::string path;
    std::unique_ptr<tag_PRINT_PARAM> param = std::make_unique<tag_PRINT_PARAM>();

    Job() {
        const int lines = EnvInt("TARNIX_BENCH_LINES", 2400);
        // Some ink everywhere, different on every line and plane.
        path = folder.Raster("bench.prt", kWidth, lines, kColours, Bits(), 720, 1200,
                             [](int line, int plane, int i) {
                                 return BYTE((line * 31 + plane * 7 + i * 13) & 0x5B);
                             });
        std::memset(static_cast<void *>(param.get()), 0, sizeof *param);
        tag_PRINT_PARAM &p = *param;
        p.xDpi = 720;
        p.yDpi = 150;
        p.printCardCount = 1;
        p.colourCount = kColours;
        p.headsPerColour = 1;
        p.nozzlesPerRow = kNozzles;
        p.rowsPerHead = kRows;
        p.channelColumnBits = kNozzles / kRows;
        p.channelCount = kColours * kRows;
        for (auto &map : p.channelMap)
            for (auto &head : map)
                for (auto &row : head)
                    row = ktx::kChannelUnset;
        for (int c = 0; c < kColours; ++c) {
            p.colourFlags[c] = 1;
            for (int r = 0; r < kRows; ++r) {
                p.channelMap[c][0][r] = kRows * c + r;
                p.channelValue[kRows * c + r] = 1;
                p.rowXOffset[c][0][r][0] = p.rowXOffset[c][0][r][1] = 40 * c;
            }
        }
    }

    tag_IMGPROCMODE Record() const {
        tag_IMGPROCMODE r = tarnix::test::LayerRecord(path, 720, 150, 8);
        r.anImageInfo[IPM_IMG_XRES] = 720;
        r.anImageInfo[IPM_IMG_YRES] = 1200;
        return r;
    }
};

Job &TheJob() {
    static Job job;
    return job;
}

struct Sent {
    UINT64 bytes = 0;
    int passes = 0;
};

Sent &Counter() {
    static Sent sent;
    return sent;
}

int DiscardingWrite(int, unsigned char *data, unsigned length) {
    benchmark::DoNotOptimize(data);
    Counter().bytes += length;
    ++Counter().passes;
    return 1;
}

void BM_PrintJob(benchmark::State &state) {
    Job &job = TheJob();
    CPrintDataProc proc;
    // One processor plans one convert thread, more plan one for every two.
    const int threads = int(state.range(0));
    tarnix::ProcAccess::SetProcessors(proc, threads == 1 ? 1 : unsigned(2 * threads));
    proc.SetPrintParam(job.param.get());
    proc.SetWriteDataCallBack(DiscardingWrite);
    proc.InitModule(const_cast<char *>(job.folder.Path().c_str()), 0);
    UINT64 bytes = 0;
    int passesTimed = 0;
    double startSeconds = 0;
    int jobs = 0;
    for (auto _ : state) {
        // Timed: the passes once the layers hold the first window (the job start and the
        // first pass wait for the raster file to be read).
        tag_IMGPROCMODE record = job.Record();
        auto t0 = std::chrono::steady_clock::now();
        const int passes = proc.StartPrintProc(0, &record);
        if (passes <= 0) {
            state.SkipWithError("the job did not start");
            break;
        }
        tag_PASSIMG_DES *des = nullptr;
        proc.ProcessPass(0, &des);
        proc.ProcessPass(1, &des); // sends pass 0, prepares pass 1
        auto t1 = std::chrono::steady_clock::now();
        startSeconds += std::chrono::duration<double>(t1 - t0).count();
        Counter() = Sent{};
        for (int n = 2; n <= passes + 1; ++n)
            if (proc.ProcessPass(unsigned(n), &des) <= 0) break;
        auto t2 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
        bytes += Counter().bytes;
        passesTimed += Counter().passes;
        proc.StopPrintProc();
        ++jobs;
    }
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["passes/s"] = benchmark::Counter(double(passesTimed), benchmark::Counter::kIsRate);
    state.counters["MB/pass"] = passesTimed ? double(bytes) / passesTimed / 1e6 : 0.0;
    state.counters["start_s"] = jobs ? startSeconds / jobs : 0.0;
}

// One convert thread's share: the lines of one print channel (320 nozzles) of the 1 m line turned
// into its column stream, with the ink count, as the convert threads do it for every channel.
void BM_ConvertChannel(benchmark::State &state) {
    const int bits = Bits();
    const int lineBytes = (kWidth * bits + 31) / 32 * 4;
    const int lines = kNozzles / kRows;
    std::vector<BYTE> in(size_t(lineBytes) * lines);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = BYTE((i * 13 + i / 977) & 0x5B);
    tarnix::ConvertJob job;
    job.width = kWidth;
    job.bits = bits;
    job.bytesPerColumn = lines * bits / 8;
    job.maxColumns = kWidth;
    std::vector<BYTE> out(size_t(job.bytesPerColumn) * kWidth);
    std::vector<BYTE> scratch;
    int first = 0, last = 0;
    for (auto _ : state) {
        INT64 ink[4] = {};
        tarnix::ConvertWords(job, in.data(), lineBytes, lines, true, true, out.data(),
                             job.bytesPerColumn, tarnix::ColumnRange{&first, &last}, scratch, ink);
        benchmark::DoNotOptimize(ink);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}

// A plain copy of one pass's bytes: 28346 columns of 32 channels of 320 nozzles.
void BM_PlainMemoryCopy(benchmark::State &state) {
    const size_t bytes = size_t(kWidth) * kColours * kRows * (kNozzles / kRows) * Bits() / 8;
    std::vector<BYTE> from(bytes, 0x5B), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

} // namespace

BENCHMARK(BM_PrintJob)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_ConvertChannel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMemoryCopy)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    bench::Collector runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    using bench::Format;
    const double copy = runs.Counter("BM_PlainMemoryCopy", "bytes_per_second");
    const double convert = runs.Counter("BM_ConvertChannel", "bytes_per_second");
    bench::Result("Tarnix conversion, one channel one thread",
                  Format("%.2f GB/s = %.3f of memcpy", convert / 1e9, bench::Ratio(convert, copy)),
                  ">= 2 GB/s per core", convert >= 2e9);
    for (const char *threads : {"1", "2", "4"}) {
        const std::string name = std::string("BM_PrintJob/threads:") + threads + "/manual_time";
        const double job = runs.Counter(name, "bytes_per_second");
        bench::Result(std::string("Tarnix passes, ") + threads + " convert thread(s)",
                      Format("%.0f MB/s of pass data = %.3f of memcpy (job start %.2f s)",
                             job / 1e6, bench::Ratio(job, copy), runs.Counter(name, "start_s")),
                      "-", -1);
    }
    benchmark::Shutdown();
    return 0;
}
