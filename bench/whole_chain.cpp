// A realistic job through the whole system on the simulated printer: a raster print file 1 m wide
// at 720 x 1200 dpi with 8 colour planes, printed in 8 passes by the print manager (task
// acceptance and print thread), the print data processing, Vodrak, Ombel, the USB layer and the
// simulated board, on a machine of 4 heads of 1280 nozzles (4 rows of 320) that print 2 colours
// each (2 rows a colour, 16 print channels). The platform clock is stepped, so the machine's own
// time (moves, sweeps, board transfers) costs no real time: what is measured is the host's work.
//
// Reported, for the one job:
// - MB/s of pass data handed to the download (host-side throughput over the whole run);
// - where the print thread's time goes: processing (the data processing preparing passes),
//   write (handing a pass to the download, which first waits for the previous pass's download:
//   the downloads run on the device library's own thread beside the rest), waits (everything
//   else: media steps, sweeps, the machine's answers, the simulated board's firing); the job
//   start (task acceptance to the first pass prepared) apart;
// - after the job, in the same run: the same passes downloaded alone, one after the other, to
//   the simulated board (the download's own MB/s), and a plain memory copy of the same bytes.
// The board's media canvas only counts the drops (a 1 m canvas would not fit in memory); their
// count over the raster's set bits is reported as a check that the whole job was printed.
//
// WHOLE_CHAIN_LINES sets the image's lines (default 9600: 20 cm), WHOLE_CHAIN_BITS its bits per
// pixel (1 or 2, default 1).
#include "engine/print/tests/run/PrintRunFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kColours = 8, kHeads = 4, kHeadRows = 4, kHeadNozzles = 1280;
constexpr int kRowsPerColour = kHeadRows * kHeads / kColours; // 2
constexpr int kColumnBits = kHeadNozzles / kHeadRows;         // 320 nozzles a row
constexpr int kWidth = 28346;                                 // 1 m at 720 dpi
constexpr int kPasses = 8;

int EnvInt(const char *name, int fallback) {
    const char *v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Some ink everywhere, different on every line and plane.
BYTE RasterByte(int line, int plane, int i) {
    return BYTE((line * 31 + plane * 7 + i * 13) & 0x5B);
}

// The drops the job asks for: every set bit of the raster inside the image's width.
UINT64 RasterDots(int lines, int bits) {
    const int rowBytes = (kWidth * bits + 7) / 8;
    const int tailBits = kWidth * bits % 8;
    const BYTE tail = tailBits ? BYTE(0xFF << (8 - tailBits)) : BYTE(0xFF);
    UINT64 dots = 0;
    for (int line = 0; line < lines; ++line)
        for (int plane = 0; plane < kColours; ++plane)
            for (int i = 0; i < rowBytes; ++i)
                dots += UINT64(std::popcount(
                    BYTE(RasterByte(line, plane, i) & (i == rowBytes - 1 ? tail : 0xFF))));
    return dots;
}

// What the print thread spent where; written on the print thread only, read after the job.
struct Spent {
    Clock::time_point taskStart, lastPrepared, writeEnd;
    bool wrote = false;
    double start = 0, processing = 0, write = 0; // seconds
    UINT64 bytes = 0;
    std::vector<unsigned> lengths; // of every pass handed over
    unsigned largest = 0;
};

Spent &Times() {
    static Spent spent;
    return spent;
}

// A pass handed to the board through the print manager's own write function.
int TimedWrite(int bank, unsigned char *data, unsigned length) {
    Spent &s = Times();
    const auto t0 = Clock::now();
    const int written = CKTX::_WritePrintData(bank, data, length);
    s.writeEnd = Clock::now();
    s.wrote = true;
    s.write += Seconds(s.writeEnd - t0);
    s.bytes += length;
    s.lengths.push_back(length);
    s.largest = std::max(s.largest, length);
    return written;
}

// A pass prepared: the preparation ran since the write at the start of the same call (the first
// pass since the task was handed over).
int PassPrepared(tag_PASSIMG_DES *, int *) {
    Spent &s = Times();
    const auto now = Clock::now();
    if (s.wrote)
        s.processing += Seconds(now - s.writeEnd);
    else if (s.lastPrepared == Clock::time_point{})
        s.start = Seconds(now - s.taskStart);
    s.wrote = false;
    s.lastPrepared = now;
    return 0;
}

// The print manager's test machine as the job's printer, run outside a test.
class ChainRun : public ktx::test::PrintRun {
public:
    void TestBody() override {}

    bool Start() {
        SetUp();
        if (HasFailure()) return false;
        board->GetMachine().KeepCanvasCells(false);
        ktx.m_dataProc.SetWriteDataCallBack(TimedWrite);
        ktx.m_dataProc.SetStartPassCallBack(PassPrepared);
        return true;
    }

    void End() { TearDown(); }

    // Prints the job; false when it was refused or failed.
    bool Print(int lines, int bits) {
        path = folder.Raster("chain.prt", kWidth, lines, kColours, bits, 720, 1200, RasterByte);
        if (path.empty()) return false;
        TaskOf(path);
        task.passCount = kPasses;
        task.imageInfo[2] = 1200;
        task.yResolution = 1200 / kPasses; // the lines of one pass
        task.taskFlags = 0;
        Times() = Spent{};
        Times().taskStart = Clock::now();
        if (ktx.PrintTask(&task) <= 0) return false;
        RunUntilEnd(24 * 3600 * 1000);
        wall = Seconds(Clock::now() - Times().taskStart);
        return ktx.GetLastError() == 0 && !HasFailure();
    }

    double wall = 0; // seconds from handing the task over to its end

    ULONGLONG Drops() { return board->GetMachine().TotalDrops(); }

    // Seconds to download passes of the given lengths alone, one after the other, through the
    // print manager's write function to the board's two banks, until the last is in memory.
    double DownloadAlone(const std::vector<unsigned> &lengths) {
        const unsigned largest =
            lengths.empty() ? 0 : *std::max_element(lengths.begin(), lengths.end());
        std::vector<BYTE> pass(largest, 0x5B);
        const auto t0 = Clock::now();
        int bank = 0;
        for (unsigned length : lengths) {
            if (!CKTX::_WritePrintData(bank, pass.data(), length)) return -1;
            bank ^= 1;
        }
        CKTX::WaitWriteDataOver(1);
        return Seconds(Clock::now() - t0);
    }

protected:
    // 8 colours of 2 rows of 320 nozzles at 150 dpi (each colour the half of one of 4 heads, the
    // heads 2 cm apart across the carriage), 2 bits per nozzle when the job has them.
    void Machine(tag_PRINT_PARAM &p) override {
        ktx::test::RollMachine(p);
        p.yDpi = 150;
        p.colourCount = kColours;
        p.headsPerColour = 1;
        p.rowsPerHead = kRowsPerColour;
        p.nozzlesPerRow = kRowsPerColour * kColumnBits;
        p.channelColumnBits = kColumnBits;
        auto &map = p.channelMap;
        std::fill_n(&map[0][0][0], sizeof map / sizeof map[0][0][0], ktx::kChannelUnset);
        for (int c = 0; c < kColours; ++c) {
            p.colourFlags[c] = 1;
            const int headX = 567 * (c / (kColours / kHeads));
            for (int r = 0; r < kRowsPerColour; ++r) {
                const int channel = kRowsPerColour * c + r;
                map[c][0][r] = channel;
                p.channelValue[channel] = 1;
                p.rowXOffset[c][0][r][0] = headX + 12 * r;
                p.rowXOffset[c][0][r][1] = headX + 12 * r;
            }
        }
        p.channelCount = kColours * kRowsPerColour;
    }
};

void BM_WholeChain(benchmark::State &state) {
    const int lines = EnvInt("WHOLE_CHAIN_LINES", 9600);
    const int bits = EnvInt("WHOLE_CHAIN_BITS", 1) == 2 ? 2 : 1;
    for (auto _ : state) {
        ChainRun run;
        if (!run.Start()) {
            state.SkipWithError("the simulated printer did not start");
            break;
        }
        const bool printed = run.Print(lines, bits);
        const double wall = run.wall;
        const ULONGLONG drops = run.Drops();
        const double download = printed ? run.DownloadAlone(Times().lengths) : 0;
        run.End();
        if (!printed) {
            state.SkipWithError("the job did not print");
            break;
        }
        state.SetIterationTime(wall);
        const Spent &s = Times();
        // The same number of bytes copied plainly, a pass at a time.
        std::vector<BYTE> from(s.largest, 0x5B), to(s.largest);
        const auto c0 = Clock::now();
        for (UINT64 left = s.bytes; left > 0;) {
            const size_t n = size_t(std::min<UINT64>(left, s.largest));
            std::memcpy(to.data(), from.data(), n);
            benchmark::ClobberMemory();
            left -= n;
        }
        const double copy = Seconds(Clock::now() - c0);
        const double mb = double(s.bytes) / 1e6;
        const double passes = double(s.lengths.size());
        state.counters["passes"] = passes;
        state.counters["MB_pass"] = passes > 0 ? mb / passes : 0.0;
        state.counters["MB/s"] = mb / wall;
        state.counters["start_s"] = s.start;
        state.counters["process_s"] = s.processing;
        state.counters["write_s"] = s.write;
        state.counters["wait_s"] = wall - s.start - s.processing - s.write;
        state.counters["download_MB/s"] = download > 0 ? mb / download : 0.0;
        state.counters["memcpy_MB/s"] = copy > 0 ? mb / copy : 0.0;
        // 1 when every dot of the raster was fired once (2-bit pixels fire a drop per set bit).
        state.counters["drops/dot"] = double(drops) / double(RasterDots(lines, bits));
        state.SetBytesProcessed(int64_t(s.bytes));
    }
}

} // namespace

BENCHMARK(BM_WholeChain)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
