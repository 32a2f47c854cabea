/*
 * Builds the KJ heads' tail mask and colour bar by putting made-up source lines through ConvertKJ.
 * KJBlocks::Convert calls ConvertInto once for the normal block and once for the mirrored block,
 * and records the stride and the column count that Column reads back. The tail mask feeds an
 * all-set image. The bar feeds a fixed tone and keeps the job and sizes that DGKJCLrBarMaskData
 * later uses to convert a mask of the chosen source lines. Each Init releases first, so refused
 * input leaves Built() false.
 */
#include "dataproc/KJTail.h"

#include "dataproc/ToneGen.h"
#include "dataproc/detail/BitRows.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarnix {

void KJBlocks::Release() {
    m_block[0].clear();
    m_block[1].clear();
    m_columns = m_stride = 0;
}

const BYTE *KJBlocks::Column(bool mirror, int c) const {
    const std::vector<BYTE> &block = m_block[mirror ? 1 : 0];
    if (block.empty() || c < 0 || c >= m_columns) return nullptr;
    return block.data() + size_t(c) * size_t(m_stride);
}

void KJBlocks::ConvertInto(const ConvertJob &job, int headType, int bits, const BYTE *lines,
                           int lineBytes, int columns, int stride, bool mirror,
                           std::vector<BYTE> &out) {
    ConvertJob block = job;
    block.xStart = 0;
    // xStart 0 makes the converter start at the first column, and the width is the output columns
    // at the job's X step (at least 1).
    block.width = columns * std::max(job.xStep, 1);
    block.bits = bits;
    // The block is zero-filled with room for the image columns, the largest KJ offset and 32 more
    // columns. For example, 100 columns, offset 20 and stride 8 give 152 * 8 = 1216 bytes.
    out.assign(size_t(columns + std::max(job.kjMaxOffset, 0) + 32) * size_t(stride), 0);
    ConvertKJ(block, headType, lines, out.data(), lineBytes, stride, true, mirror, ColumnRange{});
}

void KJBlocks::Convert(const ConvertJob &job, int headType, int bits,
                       const std::vector<BYTE> &lines, int lineBytes, int columns, int stride) {
    m_columns = columns + std::max(job.kjMaxOffset, 0);
    m_stride = stride;
    for (int mirror = 0; mirror < 2; ++mirror)
        ConvertInto(job, headType, bits, lines.data(), lineBytes, columns, stride, mirror != 0,
                    m_block[mirror]);
}

void KJTailMask::InitMutliTailDataMask(const ConvertJob &job, int headType, int columns,
                                       int stride) {
    Release();
    int count = 0;
    if (columns <= 0 || stride < 4 || !KJTable(headType, &count) || job.bits < 1) return;
    // An all-set image of the columns (their pixels at the job's X step), one line a nozzle row.
    const int lineBytes = (std::max(job.xStep, 1) * job.bits * columns + 31) / 32 * 4;
    // lineBytes rounds the bits up to whole 32-bit words. For example, xStep 2, 2 bits and 100
    // columns give 400 bits, which becomes 52 bytes. There is at least one line.
    const std::vector<BYTE> lines(size_t(lineBytes) * size_t(std::max(job.kjWindowCount, 1)), 0xFF);
    Convert(job, headType, job.bits, lines, lineBytes, columns, stride);
}

void KJBarData::InitKJCLrBarData(const ConvertJob &job, int headType, float density, int width,
                                 int stride) {
    Release();
    int count = 0;
    const int xStep = std::max(job.xStep, 1), bits = std::clamp(job.bits, 1, 2);
    const int rows = std::max(job.kjWindowCount, 1);
    if (width <= 0 || stride < 4 || !KJTable(headType, &count)) return;
    // One bit per pixel, rounded to 4 bytes: xStep 1 and width 100 give 131 / 8 / 4 * 4 = 16
    // bytes.
    const int toneBytes = (xStep * width + 31) / 8 / 4 * 4;
    if (toneBytes < 4) return;
    // NaN and infinity count as 0 percent. The tone level runs from 255 at 0 percent to 0 at 100
    // percent, and 50 percent gives 128.
    const float d = std::isfinite(density) ? std::clamp(density, 0.0f, 100.0f) : 0.0f;
    std::unique_ptr<BYTE, FreeTone> tone(
        QzTempFixedTone(toneBytes, rows, BYTE(255 - int(std::trunc(d * 255 / 100)))));
    const int lineBytes = toneBytes * bits;
    // If QzTempFixedTone yields null, the lines stay all set.
    std::vector<BYTE> lines(size_t(lineBytes) * size_t(rows), 0xFF);
    if (tone)
        for (int r = 0; r < rows; ++r)
            WidenBits(tone.get() + size_t(r) * toneBytes, lines.data() + size_t(r) * lineBytes,
                      lineBytes, bits);
    Convert(job, headType, bits, lines, lineBytes, width, stride);
    m_job = job;
    m_headType = headType;
    m_width = width;
    m_bits = bits;
    m_toneBytes = toneBytes;
}

const BYTE *KJBarData::DGKJCLrBarMaskData(const BYTE *lineUse, int lines, bool mirror) {
    // The mask is cleared first, so SelectiveColumn returns null after a refused call.
    m_selective.clear();
    if (!Built() || !lineUse) return nullptr;
    const int rows = std::max(m_job.kjWindowCount, 1);
    const int lineBytes = m_toneBytes * m_bits;
    m_image.assign(size_t(lineBytes) * size_t(rows), 0);
    // Only the first min(rows, lines) flags are read, and the rows after them stay zero.
    for (int r = 0; r < std::min(rows, lines); ++r)
        if (lineUse[r])
            std::fill_n(m_image.begin() + ptrdiff_t(r) * lineBytes, lineBytes, BYTE(0xFF));
    ConvertInto(m_job, m_headType, m_bits, m_image.data(), lineBytes, m_width, Stride(), mirror,
                m_selective);
    return m_selective.data();
}

const BYTE *KJBarData::SelectiveColumn(int c) const {
    if (m_selective.empty() || c < 0 || c >= Columns()) return nullptr;
    return m_selective.data() + size_t(c) * size_t(Stride());
}

} // namespace tarnix
