// The whole pass pipeline against what a printer would lay down: a small raster is printed through
// the real job start, layers, pass geometry, distribution and convert threads into a recording
// write callback. Each recorded pass is then mapped back to image positions by the machine's
// physical layout alone: the media position (the first pass starts the blank lines before the
// image, every pass moves the media by its step), the print cards' column layout, the nozzle rows
// of every head with their X and Y offsets, and the carriage direction. Every set pixel of the
// raster must be printed exactly once and nothing else at all.
#include "dataproc/ProcSteps.h"

#include "dataproc/tests/FakeJob.h"
#include "dataproc/tests/LayerFixture.h"

#include <gtest/gtest.h>

#include <cmath>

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
};

class PassOracle : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        Passes().clear();
        steps = new ProcSteps;
        ProcAccess::SetSteps(proc, steps);
        steps->SetMemorySource([] { return kPlentyOfMemory; });
        const Case &c = GetParam();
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
        proc.SetPrintParam(param.get());
        proc.SetWriteDataCallBack(KeepingWrite);
        proc.InitModule(const_cast<char *>(folder.Path().c_str()), 0);

        path = folder.Raster("oracle.prt", kWidth, kLines, kPlanes, 1, 360, 360, RandomByte);
        record = LayerRecord(path, 360, float(360 / c.passes), UINT32(c.passes));
        record.anImageInfo[IPM_IMG_XRES] = 360;
        record.anImageInfo[IPM_IMG_YRES] = 360;
        record.bBottomUp = c.bottomUp ? 1 : 0;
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

TEST_P(PassOracle, EverySetPixelIsPrintedExactlyOnce) {
    const Case &c = GetParam();
    const int passes = proc.StartPrintProc(0, &record);
    ASSERT_GT(passes, 0);
    const int Py = int(record.nYPassCount);
    ASSERT_EQ(Py, c.passes);
    const double rate = record.fPrintRate;
    const int columnBytes = kColumnBits / 8;
    // Two cards whose passes are a whole number of card rounds print in turn.
    const bool inTurn = c.cards > 1 && Py % c.cards == 0;

    // Where the channels' columns lie: per card the columns of its channels side by side.
    const int perCard = param->channelCount / c.cards;

    std::vector<int> printed(size_t(kPlanes) * kLines * kWidth, 0);
    int stray = 0;
    int mediaLine = -proc.GetZeroLines(); // the first pass starts the blank lines before the image
    bool first = true;
    std::vector<int> directions;
    for (int n = 0; n <= passes; ++n) {
        const size_t before = Passes().size();
        tag_PASSIMG_DES *des = nullptr;
        const int result = proc.ProcessPass(unsigned(n), &des);
        ASSERT_GE(result, 0) << "pass " << n;
        ASSERT_NE(des, nullptr);
        if (des->nPass < 0) continue; // nothing sent yet
        if (!first) mediaLine += des->nMediaStep * Py / 48;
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
                for (int r = 0; r < kRows; ++r) {
                    const int ch = param->channelMap[colour][0][r];
                    if (ch < firstChannel || ch >= firstChannel + perCard) continue;
                    const int shift = int(std::trunc(
                        (param->rowXOffset[colour][0][r][des->nDirection] + rate / 2) / rate));
                    const int headLines = param->headYOffset[colour][0] * Py / 48;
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
                            const int imageLine = c.bottomUp ? kLines - 1 - grouped : grouped;
                            if (nozzle >= kNozzles || g < 0 || x < 0 || x >= kWidth ||
                                imageLine < 0 || imageLine >= kLines) {
                                ++stray;
                                continue;
                            }
                            ++printed[(size_t(colour) * kLines + imageLine) * kWidth + x];
                        }
                    }
                }
        }
    }
    proc.StopPrintProc();
    EXPECT_EQ(stray, 0) << "dots outside the image";
    int lost = 0, doubled = 0, extra = 0;
    for (int plane = 0; plane < kPlanes; ++plane)
        for (int line = 0; line < kLines; ++line)
            for (int x = 0; x < kWidth; ++x) {
                const int count = printed[(size_t(plane) * kLines + line) * kWidth + x];
                const bool set = Pixel(line, plane, x);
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
    ::testing::Values(Case{"OnePass", 1, false, false, 1, false},
                      Case{"MultiPass", 4, false, false, 1, false},
                      Case{"Bidirectional", 4, true, false, 1, true},
                      Case{"BottomUp", 2, true, true, 1, false},
                      Case{"TwoCards", 3, true, false, 2, true},
                      Case{"ThreePasses", 3, true, false, 1, true}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
