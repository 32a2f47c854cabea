// Realistic jobs through the whole system on the simulated printer: a raster print file printed by
// the print manager (task acceptance and print thread), the print data processing, Vodrak, Ombel,
// the USB layer and the simulated board. The platform clock is stepped, so the machine's own time
// (moves, sweeps, board transfers) costs no real time: what is measured is the host's work.
//
// Each job is printed as a RIP's job is: its task flags (no calibration: the passes are stored for
// a reprint when the job has few enough, and the pass masks apply) and the print mode a RIP job
// gets (the built-in mode, as the default machine's modes start from it: no feathering, one
// stage; the pass counts below are those that mode gives the rasters' resolutions on these heads).
// The raster is read from its file, where the receiver's job reads the spool.
//
// Two machines:
// - 1 m: a raster 1 m wide at 720 x 1200 dpi with 8 colour planes, printed in 8 passes by 4 heads
//   of 1280 nozzles (4 rows of 320) that print 2 colours each (2 rows a colour, 16 print
//   channels), the heads 2 cm apart across the carriage. The job runs twice on the same machine:
//   the second shows what the first left allocated for the next.
// - 3.2 m: a raster 3.2 m wide at 1200 x 1200 dpi, 8 colour planes of 2 bits, printed in 2 passes
//   by heads of 2 rows of 160 nozzles at 600 dpi a colour; an inch of lines shows its memory and
//   its start.
//
// Each machine's first job starts once the printer is idle and warm, as an operator finds it: the
// memory the data processing took at the connection has its pages. Reported for each job: the
// raster's MB/s on the host's own time against a fast machine's need of 62 MB/s of raster (the
// job's time without the simulated board's firing onto its canvas and without the stepped clock's
// waiting, when every thread of the job waits for machine time to pass: both are reported apart),
// and beside a plain memory copy of the raster's bytes in the same run (no goal: the copy's speed
// differs from machine to machine of the same kind); the time from handing the task over to the
// first pass handed to the download, on the host's time; the cores busy while the job ran (the
// process's processor time over the job's time on the clock); the peak resident memory while it
// ran; the drops fired over the raster's set bits (1 when every dot was printed once; the count is
// taken after the job, outside its time); the passes stored for a reprint. The simulated board's
// image memory gets its pages where a pass first reaches it, which a real board's memory does not
// cost: that time is counted apart from the host's (the sum printed beside). After the 1 m
// machine's next job, the same job through the print data processing alone, into a write that
// drops the passes: the next job's pass data per second on the host's time against it.
//
// WHOLE_CHAIN_LINES sets the 1 m image's lines (default 9600: 20 cm), WHOLE_CHAIN_BITS its bits
// per pixel (1 or 2, default 1); WHOLE_CHAIN_WIDE_LINES the 3.2 m image's lines (default 1200).
// With 2 bits the 1 m machine's first pass needs more image lines at once than the default
// read-ahead ring holds: its ring is set as an operator sets it (ZIRA_RING_MIB, 512) unless the
// environment sets it.
#include "app/core/BuiltInPrintMode.h"
#include "app/core/PrtModeWords.h"
#include "app/core/RecordField.h"
#include "bench/Report.h"
#include "dataproc/detail/ProcAccess.h"
#include "engine/print/tests/run/PrintRunFixture.h"
#include "platform/Clock.h"
#include "records/Units.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kColours = 8, kHeads = 4;

// A machine and the job it prints.
struct Case {
    const char *name;
    int width; // pixels
    int xDpi, yDpi;
    int bits;
    int passes;
    int headDpi;    // nozzle pitch along the media (the machine's Y resolution)
    int columnBits; // nozzles a row
    int rowsPerColour;
    int lines;
    const char *ringMiB = nullptr; // the read-ahead ring's bound the machine is set up with
};

// The task flags of a RIP's job (the receiver's and the automation's).
constexpr UINT32 kRipJobFlags = 0x8000;

// The print mode of a RIP's job: the built-in mode, its X doubling off as on a machine without X
// interleave.
tag_PRTMODE_PARAM &RipPrintMode() {
    static tag_PRTMODE_PARAM mode = [] {
        tag_PRTMODE_PARAM m;
        zira::InitBuiltInPrintMode(m);
        zira::SetRecordWord(m, zira::pmc::kDoubleWideX, INT32{0});
        return m;
    }();
    return mode;
}

Case WideMachine() {
    Case c{"3.2 m, 1200 dpi, 8 colours, 2 bits", 151181, 1200, 1200, 2, 2, 600, 160, 2, 1200};
    if (const char *v = std::getenv("WHOLE_CHAIN_WIDE_LINES"); v && std::atoi(v) > 0)
        c.lines = std::atoi(v);
    return c;
}

Case MetreMachine() {
    Case c{"1 m, 8 colours, 8 passes", 28346, 720, 1200, 1, 8, 150, 320, 2, 9600};
    if (const char *v = std::getenv("WHOLE_CHAIN_LINES"); v && std::atoi(v) > 0)
        c.lines = std::atoi(v);
    if (const char *v = std::getenv("WHOLE_CHAIN_BITS"); v && std::atoi(v) == 2) {
        c.bits = 2;
        c.name = "1 m, 8 colours, 8 passes, 2 bits";
        c.ringMiB = "512";
    }
    return c;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Some ink everywhere, different on every line and plane.
BYTE RasterByte(int line, int plane, int i) {
    return BYTE((line * 31 + plane * 7 + i * 13) & 0x5B);
}

int RowBytes(const Case &c) {
    return (c.width * c.bits + 7) / 8;
}

// The drops the job asks for: every set bit of the raster inside the image's width.
UINT64 RasterDots(const Case &c) {
    const int rowBytes = RowBytes(c);
    const int tailBits = c.width * c.bits % 8;
    const BYTE tail = tailBits ? BYTE(0xFF << (8 - tailBits)) : BYTE(0xFF);
    UINT64 dots = 0;
    for (int line = 0; line < c.lines; ++line)
        for (int plane = 0; plane < kColours; ++plane)
            for (int i = 0; i < rowBytes; ++i)
                dots += UINT64(std::popcount(
                    BYTE(RasterByte(line, plane, i) & (i == rowBytes - 1 ? tail : 0xFF))));
    return dots;
}

// The peak resident memory starts again from what the process holds now.
void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMemoryMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return bench::PeakRssMiB();
}

double SteppedIdleSeconds() {
    return std::chrono::duration<double>(plat::Clock::SteppedIdle()).count();
}

// What one job's passes cost; written on the print thread only, read after the job.
struct Spent {
    Clock::time_point taskStart, firstWrite;
    double idleAtStart = 0, idleAtFirstWrite = 0; // the stepped clock's waiting so far
    bool wrote = false;
    UINT64 bytes = 0;
    unsigned largest = 0;
};

Spent &Times() {
    static Spent spent;
    return spent;
}

// A pass handed to the board through the print manager's own write function.
int TimedWrite(int bank, unsigned char *data, unsigned length) {
    Spent &s = Times();
    if (!s.wrote) {
        s.firstWrite = Clock::now();
        s.idleAtFirstWrite = SteppedIdleSeconds();
    }
    s.wrote = true;
    s.bytes += length;
    s.largest = std::max(s.largest, length);
    return CKTX::_WritePrintData(bank, data, length);
}

// Processor seconds of the whole process so far: user and system.
struct CpuSeconds {
    double user = 0, system = 0;
};

CpuSeconds ProcessCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// The figures of one job. Its time on the clock (wall) holds two spans that are not the host's
// work: the simulated board firing onto its canvas, and the stepped clock's waiting (every thread
// of the job waiting for machine time to pass, which a machine spends in its own time).
struct Job {
    bool printed = false;
    double wall = 0, firing = 0, clockWait = 0, peakMiB = 0;
    double boardPages = 0; // the simulated board's memory getting its pages at first downloads
    size_t stored = 0;     // passes stored for a reprint
    double storedMiB = 0;  // their buffers
    int passes = 0;        // passes planned
    double firstPass = 0, firstPassWait = 0; // the stepped clock's waiting before the first pass
    double rasterMB = 0, passMB = 0;
    double dropsPerDot = 0;
    CpuSeconds cpu;
    double Host() const { return wall - firing - clockWait - boardPages; }
};

// The print data processing alone on the job just printed: its pass data per second.
struct Alone {
    bool ran = false;
    double seconds = 0, passMB = 0;
};

UINT64 &AloneBytes() {
    static UINT64 bytes = 0;
    return bytes;
}

int DroppingWrite(int, unsigned char *data, unsigned length) {
    benchmark::DoNotOptimize(data);
    AloneBytes() += length;
    return 1;
}

// The print manager's test machine as the job's printer, run outside a test.
class ChainRun : public ktx::test::PrintRun {
public:
    explicit ChainRun(const Case &c) : m_case(c) {}
    void TestBody() override {}

    bool Start() {
        SetUp();
        if (HasFailure()) return false;
        board->GetMachine().KeepCanvasCells(false);
        ktx.m_dataProc.SetWriteDataCallBack(TimedWrite);
        return true;
    }

    // Waits, in real time, until the printer is idle and warm as an operator finds it before a
    // first job: the data processing has given pages to the memory it took at the connection
    // (it starts once the processor has been idle for a second). The seconds waited; a
    // negative count when that did not come within a minute.
    double WaitUntilWarm() {
        const auto t0 = Clock::now();
        while (!tarnix::ProcAccess::Warm(ktx.m_dataProc)) {
            if (Clock::now() - t0 > std::chrono::minutes(1)) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return Seconds(Clock::now() - t0);
    }

    // The job just printed once more through the print data processing alone, on the same
    // machine and its memory, into a write that drops the passes: from the job's start to its
    // end, as the chain's figure. The machine is idle: the stepped clock ends first, so that the
    // processing's waits for its own threads are not turned into moves of the machine's time.
    Alone DataProcessingAlone() {
        Alone alone;
        clock.reset();
        CPrintDataProc &proc = ktx.m_dataProc;
        tag_IMGPROCMODE record = ktx.m_procMode;
        record.bReplay = 0;
        proc.SetWriteDataCallBack(DroppingWrite);
        AloneBytes() = 0;
        const auto t0 = Clock::now();
        const int passes = proc.StartPrintProc(0, &record);
        tag_PASSIMG_DES *des = nullptr;
        for (int n = 0; passes > 0 && n <= passes + 1; ++n)
            if (proc.ProcessPass(unsigned(n), &des) <= 0) break;
        proc.StopPrintProc();
        alone.seconds = Seconds(Clock::now() - t0);
        proc.SetWriteDataCallBack(TimedWrite);
        alone.passMB = double(AloneBytes()) / 1e6;
        alone.ran = passes > 0 && AloneBytes() > 0;
        return alone;
    }

    void End() { TearDown(); }

    // Prints the job once more; its figures, printed false when it was refused or failed.
    Job Print(int taskId) {
        Job job;
        const Case &c = m_case;
        if (path.empty()) {
            path = folder.Raster("chain.prt", c.width, c.lines, kColours, c.bits, c.xDpi, c.yDpi,
                                 RasterByte);
            if (path.empty()) return job;
        }
        TaskOf(path);
        task.taskId = taskId;
        task.passCount = UINT32(c.passes);
        task.xResolution = c.xDpi;
        task.imageInfo.xDpi = c.xDpi;
        task.imageInfo.yDpi = c.yDpi;
        task.yResolution = c.yDpi / c.passes; // the lines of one pass
        task.taskFlags = kRipJobFlags | (UINT32(machine->xSpeedLevel) & 7u) << 17;
        task.printMode = &RipPrintMode();
        messages.clear();
        const ULONGLONG dropsBefore = board->GetMachine().TotalDrops();
        const double firingBefore = board->GetMachine().FiringSeconds();
        const double pagesBefore = board->FreshMemorySeconds();
        ResetPeakMemory();
        const CpuSeconds cpuBefore = ProcessCpu();
        const double idleBefore = SteppedIdleSeconds();
        Times() = Spent{};
        Times().idleAtStart = idleBefore;
        Times().taskStart = Clock::now();
        job.passes = ktx.PrintTask(&task);
        if (job.passes <= 0) return job;
        RunUntilEnd(24 * 3600 * 1000);
        const Spent &s = Times();
        job.wall = Seconds(Clock::now() - s.taskStart);
        job.clockWait = SteppedIdleSeconds() - idleBefore;
        const CpuSeconds cpuAfter = ProcessCpu();
        job.cpu = {cpuAfter.user - cpuBefore.user, cpuAfter.system - cpuBefore.system};
        job.peakMiB = PeakMemoryMiB();
        job.firing = board->GetMachine().FiringSeconds() - firingBefore;
        job.boardPages = board->FreshMemorySeconds() - pagesBefore;
        job.stored = tarnix::ProcAccess::StoredPasses(ktx.m_dataProc);
        job.storedMiB = tarnix::ProcAccess::StoredBytes(ktx.m_dataProc) / double(1 << 20);
        job.firstPass = s.wrote ? Seconds(s.firstWrite - s.taskStart) : 0;
        job.firstPassWait = s.wrote ? s.idleAtFirstWrite - s.idleAtStart : 0;
        job.passMB = double(s.bytes) / 1e6;
        job.rasterMB = double(RowBytes(c)) * kColours * c.lines / 1e6;
        job.printed = ktx.GetLastError() == 0 && !HasFailure() && s.wrote;
        job.dropsPerDot = double(board->GetMachine().TotalDrops() - dropsBefore) /
                          double(std::max<UINT64>(RasterDots(c), 1));
        return job;
    }

protected:
    // Colours of `rowsPerColour` rows of `columnBits` nozzles, two colours a head, the heads 2 cm
    // apart across the carriage; the machine's X resolution is the raster's.
    void Machine(tag_PRINT_PARAM &p) override {
        const Case &c = m_case;
        ktx::test::RollMachine(p);
        p.xDpi = c.xDpi;
        p.yDpi = c.headDpi;
        p.colourCount = kColours;
        p.headsPerColour = 1;
        p.rowsPerHead = c.rowsPerColour;
        p.nozzlesPerRow = c.rowsPerColour * c.columnBits;
        p.channelColumnBits = c.columnBits;
        auto &map = p.channelMap;
        std::fill_n(&map[0][0][0], sizeof map / sizeof map[0][0][0], ktx::kChannelUnset);
        const int headApart = c.xDpi * 2 / 2.54 + 0.5;
        for (int colour = 0; colour < kColours; ++colour) {
            p.colourFlags[colour] = 1;
            const int headX = headApart * (colour / (kColours / kHeads));
            for (int r = 0; r < c.rowsPerColour; ++r) {
                const int channel = c.rowsPerColour * colour + r;
                map[colour][0][r] = channel;
                p.channelValue[channel] = 1;
                p.rowXOffset[colour][0][r][0] = headX + 12 * r;
                p.rowXOffset[colour][0][r][1] = headX + 12 * r;
            }
        }
        p.channelCount = kColours * c.rowsPerColour;
        // The carriage travels across the widest image with room to spare; the machine prints
        // as wide as the image from its print origin (a 1 m machine's window is the parameters'
        // own 2 m).
        p.xTravel = std::max(p.xTravel, 2 * c.width);
        p.carriageWindowWidth =
            std::max(p.carriageWindowWidth, c.width + ktx::MmToDots(p.printOriginX, p.xDpi));
    }

private:
    Case m_case;
};

// Seconds to copy `bytes` plainly, in pieces of `piece` bytes.
double CopySeconds(double bytes, size_t piece) {
    std::vector<BYTE> from(piece, 0x5B), to(piece);
    std::memcpy(to.data(), from.data(), piece); // the pages of both are made before the clock
    const auto t0 = Clock::now();
    for (double left = bytes; left > 0;) {
        const size_t n = size_t(std::min<double>(left, double(piece)));
        std::memcpy(to.data(), from.data(), n);
        benchmark::ClobberMemory();
        left -= double(n);
    }
    return Seconds(Clock::now() - t0);
}

std::vector<std::pair<std::string, Job>> g_jobs;
// The 1 m machine's data processing alone, and how long the printer took to be idle and warm.
Alone g_alone;
double g_warmSeconds = 0;

void SetCounters(benchmark::State &state, const Job &job) {
    const double host = job.Host();
    state.counters["raster_MB/s"] = host > 0 ? job.rasterMB / host : 0;
    state.counters["pass_MB/s"] = host > 0 ? job.passMB / host : 0;
    state.counters["firing_s"] = job.firing;
    state.counters["board_pages_s"] = job.boardPages;
    state.counters["stored_passes"] = double(job.stored);
    state.counters["clock_wait_s"] = job.clockWait;
    state.counters["first_pass_s"] = job.firstPass;
    state.counters["peak_MiB"] = job.peakMiB;
    state.counters["drops/dot"] = job.dropsPerDot;
}

void RunCase(benchmark::State &state, const Case &c, int jobs, bool alone) {
    for (auto _ : state) {
        // The ring's bound is read when the print manager's data processing is made; the other
        // machine keeps its own.
        const bool ring = c.ringMiB && !std::getenv("ZIRA_RING_MIB");
        if (ring) setenv("ZIRA_RING_MIB", c.ringMiB, 1);
        ChainRun run(c);
        const bool started = run.Start();
        if (ring) unsetenv("ZIRA_RING_MIB");
        if (!started) {
            state.SkipWithError("the simulated printer did not start");
            break;
        }
        const double warm = run.WaitUntilWarm();
        if (warm < 0) {
            state.SkipWithError("the printer did not warm up within a minute");
            run.End();
            break;
        }
        g_warmSeconds = std::max(g_warmSeconds, warm);
        for (int n = 0; n < jobs; ++n) {
            const Job job = run.Print(70 + n);
            if (!job.printed) {
                state.SkipWithError("the job did not print");
                break;
            }
            g_jobs.emplace_back(std::string(c.name) + (n ? ", next job" : ", first job"), job);
            state.SetIterationTime(job.wall);
            SetCounters(state, job);
        }
        if (alone) g_alone = run.DataProcessingAlone();
        run.End();
    }
}

void BM_WholeChainMetre(benchmark::State &state) {
    RunCase(state, MetreMachine(), 2, true);
}

void BM_WholeChainWide(benchmark::State &state) {
    RunCase(state, WideMachine(), 1, false);
}

BENCHMARK(BM_WholeChainMetre)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WholeChainWide)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A fast machine's need: 50 m2/h at 1200 x 1200 dpi with 8 colours of 2 bits.
constexpr double kMachineMBs = 62;

std::string FlagsText(UINT32 flags) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", unsigned(flags));
    return text;
}

// The lines of one job.
void ReportJob(const std::string &name, const Job &job) {
    using bench::Format;
    const bool metre = name.rfind("1 m", 0) == 0;
    const double host = job.Host();
    const double rate = host > 0 ? job.rasterMB / host : 0;
    bench::Result("job, " + name,
                  "a RIP job (task flags " + FlagsText(kRipJobFlags) +
                      Format(", the built-in print mode: no feathering, pass masks): %.0f passes "
                             "in all, ",
                             job.passes) +
                      Format("%.0f stored for a reprint (%.0f MiB); peak %.0f MiB with them",
                             double(job.stored), job.storedMiB, job.peakMiB),
                  "-", -1);
    bench::Result("whole chain, " + name,
                  Format("raster %.0f MB/s on the host's time = %.1fx the machine's 62 MB/s", rate,
                         rate / kMachineMBs) +
                      Format(" (host %.2f s; apart: firing %.2f s, the stepped clock's waiting "
                             "%.2f s, ",
                             host, job.firing, job.clockWait) +
                      Format("the simulated board's fresh memory %.2f s; host and board memory "
                             "%.2f s = %.1fx)",
                             job.boardPages, host + job.boardPages,
                             host + job.boardPages > 0
                                 ? job.rasterMB / (host + job.boardPages) / kMachineMBs
                                 : 0),
                  ">= 10x", rate >= 10 * kMachineMBs);
    const double copy = CopySeconds(job.rasterMB * 1e6, 64u << 20);
    bench::Result("whole chain against memcpy, " + name,
                  Format("%.4f of memcpy (%.0f MB/s; drops/dot %.3f)",
                         bench::Ratio(rate, copy > 0 ? job.rasterMB / copy : 0),
                         copy > 0 ? job.rasterMB / copy : 0, job.dropsPerDot),
                  "-", -1);
    const double firstPass = job.firstPass - job.firstPassWait;
    bench::Result("first pass, " + name,
                  Format("%.2f s after the task's start on the host's time (%.2f s on the clock)",
                         firstPass, job.firstPass),
                  metre ? "<= 0.25 s" : "-", metre ? firstPass <= 0.25 : -1);
    const double cpu = job.cpu.user + job.cpu.system;
    bench::Result("busy cores, " + name,
                  Format("%.2f of the cores (processor %.2f s over %.2f s on the clock",
                         cpu / std::max(job.wall, 1e-9), cpu, job.wall) +
                      Format("; system %.2f s)", job.cpu.system),
                  "-", -1);
    if (!metre)
        bench::Result("peak memory, " + name, Format("%.0f MiB", job.peakMiB), "<= 1 GiB",
                      job.peakMiB <= 1024);
}

void Report() {
    using bench::Format;
    bench::Result("printer idle and warm before the first job",
                  Format("%.2f s after its connection at most", g_warmSeconds), "-", -1);
    // The host's seconds per raster MB of the first job on each machine: the chain should scale
    // with the raster's width.
    double metreCost = 0, wideCost = 0;
    const Job *next = nullptr;
    for (const auto &[name, job] : g_jobs) {
        ReportJob(name, job);
        const bool metre = name.rfind("1 m", 0) == 0;
        const bool first = name.find("first job") != std::string::npos;
        if (first && job.rasterMB > 0) (metre ? metreCost : wideCost) = job.Host() / job.rasterMB;
        if (metre && !first) next = &job;
    }
    if (metreCost > 0 && wideCost > 0)
        bench::Result("cost per raster byte, 3.2 m job against 1 m job",
                      Format("%.2fx (%.2f and %.2f s per 100 MB, first jobs)", wideCost / metreCost,
                             100 * wideCost, 100 * metreCost),
                      "<= 1.1x", wideCost / metreCost <= 1.1);
    if (next && g_alone.ran && g_alone.seconds > 0 && next->Host() > 0) {
        const double chain = next->passMB / next->Host(), alone = g_alone.passMB / g_alone.seconds;
        bench::Result("pass data, 1 m next job against the data processing alone",
                      Format("%.2f (%.0f MB/s of pass data in the whole chain, %.0f MB/s alone",
                             bench::Ratio(chain, alone), chain, alone) +
                          Format("; %.0f and %.0f MB in %.2f s alone)", next->passMB,
                                 g_alone.passMB, g_alone.seconds),
                      ">= 0.5", bench::Ratio(chain, alone) >= 0.5);
    }
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    bench::Collector runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    Report();
    benchmark::Shutdown();
    return 0;
}
