// The whole pass pipeline against what a printer would lay down: a small raster is printed through
// the real job start, layers, pass geometry, distribution and convert threads into a recording
// write callback. Each recorded pass is then mapped back to image positions by the machine's
// physical layout alone: the media position (the first pass starts the blank lines before the
// image, every pass moves the media by its step), the print cards' column layout, the nozzle rows
// of every head with their X and Y offsets, and the carriage direction. Every set pixel of the
// raster must be printed exactly once and nothing else at all.
#include "dataproc/PassBuffer.h"
#include "dataproc/ProcSteps.h"
#include "dataproc/WidestJob.h"
#include "platform/Path.h"
#include "testsupport/TestData.h"

#include "dataproc/tests/FakeJob.h"
#include "dataproc/tests/LayerFixture.h"
#include "dataproc/detail/PrintModeFields.h"
#include "dataproc/detail/RecordField.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <functional>
#include <map>
#include <mutex>

using namespace tarnix;
using namespace tarnix::test;

namespace {

constexpr UINT64 kPlentyOfMemory = UINT64(64) << 30;
constexpr int kWidth = 200, kLines = 150, kPlanes = 4;
constexpr int kNozzles = 64, kRows = 2, kColumnBits = 32; // one head of two rows per colour

// The passes as the write callback got them.
struct Recorded {
    std::vector<BYTE> bytes; // the sent part of the pass buffer
};

std::vector<Recorded> &Passes() {
    static std::vector<Recorded> passes;
    return passes;
}

int KeepingWrite(int, unsigned char *data, unsigned length) {
    Passes().push_back({std::vector<BYTE>(data, data + length)});
    return 1;
}

BYTE RandomByte(int line, int plane, int index) {
    UINT32 h = UINT32(line) * 0x9E3779B1u ^ UINT32(plane) * 0x85EBCA77u ^ UINT32(index) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return BYTE(h & (h >> 8)); // about a quarter of the pixels set
}

struct Case {
    const char *name;
    int passes;            // Y passes
    bool bidirectional;
    bool bottomUp;
    int cards;
    bool trim;
    int subPasses = 1;   // windows over each line (a print mode's Y ratio), masked apart
    int featherMode = 0; // with feathering: the feather mode (a print mode's with sub-passes)
    bool module = false; // the outside mask module plans the geometry and masks the lines
    int heads = 1;       // heads per colour, stacked along Y with the head-group split
    bool feathered = false; // feathered in feather mode 0 as well (the machine's setting)
    int featherShape = -1;  // a one-window job's print mode with this feather type (-1: none)
    int cycles = 0;         // cycle mode: passes of the record per Y pass (0: not cycle mode)
    int window = 0; // the carriage window in X dots: its widest job's buffers are taken at once
};

// A small printer: 4 colours of one head of two 32-nozzle rows, one print channel a row.
class SmallPrinter : public ::testing::Test {
protected:
    void Arrange(const Case &c, int lines = kLines,
                 std::function<BYTE(int, int, int)> byteOf = RandomByte) {
        Passes().clear();
        steps = new ProcSteps;
        ProcAccess::SetSteps(proc, steps);
        steps->SetMemorySource([] { return kPlentyOfMemory; });
        param->colourCount = kPlanes;
        param->yDpi = float(360 / c.passes); // the nozzle pitch is one pass's line
        param->headsPerColour = 1;
        param->nozzlesPerRow = kNozzles;
        param->rowsPerHead = kRows;
        param->channelColumnBits = kColumnBits;
        param->channelCount = 2 * kPlanes;
        param->printCardCount = c.cards;
        param->trimColumns = c.trim ? 1 : 0;
        param->passMode = c.bidirectional ? 0 : 1; // fixed: always direction 1
        param->passModeValue = 1;
        for (auto &map : param->channelMap)
            for (auto &head : map)
                for (auto &row : head)
                    row = ktx::kChannelUnset;
        for (int colour = 0; colour < kPlanes; ++colour) {
            param->colourFlags[colour] = 1;
            for (int r = 0; r < kRows; ++r) {
                param->channelMap[colour][0][r] = kRows * colour + r;
                param->channelValue[kRows * colour + r] = 1;
            }
        }
        // A row printing a few columns later in each direction, and a head lower on the carriage.
        param->rowXOffset[1][0][1][0] = 6;
        param->rowXOffset[1][0][1][1] = 10;
        param->headYOffset[2][0] = 48 * 8;
        if (c.heads > 1) {
            // Each further head right below the one before: their windows continue each other.
            param->headsPerColour = c.heads;
            param->headGroupSplit = 1;
            param->channelCount = 2 * kPlanes * c.heads;
            for (int colour = 0; colour < kPlanes; ++colour)
                for (int h = 1; h < c.heads; ++h) {
                    param->headYOffset[colour][h] =
                        param->headYOffset[colour][0] + h * kNozzles * 48;
                    for (int r = 0; r < kRows; ++r) {
                        param->channelMap[colour][h][r] = 2 * kPlanes * h + kRows * colour + r;
                        param->channelValue[2 * kPlanes * h + kRows * colour + r] = 1;
                    }
                }
        }
        param->carriageWindowWidth = c.window;
        proc.SetPrintParam(param.get());
        proc.SetWriteDataCallBack(KeepingWrite);
        // The masks come from the grey-to-1-bit module of the module folder, or from the outside
        // mask module when the case has one.
        std::error_code exists;
        std::filesystem::create_symlink(plat::ProgramFolder() + "/qztemp.so",
                                        folder.Path() + "/qztemp.so", exists);
        if (c.module)
            std::filesystem::create_symlink(plat::test::TestData("MorvaneTest.so"),
                                            folder.Path() + "/Morvane.so", exists);
        proc.InitModule(const_cast<char *>(folder.Path().c_str()), 0);

        path = folder.Raster("oracle.prt", kWidth, lines, kPlanes, 1, 360, 360, byteOf);
        record = LayerRecord(path, 360, float(360 / c.passes), UINT32(c.passes));
        record.anImageInfo[IPM_IMG_XRES] = 360;
        record.anImageInfo[IPM_IMG_YRES] = 360;
        record.bBottomUp = c.bottomUp ? 1 : 0;
        if (c.cycles > 0) {
            // The window stays for a cycle of passes that print its sub-lines in turn.
            record.nCycleMode = 1;
            record.nPassCount = UINT32(c.passes * c.cycles);
        }
        if (c.subPasses > 1) {
            // A print mode whose Y ratio asks for more windows over each line.
            record.nPassCount = UINT32(c.passes * c.subPasses);
            SetFieldAt<INT32>(&record, PM_PRESENT, 1);
            SetFieldAt<float>(&record, PM_YRATIO, 2.0f);
            SetFieldAt<INT32>(&record, PM_FEATHER_MODE, c.featherMode);
            SetFieldAt<float>(&record, PM_FEATHER_STRENGTH, 1.0f);
        } else if (c.featherShape >= 0) {
            SetFieldAt<INT32>(&record, PM_PRESENT, 1);
            SetFieldAt<INT32>(&record, PM_FEATHER_MODE, c.featherMode);
            SetFieldAt<INT32>(&record, PM_FEATHER_SHAPE, c.featherShape);
            SetFieldAt<float>(&record, PM_FEATHER_STRENGTH, 1.0f);
        } else if (c.featherMode > 0 || c.feathered) {
            record.bFeather = 1;
            param->featherMode = c.featherMode;
        }
    }

    bool Pixel(int line, int plane, int x) const {
        const int rowBytes = (kWidth + 7) / 8;
        if (x / 8 >= rowBytes) return false;
        return (RandomByte(line, plane, x / 8) >> (7 - x % 8)) & 1;
    }

    LayerFolder folder;
    std::unique_ptr<tag_PRINT_PARAM> param = MakeParam();
    CPrintDataProc proc;
    ProcSteps *steps = nullptr;
    std::string path;
    tag_IMGPROCMODE record{};
};

class PassOracle : public SmallPrinter, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override { Arrange(GetParam()); }
};

TEST_P(PassOracle, EverySetPixelIsPrintedExactlyOnce) {
    const Case &c = GetParam();
    const int passes = proc.StartPrintProc(0, &record);
    ASSERT_GT(passes, 0);
    const int Py = int(record.nYPassCount);
    ASSERT_EQ(Py, c.passes * std::max(c.cycles, 1));
    if (c.subPasses == 1 && (c.featherMode > 0 || c.feathered)) {
        // A feathered one-window job fades with its feather (cycles of several passes with the
        // pass mask's feather rows); with a share its start zone reaches past its end zone.
        const ProcParams &plan = steps->Params();
        EXPECT_GT(plan.nFeatherLead, 0);
        ASSERT_NE(steps->Masks(), nullptr);
        const JobMasks &masks = *steps->Masks();
        EXPECT_TRUE(c.cycles < 2 ? masks.Feathers().Built() : masks.PassMaskOn());
        EXPECT_TRUE(c.cycles > 0 || (plan.nFeatherMiddle > 0) == (c.featherMode != 4));
    }
    // The layer reads the image at the job's Y resolution: a cycle mode of more passes than the
    // resolution ratio prints every image line on as many job lines.
    const double step = steps->Layer(0).YScale();
    const int lines = int(std::ceil(kLines / step - 1e-6));
    const double rate = record.fPrintRate;
    const int columnBytes = kColumnBits / 8;
    // Two cards whose passes are a whole number of card rounds print in turn.
    const bool inTurn = c.cards > 1 && Py % c.cards == 0;

    // Where the channels' columns lie: per card the columns of its channels side by side.
    const int perCard = param->channelCount / c.cards;

    std::vector<int> printed(size_t(kPlanes) * lines * kWidth, 0);
    int stray = 0;
    int mediaLine = -proc.GetZeroLines(); // the first pass starts the blank lines before the image
    const int zeroLines = mediaLine;
    INT64 moved = 0; // the media's way from the first pass, in 48ths of a nozzle pitch
    bool first = true;
    std::vector<int> directions;
    for (int n = 0; n <= passes; ++n) {
        const size_t before = Passes().size();
        tag_PASSIMG_DES *des = nullptr;
        const int result = proc.ProcessPass(unsigned(n), &des);
        ASSERT_GE(result, 0) << "pass " << n;
        ASSERT_NE(des, nullptr);
        if (des->nPass < 0) continue; // nothing sent yet
        // The nozzles land on the line nearest to where the media brought them.
        if (!first) moved += des->nMediaStep;
        mediaLine = zeroLines + int(std::lround(double(moved) * Py / 48));
        first = false;
        if (Passes().size() == before) continue; // nothing written: a pass without data
        const std::vector<BYTE> &sent = Passes().back().bytes;
        directions.push_back(des->nDirection);
        // The sent bytes begin at the data offset of the pass buffer (one card) or at 0.
        std::vector<BYTE> buffer(size_t(des->nBufSize) + 0x20000, 0);
        std::memcpy(buffer.data() + des->dwDataOffset, sent.data(),
                    std::min(sent.size(), buffer.size() - des->dwDataOffset));
        const bool leftToRight = des->nDirection == 1;
        for (int card = 0; card < c.cards; ++card) {
            if (!(des->dwCardMask & (1u << card))) continue;
            const int firstChannel = card * perCard;
            const int cardColumnBytes = perCard * columnBytes;
            const BYTE *base = buffer.data() + des->dwCardBufOff[card];
            for (int colour = 0; colour < kPlanes; ++colour)
                for (int hr = 0; hr < kRows * c.heads; ++hr) {
                    const int r = hr % kRows, head = hr / kRows;
                    const int ch = param->channelMap[colour][head][r];
                    if (ch < firstChannel || ch >= firstChannel + perCard) continue;
                    const int shift = int(std::trunc(
                        (param->rowXOffset[colour][head][r][des->nDirection] + rate / 2) / rate));
                    const int headLines = param->headYOffset[colour][head] * Py / 48;
                    for (int col = 0; col < des->nColumns; ++col) {
                        const BYTE *bits =
                            base + size_t(col) * cardColumnBytes + (ch - firstChannel) * columnBytes;
                        for (int b = 0; b < kColumnBits; ++b) {
                            if (!((bits[b / 8] >> (b % 8)) & 1)) continue;
                            // The head's wiring: bit 0 of a row's column is its last nozzle.
                            const int j = kColumnBits - 1 - b;
                            const int nozzle = r + kRows * j;
                            const int line = mediaLine + nozzle * Py + headLines;
                            const int g = col - shift;
                            const int x = leftToRight ? g : kWidth - 1 - g;
                            // Cards that print in turn take every other line of a position.
                            const int grouped = inTurn ? line * c.cards + card : line;
                            const int jobLine = c.bottomUp ? lines - 1 - grouped : grouped;
                            if (nozzle >= kNozzles || g < 0 || x < 0 || x >= kWidth ||
                                jobLine < 0 || jobLine >= lines) {
                                ++stray;
                                continue;
                            }
                            ++printed[(size_t(colour) * lines + jobLine) * kWidth + x];
                        }
                    }
                }
        }
    }
    if (c.module) {
        // The module masked the lines itself.
        void *module = dlopen((folder.Path() + "/Morvane.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(module, nullptr);
        auto masked = reinterpret_cast<int (*)()>(dlsym(module, "MorvaneTestMaskedLines"));
        ASSERT_NE(masked, nullptr);
        EXPECT_GT(masked(), 0);
        dlclose(module);
    }
    proc.StopPrintProc();
    EXPECT_EQ(stray, 0) << "dots outside the image";
    int lost = 0, doubled = 0, extra = 0;
    for (int plane = 0; plane < kPlanes; ++plane)
        for (int line = 0; line < lines; ++line)
            for (int x = 0; x < kWidth; ++x) {
                const int count = printed[(size_t(plane) * lines + line) * kWidth + x];
                const bool set = Pixel(int(std::trunc(line * step + 0.01)), plane, x);
                lost += set && count == 0;
                doubled += count > 1;
                extra += !set && count > 0;
            }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(doubled, 0);
    EXPECT_EQ(extra, 0);
    ASSERT_FALSE(directions.empty());
    const bool bothWays = std::count(directions.begin(), directions.end(), 0) > 0 &&
                          std::count(directions.begin(), directions.end(), 1) > 0;
    EXPECT_EQ(bothWays, c.bidirectional);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, PassOracle,
    ::testing::Values(
        Case{"OnePass", 1, false, false, 1, false}, Case{"MultiPass", 4, false, false, 1, false},
        Case{"Bidirectional", 4, true, false, 1, true}, Case{"BottomUp", 2, true, true, 1, false},
        Case{"TwoCards", 3, true, false, 2, true}, Case{"ThreePasses", 3, true, false, 1, true},
        // Through the buffers of the machine's widest job, taken before the job, and through a
        // pair taken anew by a job wider than the machine's window.
        Case{"InTheWidestJobsBuffers", 3, true, false, 2, true, 1, 0, false, 1, false, -1, 0,
             4 * kWidth},
        Case{"WiderThanTheWindow", 2, true, false, 1, false, 1, 0, false, 1, false, -1, 0, 8},
        Case{"TwoWindows", 2, true, false, 1, true, 2},
        Case{"ThreeWindows", 1, true, false, 1, false, 3},
        Case{"FourWindows", 2, false, false, 1, false, 4},
        Case{"SixWindows", 1, true, false, 1, true, 6},
        Case{"Feathered", 2, true, false, 1, false, 1, 4},
        Case{"FeatheredFourPasses", 4, false, false, 1, false, 1, 4},
        Case{"TwoWindowsFeathered", 2, true, false, 1, false, 2, 1},
        Case{"ThreeWindowsFeathered", 1, false, false, 1, true, 3, 2},
        Case{"MaskModule", 2, true, false, 1, false, 2, 0, true},
        Case{"StackedHeads", 2, true, false, 1, false, 1, 0, false, 2},
        Case{"StackedHeadsTwoWindows", 2, true, false, 1, false, 2, 0, false, 2},
        Case{"StackedHeadsThreeWindows", 1, false, false, 1, true, 3, 0, false, 2},
        // Feather modes with a share: the start zone reaches past the end zone.
        Case{"FeatherShareMode0", 3, true, false, 1, false, 1, 0, false, 1, true},
        Case{"FeatherShareMode1", 2, true, false, 1, false, 1, 1},
        Case{"FeatherShareMode2", 4, true, false, 1, false, 1, 2},
        Case{"FeatherShareMode3", 2, true, false, 1, false, 1, 3},
        Case{"FeatherShareMode5", 4, true, false, 1, false, 1, 5},
        Case{"FeatherShareMode6", 3, true, false, 1, false, 1, 6},
        Case{"FeatherShareMode3Type2", 3, false, false, 1, false, 1, 3, false, 1, false, 2},
        Case{"FeatherShareMode5Type5", 4, true, false, 1, false, 1, 5, false, 1, false, 5},
        Case{"FeatherShareMode6Type8", 2, true, false, 1, false, 1, 6, false, 1, false, 8},
        Case{"FeatherShareMode1Type12", 3, true, false, 1, false, 1, 1, false, 1, false, 12},
        Case{"TwoWindowsFeatherShareMode5", 4, true, false, 1, false, 2, 5},
        Case{"ThreeWindowsFeatherShareMode6", 2, true, false, 1, false, 3, 6},
        Case{"Cycles", 2, true, false, 1, false, 1, 0, false, 1, false, -1, 1},
        Case{"TwoCycles", 2, true, false, 1, false, 1, 0, false, 1, false, -1, 2},
        Case{"ThreeCycles", 1, false, false, 1, true, 1, 0, false, 1, false, -1, 3},
        Case{"EighteenPassCycles", 18, false, false, 1, false, 1, 0, false, 1, false, -1, 1},
        Case{"CyclesFeathered", 2, true, false, 1, false, 1, 1, false, 1, false, -1, 1},
        Case{"TwoCyclesFeathered", 1, true, false, 1, false, 1, 1, false, 1, false, -1, 2},
        Case{"StackedHeadsTwoCyclesFeathered", 1, true, false, 1, false, 1, 1, false, 2, false, -1,
             2}),
    [](const ::testing::TestParamInfo<Case> &test) { return std::string(test.param.name); });

// Without the grey-to-1-bit module no pass mask can be made: a job of several windows over each
// line is refused with a message instead of printing every pixel in every window.
TEST_F(SmallPrinter, AMultiWindowJobWithoutItsPassMaskDoesNotStart) {
    Arrange(Case{"no module", 2, true, false, 1, false, 2});
    std::filesystem::remove(folder.Path() + "/qztemp.so");
    plat::MessageBoxQueue::Clear();
    EXPECT_EQ(proc.StartPrintProc(0, &record), kMaskFailed);
    const auto shown = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Failed to Init mask");
    // Nothing is left running: the same job starts once the module is back.
    std::filesystem::create_symlink(plat::ProgramFolder() + "/qztemp.so",
                                    folder.Path() + "/qztemp.so");
    EXPECT_GT(proc.StartPrintProc(0, &record), 0);
    proc.StopPrintProc();
}

// What a job sends: per pass number its descriptor and the bytes the callback got.
struct SentPass {
    tag_PASSIMG_DES des;
    std::vector<BYTE> bytes;
};

// Runs a job from `start` on as the print manager does, which allows 10 passes beyond the plan:
// the sent passes by pass number. Nothing may be sent once the job has reported its end.
std::map<int, SentPass> RunJob(CPrintDataProc &proc, tag_IMGPROCMODE &record, unsigned start = 0) {
    std::map<int, SentPass> sent;
    const int passes = proc.StartPrintProc(start, &record);
    EXPECT_GT(passes, 0);
    bool ended = false;
    for (int n = int(start); n <= passes + 12; ++n) {
        const size_t before = Passes().size();
        tag_PASSIMG_DES *des = nullptr;
        const int result = proc.ProcessPass(unsigned(n), &des);
        EXPECT_GE(result, 0) << n;
        if (Passes().size() > before) {
            EXPECT_FALSE(ended) << "pass " << des->nPass << " sent after the job's end";
            sent[des->nPass] = {*des, Passes().back().bytes};
        }
        if (result <= 0 && n > int(start)) ended = true;
    }
    proc.StopPrintProc();
    return sent;
}

constexpr Case kPlainJob{"plain", 1, true, false, 1, false};

// A job resumed at a pass starts its readers at that pass's first line and sends exactly what the
// whole job sent from there on, and nothing after it: a long job, and short ones whose passes the
// whole run stored (the resumed run asks for a replay, as the print manager does for the same
// task, and must not get one), by one and by two passes over each band.
struct Resumed {
    const char *name;
    int passes, lines;
    unsigned at;
    bool storedBefore;
};

class ResumedJob : public SmallPrinter, public ::testing::WithParamInterface<Resumed> {};

TEST_P(ResumedJob, SendsThePassesTheWholeJobSentFromThereOn) {
    const Resumed &c = GetParam();
    Arrange(Case{"one way", c.passes, false, false, 1, false}, c.lines);
    const auto whole = RunJob(proc, record);
    ASSERT_GT(whole.size(), size_t(c.at) + 1);
    EXPECT_EQ(ProcAccess::StoredPasses(proc) > 0, c.storedBefore);
    tag_IMGPROCMODE resumed = LayerRecord(path, 360, float(360 / c.passes), UINT32(c.passes));
    resumed.anImageInfo[IPM_IMG_XRES] = 360;
    resumed.anImageInfo[IPM_IMG_YRES] = 360;
    resumed.nResumePass = c.at;
    resumed.bReplay = 1;
    const auto tail = RunJob(proc, resumed, c.at);
    std::vector<int> want, got;
    for (const auto &[n, pass] : whole)
        if (n >= int(c.at)) want.push_back(n);
    for (const auto &[n, pass] : tail)
        got.push_back(n);
    EXPECT_EQ(want, got) << "the passes sent";
    for (const auto &[n, pass] : tail) {
        if (whole.count(n)) {
            EXPECT_TRUE(pass.bytes == whole.at(n).bytes) << "pass " << n;
        }
    }
    // The readers skipped what lies before the resumed pass's window.
    if (c.at > 8) {
        EXPECT_GT(proc.GetPassImgStartLine(c.at), 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, ResumedJob,
                         ::testing::Values(Resumed{"LongJob", 1, 900, 9, false},
                                           Resumed{"StoredJob", 1, 300, 2, true},
                                           Resumed{"StoredTwoPassJob", 2, 300, 4, true}),
                         [](const auto &test) { return std::string(test.param.name); });

// The convert threads fill their slots before converting them, each keeping unmasked lines in a
// scratch of its own: eight threads send the same passes, byte for byte, as the distributing
// thread filling and converting every slot itself. Feather zone ink factors bring back dots from
// the saved lines in the feathered and stacked-head jobs.
class ThreadedFill : public SmallPrinter, public ::testing::WithParamInterface<Case> {};

TEST_P(ThreadedFill, EightConvertThreadsSendWhatTheDistributingThreadAloneSends) {
    ProcAccess::SetProcessors(proc, 16);
    Arrange(GetParam());
    auto table = std::make_unique<tag_InkJetVolTbl>();
    for (auto &colour : table->head)
        for (ktx::InkVolHead &h : colour) {
            h.headFactor = 1.0f;
            h.startFeatherFactor = 0.5f;
            h.endFeatherFactor = 1.5f;
        }
    param->inkVolTable = table.get();
    ASSERT_EQ(ProcAccess::Pool(proc).Layout().nThreads, 8);
    const auto threaded = RunJob(proc, record);
    ProcAccess::Pool(proc).Stop();
    const auto alone = RunJob(proc, record);
    param->inkVolTable = nullptr;
    ASSERT_GT(alone.size(), 2u);
    ASSERT_EQ(threaded.size(), alone.size());
    for (const auto &[n, pass] : alone) {
        ASSERT_TRUE(threaded.count(n)) << "pass " << n;
        EXPECT_TRUE(threaded.at(n).bytes == pass.bytes) << "pass " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, ThreadedFill,
    ::testing::Values(Case{"Feathered", 2, true, false, 1, false, 1, 4},
                      Case{"TwoWindowsFeathered", 2, true, false, 1, false, 2, 1},
                      Case{"StackedHeads", 2, true, false, 1, false, 1, 0, false, 2},
                      Case{"CyclesFeathered", 2, true, false, 1, false, 1, 1, false, 1, false, -1,
                           1}),
    [](const auto &test) { return std::string(test.param.name); });

// The layers read ahead by what the heads span, not a fixed 50 inches.
TEST_F(SmallPrinter, TheRingLengthComesFromTheHeads) {
    Arrange(kPlainJob, 3000);
    ASSERT_GT(proc.StartPrintProc(0, &record), 0);
    const int ring = steps->Layer(0).RingLines();
    EXPECT_LT(ring, 3000);
    EXPECT_GE(ring, 2 * kNozzles);
    proc.StopPrintProc();
}

// The pass buffers and slots of the machine's widest job are taken when the processor is set up
// for the machine, and the jobs inside its window print through them, taking nothing at their
// start; a set-up for a narrower window keeps them. A job wider than the window takes a larger
// pair (the pass oracle's cases check what both send).
TEST_F(SmallPrinter, TheWidestJobsBuffersAreTakenAtTheSetUpAndKeptByTheJobs) {
    Case wide = kPlainJob;
    wide.window = 4 * kWidth;
    Arrange(wide, 1000);
    const UINT32 widest = WidestJobOf(*param).passBufSize;
    const BYTE *pair[2] = {ProcAccess::PassBuffer(proc, 0), ProcAccess::PassBuffer(proc, 1)};
    const BYTE *slot = steps->SlotInput(0);
    ASSERT_TRUE(pair[0] && pair[1] && slot);
    EXPECT_TRUE(PassBufferHolds(pair[0], widest) && PassBufferHolds(pair[1], widest));
    for (int job = 0; job < 2; ++job) {
        SCOPED_TRACE(job);
        EXPECT_FALSE(RunJob(proc, record).empty());
        EXPECT_FALSE(ProcAccess::Storing(proc)) << "the job prints through the pair";
        EXPECT_LT(ProcAccess::Job(proc).nPassBufSize, widest);
        EXPECT_EQ(ProcAccess::PassBuffer(proc, 0), pair[0]);
        EXPECT_EQ(ProcAccess::PassBuffer(proc, 1), pair[1]);
        EXPECT_EQ(steps->SlotInput(0), slot);
    }
    param->carriageWindowWidth = 32;
    proc.InitModule(const_cast<char *>(folder.Path().c_str()), 0);
    EXPECT_EQ(ProcAccess::PassBuffer(proc, 0), pair[0]);
    EXPECT_EQ(steps->SlotInput(0), slot);
}

TEST_F(SmallPrinter, AJobWiderThanTheWindowTakesALargerPair) {
    Case narrow = kPlainJob;
    narrow.window = 8; // at 2 bits a dot, with its spare columns, still short of the 1-bit job
    Arrange(narrow, 1000);
    const UINT32 taken = WidestJobOf(*param).passBufSize;
    ASSERT_TRUE(PassBufferHolds(ProcAccess::PassBuffer(proc, 0), taken));
    EXPECT_FALSE(RunJob(proc, record).empty());
    const UINT32 size = ProcAccess::Job(proc).nPassBufSize;
    EXPECT_GT(size, taken);
    EXPECT_TRUE(PassBufferHolds(ProcAccess::PassBuffer(proc, 0), size));
    EXPECT_TRUE(PassBufferHolds(ProcAccess::PassBuffer(proc, 1), size));
}

TEST_F(SmallPrinter, AChannelSwitchedOffSendsBlankColumnsAndIsNotConverted) {
    Arrange(kPlainJob);
    param->channelValue[3] = 0; // colour 1, row 1
    const auto sent = RunJob(proc, record);
    ASSERT_FALSE(sent.empty());
    const int columnBytes = kColumnBits / 8, cardColumnBytes = 2 * kPlanes * columnBytes;
    int otherBits = 0;
    for (const auto &[n, pass] : sent)
        for (int col = 0; col < pass.des.nColumns; ++col) {
            const BYTE *column = pass.bytes.data() + size_t(col) * cardColumnBytes;
            for (int i = 0; i < columnBytes; ++i) {
                EXPECT_EQ(column[3 * columnBytes + i], 0) << "pass " << n << " column " << col;
                otherBits += __builtin_popcount(column[2 * columnBytes + i]);
            }
        }
    EXPECT_GT(otherBits, 0);
}

TEST_F(SmallPrinter, PassesWithoutDataAreNotWritten) {
    Arrange(Case{"empty", 2, true, false, 1, true}, kLines, [](int, int, int) { return BYTE(0); });
    const int passes = proc.StartPrintProc(0, &record);
    ASSERT_GT(passes, 0);
    tag_PASSIMG_DES *des = nullptr;
    int skipped = 0;
    for (int n = 0; n <= passes; ++n) {
        EXPECT_GE(proc.ProcessPass(unsigned(n), &des), 0);
        skipped += des->nPass >= 0 && des->bSkipSend;
    }
    proc.StopPrintProc();
    EXPECT_TRUE(Passes().empty());
    EXPECT_GT(skipped, 0);
}

// The ink counts of every colour over a whole job.
std::vector<double> InkOfJob(CPrintDataProc &proc, tag_IMGPROCMODE &record) {
    Passes().clear();
    std::vector<double> ink(kPlanes, 0.0);
    for (const auto &[n, pass] : RunJob(proc, record))
        for (int c = 0; c < kPlanes; ++c)
            ink[size_t(c)] += pass.des.fInk[c];
    return ink;
}

TEST_F(SmallPrinter, TwoXCopiesDoubleTheInkOfEveryChannel) {
    auto inkOf = [&](float copies) {
        tag_IMGPROCMODE r = record;
        if (copies > 1) {
            r.dwProcFlags = IPM_PROC_COPIES;
            r.fXCopies = copies;
        }
        return InkOfJob(proc, r);
    };
    Arrange(kPlainJob);
    for (int c = 0; c < kPlanes; ++c)
        param->colourSelector[c] = BYTE(c);
    const auto once = inkOf(1), twice = inkOf(2);
    for (int c = 0; c < kPlanes; ++c) {
        EXPECT_GT(once[size_t(c)], 0.0);
        EXPECT_NEAR(twice[size_t(c)], 2 * once[size_t(c)], 1e-6) << c;
    }
}

// Two heads of a colour stacked along the media with the head-group split, the second overlapping
// the last 8 nozzles of the first: the overlap belongs to the first head's window, and without an
// over-jet count the second head's nozzles there print nothing, so the colour puts down the ink
// of one head.
TEST_F(SmallPrinter, StackedHeadsPrintTheirOverlapOnce) {
    Arrange(kPlainJob);
    for (int c = 0; c < kPlanes; ++c)
        param->colourSelector[c] = BYTE(c);
    const auto oneHead = InkOfJob(proc, record);
    param->headsPerColour = 2;
    param->headGroupSplit = 1;
    param->channelCount = 4 * kPlanes;
    for (int c = 0; c < kPlanes; ++c) {
        param->headYOffset[c][1] = param->headYOffset[c][0] + 48 * (kNozzles - 8);
        for (int r = 0; r < kRows; ++r) {
            param->channelMap[c][1][r] = 2 * kPlanes + kRows * c + r;
            param->channelValue[2 * kPlanes + kRows * c + r] = 1;
        }
    }
    const auto twoHeads = InkOfJob(proc, record);
    for (int c = 0; c < kPlanes; ++c) {
        EXPECT_GT(oneHead[size_t(c)], 0.0);
        EXPECT_NEAR(twoHeads[size_t(c)], oneHead[size_t(c)], oneHead[size_t(c)] * 1e-4)
            << "colour " << c;
    }
}

// The ink volume table of the application: a head printing too much loses about a quarter of its
// dots at factor 0.5, one printing too little gains dots at 1.5, the others stay as they are.
TEST_F(SmallPrinter, HeadInkFactorsCorrectTheirColoursInk) {
    std::filesystem::create_symlink(plat::ProgramFolder() + "/qztemp.so",
                                    folder.Path() + "/qztemp.so");
    auto inkOf = [&](tag_InkJetVolTbl *table) {
        param->inkVolTable = table;
        return InkOfJob(proc, record);
    };
    Arrange(kPlainJob);
    for (int c = 0; c < kPlanes; ++c)
        param->colourSelector[c] = BYTE(c);
    auto table = std::make_unique<tag_InkJetVolTbl>();
    for (auto &colour : table->head)
        for (ktx::InkVolHead &h : colour)
            h.headFactor = h.startFeatherFactor = h.endFeatherFactor = 1.0f;
    const auto plain = inkOf(table.get());
    table->head[0][0].headFactor = 0.5f;
    table->head[1][0].headFactor = 1.5f;
    const auto corrected = inkOf(table.get());
    param->inkVolTable = nullptr;
    ASSERT_GT(plain[0], 0.0);
    EXPECT_NEAR(corrected[0] / plain[0], 1 - 63 / 255.0, 0.05);
    EXPECT_GT(corrected[1] / plain[1], 1.1);
    EXPECT_EQ(corrected[2], plain[2]);
    EXPECT_EQ(corrected[3], plain[3]);
    EXPECT_EQ(inkOf(nullptr), plain) << "no table: factor 1.0 everywhere";

    // The same correction for a row of the caller's own (KTX's test prints).
    param->inkVolTable = table.get();
    proc.ExtInitInkDropProc(256, 1);
    param->inkVolTable = nullptr;
    std::vector<BYTE> row(256, 0xFF);
    proc.MaskInkDecData(row.data(), int(row.size()), 0, 0, 3, 1);
    EXPECT_EQ(row[0], 255);
    int dots = 0;
    for (BYTE b : row)
        dots += __builtin_popcount(b);
    EXPECT_NEAR(dots / 2048.0, 1 - 63 / 255.0, 0.05);
}

// The feather zones carry ink factors of their own: the start zone's lines of a colour at 0.5 lose
// about a quarter of their dots, the end zone's lines at 1.5 get back some of the dots the feather
// took from them; other colours keep their ink, and without feathering the factors change nothing.
TEST_F(SmallPrinter, FeatherZoneInkFactorsActOnTheirZonesOnly) {
    Arrange(Case{"feathered", 2, true, false, 1, false, 1, 4});
    for (int c = 0; c < kPlanes; ++c)
        param->colourSelector[c] = BYTE(c);
    auto inkOf = [&](tag_InkJetVolTbl *table) {
        param->inkVolTable = table;
        const auto ink = InkOfJob(proc, record);
        param->inkVolTable = nullptr;
        return ink;
    };
    auto table = std::make_unique<tag_InkJetVolTbl>();
    for (auto &colour : table->head)
        for (ktx::InkVolHead &h : colour)
            h.headFactor = h.startFeatherFactor = h.endFeatherFactor = 1.0f;
    const auto plain = inkOf(table.get());
    table->head[0][0].startFeatherFactor = 0.5f;
    table->head[1][0].endFeatherFactor = 1.5f;
    const auto zoned = inkOf(table.get());
    ASSERT_GT(plain[0], 0.0);
    EXPECT_LT(zoned[0], 0.99 * plain[0]) << "the start zone's lines lose dots";
    EXPECT_GT(zoned[0], (1 - 63 / 255.0) * plain[0])
        << "only the zone's lines, at the pattern's share";
    EXPECT_GT(zoned[1], 1.01 * plain[1]) << "the end zone's lines get dots back";
    EXPECT_EQ(zoned[2], plain[2]);
    EXPECT_EQ(zoned[3], plain[3]);

    record.bFeather = 0;
    param->featherMode = 0;
    const auto unfeathered = inkOf(nullptr);
    EXPECT_EQ(inkOf(table.get()), unfeathered);
}

// A solid white layer printed at the print mode's density: its heads' ink follows the density.
TEST_F(SmallPrinter, TheWhiteLayerPrintsAtItsDensity) {
    std::filesystem::create_symlink(plat::ProgramFolder() + "/qztemp.so",
                                    folder.Path() + "/qztemp.so");
    Arrange(Case{"white", 4, true, false, 1, false});
    for (int c = 0; c < kPlanes; ++c)
        param->colourSelector[c] = BYTE(c);
    param->colourFlags[3] = 2; // colour 3 prints white
    SetFieldAt<INT32>(&record, PM_PRESENT, 1);    // the job has a print mode
    SetFieldAt<INT32>(&record, PM_WHITE_MODE, 1); // solid white
    for (int i = 0; i < 4; ++i)
        record.prtMode.spotSplitMode[i] = 1;
    auto whiteInk = [&](float density) {
        record.prtMode.spotDensity[0] = density;
        return InkOfJob(proc, record);
    };
    const auto full = whiteInk(100);
    EXPECT_EQ(steps->Spots().Layer(0).planes, 0) << "full density needs no mask";
    const auto half = whiteInk(50);
    EXPECT_TRUE(steps->Spots().Layer(0).active);
    ASSERT_GT(full[3], 0.0);
    EXPECT_NEAR(half[3] / full[3], 0.5, 0.05);
    EXPECT_EQ(half[0], full[0]) << "colour lines are not spot lines";
}

// Without the grey module a white layer at part density has no mask to split it over the passes:
// the job is refused instead of laying the white down in every pass. At full density it needs none.
TEST_F(SmallPrinter, AWhiteLayerWithoutItsPassSplitDoesNotStart) {
    Arrange(Case{"white", 4, true, false, 1, false});
    std::filesystem::remove(folder.Path() + "/qztemp.so");
    for (int c = 0; c < kPlanes; ++c)
        param->colourSelector[c] = BYTE(c);
    param->colourFlags[3] = 2; // colour 3 prints white
    SetFieldAt<INT32>(&record, PM_PRESENT, 1);
    SetFieldAt<INT32>(&record, PM_WHITE_MODE, 1);
    for (int i = 0; i < 4; ++i)
        record.prtMode.spotSplitMode[i] = 1;
    record.prtMode.spotDensity[0] = 50;
    plat::MessageBoxQueue::Clear();
    EXPECT_EQ(proc.StartPrintProc(0, &record), kMaskFailed);
    const auto shown = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Failed to Init mask");

    record.prtMode.spotDensity[0] = 100;
    EXPECT_GT(proc.StartPrintProc(0, &record), 0);
    proc.StopPrintProc();
}

// A calibration raster's companion ini decides which nozzle rows print which lines, and in which
// direction every pass runs.
TEST_F(SmallPrinter, TheCompanionIniNamesTheRowsAndTheDirections) {
    Arrange(kPlainJob);
    for (int c = 0; c < kPlanes; ++c)
        param->colourSelector[c] = BYTE(c);
    std::ofstream(path + ".ini", std::ios::binary)
        << "[PDIR]\r\n{0}=<-100000~100000>\r\n[PHLMASK]\r\n{0,1,0,0}=<0~74>\r\n"
           "{0,1,0,1}=<0~74>\r\n";
    record.dwJobFlags = IPM_JOB_CALIBRATION;
    double ink[kPlanes] = {};
    std::set<int> directions;
    for (const auto &[n, pass] : RunJob(proc, record)) {
        for (int c = 0; c < kPlanes; ++c)
            ink[c] += pass.des.fInk[c];
        directions.insert(pass.des.nDirection);
    }
    EXPECT_EQ(directions, std::set<int>{0});
    EXPECT_GT(ink[1], 0);
    EXPECT_EQ(ink[0] + ink[2] + ink[3], 0) << "rows no entry names print nothing";

    // Half the lines of colour 1: about half its ink of the whole raster.
    std::filesystem::remove(path + ".ini");
    record.dwJobFlags = 0;
    double whole = 0;
    for (const auto &[n, pass] : RunJob(proc, record))
        whole += pass.des.fInk[1];
    EXPECT_NEAR(ink[1] / whole, 0.5, 0.1);
}

// Colour bars on both sides: every channel fires its bar in the bar region of each pass (every
// second pass with an interval of 2); a channel-selective bar stays off for a channel that
// printed nothing in the pass.
TEST_F(SmallPrinter, ColourBarsFireBesideTheImage) {
    constexpr int kEmptyColour = 2;
    Arrange(kPlainJob, kLines, [](int line, int plane, int index) {
        return plane == kEmptyColour ? BYTE(0) : RandomByte(line, plane, index);
    });
    const int columnBytes = kColumnBits / 8, cardColumnBytes = 2 * kPlanes * columnBytes;
    // Per pass and channel the set bits in the first and the last columns of the pass.
    auto barBits = [&](UINT32 flags, int interval) {
        param->colourBarInterval = interval;
        tag_IMGPROCMODE r = record;
        r.dwProcFlags = IPM_PROC_BARS | (2u << 4) | flags;
        r.fBarOffset = 1;
        r.fBarWidth = 1;
        r.fBarGap = 2;
        std::map<int, std::vector<int>> bits;
        for (const auto &[n, pass] : RunJob(proc, r)) {
            std::vector<int> &perChannel = bits[n];
            perChannel.assign(2 * kPlanes, 0);
            const int region = r.nBarRegion, columns = pass.des.nColumns;
            for (int col = 0; col < columns; ++col) {
                if (col >= region && col < columns - region) continue;
                for (int ch = 0; ch < 2 * kPlanes; ++ch)
                    for (int i = 0; i < columnBytes; ++i)
                        perChannel[size_t(ch)] += __builtin_popcount(
                            pass.bytes[size_t(col) * cardColumnBytes + size_t(ch) * columnBytes + i]);
            }
        }
        return bits;
    };
    const auto every = barBits(0, 0);
    ASSERT_GE(every.size(), 3u);
    for (const auto &[n, perChannel] : every)
        for (int ch = 0; ch < 2 * kPlanes; ++ch)
            EXPECT_GT(perChannel[size_t(ch)], 0) << "pass " << n << " channel " << ch;
    for (const auto &[n, perChannel] : barBits(0, 2))
        for (int ch = 0; ch < 2 * kPlanes; ++ch)
            EXPECT_EQ(perChannel[size_t(ch)] > 0, n % 2 == 0) << "pass " << n << " channel " << ch;
    int selectiveOthers = 0;
    for (const auto &[n, perChannel] : barBits(IPM_PROC_BAR_OPTION, 0))
        for (int ch = 0; ch < 2 * kPlanes; ++ch) {
            if (ch / kRows == kEmptyColour)
                EXPECT_EQ(perChannel[size_t(ch)], 0) << "pass " << n << " channel " << ch;
            else
                selectiveOthers += perChannel[size_t(ch)];
        }
    EXPECT_GT(selectiveOthers, 0);
}

// A channel-selective bar fires exactly the nozzles of its channel that printed in the pass,
// wherever the head puts a nozzle in the channel's column: after blank rows at the column's start
// (word and byte converter), and in the head types that reorder a row's nozzles. Both directions:
// a reverse pass mirrors the layout.
TEST_F(SmallPrinter, ASelectiveBarFiresTheNozzlesThatPrinted) {
    struct BarCase {
        const char *name;
        int headType, spareRows, columnBits;
        int nozzles = kNozzles;
        int firstChannel = 0;
    };
    const BarCase cases[] = {
        {"plain", 0, 0, kColumnBits},
        {"blank rows first", 0, 8, 64},
        {"blank rows first, byte converter", 0, 8, 40},
        {"type 15", 15, 0, 64},
        {"type 15, channels 8 to 15", 15, 0, 64, kNozzles, 8},
        {"type 19 with blank rows", 19, 4, 64},
        {"type 22", 22, 0, 224},
        {"type 28", 28, 0, 136, 256},
    };
    for (const BarCase &b : cases) {
        SCOPED_TRACE(b.name);
        // Colour 1 has data on a band of lines only: most of its nozzles print nothing.
        Arrange(Case{"bars", 2, true, false, 1, false}, kLines, [](int line, int plane, int i) {
            return plane == 1 && (line < 40 || line > 60) ? BYTE(0) : RandomByte(line, plane, i);
        });
        param->headType = b.headType;
        param->dataLineOffset = b.spareRows;
        param->channelColumnBits = b.columnBits;
        param->nozzlesPerRow = b.nozzles;
        param->rowXOffset[1][0][1][0] = param->rowXOffset[1][0][1][1] = 0;
        param->channelCount = b.firstChannel + 2 * kPlanes;
        for (int colour = 0; colour < kPlanes; ++colour)
            for (int r = 0; r < kRows; ++r) {
                const int ch = b.firstChannel + kRows * colour + r;
                param->channelMap[colour][0][r] = ch;
                param->channelValue[ch] = 1;
            }
        tag_IMGPROCMODE job = record;
        job.dwProcFlags = IPM_PROC_BARS | (2u << 4) | IPM_PROC_BAR_OPTION;
        job.fBarOffset = 1;
        job.fBarWidth = 2;
        job.fBarGap = 1;
        const auto sent = RunJob(proc, job);
        ASSERT_FALSE(sent.empty());
        const int columnBytes = b.columnBits / 8, cardColumnBytes = 2 * kPlanes * columnBytes;
        int stray = 0, missing = 0, fired = 0, directions = 0;
        for (const auto &[n, pass] : sent) {
            directions |= 1 << pass.des.nDirection;
            const int region = job.nBarRegion, columns = pass.des.nColumns;
            for (int ch = 0; ch < 2 * kPlanes; ++ch) {
                // The nozzle bits the channel fired beside the image and in it.
                std::vector<BYTE> bar(size_t(columnBytes), 0), image(size_t(columnBytes), 0);
                for (int col = 0; col < columns; ++col) {
                    std::vector<BYTE> &into = col < region || col >= columns - region ? bar : image;
                    for (int i = 0; i < columnBytes; ++i)
                        into[size_t(i)] |= pass.bytes[size_t(col) * cardColumnBytes +
                                                      size_t(ch * columnBytes + i)];
                }
                for (size_t i = 0; i < bar.size(); ++i) {
                    stray += __builtin_popcount(bar[i] & ~image[i]);
                    missing += __builtin_popcount(image[i] & ~bar[i]);
                    fired += __builtin_popcount(bar[i]);
                }
            }
        }
        EXPECT_EQ(stray, 0) << "bar dots of nozzles that printed nothing";
        EXPECT_EQ(missing, 0) << "nozzles that printed without their bar";
        EXPECT_GT(fired, 0);
        EXPECT_EQ(directions, 3) << "both directions";
    }
}

// A head that places a row's nozzles differently in the two directions may leave a slot row of one
// direction unfilled in the other (an odd count of nozzles a row splits its halves unevenly): such
// a row is blank, never the line the pass before put there. A pass of a bidirectional job sends
// what the same pass sends as the first of a job resumed there, for the word converter (which
// reads the lines in place) and the byte converter (which copies them into the slot).
TEST_F(SmallPrinter, APassSendsTheSameWhateverPassCameBefore) {
    struct RowCase {
        const char *name;
        int headType, nozzles, columnBits;
    };
    const RowCase cases[] = {
        {"type 15, word converter", 15, 66, 64},
        {"type 15, byte converter", 15, 66, 40},
    };
    constexpr unsigned kAt = 4; // a pass in the direction of the first
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.name);
        Arrange(Case{"both ways", 2, true, false, 1, false}, 600,
                [](int, int, int) { return BYTE(0xFF); });
        param->headType = c.headType;
        param->nozzlesPerRow = c.nozzles;
        param->channelColumnBits = c.columnBits;
        const auto whole = RunJob(proc, record);
        ASSERT_GT(whole.size(), size_t(kAt) + 1);
        ASSERT_NE(whole.at(kAt - 1).des.nDirection, whole.at(kAt).des.nDirection);
        tag_IMGPROCMODE resumed = LayerRecord(path, 360, 180, 2);
        resumed.anImageInfo[IPM_IMG_XRES] = 360;
        resumed.anImageInfo[IPM_IMG_YRES] = 360;
        resumed.nResumePass = kAt;
        const auto tail = RunJob(proc, resumed, kAt);
        ASSERT_TRUE(tail.count(kAt));
        EXPECT_EQ(tail.at(kAt).des.nDirection, whole.at(kAt).des.nDirection);
        EXPECT_TRUE(tail.at(kAt).bytes == whole.at(kAt).bytes);
    }
}

// KJ heads: a channel is a whole head row whose every nozzle has an X offset of its own (the
// head's nozzle table), so a converted column carries bits of several image columns. The small
// printer with a KJ head per colour, one channel each.
class KJPrinter : public SmallPrinter {
protected:
    static constexpr int kKJNozzles = 2656; // every KJ head
    void ArrangeKJ(int type, const Case &c,
                   std::function<BYTE(int, int, int)> byteOf = RandomByte) {
        Arrange(c, kLines, std::move(byteOf));
        param->headType = type;
        param->rowsPerHead = 1;
        param->nozzlesPerRow = kKJNozzles;
        param->channelColumnBits = KJTable(type, &count) ? (count + 31) / 32 * 32 : 0;
        param->channelCount = kPlanes;
        param->rowXOffset[1][0][1][0] = param->rowXOffset[1][0][1][1] = 0;
        for (int colour = 0; colour < kPlanes; ++colour) {
            param->channelMap[colour][0][1] = ktx::kChannelUnset;
            param->channelMap[colour][0][0] = colour;
        }
        table = KJTable(type, &count);
        // Offsets are in 1/600 inch: at 360 dpi 0.6 columns each.
        maxOffset = int(std::trunc(0.6 * (type == 31 ? 480 : 396))) + 1;
    }
    // The columns of the channel's nozzle offset: its table position's X offset in columns.
    int OffsetOf(int pos) const {
        return std::min(int(std::trunc(table[pos].offset * 0.6 + 0.5)), maxOffset);
    }
    // The table positions (nozzle bits) set in one column of a channel.
    template <typename Visit> void ForBits(const BYTE *column, Visit visit) const {
        for (int pos = 0; pos < count; ++pos)
            if ((column[pos / 8] >> (pos % 8)) & 1) visit(pos);
    }
    // Per pass the whole pass buffer as it was sent, and the media line of its first nozzle.
    struct Pass {
        std::vector<BYTE> buffer;
        int mediaLine, columns, direction;
    };
    std::vector<Pass> Print(tag_IMGPROCMODE &r) {
        std::vector<Pass> out;
        const int passes = proc.StartPrintProc(0, &r);
        EXPECT_GT(passes, 0);
        const int Py = int(r.nYPassCount);
        int mediaLine = -proc.GetZeroLines();
        bool first = true;
        for (int n = 0; n <= passes; ++n) {
            const size_t before = Passes().size();
            tag_PASSIMG_DES *des = nullptr;
            EXPECT_GE(proc.ProcessPass(unsigned(n), &des), 0) << n;
            if (!des || des->nPass < 0) continue;
            if (!first) mediaLine += des->nMediaStep * Py / 48;
            first = false;
            if (Passes().size() == before) continue;
            const std::vector<BYTE> &sent = Passes().back().bytes;
            std::vector<BYTE> buffer(size_t(des->nBufSize) + 0x20000, 0);
            std::memcpy(buffer.data() + des->dwDataOffset, sent.data(),
                        std::min(sent.size(), buffer.size() - des->dwDataOffset));
            out.push_back({std::move(buffer), mediaLine, des->nColumns, des->nDirection});
        }
        proc.StopPrintProc();
        return out;
    }
    const BYTE *Column(const Pass &pass, int colour, int col) const {
        const int columnBytes = param->channelColumnBits / 8;
        return pass.buffer.data() + size_t(col) * kPlanes * columnBytes + colour * columnBytes;
    }

    const KJNozzle *table = nullptr;
    int count = 0;
    int maxOffset = 0;
};

// Decoded by the nozzle table (table line 98 + j is nozzle j of the row, its pixel lands at the
// column of its X offset), a KJ job prints every set pixel once per whole X copy, once more in
// the partial copy, and nothing else: the copies' columns are ORed into the pass and the partial
// copy keeps only its own columns' bits.
TEST_F(KJPrinter, EverySetPixelIsPrintedOncePerCopy) {
    struct KJCase {
        int type, passes;
        float copies;
    };
    for (const KJCase &k :
         {KJCase{25, 1, 1}, KJCase{31, 2, 1}, KJCase{25, 2, 2.5f}, KJCase{31, 1, 1.5f}}) {
        SCOPED_TRACE(testing::Message()
                     << "type " << k.type << " passes " << k.passes << " copies " << k.copies);
        ArrangeKJ(k.type, Case{"kj", k.passes, false, false, 1, false});
        tag_IMGPROCMODE r = record;
        if (k.copies > 1) {
            r.dwProcFlags = IPM_PROC_COPIES;
            r.fXCopies = k.copies;
            r.fXGap = 1; // 14 columns at 360 dpi
        }
        const int whole = int(k.copies), part = int(std::trunc(kWidth * k.copies)) - whole * kWidth;
        const int gap = k.copies > 1 ? 14 : 0, period = kWidth + gap;
        const int Py = k.passes;
        std::vector<int> printed(size_t(whole + 1) * kPlanes * kLines * kWidth, 0);
        int stray = 0;
        const auto passes = Print(r);
        ASSERT_FALSE(passes.empty());
        for (const Pass &pass : passes) {
            ASSERT_EQ(pass.direction, 1);
            for (int colour = 0; colour < kPlanes; ++colour) {
                const int headLines = param->headYOffset[colour][0] * Py / 48;
                for (int col = 0; col < pass.columns; ++col)
                    ForBits(Column(pass, colour, col), [&](int pos) {
                        const int j = table[pos].line - 98;
                        const int line = pass.mediaLine + j * Py + headLines;
                        const int g = col - OffsetOf(pos);
                        const int copy = g / std::max(period, 1), x = g % std::max(period, 1);
                        const bool inCopy = copy < whole ? x < kWidth : copy == whole && x < part;
                        if (table[pos].line < 98 || j >= kKJNozzles || g < 0 || !inCopy ||
                            line < 0 || line >= kLines) {
                            ++stray;
                            return;
                        }
                        ++printed[((size_t(copy) * kPlanes + colour) * kLines + line) * kWidth + x];
                    });
            }
        }
        EXPECT_EQ(stray, 0) << "dots outside the image and its copies";
        int wrong = 0;
        for (int copy = 0; copy <= whole; ++copy)
            for (int plane = 0; plane < kPlanes; ++plane)
                for (int line = 0; line < kLines; ++line)
                    for (int x = 0; x < kWidth; ++x) {
                        const bool asked = Pixel(line, plane, x) && (copy < whole || x < part);
                        const int got =
                            printed[((size_t(copy) * kPlanes + plane) * kLines + line) * kWidth +
                                    x];
                        wrong += got != (asked ? 1 : 0);
                    }
        EXPECT_EQ(wrong, 0);
    }
}

// A channel-selective KJ bar fires only the nozzles that printed in the pass, in both directions
// (the reverse pass mirrors the head's layout); without the switch it fires nozzles that did not.
TEST_F(KJPrinter, ASelectiveBarFiresOnlyTheNozzlesThatPrinted) {
    for (int type : {25, 31}) {
        SCOPED_TRACE(type);
        // Colour 1 has data on a band of lines only: most of its nozzles print nothing.
        ArrangeKJ(type, Case{"kj bars", 2, true, false, 1, false}, [](int line, int plane, int i) {
            return plane == 1 && (line < 40 || line > 60) ? BYTE(0) : RandomByte(line, plane, i);
        });
        auto bars = [&](bool selective, int *outside, int *inside) {
            tag_IMGPROCMODE r = record;
            r.dwProcFlags = IPM_PROC_BARS | (2u << 4) | (selective ? IPM_PROC_BAR_OPTION : 0u);
            // Beyond the largest nozzle offset: bars and image never share a column.
            r.fBarOffset = 25;
            r.fBarWidth = 2;
            r.fBarGap = 1;
            const auto passes = Print(r);
            ASSERT_FALSE(passes.empty());
            const int region = r.nBarRegion;
            int directions = 0;
            for (const Pass &pass : passes) {
                directions |= 1 << pass.direction;
                for (int colour = 0; colour < kPlanes; ++colour) {
                    std::set<int> printedNozzles;
                    for (int col = region; col < region + kWidth + maxOffset; ++col)
                        ForBits(Column(pass, colour, col),
                                [&](int pos) { printedNozzles.insert(pos); });
                    for (int col = 0; col < pass.columns; ++col) {
                        if (col >= region && col < region + kWidth + maxOffset) continue;
                        ForBits(Column(pass, colour, col), [&](int pos) {
                            ++*(printedNozzles.count(pos) ? inside : outside);
                        });
                    }
                }
            }
            EXPECT_EQ(directions, 3) << "both directions";
        };
        int outside = 0, inside = 0;
        bars(true, &outside, &inside);
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 0);
        outside = inside = 0;
        bars(false, &outside, &inside);
        EXPECT_GT(outside, 0) << "the colour with a band of lines has idle nozzles";
    }
}

// The masks see a new random shift for every pass, never the one of the pass before.
TEST_F(SmallPrinter, ThePassMaskShiftNeverRepeats) {
    struct Recording : PassMasks {
        std::vector<int> *shifts;
        explicit Recording(std::vector<int> *s) : shifts(s) {}
        void BeginPass(unsigned, int shift) override { shifts->push_back(shift); }
    };
    std::vector<int> shifts;
    Arrange(Case{"shifts", 4, true, false, 1, false}, 900);
    steps->SetMasks(std::make_unique<Recording>(&shifts));
    RunJob(proc, record);
    ASSERT_GT(shifts.size(), 5u);
    for (size_t i = 1; i < shifts.size(); ++i) {
        EXPECT_NE(shifts[i], shifts[i - 1]);
        EXPECT_EQ(shifts[i] % 4, 0);
        EXPECT_LT(shifts[i], 128);
    }
}

TEST_F(SmallPrinter, UpdateParamTakesNewOffsetsOnlyWhenTheyFitTheJob) {
    Arrange(kPlainJob);
    EXPECT_EQ(proc.UpdateParam(-1), 1) << "outside a job";
    ASSERT_GT(proc.StartPrintProc(0, &record), 0);
    const ProcParams &plan = steps->Params();
    EXPECT_EQ(plan.anChannelShift[3][1], 5);
    param->rowXOffset[1][0][1][1] = 4;
    EXPECT_EQ(proc.UpdateParam(-1), 1);
    EXPECT_EQ(plan.anChannelShift[3][1], 2);
    // Beyond the columns the job's passes hold: refused, and nothing changes.
    param->rowXOffset[1][0][1][1] = 4000;
    param->rowXOffset[0][0][0][0] = 2;
    EXPECT_EQ(proc.UpdateParam(2), 0);
    EXPECT_EQ(plan.anChannelShift[3][1], 2);
    EXPECT_EQ(plan.anChannelShift[0][0], 0);
    EXPECT_EQ(proc.UpdateParam(-7), 0) << "any set number is safe";
    proc.StopPrintProc();
}

TEST_F(SmallPrinter, ImagePositionChangesNeedDoubleImagePrinting) {
    Arrange(Case{"double", 1, true, false, 1, false}, 900);
    ASSERT_GT(proc.StartPrintProc(0, &record), 0);
    proc.ChangeImgPrtPos(1, 1, 0, 0);
    EXPECT_EQ(proc.IsYImgAdjusting(), 0);
    proc.StopPrintProc();

    param->doubleImageMaxShift = 0.2f; // 3 lines a pass at 360 dpi
    proc.EnableDoublePrt(1);
    ASSERT_GT(proc.StartPrintProc(0, &record), 0);
    proc.ChangeImgPrtPos(1, 1, 0, 0); // 14 lines
    EXPECT_EQ(proc.IsYImgAdjusting(), 1);
    tag_PASSIMG_DES *des = nullptr;
    int n = 0;
    while (proc.IsYImgAdjusting() && n < 20)
        proc.ProcessPass(unsigned(n++), &des);
    EXPECT_EQ(n, 5) << "the shift moves by at most its step per pass";
    proc.StopPrintProc();
}

// What the engine asks about a pass once the call that prepares it has returned (whether the shift
// is still on its way, the pass's first line) answers for that pass, while its head data are still
// being made on the preparing thread: the same answers as when each pass is waited for.
TEST_F(SmallPrinter, ThePassJustPreparedIsAnsweredForWhileItsDataAreMade) {
    struct Held : PassMasks {
        std::mutex lock;
        std::condition_variable changed;
        int released = 0; // the passes up to this one may be made
        void BeginPass(unsigned pass, int) override {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait_for(guard, std::chrono::seconds(20),
                             [&] { return int(pass) <= released; });
        }
        void Release(int pass) {
            {
                std::lock_guard<std::mutex> guard(lock);
                released = pass;
            }
            changed.notify_all();
        }
    };
    Arrange(Case{"double", 1, true, false, 1, false}, 900);
    param->doubleImageMaxShift = 0.2f; // 3 lines a pass at 360 dpi
    proc.EnableDoublePrt(1);
    using Answers = std::vector<std::pair<int, int>>;
    auto run = [&](Held *held) {
        if (held) steps->SetMasks(std::unique_ptr<PassMasks>(held));
        Answers answers;
        const int passes = proc.StartPrintProc(0, &record);
        EXPECT_GE(passes, 8);
        proc.ChangeImgPrtPos(1, 1, 0, 0); // 14 lines
        tag_PASSIMG_DES *des = nullptr;
        for (int n = 0; n < std::min(passes, 8); ++n) {
            EXPECT_GE(proc.ProcessPass(unsigned(n), &des), 1);
            if (!held) ProcAccess::WaitPrepared(proc);
            answers.emplace_back(proc.IsYImgAdjusting(), proc.GetFirstDataLine());
            if (held) held->Release(n);
        }
        proc.StopPrintProc();
        return answers;
    };
    const Answers waited = run(nullptr);
    ASSERT_EQ(waited[3].first, 1);
    ASSERT_EQ(waited[4].first, 0);
    EXPECT_EQ(run(new Held), waited);
}

// Angled heads: a head of 16 slots, 64 nozzles each, one print channel a slot; colours 0 and 2
// take slots 0-15 of a 32-slot block, colours 1 and 3 slots 16-31. The slot table spreads a slot's
// nozzles over the column bits of its half of the block.
class AngledPrinter : public SmallPrinter {
protected:
    static constexpr int kSlots = 16, kSlotBits = 64;
    // At a machine Y resolution of 6200 dpi or more the pass draws the colour bars, below it the
    // layer (in the image's margin).
    void ArrangeAngled(std::function<BYTE(int, int, int)> byteOf, bool passBars = false) {
        Arrange(Case{"angled", 2, true, false, 1, false}, kAngledLines, byteOf);
        if (passBars) {
            param->yDpi = 7200; // still one pass's line a nozzle
            path =
                folder.Raster("angled.prt", kWidth, kAngledLines, kPlanes, 1, 360, 14400, byteOf);
            record = LayerRecord(path, 360, 7200, 2);
            record.anImageInfo[IPM_IMG_XRES] = 360;
            record.anImageInfo[IPM_IMG_YRES] = 14400;
        }
        param->headType = 17;
        param->rowsPerHead = kSlots;
        param->nozzlesPerRow = kSlots * kSlotBits;
        param->channelColumnBits = kSlotBits;
        param->channelCount = kSlots * kPlanes;
        param->rowXOffset[1][0][1][0] = param->rowXOffset[1][0][1][1] = 0;
        for (int colour = 0; colour < kPlanes; ++colour)
            for (int r = 0; r < kSlots; ++r) {
                param->channelMap[colour][0][r] = kSlots * colour + r;
                param->channelValue[kSlots * colour + r] = 1;
            }
    }
    // Per pass and channel the column bits set beside the image (bar) and in it (image).
    struct Fired {
        std::vector<BYTE> bar, image;
    };
    std::vector<std::vector<Fired>> FiredBits(tag_IMGPROCMODE &job, int *directions) {
        std::vector<std::vector<Fired>> out;
        const int columnBytes = kSlotBits / 8, cardColumnBytes = kSlots * kPlanes * columnBytes;
        for (const auto &[n, pass] : RunJob(proc, job)) {
            *directions |= 1 << pass.des.nDirection;
            const int region = job.nBarRegion, columns = pass.des.nColumns;
            std::vector<Fired> &channels = out.emplace_back(size_t(kSlots * kPlanes));
            for (int ch = 0; ch < kSlots * kPlanes; ++ch) {
                Fired &f = channels[size_t(ch)];
                f.bar.assign(size_t(columnBytes), 0);
                f.image.assign(size_t(columnBytes), 0);
                for (int col = 0; col < columns; ++col) {
                    std::vector<BYTE> &into =
                        col < region || col >= columns - region ? f.bar : f.image;
                    for (int i = 0; i < columnBytes; ++i)
                        into[size_t(i)] |= pass.bytes[size_t(col) * cardColumnBytes +
                                                      size_t(ch * columnBytes + i)];
                }
            }
        }
        return out;
    }
    static constexpr int kAngledLines = 2400;
};

// A head's slots share the column bits of their block: a colour on slots 16-31 prints into its own
// channels' bytes, never into another colour's.
TEST_F(AngledPrinter, EveryColourPrintsIntoItsOwnChannels) {
    for (int only = 0; only < 2; ++only) {
        SCOPED_TRACE(only);
        ArrangeAngled([only](int line, int plane, int i) {
            return plane == only ? RandomByte(line, plane, i) : BYTE(0);
        });
        tag_IMGPROCMODE job = record;
        int directions = 0, inside = 0, outside = 0;
        for (const auto &pass : FiredBits(job, &directions))
            for (int ch = 0; ch < kSlots * kPlanes; ++ch)
                for (BYTE b : pass[size_t(ch)].image)
                    (ch / kSlots == only ? inside : outside) += __builtin_popcount(b);
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0) << "bits in other colours' channels";
        EXPECT_EQ(directions, 3);
    }
}

// A channel-selective bar of angled heads fires exactly the nozzles that printed in the pass: in
// every channel's bytes the bar columns carry the bits its image columns carried.
TEST_F(AngledPrinter, ASelectiveBarFiresTheNozzlesThatPrinted) {
    // Colour 1 has data on a band of lines only: most of its nozzles print nothing.
    ArrangeAngled(
        [](int line, int plane, int i) {
            return plane == 1 && (line < 1000 || line > 1100) ? BYTE(0)
                                                              : RandomByte(line, plane, i);
        },
        true);
    tag_IMGPROCMODE job = record;
    job.dwProcFlags = IPM_PROC_BARS | (2u << 4) | IPM_PROC_BAR_OPTION;
    job.fBarOffset = 1;
    job.fBarWidth = 2;
    job.fBarGap = 1;
    int directions = 0, stray = 0, missing = 0, fired = 0;
    for (const auto &pass : FiredBits(job, &directions))
        for (const Fired &f : pass)
            for (size_t i = 0; i < f.bar.size(); ++i) {
                stray += __builtin_popcount(f.bar[i] & ~f.image[i]);
                missing += __builtin_popcount(f.image[i] & ~f.bar[i]);
                fired += __builtin_popcount(f.bar[i]);
            }
    EXPECT_EQ(stray, 0) << "bar dots of nozzles that printed nothing";
    EXPECT_EQ(missing, 0) << "nozzles that printed without their bar";
    EXPECT_GT(fired, 0);
    EXPECT_EQ(directions, 3) << "both directions";
}

// A calibration raster may carry a plane more than the machine has colours (a chart's reference).
// No job setting names the rows that print it: with its companion ini every colour still prints
// its own plane, and the extra plane prints only through the record's colour-to-plane table.
TEST_F(SmallPrinter, ACalibrationRastersExtraPlanePrintsOnlyThroughTheColourTable) {
    Arrange(kPlainJob);
    for (int c = 0; c < kPlanes; ++c)
        param->colourSelector[c] = BYTE(c);
    path = folder.Raster("chart.prt", kWidth, kLines, kPlanes + 1, 1, 360, 360,
                         [](int line, int plane, int i) {
                             return plane == kPlanes ? RandomByte(line, plane, i) : BYTE(0);
                         });
    record = LayerRecord(path, 360, 360, 1);
    record.anImageInfo[IPM_IMG_XRES] = record.anImageInfo[IPM_IMG_YRES] = 360;
    record.dwJobFlags = IPM_JOB_CALIBRATION;
    std::ofstream ini(path + ".ini", std::ios::binary);
    ini << "[PDIR]\r\n{0}=<-100000~100000>\r\n[PHLMASK]\r\n";
    for (int c = 0; c < kPlanes; ++c)
        for (int r = 0; r < kRows; ++r)
            ini << "{0," << c << ",0," << r << "}=<0~" << kLines << ">\r\n";
    ini.close();
    auto inkPerColour = [&] {
        std::vector<double> ink(kPlanes, 0.0);
        for (const auto &[n, pass] : RunJob(proc, record)) {
            EXPECT_EQ(pass.des.nDirection, 0) << "the companion ini names the direction";
            for (int c = 0; c < kPlanes; ++c)
                ink[size_t(c)] += pass.des.fInk[c];
        }
        return ink;
    };
    EXPECT_EQ(inkPerColour(), std::vector<double>(kPlanes, 0.0)) << "no colour prints it";
    param->customColourArrangement = 1;
    for (int c = 0; c < kPlanes; ++c)
        param->colourPlane[c] = BYTE(c == 1 ? kPlanes : c);
    const std::vector<double> ink = inkPerColour();
    EXPECT_GT(ink[1], 0);
    EXPECT_EQ(ink[0] + ink[2] + ink[3], 0);
}

} // namespace
