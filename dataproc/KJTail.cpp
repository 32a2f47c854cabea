#include "dataproc/KJTail.h"

#include <algorithm>

namespace tarnix {

void KJTailMask::Release() {
    m_block[0].clear();
    m_block[1].clear();
    m_columns = m_stride = 0;
}

const BYTE *KJTailMask::Column(bool mirror, int c) const {
    const std::vector<BYTE> &block = m_block[mirror ? 1 : 0];
    if (block.empty() || c < 0 || c >= m_columns) return nullptr;
    return block.data() + size_t(c) * size_t(m_stride);
}

void KJTailMask::InitMutliTailDataMask(const ConvertJob &job, int headType, int columns,
                                       int stride) {
    Release();
    int count = 0;
    if (columns <= 0 || stride < 4 || !KJTable(headType, &count) || job.bits < 1) return;
    // An all-set image of the columns (their pixels at the job's X step), one line a nozzle row.
    ConvertJob tail = job;
    tail.xStart = 0;
    tail.width = columns * std::max(job.xStep, 1);
    const int lineBytes = (std::max(job.xStep, 1) * job.bits * columns + 31) / 32 * 4;
    const std::vector<BYTE> lines(size_t(lineBytes) * size_t(std::max(job.kjWindowCount, 1)), 0xFF);
    m_columns = columns + std::max(job.kjMaxOffset, 0);
    m_stride = stride;
    for (int mirror = 0; mirror < 2; ++mirror) {
        m_block[mirror].assign(size_t(m_columns + 32) * size_t(stride), 0);
        ConvertKJ(tail, headType, lines.data(), m_block[mirror].data(), lineBytes, stride, true,
                  mirror != 0, ColumnRange{});
    }
}

} // namespace tarnix
