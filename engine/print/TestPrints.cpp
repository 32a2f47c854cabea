/*
 * Builds a test chart in memory and prints it in one carriage sweep. Setup stores the heads,
 * parameters and download callbacks and gives each used channel a compact index grouped by print
 * card. PrepareChartGeometry turns the channel offsets into column and nozzle shifts and sizes one
 * buffer of per-card column records. WriteRowsToPass ORs each channel's image into that buffer;
 * the caller then downloads it, and PrintPassFromBank or PrintPassFromAddress programs the cards
 * and runs Sweep. Each step reads state set by the previous one, so the order matters.
 */
#include "engine/print/TestPrints.h"
#include "engine/print/detail/RunOptions.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "records/heads/HeadTypes.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ktx {

namespace {

// Nozzle pitch of each head type in mm, for the chart divisor; types beyond the table read 1.

constexpr UINT kOptUsb3 = 0x100000;
// The granule that every card's block in the chart buffer is rounded up to.
constexpr UINT kBank64K = 0x10000;
constexpr size_t kMaxBuffer = 0x20000000; // 512 MiB: one bank
// The largest nozzle line accepted. It also bounds the Y shift of a channel.
constexpr int kMaxNozzles = 8192;

constexpr DWORD kMoveLimitMs = 60000; // no carriage move of a chart takes longer

// Polls until the carriage has stopped, at most kMoveLimitMs; with `home`, a carriage that runs
// past home is stopped hard.
void WaitCarriage(DWORD pollMs, bool home) {
    // The deadline uses a 64-bit tick count, so it does not wrap within a run.
    const ULONGLONG until = GetTickCount64() + kMoveLimitMs;
    while (MOV_XIsMoving(nullptr) && GetTickCount64() < until) {
        // Going home, a position past kCarriageHome stops the X move at once and ends the wait.
        if (home && MOV_GetXPosition() > kCarriageHome) {
            MOV_StopXMove(1);
            break;
        }
        Sleep(pollMs);
    }
}

// Rounds up to a multiple of 65536. For example, 70000 becomes 131072, and 65536 stays as it is.
UINT AlignUp64K(size_t value) {
    return static_cast<UINT>((value + kBank64K - 1) / kBank64K * kBank64K);
}

} // namespace

// Gives the encoder counts per chart column. When the result is below 5 or the machine lacks the
// USB3 option, it is xDpi/chartDpi rounded with +0.4: 1200/720 = 1.67 gives 2, while 1200/360 =
// 3.33 gives 3.
FLOAT ChartDivisor(int headType, FLOAT xDpi, FLOAT chartDpi, bool usb3) {
    // A NaN or sub-1 resolution fails these tests and yields 1, which avoids a division by zero.
    if (!(chartDpi >= 1.0f) || !(xDpi >= 1.0f)) return 1.0f;
    const double p = heads::Of(headType).chartPitchMm;
    const double dotPitch = kMmPerInch / chartDpi;
    // This is the number of chart dots in one nozzle pitch, at least 1, so that the division on
    // the next line is defined.
    const int perPitch = std::max(static_cast<int>(p / dotPitch), 1);
    double e = xDpi / (kMmPerInch / (p / perPitch));
    if (e < 5 || !usb3) e = static_cast<int>(xDpi / chartDpi + 0.4);
    return static_cast<FLOAT>(std::max(e, 1.0));
}

// A function-local static, so every caller shares one generator and its buffer.
TestPrintGenerator &TestPrints() {
    static TestPrintGenerator generator;
    return generator;
}

// Always returns 0. Without parameters it keeps only the stored pointers and callbacks.
int TestPrintGenerator::Setup(FLOAT encoderDpi, const tag_PrintHeadOpt *heads,
                              const char *programFolder, const tag_PRINT_PARAM *param,
                              TestPrintDownloads downloads) {
    // Falls back to 720 when the given resolution is below 1.
    m_encoderDpi = encoderDpi >= 1.0f ? encoderDpi : 720.0f;
    m_heads = heads;
    m_folder = programFolder ? programFolder : "";
    m_param = param;
    m_downloads = std::move(downloads);
    if (m_param != nullptr) {
        // Sets the number of channels per row of a head. For example, 4 channels and 2 rows give
        // 2; a result of 1 becomes 2 when the head repeats twice.
        const int perColour = std::max(m_param->rowsPerHead, 1);
        m_rowsPerUnit = std::max(heads::Of(m_param->headType).channelsPerHead / perColour, 1);
        if (m_rowsPerUnit == 1 && m_param->headRepeatCount == 2) m_rowsPerUnit = 2;
        m_twoBitHead = heads::Of(m_param->headType).twoBitData;
        MapChannels();
    }
    return 0;
}

// Skips the gap between blocks of 100 nozzles. With a gap of 4, nozzle 250 lands at 258.
int TestPrintGenerator::NozzleOrder(int nozzle) const {
    const int gap = m_param != nullptr ? heads::Of(m_param->headType).nozzleBlockGap : 0;
    return nozzle + gap * (nozzle / 100);
}

// Numbers the used channels by ascending physical channel. Because a channel's card never
// decreases as the channel number rises, each card's channels form a contiguous run of indexes
// starting at m_cardFirst. WriteRowsToPass relies on this.
int TestPrintGenerator::MapChannels() {
    std::fill(std::begin(m_index), std::end(m_index), -1);
    std::fill(std::begin(m_cardFirst), std::end(m_cardFirst), 0);
    std::fill(std::begin(m_cardChannels), std::end(m_cardChannels), 0);
    m_used = 0;
    m_cardMask = 0;
    if (m_param == nullptr) return 0;
    const tag_PRINT_PARAM &p = *m_param;
    const int channels = std::clamp(p.channelCount, 0, kMaxChannels);
    // For example, 16 channels on 2 cards give 8 per card, so channel 11 is on card 1.
    const int perCard = std::max(channels / std::max(p.printCardCount, 1), 1);
    int colourOf[kMaxChannels], headOf[kMaxChannels];
    bool used[kMaxChannels] = {};
    for (int c = 0; c < std::clamp(p.colourCount, 0, kMaxColours); ++c)
        for (int h = 0; h < std::clamp(p.headsPerColour, 0, kMaxHeadsPerColour); ++h)
            for (int r = 0; r < std::clamp(p.rowsPerHead, 0, kMaxRowsPerHead); ++r) {
                const UINT ch = static_cast<UINT>(p.channelMap[c][h][r]);
                // Out-of-range channels are skipped. When a channel appears twice in the map, its
                // first colour and head are kept.
                if (ch >= static_cast<UINT>(channels) || used[ch]) continue;
                used[ch] = true;
                colourOf[ch] = c;
                headOf[ch] = h;
            }
    for (int ch = 0; ch < channels; ++ch) {
        if (!used[ch]) continue;
        // Clamping puts any leftover channels on the last card.
        const int card = std::min(ch / perCard, kPrintCards - 1);
        const int j = m_used++;
        m_index[ch] = j;
        m_channel[j] = ch;
        m_channelColour[j] = colourOf[ch];
        m_channelHead[j] = headOf[ch];
        m_channelCard[j] = card;
        if (m_cardChannels[card]++ == 0) m_cardFirst[card] = j;
        m_cardMask |= 1u << card;
    }
    return m_used > 0 ? 1 : 0;
}

// Returns 0, leaving the previous buffer untouched, when there are no parameters or no used
// channels, or when the width, bits, nozzle count or buffer size is out of bounds. Returns 1 once
// the buffer is zeroed.
int TestPrintGenerator::PrepareChartGeometry(int columns, int bits, int speedIndex, FLOAT dpi) {
    if (m_param == nullptr || m_used == 0 || columns < 1 || (bits != 1 && bits != 2)) return 0;
    const tag_PRINT_PARAM &p = *m_param;
    const int nozzles = p.channelColumnBits;
    // A nozzle line must be a whole number of bytes.
    if (nozzles < 8 || nozzles > kMaxNozzles || nozzles % 8 != 0) return 0;
    m_bits = bits;
    // Sets the total shift across all rows of a slanted head: 37.2 columns at 720 dpi.
    m_slant = static_cast<double>(dpi) * 62 / 1200;
    m_divisor = ChartDivisor(p.headType, p.xDpi, dpi, (p.machineOptions & kOptUsb3) != 0);
    const double e = m_divisor;

    // Speed indexes 1 to 3 select offset tables 0 to 2; other values are clamped.
    const int si = std::clamp(speedIndex - 1, 0, 2);
    int low = 0, high = 0;
    for (int j = 0; j < m_used; ++j)
        for (int d = 0; d < 2; ++d) {
            const INT32 x = bits == 1 ? p.channelXOffset[si][m_channel[j]][d]
                                      : p.grayChannelXOffset[si][m_channel[j]][d];
            // Adding e/2 rounds non-negative offsets to the nearest column. For example, x = 10
            // and e = 3 give 3.83, which becomes 3. Negative values are truncated toward zero.
            m_columnOffset[j][d] = static_cast<int>(std::clamp((x + e / 2) / e, -1e6, 1e6));
            low = j == 0 && d == 0 ? m_columnOffset[j][d] : std::min(low, m_columnOffset[j][d]);
            high = j == 0 && d == 0 ? m_columnOffset[j][d] : std::max(high, m_columnOffset[j][d]);
        }
    // Shifts all offsets so the leftmost channel starts at column 0; m_spread widens the image to
    // fit the rightmost one.
    for (int j = 0; j < m_used; ++j)
        for (int d = 0; d < 2; ++d) m_columnOffset[j][d] -= low;
    m_spread = high - low;
    int lowest = 0;
    for (int j = 0; j < m_used; ++j) {
        m_lineOffset[j] = std::clamp(p.headYOffset[m_channelColour[j]][m_channelHead[j]] /
                                         kYUnitsPerDot,
                                     -kMaxNozzles, kMaxNozzles);
        lowest = j == 0 ? m_lineOffset[j] : std::min(lowest, m_lineOffset[j]);
    }
    // The lowest head then starts at nozzle 0.
    for (int j = 0; j < m_used; ++j) m_lineOffset[j] -= lowest;

    m_bytesPerLine = bits * nozzles / 8;
    m_columns = columns + m_spread;
    size_t running = 0;
    for (int card = 0; card < kPrintCards; ++card) {
        m_cardRecord[card] = m_cardChannels[card] * m_bytesPerLine;
        m_cardOffset[card] = static_cast<UINT>(running);
        if (!(m_cardMask & (1u << card))) continue;
        // Each card gets its column records plus 4096 bytes, rounded up to 64 KiB. For example, 4
        // one-bit channels of 512 nozzles over 700 columns take 256 × 700 + 4096 = 183296 bytes,
        // which rounds up to 196608.
        running = AlignUp64K(running + static_cast<size_t>(m_columns) * m_cardRecord[card] + 4096);
        if (running > kMaxBuffer) return 0;
        // Only cards in m_cardMask get space and a record length. Other cards keep the running
        // offset with no space.
        IMG_SetColDataLen(m_cardRecord[card] / 4, card);
    }
    IMG_SetPrintRate(m_divisor, 15);
    m_buffer.assign(running, 0);
    return 1;
}

// ORs pixels into the buffer without clearing them, so separate images can be laid over each
// other. Calls are ignored until PrepareChartGeometry has set up the buffer with the same bit
// depth.
void TestPrintGenerator::WriteRowsToPass(const BYTE *image, int rows, int rowBytes, int bits,
                                         int channelIndex, int column, int direction,
                                         bool bottomUp) {
    if (image == nullptr || channelIndex < 0 || channelIndex >= m_used || bits != m_bits ||
        m_buffer.empty())
        return;
    const int card = m_channelCard[channelIndex];
    const int record = m_cardRecord[card];
    const size_t base = m_cardOffset[card] +
                        static_cast<size_t>(channelIndex - m_cardFirst[card]) * m_bytesPerLine;
    // On heads with alternating rows, odd channels take the image upside down.
    if (heads::Of(m_param->headType).alternatingRows && (m_channel[channelIndex] & 1))
        bottomUp = !bottomUp;
    const int nozzleBits = m_bytesPerLine * 8;
    const int pixels = rowBytes * 8 / bits;
    // Uses the second column offset for any non-zero direction.
    const int first = column + m_columnOffset[channelIndex][direction != 0 ? 1 : 0];
    const BYTE mask = static_cast<BYTE>((1u << bits) - 1);
    // Head type 17's nozzles lie on a slant: nozzle i fires that many columns later.
    const bool slanted = heads::Of(m_param->headType).slanted && rows > 0;
    for (int x = 0; x < pixels; ++x) {
        const int bit = x * bits;
        for (int i = 0; i < rows; ++i) {
            // For example, with 512 rows and a slant of 37.2, row 256 moves 18 columns later.
            const int k = first + x + (slanted ? static_cast<int>(i * m_slant / rows) : 0);
            if (k < 0 || k >= m_columns) continue;
            // In a reverse sweep the columns are stored in reverse order, so the last column is
            // printed first.
            const int rec = direction != 0 ? m_columns - 1 - k : k;
            BYTE *line = m_buffer.data() + base + static_cast<size_t>(rec) * record;
            // Source pixels are read most significant bit first.
            const BYTE *src = image + static_cast<size_t>(bottomUp ? rows - 1 - i : i) * rowBytes;
            const int v = (src[bit / 8] >> (8 - bits - bit % 8)) & mask;
            if (v == 0) continue;
            // In the nozzle line, each value's low bit goes to the lower bit position, least
            // significant bit first within a byte. Nozzles beyond the line are dropped.
            const int at = bits * NozzleOrder(i + m_lineOffset[channelIndex]);
            if (at + bits > nozzleBits) continue;
            for (int b = 0; b < bits; ++b)
                if ((v >> b) & 1) line[(at + b) / 8] |= static_cast<BYTE>(1u << ((at + b) % 8));
        }
    }
}

// Sets both UV lamps' work ranges for the chart. The lamp bits 1 and 2 select lamp 1 for
// directions 1 and 0, and bits 4 and 8 do the same for lamp 2. A lamp that is not selected gets
// the range 0 to 0.
void TestPrintGenerator::SetChartLampRange(int direction, int a, int b) {
    if (m_param == nullptr) return;
    const tag_PRINT_PARAM &p = *m_param;
    const UINT lamps = (p.options2 >> ktx::kOpt2UvLampShift) & 0xF;
    // Converts the spread from chart columns to encoder counts.
    const int s = static_cast<int>(m_spread * m_divisor);
    const int lampX = p.uvLampOffset1, r = p.uvLampOffset2, q = p.uvLampOffset3;
    int l1a = 0, l1b = 0, l2a = 0, l2b = 0;
    if (direction == 1) {
        if (lamps & 1) l1a = s + a - lampX - r, l1b = b - r;
        if (lamps & 4) l2a = s + q + a - lampX, l2b = b + q;
    } else {
        if (lamps & 2) l1a = s + b - r, l1b = lampX + a - r;
        if (lamps & 8) l2a = s + q + b, l2b = q + lampX + a;
    }
    UV_SetLamp1WorkRange(l1a, l1b);
    UV_SetLamp2WorkRange(l2a, l2b);
}

// Programs each card to print from a downloaded bank, polling the carriage every 100 ms.
int TestPrintGenerator::PrintPassFromBank(int direction, int speed, int bank, bool returnHome) {
    return Sweep(
        direction, speed, returnHome,
        [&](int card) {
            return IMG_SetPrintParams(bank, m_columns, m_sweepStart, direction, card,
                                      static_cast<INT>(m_cardOffset[card]));
        },
        100);
}

// Same as PrintPassFromBank, but the cards read from an address and the carriage is polled every
// 10 ms.
int TestPrintGenerator::PrintPassFromAddress(int direction, int speed, UINT address,
                                             bool returnHome) {
    return Sweep(
        direction, speed, returnHome,
        [&](int card) {
            return IMG_SetPrintParams2(address, m_columns, m_sweepStart, direction, card,
                                       static_cast<INT>(m_cardOffset[card]));
        },
        10);
}

// Returns 0 after the sweep. It returns -1 if the run-up passes home, -3 if the sweep would leave
// the travel, -4 when there are no parameters or a card does not accept its program, and -2 or -3
// when the carriage ends up on the wrong side of the image.
int TestPrintGenerator::Sweep(int direction, int speed, bool returnHome,
                              const std::function<int(int card)> &programCard, DWORD pollMs) {
    if (m_param == nullptr) return -4;
    const tag_PRINT_PARAM &p = *m_param;
    // A flatbed places the image from home less the media origin; other machines place it from the
    // carriage window's upper limit.
    const INT64 start =
        p.machineKind == kMachineFlatbed
            ? INT64{kCarriageHome} - MmToDots(p.mediaOriginX, p.xDpi) - m_originXDots
            : INT64{p.carriageWindowHigh} - m_originXDots;
    // Sets the image width in encoder counts, which is the number of columns times the divisor.
    const INT64 width = static_cast<INT64>(m_columns * static_cast<double>(m_divisor));
    const INT64 end = start - width;
    INT64 accelLeft = p.leftAccelDistance, accelRight = p.rightAccelDistance;
    // A non-zero head option exchanges the two acceleration distances.
    if (p.headOption != 0) std::swap(accelLeft, accelRight);
    // The carriage runs down (counts fall) in direction 0 and up in direction 1.
    const INT64 upper = start + accelRight, lower = end - accelLeft;
    if (upper > kCarriageHome) return -1;
    if (lower < INT64{kCarriageHome} - p.xTravel) return -3;
    m_sweepStart = static_cast<int>(start);

    SYS_SetAlarmFlag(0);
    IMG_SetFlashPrint(0.0f, 0.0f, 0.0f, static_cast<INT>(m_cardMask));
    IMG_SetPrintState(0, static_cast<INT>(m_cardMask));
    for (int card = 0; card < kPrintCards; ++card)
        if ((m_cardMask & (1u << card)) && programCard(card) != 1) return -4;

    const INT64 runUp = direction == 0 ? upper : lower;
    INT64 pos = MOV_GetXPosition();
    // The carriage only moves to the run-up point when it is off by more than half the shorter
    // acceleration distance. For example, distances of 2000 and 3000 allow 1000 counts of error.
    if (std::llabs(pos - runUp) > std::min(accelLeft, accelRight) / 2) {
        const INT64 d = runUp - pos;
        MOV_MoveX(d > 0 ? 1 : 0, 1, static_cast<INT>(std::llabs(d)), 0);
        WaitCarriage(pollMs, false);
        pos = MOV_GetXPosition();
    }
    if (direction == 1 && pos > end) return -2;
    if (direction == 0 && pos < start) return -3;
    MOV_WaitUntilYStop();
    MOV_WaitUntilXStop();
    Sleep(300);
    // The cards are armed only once both axes have stopped and 300 ms have passed.
    IMG_SetPrintState(1, static_cast<INT>(m_cardMask));
    SetChartLampRange(direction, static_cast<int>(start), static_cast<int>(end));
    UV_SetLampDoor(1, 1, 1);
    INT64 distance = width + accelLeft + accelRight;
    // An upward sweep is shortened so the carriage does not pass home.
    if (direction == 1) distance = std::min(distance, INT64{kCarriageHome} - pos);
    MOV_MoveX(direction, speed, static_cast<INT>(distance), 0);
    Sleep(100);
    MOV_WaitUntilXStop();
    // The lamp ranges are set for the opposite direction before the return, which travels that
    // way.
    if (returnHome) {
        Sleep(100);
        SetChartLampRange(1 - direction, static_cast<int>(start), static_cast<int>(end));
        ReturnCarriageHome(pollMs);
    }
    return 0;
}

// Moves up by the distance left to home. WaitCarriage then stops the carriage if it overshoots.
void TestPrintGenerator::ReturnCarriageHome(DWORD pollMs) {
    MOV_MoveX(1, 1, static_cast<INT>(INT64{kCarriageHome} - MOV_GetXPosition()), 0);
    WaitCarriage(pollMs, true);
}

} // namespace ktx
