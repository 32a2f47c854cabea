// The nozzle status chart: per channel an image of one line per nozzle, each nozzle's dash at one
// of ten places in turn so that a missing or bent nozzle stands out, downloaded to bank 0 and
// printed in one sweep.
#include "editors/common/ChartPicture.h"
#include "engine/print/TestPrints.h"

#include "platform/Clock.h"
#include "platform/Time.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ktx {

namespace {

using editcommon::chart::DrawTool;
using editcommon::chart::Picture;

constexpr int kImageWidth = 640; // chart columns of one channel's image
constexpr int kDashWidth = 24;
constexpr int kDashPitch = 32;
constexpr int kGreyEnd = 32, kDashStart = 48, kDropBlocks = 400, kMarkStart = 448;
constexpr int kSolidStart = kImageWidth - 32;

std::string Printf(const char *format, int a, int b = 0, int c = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// A 1-bit picture of the chart for one channel, with the parts to be printed in grey marked in a
// second picture.
struct ChannelImage {
    ChannelImage(int rows) : solid(kImageWidth / 8, rows), grey(kImageWidth / 8, rows) {}
    Picture solid, grey;
    int greyValue[kImageWidth] = {}; // the grey pixels' value by column (2-bit charts)
};

} // namespace

BOOL TestPrintGenerator::PrintNozzleStatus(int grey, int direction, int speed) {
    if (m_param == nullptr) return FALSE;
    const tag_PRINT_PARAM &p = *m_param;
    const int bits = m_twoBitHead ? 2 : 1;
    if (!PrepareChartGeometry(kImageWidth, bits, speed, m_encoderDpi)) return FALSE;
    const int rows = p.channelColumnBits;
    const int places = p.rowsPerHead > 7 ? p.rowsPerHead : 10;
    const CRipDrawTool &tool = DrawTool();
    SYSTEMTIME now{};
    GetLocalTime(&now);

    for (int j = 0; j < m_used; ++j) {
        ChannelImage img(rows);
        Picture &pic = img.solid;
        for (int i = 0; i < rows; ++i) {
            img.grey.Run(i, 0, kGreyEnd);
            pic.Run(i, kDashStart + kDashPitch * (i % places), kDashWidth);
            if (i % 10 == 0) pic.Run(i, kMarkStart, i % 20 == 0 ? 64 : 32);
            pic.Run(i, kSolidStart, kImageWidth - kSolidStart);
        }
        for (int x = 0; x < kGreyEnd; ++x) img.greyValue[x] = 1;
        if (grey == 2)
            for (int size = 1; size <= 3; ++size) {
                const int x0 = kDropBlocks + 16 * (size - 1);
                for (int i = 0; i < rows; ++i) img.grey.Run(i, x0, 16);
                for (int x = x0; x < x0 + 16; ++x) img.greyValue[x] = size;
            }
        const int dashes = kDashStart + kDashPitch * places;
        tool.DrawLine(pic.Data(), kImageWidth, rows, kDashStart, 0, dashes, rows - 1);
        tool.DrawLine(pic.Data(), kImageWidth, rows, dashes, 0, kDashStart, rows - 1);
        for (int i = 0; i < rows; i += 4)
            pic.Text(kMarkStart + 96 + 24 * ((i / 4) % 4), i + 16, Printf("%d", i), 16, 0.6f, 0,
                     -1800);
        const std::string name =
            m_heads != nullptr
                ? std::string(m_heads->colorName[m_channelColour[j] % headcfg::kColors],
                              strnlen(m_heads->colorName[m_channelColour[j] % headcfg::kColors],
                                      16))
                : Printf("C%d", m_channelColour[j] + 1);
        const std::string label =
            p.headsPerColour > 1 ? name + Printf("-%d", m_channelHead[j] + 1) : name;
        pic.Text(kSolidStart - 4, rows / 2, label, 32, 0.5f, 0, -1800);
        if (j == 0) {
            pic.Text(kSolidStart - 4, rows / 4, "Nozzle Status", 16, 0.6f, 0, -1800);
            pic.Text(kSolidStart - 4, rows / 4 + 20,
                     Printf("%d-%02d-%02d", now.wYear, now.wMonth, now.wDay), 16, 0.6f, 0, -1800);
            pic.Text(kSolidStart - 4, rows / 4 + 40,
                     Printf("%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond), 16, 0.6f, 0,
                     -1800);
        }

        // The image at the chart's bits per pixel: drawn pixels at full value, grey ones at theirs.
        const int rowBytes = kImageWidth * bits / 8;
        std::vector<BYTE> image(static_cast<size_t>(rowBytes) * rows, 0);
        for (int i = 0; i < rows; ++i)
            for (int x = 0; x < kImageWidth; ++x) {
                const bool on = (pic.Row(i)[x / 8] >> (7 - x % 8)) & 1;
                const bool half = (img.grey.Row(i)[x / 8] >> (7 - x % 8)) & 1;
                int v = on ? (1 << bits) - 1 : half ? std::min(img.greyValue[x], (1 << bits) - 1)
                                                    : 0;
                if (bits == 1 && !on && half) v = (i + x) & 1; // grey as a checkerboard
                if (v == 0) continue;
                const int bit = x * bits;
                image[static_cast<size_t>(i) * rowBytes + bit / 8] |=
                    static_cast<BYTE>(v << (8 - bits - bit % 8));
            }
        WriteRowsToPass(image.data(), rows, rowBytes, bits, j, 0, direction, false);
    }

    if (!m_downloads.toBank || !m_downloads.waitOver) return FALSE;
    const int sent = m_downloads.toBank(0, m_buffer.data(), static_cast<unsigned>(m_buffer.size()));
    // The board reads the buffer until the download ends: wait for it before going on.
    const int over = m_downloads.waitOver();
    if (sent != 1 || over != 1) return FALSE;
    Sleep(1000);
    return PrintPassFromBank(direction, speed, 0, true) == 0 ? TRUE : FALSE;
}

} // namespace ktx
