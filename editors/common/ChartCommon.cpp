/*
 * Shared pieces of the chart writers: lookups in a fixed head-type table, the check that settings
 * can make charts, the Y dpi and vernier label arithmetic, the chart folder name, and the
 * Picture's drawing calls. Each Picture call first checks the row index and then cuts the byte or
 * bit range to the row, so chart code can pass coordinates that fall outside the picture. Text,
 * runs and lines go through one function-local drawing tool, built on the first call to DrawTool.
 */
#include "editors/common/ChartPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace editcommon {

namespace {

// Jets per head by head type; the position in this array is the index ChartHeadTypeAt takes.
constexpr ChartHeadType kHeadTypes[kChartHeadTypeCount] = {
    {"Xaar128", 128},  {"Konica256", 512}, {"Konica512", 1024}, {"Konica512-Gray", 1024},
    {"Xaar382", 382},  {"X500", 128},      {"SPT510", 128},     {"PQ512", 128},
    {"X1001", 128},    {"SPT508", 128},    {"Ricoh-G5", 1280},  {"Ricoh-G4", 384},
    {"Ricoh-GH", 384}, {"KM-1024I", 1024}, {"SG1024", 1024},    {"KyJ4A/B", 128},
    {"R2", 128},
};

// Limits that keep every chart's arithmetic and memory in range.
constexpr int kMaxJets = 8192;
constexpr int kMaxWidth = 4096;
constexpr int kMaxDpi = 9600;

} // namespace

const ChartHeadType *ChartHeadTypeAt(int index) {
    return index >= 0 && index < kChartHeadTypeCount ? &kHeadTypes[index] : nullptr;
}

// Linear search with strcmp, so the match is exact and case-sensitive and the first entry of that
// name wins.
const ChartHeadType *ChartHeadTypeNamed(const char *name) {
    if (name == nullptr) return nullptr;
    for (const ChartHeadType &type : kHeadTypes)
        if (std::strcmp(type.name, name) == 0) return &type;
    return nullptr;
}

// Checks run in this order and only the first failing reason comes back.
std::string ChartSettingsProblem(const ChartSettings &s) {
    if (s.jets < 1 || s.jets > kMaxJets) return "jets per head out of range";
    if (s.colours < 1 || s.colours > kChartMaxColours) return "colour count out of range";
    if (s.groups < 1 || s.groups > kChartMaxGroups) return "group count out of range";
    if (s.calibrationDpi < 1 || s.calibrationDpi > kMaxDpi) return "calibration dpi out of range";
    // Written as a negated range test so that a NaN head dpi also fails.
    if (!(s.headDpi >= 1.0f && s.headDpi <= kMaxDpi)) return "head dpi out of range";
    for (int w : {s.nozzleWidth, s.verticalWidth, s.bidirectionalWidth, s.yRegistrationWidth,
                  s.stepWidth, s.xRegistrationWidth})
        if (w < 1 || w > kMaxWidth) return "chart width out of range";
    return std::string();
}

// Truncates toward zero: head dpi 601.5 with one head for two colours gives 601.5 / 2 = 300.75,
// written as 300.
int ChartYDpi(const ChartSettings &s) {
    return static_cast<int>(s.headDpi / static_cast<float>(1 + (s.oneHeadTwoColours ? 1 : 0)));
}

// For dpi 360 and offset -3, 720 % 360 is 0, so the label is -3 * 2 = -6; for dpi 300 and offset
// 1, 720 / 300 = 2.4 rounds to 2. A dpi of zero or below gives 0.
int ChartLabel(int calibrationDpi, int offset) {
    if (calibrationDpi <= 0) return 0;
    // Whole factors (dpis dividing 720) stay exact integer arithmetic.
    if (720 % calibrationDpi == 0) return offset * (720 / calibrationDpi);
    return static_cast<int>(std::lround(720.0 * offset / calibrationDpi));
}

std::string ChartFolderName(const std::string &headType, const std::string &calibrationDpi,
                            const std::string &headDpi, const std::string &colours,
                            const std::string &groups, int nameIndex, BOOL oneHeadTwoColours) {
    char tail[32];
    std::snprintf(tail, sizeof tail, "%dC%d", nameIndex, 1 + (oneHeadTwoColours ? 1 : 0));
    std::string name =
        headType + "_" + calibrationDpi + "_" + headDpi + "_" + colours + "_" + groups + "_" + tail;
    // A separator in a list's text ("KyJ4A/B") would make the name a path of two folders.
    std::replace(name.begin(), name.end(), '/', '-');
    std::replace(name.begin(), name.end(), '\\', '-');
    return name;
}

namespace chart {

// Negative sizes count as zero rows or zero bytes.
Picture::Picture(int rowBytes, int rows)
    : m_rowBytes(std::max(rowBytes, 0)), m_rows(std::max(rows, 0)),
      // Never empty, so that rows of no bytes still have an address to copy from.
      m_bytes(std::max<size_t>(static_cast<size_t>(m_rowBytes) * m_rows, 1), 0) {}

// With 10 bytes per row, Fill(row, -3, 20, v) is cut to bytes 0 to 9; a range wholly outside the
// row writes nothing.
void Picture::Fill(int row, INT64 first, INT64 last, BYTE value) {
    if (row < 0 || row >= m_rows) return;
    first = std::max<INT64>(first, 0);
    last = std::min<INT64>(last, m_rowBytes - 1);
    if (first > last) return;
    std::memset(Row(row) + first, value, static_cast<size_t>(last - first + 1));
}

void Picture::Or(int row, INT64 byte, BYTE value) {
    if (row < 0 || row >= m_rows || byte < 0 || byte >= m_rowBytes) return;
    Row(row)[byte] |= value;
}

// Only the row index is checked here; the drawing tool gets the row's width in bits, Bits(), as
// the limit for the run.
void Picture::Run(int row, int start, int count) {
    if (row < 0 || row >= m_rows) return;
    DrawTool().SetBitRun(Row(row), Bits(), start, count);
}

// A negative offset skips that many source bytes. With 8-byte rows, offset -2 and count 5 copy
// source bytes 2 to 4 into bytes 0 to 2; offset 6 and count 5 copy only 2 bytes.
void Picture::CopyInto(int row, INT64 offset, const BYTE *source, int count) {
    if (row < 0 || row >= m_rows || offset >= m_rowBytes) return;
    INT64 skip = offset < 0 ? -offset : 0;
    INT64 n = std::min<INT64>(count - skip, m_rowBytes - (offset + skip));
    if (n <= 0) return;
    std::memcpy(Row(row) + offset + skip, source + skip, static_cast<size_t>(n));
}

// The row count is cut to what the buffer holds at the drawing stride. A 500-byte by 200-row
// picture drawn 8000 pixels wide has a stride of 1000 bytes, so only 100 rows are used.
void Picture::Text(int drawWidth, int drawHeight, int x, int y, const std::string &text,
                   int fontHeight, float ratio, int clearing, int escapement) {
    const int stride = drawWidth / 8;
    if (stride < 1) return;
    const int fits = static_cast<int>(m_bytes.size() / static_cast<size_t>(stride));
    DrawTool().DrawString(m_bytes.data(), drawWidth, std::min(drawHeight, fits), x, y,
                          text.c_str(), fontHeight, ratio, clearing, escapement);
}

const CRipDrawTool &DrawTool() {
    static const CRipDrawTool tool;
    return tool;
}

// An empty folder gives the name alone; no backslash is added after a folder that already ends in
// a slash or backslash.
std::string ChartPath(const std::string &folder, const char *name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    return folder + (last == '\\' || last == '/' ? "" : "\\") + name;
}

// snprintf cuts text longer than the 32-byte buffer.
std::string Format(const char *format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace chart
} // namespace editcommon
