#include "dataproc/OemMask.h"

#include <algorithm>
#include <cstring>

namespace tarnix {

void OemMask::ReleaseCustomMaskData() {
    for (Mask &m : m_masks)
        m = Mask{};
    std::fill(std::begin(m_byKey), std::end(m_byKey), -1);
    m_steps.clear();
    m_baseStep = m_stepSum = 0;
}

void OemMask::InitOemCustomMask(const tag_PRTMODE_DESC &desc, int lineBytes, int bits, int xStep) {
    ReleaseCustomMaskData();
    const int E = (std::max(lineBytes, 0) + 3) / 4 * 4;
    m_lineBytes = E;
    const int widen = std::max(bits, 1) * std::max(xStep, 1);
    const int count = std::clamp(desc.maskCount, 0, ktx::kOemMasks);
    for (int j = 0; j < count; ++j) {
        m_byKey[desc.key[j] & 255] = j;
        const int A = desc.phases[j], B = desc.rowsPerPhase[j];
        const int stride = desc.rowStride[j], length = desc.rowBits[j];
        const BYTE *src = desc.bits[j];
        if (A < 1 || B < 1 || stride < 1 || length < 1 || !src || E == 0) continue;
        Mask &m = m_masks[j];
        m.phases = A;
        m.rowsPerPhase = B;
        m.rows.assign(size_t(A) * size_t(B) * size_t(E), 0);
        for (int r = 0; r < A * B; ++r) {
            const BYTE *from = src + size_t(r) * size_t(stride);
            BYTE *to = m.rows.data() + size_t(r) * size_t(E);
            for (INT64 out = 0; out < INT64(E) * 8; ++out) {
                const INT64 g = (out / widen) % length;
                if ((from[g / 8] >> (7 - g % 8)) & 1) to[out / 8] |= BYTE(0x80u >> (out % 8));
            }
        }
    }
    const int steps = std::clamp(desc.mediaStepCount, 0, ktx::kOemMediaSteps);
    m_baseStep = desc.baseMediaStep * std::max(xStep, 1);
    for (int i = 0; i < steps; ++i) {
        m_steps.push_back(desc.mediaStep[i] * std::max(xStep, 1));
        m_stepSum += m_steps.back();
    }
}

void OemMask::OemCustomMask(BYTE *line, int bytes, int phase, int key, int row) const {
    const int j = m_byKey[key & 255];
    if (j < 0 || !line || bytes <= 0) return;
    const Mask &m = m_masks[j];
    if (m.rows.empty()) return;
    if (row < 0 || row >= m.rowsPerPhase) {
        std::memset(line, 0, size_t(bytes));
        return;
    }
    const int r = row + m.rowsPerPhase * (((phase % m.phases) + m.phases) % m.phases);
    const BYTE *mask = m.rows.data() + size_t(r) * size_t(m_lineBytes);
    for (int i = 0; i < bytes; ++i)
        line[i] &= mask[size_t(i) % size_t(m_lineBytes)];
}

} // namespace tarnix
