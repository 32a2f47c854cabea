#include "dataproc/ToneGen.h"

#include "dataproc/ModulePaths.h"
#include "editors/common/QzTempBinding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace tarnix {

namespace {

constexpr size_t kSpareBytes = 1024;

// Grey images are kept to int sizes the module accepts.
bool ShapeFits(int bytesPerRow, int rows) {
    return bytesPerRow > 0 && rows > 0 &&
           static_cast<INT64>(bytesPerRow) * 8 * rows <= std::numeric_limits<INT32>::max();
}

// Converts a grey image whose row i is one grey, given by greyOf(i).
template <typename GreyOf>
BYTE *RowTones(int bytesPerRow, int rows, GreyOf greyOf) {
    if (!ShapeFits(bytesPerRow, rows)) return nullptr;
    const size_t width = static_cast<size_t>(bytesPerRow) * 8;
    std::vector<BYTE> grey(width * static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        std::memset(grey.data() + width * static_cast<size_t>(i), greyOf(i), width);
    return QzTempConvert(grey.data(), bytesPerRow, static_cast<int>(width), rows);
}

BYTE ClampedGrey(int d) {
    return static_cast<BYTE>(255 - std::clamp(d, 1, 254));
}

double SineRise(int i, int rows) {
    return std::sin(i * 3.1415925 / rows - 1.570796) + 1;
}

} // namespace

BYTE *QzTempConvert(const BYTE *grey, int bytesPerRow, int width, int rows) {
    return editcommon::QzTempConvertWith(GetModulePaths().qztemp, nullptr, grey, bytesPerRow,
                                         width, rows);
}

BYTE *QzTempFixedTone(int bytesPerRow, int rows, BYTE grey) {
    return editcommon::QzTempFixedToneWith(GetModulePaths().qztemp, nullptr, bytesPerRow, rows,
                                           grey);
}

BYTE *ToneRamp(int type, int bytesPerRow, int rows) {
    return RowTones(bytesPerRow, rows, [&](int i) {
        if (type == 7) return ClampedGrey(static_cast<int>(239LL * i / rows) + 8);
        const double x = SineRise(i, rows) / 2;
        return ClampedGrey(type > 4 ? static_cast<int>(x * 245 + 5) : static_cast<int>(x * 250 + 3));
    });
}

BYTE *ShapeRamp(int type, int bytesPerRow, int rows, float strength) {
    const int c = std::clamp(static_cast<int>(strength * 255), 200, 254);
    return RowTones(bytesPerRow, rows, [&](int i) {
        if (type == 7) return ClampedGrey(static_cast<int>(239LL * i / rows) + 8);
        return ClampedGrey(static_cast<int>(SineRise(i, rows) * 0.5 * c + std::max(1, (255 - c) / 2)));
    });
}

void WidenBits(const BYTE *src, BYTE *dst, int dstBytes, int repeat) {
    std::memset(dst, 0, static_cast<size_t>(dstBytes));
    const INT64 bits = static_cast<INT64>(dstBytes) * 8;
    for (INT64 j = 0; j < bits; ++j) {
        const INT64 s = j / repeat;
        if ((src[s / 8] >> (7 - s % 8)) & 1) dst[j / 8] |= static_cast<BYTE>(0x80u >> (j % 8));
    }
}

BYTE *WidenedTone(int bytesPerRow, int repeat, int rows, BYTE grey) {
    if (repeat <= 0 || !ShapeFits(bytesPerRow, rows)) return nullptr;
    const int toneBytes = ((bytesPerRow + repeat - 1) / repeat + 3) / 4 * 4;
    BYTE *tone = QzTempFixedTone(toneBytes, rows, grey);
    if (tone == nullptr) return nullptr;
    const size_t size = static_cast<size_t>(bytesPerRow) * rows + kSpareBytes;
    BYTE *result = static_cast<BYTE *>(std::calloc(size, 1));
    if (result != nullptr) {
        for (int i = 0; i < rows; ++i) {
            const BYTE *from = tone + static_cast<size_t>(i) * toneBytes;
            BYTE *to = result + static_cast<size_t>(i) * bytesPerRow;
            if (repeat == 1)
                std::memcpy(to, from, static_cast<size_t>(bytesPerRow));
            else
                WidenBits(from, to, bytesPerRow, repeat);
        }
    }
    editcommon::QzTempFree(tone);
    return result;
}

} // namespace tarnix

int QZ_MaskImgData(BYTE *pRaster, int nRowBytes, int nWidth, int nRows, int nScale,
                   float fDensity) {
    if (pRaster == nullptr || nRowBytes <= 0 || nWidth <= 0 || nRows <= 0 || std::isnan(fDensity) ||
        nWidth > std::numeric_limits<INT32>::max() - 31)
        return 0;
    const int width = (nWidth + 31) / 32 * 32;
    const int toneBytes = width / 8;
    const BYTE grey = static_cast<BYTE>(std::clamp(static_cast<int>(255 - fDensity * 255), 0, 255));
    BYTE *tone = tarnix::QzTempFixedTone(toneBytes, nRows, grey);
    if (tone == nullptr) return 0;

    const bool widen = nScale > 1 && static_cast<INT64>(toneBytes) * nScale <= std::numeric_limits<INT32>::max();
    const int rowMask = widen ? toneBytes * nScale : toneBytes;
    std::vector<BYTE> wide(widen ? static_cast<size_t>(rowMask) : 0);
    const int count = std::min(nRowBytes, rowMask);
    BYTE *raster = pRaster;
    for (int i = 0; i < nRows; ++i, raster += nRowBytes) {
        const BYTE *mask = tone + static_cast<size_t>(i) * toneBytes;
        if (widen) {
            tarnix::WidenBits(mask, wide.data(), rowMask, nScale);
            mask = wide.data();
        }
        for (int b = 0; b < count; ++b)
            raster[b] &= mask[b];
    }
    editcommon::QzTempFree(tone);
    return 1;
}
