// The step calibration chart: five passes downloaded to board memory one after another, each with
// the two complementary staircase patterns at a row offset one step further than the pass before,
// printed with the media stepped by the step class's step between them, so that the patterns of
// neighbouring passes meet edge to edge when the media step is right.
#include "engine/print/TestPrints.h"

#include "dataproc/ToneGen.h"
#include "device/vodrak/LegacyDeviceApi.h"
#include "editors/common/ChartPicture.h"
#include "platform/Clock.h"
#include "platform/Time.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace ktx {

namespace {

using editcommon::chart::Picture;

// One board address per pass is kept in the address array, and the passes are swept in that order.
constexpr int kPasses = 5;
constexpr int kBlocks = 9;
// Rows per pattern. Offsets are taken modulo nozzles - 96, so a pattern never runs past the last
// nozzle row.
constexpr int kPatternLines = 96;
// A machine option bit that halves the chart dpi when the encoder dpi is above 500.
constexpr UINT32 kOptHalfChartDpi = 0x1000;
// The fraction of the nozzles per row used as the step S of each class, capped at R - 106. For
// example, R = 320 gives S = 214 for class 0 and S = 160 for class 3.
constexpr float kClassFactor[8] = {1.0f, 0.8f, 0.666f, 0.5f, 0.3333f, 0.2f, 0.1f, 0.05f};

// A null stop pointer never stops the chart.
bool Stopped(const std::atomic<int> *stop) { return stop != nullptr && stop->load() != 0; }

// Formats one integer into at most 31 characters, truncating longer text.
std::string Printf(const char *format, int a) {
    char text[32];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

// The two complementary patterns, o bytes wide and 96 lines: a staircase over the mask pattern in
// each half of the line, and the rest of it.
void BuildPatterns(int o, Picture &first, Picture &second) {
    // The base starts with every bit set and then goes through the mask at 0.5. The solid quarters
    // written below overwrite part of it in both patterns.
    std::vector<BYTE> base(static_cast<size_t>(o) * kPatternLines, 0xFF);
    QZ_MaskImgData(base.data(), o, o * 8, kPatternLines, 1, 0.5f);
    const int half = o / 2;
    for (int y = 0; y < kPatternLines; ++y) {
        BYTE *row = base.data() + static_cast<size_t>(y) * o;
        std::fill(row, row + half / 2, 0xFF); // the left half of each half solid
        std::fill(row + half, row + half + half / 2, 0xFF);
        // Stair width by row: rows 0..15 the whole half, 16..47 two thirds, 48..79 one third,
        // 80..95 nothing. For example, o = 40 gives half 20 and widths 20, 13, 6, 0.
        const int stair = y < 16 ? half : y < 48 ? 2 * half / 3 : y < 80 ? half / 3 : 0;
        for (int x = 0; x < o; ++x) {
            // x % half repeats the stair in both halves of the line. Bytes inside the stair go to
            // first and the rest to second, so together they rebuild the row.
            const bool inStair = x % half < stair;
            first.Row(y)[x] = inStair ? row[x] : 0;
            second.Row(y)[x] = inStair ? 0 : row[x];
        }
        // From row 24, on every even row, byte o - 2 is cleared in first and set in second.
        if (y >= 24 && y % 2 == 0) {
            first.Row(y)[o - 2] = 0;
            second.Row(y)[o - 2] = 0xFF;
        }
    }
}

} // namespace

int TestPrintGenerator::PrintStepCalibrationChart(int index, int bits, int colours,
                                                  const std::atomic<int> *stop) {
    if (index < 0 || index > 7) return -1;
    if (m_param == nullptr || !m_downloads.toAddress || !m_downloads.waitOver) return -2;
    const tag_PRINT_PARAM &p = *m_param;
    // Channels whose colour index is below this count get the chart. It is the colour count less
    // the spot groups, at most 4 and at most `colours`.
    const int rowsOfColour = std::min({p.colourCount - p.spotGroupCount, 4, colours});
    float dpi = m_encoderDpi;
    if (dpi > 500 && (p.machineOptions & kOptHalfChartDpi)) dpi /= 2;
    // m is bits × dpi / 8 rounded down to a multiple of 4, and o is 70% of it rounded down to a
    // multiple of 8. For example, bits 1 at 720 dpi gives m = 88 and o = 56, so blocks of 448
    // pixels and 4032 columns.
    const int m = static_cast<int>(bits * dpi) / 8 / 4 * 4;
    const int o = static_cast<int>(m * 0.7) / 8 * 8;
    const int nozzles = p.channelColumnBits, R = p.nozzlesPerRow,
              I = std::max(p.headRepeatCount, 1);
    // R of at least 107 keeps R - 106, and so S, at 1 or more.
    if (o < 8 || R < 107 || rowsOfColour < 1) return -2;
    const int S = std::min(static_cast<int>(R * kClassFactor[index]), R - 106);
    // Four repeats need S of at least 97 with four steps inside R - 112. Compact mode is for S
    // below 97 that still fits. For example, R = 320 with class 6 gives S = 32 and compact mode.
    const bool fits = 4 * S < R - 112;
    const int repeats = fits && S >= 97 ? 4 : 1;
    const bool compact = fits && S < 97;

    Picture first(o, kPatternLines), second(o, kPatternLines);
    BuildPatterns(o, first, second);
    const int blockPixels = o * 8 / bits;
    const int columns = kBlocks * blockPixels;
    if (!PrepareChartGeometry(columns, bits, 1, dpi)) return -2;
    SYSTEMTIME now{};
    GetLocalTime(&now);

    UINT address[kPasses] = {};
    for (int pass = 0; pass < kPasses; ++pass) {
        // Each pass starts on a 4096-byte boundary past the end of the previous one. For example,
        // a 10000-byte buffer after address 0 gives (0 + 10000 + 4096) / 4096 × 4096 = 12288.
        if (pass > 0)
            address[pass] = static_cast<UINT>(
                (address[pass - 1] + m_buffer.size() + 4096) / 4096 * 4096);
        // Clearing the buffer keeps the previous pass's data out of this pass.
        std::fill(m_buffer.begin(), m_buffer.end(), 0);
        Picture image(columns * bits / 8, nozzles);
        for (int rep = 0; rep < repeats; ++rep) {
            const Picture &pattern = (pass + rep) % 2 == 0 ? first : second;
            // The pattern moves one step further down per pass and per repeat. For example, S =
            // 214 and 320 nozzles (modulo 224) give offsets 0, 214, 204 for passes 0, 1, 2.
            const int offset = (pass * S + rep * S) % std::max(nozzles - kPatternLines, 1);
            for (int y = 0; y < kPatternLines; ++y)
                for (int b = 0; b < kBlocks; ++b)
                    image.CopyInto(offset + y, static_cast<INT64>(b) * o, pattern.Row(y), o);
        }
        // The date and time come from the single clock reading above. The header is left off in
        // compact mode.
        if (pass == 0 && !compact) {
            char header[96];
            std::snprintf(header, sizeof header, "STEP: %dP TIME:%d-%d-%d %02d:%02d:%02d",
                          index + 1, now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                          now.wSecond);
            image.Text(columns - 8, nozzles - 8, header, 32, 0.6f, 0, -1800);
        }
        // Later passes label block b with pass - 4b + 15 (pass 1 gives 16, 12, 8, …) and put the
        // class name in the first block.
        if (pass > 0) {
            for (int b = 0; b < kBlocks; ++b)
                image.Text(b * blockPixels + blockPixels - 8, nozzles - 40,
                           Printf("%d", pass - 4 * b + 15), 32, 0.6f, 0, -1800);
            image.Text(blockPixels - 8, nozzles - 8, Printf("P%d", index + 1), 32, 0.6f, 0, -1800);
        }
        // Setting the first and last byte of every nozzle row draws a solid frame at both edges of
        // the pass.
        for (int y = 0; y < nozzles; ++y) {
            image.Row(y)[0] = 0xFF;
            image.Row(y)[image.RowBytes() - 1] = 0xFF;
        }
        for (int j = 0; j < m_used; ++j)
            if (m_channelColour[j] < rowsOfColour)
                WriteRowsToPass(image.Data(), nozzles, image.RowBytes(), bits, j, 0, 0, false);
        // The buffer is refilled for the next pass only once the board has taken this one.
        const int sent = m_downloads.toAddress(address[pass], m_buffer.data(),
                                               static_cast<unsigned>(m_buffer.size()));
        if (m_downloads.waitOver() != 1 || sent != 1) return -3;
    }

    // The media is moved by S before the first pass.
    MOV_MoveY(0, 1, S * kYUnitsPerDot, 0, 1);
    for (int j = 0; j < kPasses && !Stopped(stop); ++j) {
        MOV_WaitUntilYStop();
        if (PrintPassFromAddress(0, 2, address[j], false) != 0) break;
        // No media step follows the last pass.
        if (j == kPasses - 1) break;
        Sleep(200);
        // In compact mode, passes 1 to 3 are each followed by a 4800-unit media move and a reprint
        // of pass 0.
        if (compact && j >= 1 && j <= 3) {
            MOV_MoveY(0, 1, 4800, 0, 1);
            MOV_WaitUntilYStop();
            if (PrintPassFromAddress(0, 2, address[0], false) != 0) break;
        }
        const double f = repeats == 1 ? j * 12.0 * I : (j == 0 ? 0.0 : -12.0 * I);
        double stepUnits = S * I * kYUnitsPerDot + static_cast<int>(f + 0.01);
        // Classes above 0 are scaled by the parameters' factor for that class.
        if (index >= 1) stepUnits *= p.colourFactor[index];
        MOV_MoveY(0, 1, static_cast<INT>(stepUnits), 0, 1);
        Sleep(100);
    }
    // Stopped, failed and finished charts all end here alike: lamp door call, media at rest,
    // carriage home, result 0.
    Sleep(500);
    UV_SetLampDoor(0, 0, 0);
    MOV_WaitUntilYStop();
    ReturnCarriageHome(100);
    return 0;
}

} // namespace ktx
