// The step test chart: in every block a staircase over the first 96 nozzles and one solid line a
// step further down, so that, when the media moves by the step, the line of one pass falls on the
// staircase of the next; printed pass after pass over the requested length.
#include "engine/print/TestPrints.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "platform/Clock.h"

#include <algorithm>

namespace ktx {

namespace {

// Only the first 80 of these rows receive the staircase.
constexpr int kPatternLines = 96;

// A relaxed atomic read of a plain int. A null pointer never stops the chart.
bool Stopped(const int *stop) { return stop != nullptr && __atomic_load_n(stop, __ATOMIC_RELAXED); }

// Sets `count` pixels of `bits` bits each from pixel x0 in one row, most significant first, and
// stops at the end of the row. For example, bits 2 and x = 5 give bit 10, byte 1, mask 0x30.
void Fill(std::vector<BYTE> &image, int rowBytes, int bits, int row, int x0, int count) {
    const BYTE full = static_cast<BYTE>((1u << bits) - 1);
    for (int x = x0; x < x0 + count; ++x) {
        const int bit = x * bits;
        if (bit / 8 >= rowBytes) return;
        image[static_cast<size_t>(row) * rowBytes + bit / 8] |=
            static_cast<BYTE>(full << (8 - bits - bit % 8));
    }
}

} // namespace

BOOL TestPrintGenerator::PrintStepTestChart(int bits, int step, float widthMm, float lengthMm,
                                            UINT colourMask, const int *stop) {
    if (m_param == nullptr || (bits != 1 && bits != 2)) return FALSE;
    const tag_PRINT_PARAM &p = *m_param;
    float chartMm = std::min(widthMm, static_cast<float>(DotsToMm(p.carriageWindowWidth, p.xDpi)));
    if (p.machineKind == kMachineFlatbed)
        chartMm = std::min(chartMm, static_cast<float>(DotsToMm(p.xTravel, p.xDpi) - 600));
    const float dpi = m_encoderDpi;
    // u is the number of bytes per block, rounded up to a multiple of 16. For example, bits 1 at
    // 720 dpi gives (44 + 15) / 16 × 16 = 48 bytes and 384-pixel blocks. It is 0 only below 32
    // bits × dpi.
    int u = (static_cast<int>(bits * dpi) / 32 * 2 + 15) / 16 * 16;
    if (u == 0) u = 4;
    const int blockPixels = u * 8 / bits;
    const int columns = MmToDots(chartMm, dpi);
    if (columns < blockPixels || !PrepareChartGeometry(columns, bits, 1, dpi)) return FALSE;

    const int rows = p.channelColumnBits;
    const int rowBytes = (columns * bits + 7) / 8;
    std::vector<BYTE> image(static_cast<size_t>(rowBytes) * rows, 0);
    // Only whole blocks get patterns. The leftover columns hold only the edge bytes.
    for (int x0 = 0; x0 + blockPixels <= columns; x0 += blockPixels) {
        const int half = blockPixels / 2, block = x0 / blockPixels;
        for (int i = 0; i < std::min(kPatternLines - 16, rows); ++i) {
            const int width = i < 16 ? half : i < 48 ? 2 * half / 3 : half / 3;
            Fill(image, rowBytes, bits, i, x0, width);
        }
        // The solid line falls step + 48 rows down, 0 to 2 rows lower block by block, across the
        // right half of the block.
        const int line = step + 48 + block % 3;
        if (line < rows) Fill(image, rowBytes, bits, line, x0 + half, half);
    }
    for (int i = 0; i < rows; ++i) {
        image[static_cast<size_t>(i) * rowBytes] = 0xFF;
        image[static_cast<size_t>(i) * rowBytes + rowBytes - 1] = 0xFF;
    }
    // The chart goes to at most the first four colours, and only those selected in the mask.
    const int colours = std::clamp(std::min(p.colourCount - p.spotGroupCount, 4), 0, 4);
    for (int j = 0; j < m_used; ++j)
        if (m_channelColour[j] < colours && (colourMask >> m_channelColour[j]) & 1)
            WriteRowsToPass(image.data(), rows, rowBytes, bits, j, 0, 0, false);

    if (!m_downloads.toBank || !m_downloads.waitOver) return FALSE;
    // The same buffer goes to banks 0 and 1, but only bank 0 is swept.
    for (int bank = 0; bank < 2; ++bank) {
        const int sent = m_downloads.toBank(bank, m_buffer.data(),
                                            static_cast<unsigned>(m_buffer.size()));
        if (m_downloads.waitOver() != 1 || sent != 1) return FALSE;
    }
    Sleep(1000);
    // The pass count is the length in Y dots over the step. A step below 2 prints no pass but
    // still returns TRUE.
    const int passes = step < 2 ? 0 : MmToDots(lengthMm, p.yDpi) / step;
    for (int n = 0; n < passes && !Stopped(stop); ++n) {
        MOV_WaitUntilYStop();
        // A failed sweep returns FALSE without bringing the carriage home.
        if (PrintPassFromBank(0, 2, 0, false) != 0) return FALSE;
        Sleep(200);
        MOV_MoveY(0, 1, step * kYUnitsPerDot, 0, 1);
        Sleep(100);
    }
    MOV_WaitUntilYStop();
    ReturnCarriageHome(100);
    return TRUE;
}

} // namespace ktx
