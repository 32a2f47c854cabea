/*
 * Builds 1-bit pass mask rows from prepared sources: a screen pattern's rows, each paired with a
 * half-density row, and a mask file in the media folder chosen by its name. Every source row goes
 * through WidenAlong, which widens it to the bits a dot takes and tiles it along the caller's line
 * width. ReadMediumMask finds and checks a file, widens its planes, then can add the sine feather
 * ramp made by the grey-to-1-bit module.
 */
#include "dataproc/FormMasks.h"

#include "dataproc/ErrorHalftone.h"
#include "dataproc/ToneGen.h"
#include "dataproc/detail/BitRows.h"
#include "platform/Path.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace tarnix {

namespace {

// Widens `narrow` (bytes of dots) to `widen` bits a dot and repeats the result along `to`.
void WidenAlong(const BYTE *narrow, int bytes, int widen, BYTE *to, int lineBytes,
                std::vector<BYTE> &wide) {
    // The widened row is bytes x widen bytes; the modulo below tiles it, so a shorter line takes
    // only its start and a longer one repeats it from byte 0.
    wide.assign(size_t(bytes) * size_t(widen), 0);
    WidenBits(narrow, wide.data(), int(wide.size()), widen);
    for (int b = 0; b < lineBytes; ++b)
        to[b] = wide[size_t(b) % wide.size()];
}

// The leading decimal number of text (at least one digit), else -1.
long LeadingNumber(const std::string &text) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return -1;
    return std::strtol(text.c_str(), nullptr, 10);
}

// Rows and row bytes of a media mask file name "<passes>-<rows>-<row bytes>...dat"; false when the
// name does not fit.
bool MediumName(const std::string &name, int passes, int *rows, int *rowBytes) {
    const std::string prefix = std::to_string(passes) + "-";
    if (name.size() < prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".dat") != 0)
        return false;
    // Example with passes 4: "4-64-128.dat" leaves "64-128.dat", whose number before the dash
    // gives 64 rows and the one after it 128 row bytes.
    const std::string rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == std::string::npos) return false;
    const long r = LeadingNumber(rest), b = LeadingNumber(rest.substr(dash + 1));
    // The outputs are written only on a match, so a name that fails leaves them as they were.
    if (r < 1 || b < 1 || r > INT_MAX || b > INT_MAX) return false;
    *rows = int(r);
    *rowBytes = int(b);
    return true;
}

// The fade of a window's start: row i of h is the grey of the sine ramp, as the generated pass
// mask makes it, width pixels converted by the grey-to-1-bit module.
bool SineFeather(int h, int width, int bits, int lineBytes, std::vector<BYTE> &out) {
    std::vector<BYTE> grey(size_t(width) * size_t(h));
    for (int i = 0; i < h; ++i) {
        // The grey climbs from sin(-pi/2): row 0 gives v = 0.01, grey 1; row h/2 gives v = 126.51,
        // grey 127; rows near h approach grey 254.
        const double v = (std::sin(i * 3.1415925 / h - 1.570796) + 1) * 0.5 * 253 + 0.01;
        std::fill_n(grey.begin() + std::ptrdiff_t(i) * width, width, BYTE(int(std::trunc(v)) + 1));
    }
    // The converted rows are width / 8 bytes each; the unique_ptr hands them to FreeTone on every
    // return.
    std::unique_ptr<BYTE, FreeTone> rows(QzTempConvert(grey.data(), width / 8, width, h));
    if (!rows) return false;
    out.assign(size_t(lineBytes) * size_t(h), 0);
    std::vector<BYTE> wide;
    for (int i = 0; i < h; ++i)
        WidenAlong(rows.get() + size_t(i) * size_t(width / 8), width / 8, bits,
                   out.data() + size_t(i) * size_t(lineBytes), lineBytes, wide);
    return true;
}

} // namespace

int HalfScreenWidening(int bits, int xStep, double imageXRes, double machineYRes) {
    const int step = std::max(xStep, 1);
    const int widen = std::max(bits, 1) * step;
    // Example: bits 2, X step 1, image 1440 against machine 720 gives 1440 > 792, so a dot takes 4
    // bits.
    return imageXRes / step > 1.1 * machineYRes ? 2 * widen : widen;
}

std::vector<BYTE> HalfScreenRows(const tag_NetDotData &pattern, int lineBytes, int widen) {
    const int bytes = pattern.nBytesPerRow, rows = pattern.nRows;
    // The pattern's bytes x rows must fit within its stated length, checked in 64 bits.
    if (!pattern.pBits || bytes < 1 || rows < 1 || lineBytes < 1 || widen < 1 ||
        INT64(bytes) * rows > pattern.nLength)
        return {};
    std::vector<BYTE> out(size_t(lineBytes) * 2 * size_t(rows), 0);
    std::vector<BYTE> half(static_cast<size_t>(bytes)), wide;
    for (int r = 0; r < rows; ++r) {
        const BYTE *dots = pattern.pBits + size_t(r) * size_t(bytes);
        BYTE *first = out.data() + size_t(2 * r) * size_t(lineBytes);
        WidenAlong(dots, bytes, widen, first, lineBytes, wide);
        std::fill(half.begin(), half.end(), 0);
        bool secondSet = false, secondClear = false;
        for (INT64 d = 0; d < INT64(bytes) * 8; ++d) {
            // There is one toggle per kind of dot, running across the whole row: dots 1,1,0,1,0
            // set the half row to 0,1,0,0,1.
            bool &second = BitAt(dots, d) ? secondSet : secondClear;
            if (second) SetBit(half.data(), d);
            second = !second;
        }
        WidenAlong(half.data(), bytes, widen, first + lineBytes, lineBytes, wide);
    }
    return out;
}

bool ReadMediumMask(const std::string &folder, int passes, int bits, int lineBytes, int featherRows,
                    MediumMask &out) {
    out = MediumMask{};
    if (passes < 1 || bits < 1 || lineBytes < 1) return false;
    std::error_code error;
    std::vector<std::string> names;
    for (const auto &entry :
         std::filesystem::directory_iterator(plat::ResolvePath(folder.c_str()), error))
        if (entry.is_regular_file(error)) names.push_back(entry.path().filename().string());
    // Sorting makes the chosen file the first in name order, whatever order the directory yields.
    std::sort(names.begin(), names.end());
    MediumMask m;
    // MediumName writes m.rows and m.fileRowBytes only for the matching name, so after the search
    // they hold the found file's numbers.
    const auto found = std::find_if(names.begin(), names.end(), [&](const std::string &name) {
        return MediumName(name, passes, &m.rows, &m.fileRowBytes);
    });
    if (found == names.end()) return false;
    m.file = (std::filesystem::path(plat::ResolvePath(folder.c_str())) / *found).string();
    m.passes = passes;
    m.lineBytes = lineBytes;
    const INT64 planeRows = INT64(passes) * m.rows;
    std::ifstream in(m.file, std::ios::binary | std::ios::ate);
    // Divided, not multiplied: the sizes come from the file's name, and their product can wrap.
    const INT64 length = in ? INT64(in.tellg()) : -1;
    if (length < 0 || length % m.fileRowBytes != 0 || length / m.fileRowBytes != planeRows)
        return false;
    in.seekg(0);
    std::vector<BYTE> row(size_t(m.fileRowBytes)), wide;
    m.planes.assign(size_t(planeRows) * size_t(lineBytes), 0);
    for (INT64 r = 0; r < planeRows; ++r) {
        if (!in.read(reinterpret_cast<char *>(row.data()), std::streamsize(row.size())))
            return false;
        WidenAlong(row.data(), m.fileRowBytes, bits, m.planes.data() + r * lineBytes, lineBytes,
                   wide);
    }
    if (featherRows >= 1) {
        // The row bits are rounded up to a multiple of 32 and kept within 32..8192: 10 row bytes
        // give 80 bits, so the width is 96.
        const int width =
            int(std::clamp<INT64>((INT64(m.fileRowBytes) * 8 + 31) / 32 * 32, 32, 8192));
        if (!SineFeather(featherRows, width, bits, lineBytes, m.feather)) return false;
    }
    // On every earlier failure out stays empty; it receives the mask only here.
    out = std::move(m);
    return true;
}

} // namespace tarnix
