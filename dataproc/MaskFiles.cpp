#include "dataproc/MaskFiles.h"

#include "dataproc/ModulePaths.h"
#include "dataproc/ToneGen.h"
#include "dataproc/detail/BitRows.h"
#include "platform/Path.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

namespace tarnix {

namespace {

// Widens each set bit of `from` (count bytes) to `repeat` bits into `to` (repeat x count bytes).
void Widen(const BYTE *from, int count, int repeat, BYTE *to) {
    for (INT64 bit = 0; bit < INT64(count) * 8; ++bit)
        if (BitAt(from, bit))
            for (INT64 j = bit * repeat; j < (bit + 1) * repeat; ++j)
                SetBit(to, j);
}

} // namespace

std::vector<BYTE> ReadMaskFile(int rowBytes, int rows, int repeat, unsigned file) {
    if (file > 3 || rowBytes <= 0 || rows <= 0 || repeat <= 0) return {};
    std::ifstream in(plat::ResolvePath(GetModulePaths().maskFile[file].c_str()), std::ios::binary);
    if (!in) return {};
    in.seekg(0, std::ios::end);
    const INT64 records = INT64(in.tellg()) / kMaskFileRecord;
    if (records < 1) return {};
    const int take = std::min(rowBytes / repeat, kMaskFileRecord);
    const int period = repeat * take;
    if (take < 1) return {};
    std::vector<BYTE> out(size_t(rowBytes) * size_t(rows) + 128, 0);
    std::vector<BYTE> record(static_cast<size_t>(take)), wide(static_cast<size_t>(period));
    for (int i = 0; i < rows; ++i) {
        in.clear();
        in.seekg(std::streamoff((i % records) * kMaskFileRecord));
        if (!in.read(reinterpret_cast<char *>(record.data()), take)) return {};
        std::fill(wide.begin(), wide.end(), 0);
        Widen(record.data(), take, repeat, wide.data());
        BYTE *to = out.data() + size_t(i) * size_t(rowBytes);
        for (int b = 0; b < rowBytes; ++b)
            to[b] = wide[size_t(b % period)];
    }
    return out;
}

std::vector<BYTE> MaskRowPairs(int rowBytes, int repeat, unsigned rows) {
    if (repeat <= 0 || rowBytes <= 0 || rows == 0 || rows > (1u << 20)) return {};
    std::vector<BYTE> fromFile = ReadMaskFile(rowBytes, int(2 * rows), repeat, 0);
    if (!fromFile.empty()) return fromFile;
    const int n = (rowBytes / repeat + 3) / 4;
    if (n < 1) return {};
    std::unique_ptr<BYTE, FreeTone> tone(QzTempFixedTone(n * 4, int(rows), 85));
    if (!tone) return {};
    std::vector<BYTE> out(size_t(rowBytes) * 2 * rows + 128, 0);
    const INT64 outBits = INT64(rowBytes) * 8;
    for (unsigned r = 0; r < rows; ++r) {
        const BYTE *dots = tone.get() + size_t(r) * size_t(n) * 4;
        BYTE *first = out.data() + size_t(2 * r) * size_t(rowBytes);
        BYTE *second = first + rowBytes;
        bool every = false;
        for (INT64 d = 0; d < INT64(n) * 32 && (d + 1) * repeat <= outBits; ++d) {
            const bool set = BitAt(dots, d);
            if (set) every = !every;
            for (INT64 j = d * repeat; j < (d + 1) * repeat; ++j) {
                if (set) SetBit(first, j);
                if (!set || !every) SetBit(second, j);
            }
        }
    }
    return out;
}

} // namespace tarnix
