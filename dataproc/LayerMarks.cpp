// The marks a layer adds around its image: frame tiles with corner marks and rulers beside the
// lines, and the label (an optional bar code and a text) after the image.
#include "dataproc/LayerImgSrc.h"

#include "dataproc/CodeGen.h"
#include "dataproc/TextBitmap.h"
#include "records/Units.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace tarnix;

namespace {

void Set(std::vector<BYTE> &bits, int stride, int rows, int x, int y) {
    if (x < 0 || y < 0 || x >= stride * 8 || y >= rows) return;
    bits[size_t(y) * stride + x / 8] |= BYTE(0x80 >> (x % 8));
}

void Fill(std::vector<BYTE> &bits, int stride, int rows, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            Set(bits, stride, rows, x, y);
}

} // namespace

void CLayerImgSrc::BuildFrameTiles() {
    const LayerGeometry &g = m_geo;
    const int width = std::min(m_frameDots, g.frameBytes * 8 / g.bits);
    const int h = g.frameLines;
    const int stride = (width + 7) / 8;
    const int line = std::max(1, ktx::MmToDots(0.5, g.xDpi));
    const int lineY = std::max(1, ktx::MmToDots(0.5, g.yDpi));
    for (auto &tile : m_tiles)
        tile.assign(size_t(stride) * h, 0);
    // 0: a rectangle outline.
    Fill(m_tiles[0], stride, h, 0, 0, width, lineY);
    Fill(m_tiles[0], stride, h, 0, h - lineY, width, h);
    Fill(m_tiles[0], stride, h, 0, 0, line, h);
    Fill(m_tiles[0], stride, h, width - line, 0, width, h);
    // 1 and 2: the corner marks before the image's left and right edge (an L towards the image).
    Fill(m_tiles[1], stride, h, width / 2, h - lineY, width, h);
    Fill(m_tiles[1], stride, h, width - line, h / 2, width, h);
    Fill(m_tiles[2], stride, h, 0, h - lineY, width - width / 2, h);
    Fill(m_tiles[2], stride, h, 0, h / 2, line, h);
    // 3: a ruler: a tick every millimetre from the image side, longer at 5 and 10 mm, with the
    // text "+1cm" beside the centimetre tick.
    const int tick = std::max(1, ktx::MmToDots(m_tickMm, g.xDpi));
    for (int mm = 0;; ++mm) {
        const int y = ktx::MmToDots(mm, g.yDpi);
        if (y >= h) break;
        int length = mm % 10 == 0 ? 2 * tick : mm % 5 == 0 ? tick * 3 / 2 : tick;
        length = std::min(length, width);
        Fill(m_tiles[3], stride, h, width - length, y, width, y + 1);
    }
    const int textHeight = std::min(h / 4, ktx::MmToDots(3, g.yDpi));
    if (textHeight >= 7) {
        const int y = std::min(ktx::MmToDots(10, g.yDpi) + 2, h - textHeight);
        DrawText1Bit(m_tiles[3].data(), stride, h, 0, y, "+1cm", textHeight,
                     std::max(1, textHeight * 2 / 3));
    }
    m_tileWidth = width;
}

void CLayerImgSrc::DrawFrame(int j, BYTE *line) const {
    const LayerGeometry &g = m_geo;
    const int h = g.frameLines;
    const int stride = (m_tileWidth + 7) / 8;
    const int body = (g.copyCount - 1) * g.copyPeriod + g.lastCopyLines;
    const int k = j - g.leadLines;
    const std::vector<BYTE> *left, *right;
    int rowLeft, rowRight;
    bool mirrorRight = false;
    if (k < 0) { // before the image: the corner marks
        left = &m_tiles[1];
        right = &m_tiles[2];
        rowLeft = rowRight = j % h;
    } else if (j >= g.totalLines - g.trailLines) { // after it: the corner marks upside down
        left = &m_tiles[1];
        right = &m_tiles[2];
        rowLeft = rowRight = h - 1 - (j - (g.totalLines - g.trailLines)) % h;
    } else if (k < body && k % g.copyPeriod >= g.imageLines) { // a gap between copies
        left = right = &m_tiles[0];
        rowLeft = rowRight = (k % g.copyPeriod - g.imageLines) % h;
    } else { // the rulers, the right one half a millimetre further
        left = right = &m_tiles[3];
        mirrorRight = true;
        rowLeft = k % h;
        rowRight = (k + std::max(1, ktx::MmToDots(0.5, g.yDpi))) % h;
    }
    auto draw = [&](const std::vector<BYTE> &tile, int row, int byteOffset, bool mirror) {
        if (tile.empty()) return;
        const BYTE *src = tile.data() + size_t(row) * stride;
        for (int x = 0; x < m_tileWidth; ++x) {
            const int sx = mirror ? m_tileWidth - 1 - x : x;
            if (!(src[sx / 8] & (0x80 >> (sx % 8)))) continue;
            for (int b = 0; b < g.bits; ++b) {
                const int bit = x * g.bits + b;
                line[byteOffset + bit / 8] |= BYTE(0x80 >> (bit % 8));
            }
        }
    };
    draw(*left, rowLeft, g.marginBytes, false);
    const int rightOffset = g.contentOffset + g.contentBytes + (g.barSide != 0 ? g.barBytes : 0);
    draw(*right, rowRight, rightOffset, mirrorRight);
}

void CLayerImgSrc::BuildLabel(const tag_IMGPROCMODE *R) {
    LayerGeometry &g = m_geo;
    // The record's strings may fill their fields without a terminator.
    char text[sizeof R->szLabel + 1] = {};
    char code[sizeof R->szBarCode + 1] = {};
    std::memcpy(text, R->szLabel, sizeof R->szLabel);
    std::memcpy(code, R->szBarCode, sizeof R->szBarCode);
    const int letter = ktx::MmToDots(R->nLabelHeight, g.xDpi);
    const bool barCode = R->bBarCode && code[0];
    const int module = std::max(1, (g.xDpi + 30) / 120);
    const int barHeight = ktx::MmToDots(8, g.yDpi);
    const int blockHeight = letter * g.yDpi / std::max(1, g.xDpi) + barHeight;
    const int len = int(std::strlen(text));
    double wanted = 128 + 1.2 * len * letter;
    if (barCode) wanted += (int(std::strlen(code)) + 3) * 12 * module;
    const int space = (g.xPeriodBytes > 0 ? g.contentBytes : g.rowBytes) * 8 / g.bits - 31;
    int width = int(std::min(wanted, double(space)));
    if (width < 32) return; // no room for a label
    width = (width + 31) / 32 * 32;
    const int height = std::max(g.labelLines, barCode ? blockHeight : 0) + 10;
    m_labelStride = width / 8;
    m_label.assign(size_t(m_labelStride) * height, 0);
    int textX = 0;
    if (barCode) {
        const int drawn =
            m_barCode ? m_barCode(m_label.data(), m_labelStride, height, code, module, barHeight)
                      : DrawLabelCode128(m_label.data(), m_labelStride, height, code, module,
                                         barHeight);
        textX = std::max(0, drawn) + 32;
    }
    DrawText1Bit(m_label.data(), m_labelStride, height, textX, 5, text, int(g.labelLines * 1.1),
                 std::max(1, int(letter * 1.1 * 0.6)));
    g.labelRows = height;
    g.labelBytes = m_labelStride;
}
