#include "dataproc/OverJetMask.h"

#include "dataproc/ToneGen.h"
#include "editors/common/QzTempBinding.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

namespace tarnix {

namespace {
constexpr int kBaseBytes = 256; // 2048 columns
} // namespace

void OverJetMask::Release() {
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_rowBytes = 0;
    m_type = 0;
}

const BYTE *OverJetMask::Row(int i) const {
    if (m_rows.empty() || i < 0 || i >= kRows) return nullptr;
    return m_rows.data() + size_t(i) * size_t(m_rowBytes);
}

bool OverJetMask::InitOverJetMask(unsigned type, int widen) {
    Release();
    if (type == 0) return true;
    std::vector<BYTE> base(size_t(kBaseBytes) * kRows, 0);
    if (type == 1) {
        std::vector<BYTE> grey(size_t(kBaseBytes) * 8 * kRows);
        for (int i = 0; i < kRows; ++i)
            std::memset(grey.data() + size_t(i) * kBaseBytes * 8, 255 - (8 + 239 * i / 100),
                        size_t(kBaseBytes) * 8);
        BYTE *dots = QzTempConvert(grey.data(), kBaseBytes, kBaseBytes * 8, kRows);
        if (!dots) return false;
        std::memcpy(base.data(), dots, base.size());
        editcommon::QzTempFree(dots);
    } else if (type == 2) {
        for (int i = 0; i < kRows; ++i)
            std::memset(base.data() + size_t(i) * kBaseBytes, i % 2 ? 0x55 : 0xAA, kBaseBytes);
    } else if (type == 3) {
        std::minstd_rand random(0x0E7);
        for (int col = 0; col < kBaseBytes * 8; ++col)
            for (int r = int(random() % kRows); r < kRows; ++r)
                base[size_t(r) * kBaseBytes + col / 8] |= BYTE(0x80u >> (col % 8));
    }
    m_type = type;
    if (widen < 2) {
        m_rowBytes = kBaseBytes;
        m_rows.swap(base);
        return true;
    }
    // Every bit, from bit 0 up, becomes `widen` bits (the lowest first).
    m_rowBytes = kBaseBytes * widen;
    m_rows.assign(size_t(m_rowBytes) * kRows, 0);
    for (int r = 0; r < kRows; ++r) {
        const BYTE *from = base.data() + size_t(r) * kBaseBytes;
        BYTE *to = m_rows.data() + size_t(r) * m_rowBytes;
        for (INT64 n = 0; n < INT64(kBaseBytes) * 8; ++n) {
            if (!((from[n / 8] >> (n % 8)) & 1)) continue;
            for (INT64 j = n * widen; j < (n + 1) * widen; ++j)
                to[j / 8] |= BYTE(1u << (j % 8));
        }
    }
    return true;
}

bool OverJetMask::OverJetProc(BYTE *line, int bytes, int distance, int zoneRows, int headCount,
                        int previousCount) const {
    if (!line || bytes <= 0 || distance == 0) return false;
    const int d = std::abs(distance);
    const bool keepSide = distance >= 0;
    if (!m_rows.empty()) {
        int row = d - 1;
        if ((m_type == 1 || m_type == 3) && zoneRows > 0) row = row * kRows / zoneRows;
        const BYTE *mask = Row(std::clamp(row, 0, kRows - 1));
        for (int i = 0; i < bytes; ++i) {
            const BYTE m = mask[size_t(i) % size_t(m_rowBytes)];
            line[i] &= keepSide ? m : BYTE(~m);
        }
        return true;
    }
    const bool stays = keepSide ? (headCount < 1 || headCount < d)
                                : (previousCount >= 0 && previousCount >= d);
    if (!stays) std::memset(line, 0, size_t(bytes));
    return d == headCount;
}

} // namespace tarnix
