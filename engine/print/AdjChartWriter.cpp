/*
 * Turns a chart request into a raster chart file and its companion text. GenerateAdjRaster checks
 * the type and program folder, ReadMachine copies and range-checks the printer parameters into a
 * Machine, and the type picks a chart generator. The generators share these helpers: ChartFilePath
 * places the file in the program folder's TstFile folder, ChartFile takes lines in order (Create,
 * then for each line Next, fill each plane's Row, Write, and finally Close), and Companion gathers
 * text that WriteFor saves beside the finished raster.
 */
#include "engine/print/AdjChartWriter.h"

#include "platform/Path.h"
#include "records/heads/HeadTypes.h"
#include "records/Figures.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace ktx {

namespace adj {

namespace {

// Limits that keep every chart's lines and memory in range (a chart of the largest machine stays
// below some hundred MiB of file and some ten MiB of memory).
constexpr int kMaxDpi = 9600;
constexpr int kMaxInterleave = 8;
constexpr int kMaxRows = 4096;

} // namespace

// A slanted head loses 128 rows whatever keptRows says, e.g. 512 rows give 384; otherwise keptRows
// drops the type's kept rows per channel times K, e.g. 4 kept rows and 2 channels leave 512 - 8 =
// 504.
int Machine::UsableRows(bool keptRows) const {
    const heads::HeadTypeDesc &type = heads::Of(headType);
    if (type.slanted) return rows - 128;
    if (keptRows) return rows - type.chartRowsPerChannelKept * channels;
    return rows;
}

std::string Machine::ColourName(int colour) const {
    // strnlen stops at the field's size, so a name that fills the whole field still ends there.
    if (headCfg != nullptr && colour >= 0 && colour < headcfg::kColors) {
        const CHAR *name = headCfg->colorName[colour];
        return std::string(name, strnlen(name, sizeof headCfg->colorName[colour]));
    }
    return Printf("C%d", colour + 1);
}

bool ReadMachine(const AdjChartSetup &setup, Machine &m) {
    const tag_PRINT_PARAM *p = setup.param;
    if (p == nullptr) return false;
    FLOAT encoder;
    // The encoder resolution is held as a float's bits in the test print setting word, so it is
    // copied out bit for bit rather than converted.
    std::memcpy(&encoder, &p->testPrintSetting, sizeof encoder);
    // The negated comparisons also reject NaN, which fails every comparison.
    if (!(encoder >= 1.0f && encoder <= kMaxDpi) || !(p->yDpi >= 1.0f && p->yDpi <= kMaxDpi))
        return false;
    m.encoderDpi = static_cast<int>(encoder);
    m.yDpi = ktx::HeldInt(p->yDpi);
    m.interleave = p->headRepeatCount;
    m.rows = p->nozzlesPerRow;
    m.heads = p->headsPerColour;
    m.colours = p->colourCount;
    m.channels = p->rowsPerHead;
    m.headType = p->headType;
    m.xReversed = p->headOption != 0;
    m.transportMode = p->yTransportMode;
    m.headCfg = setup.heads;
    return m.interleave >= 1 && m.interleave <= kMaxInterleave && m.rows >= 1 &&
           m.rows <= kMaxRows && m.heads >= 1 && m.heads <= kMaxHeadsPerColour &&
           m.colours >= 1 && m.colours <= kMaxColours && m.channels >= 1 &&
           m.channels <= kMaxRowsPerHead;
}

std::string ChartFilePath(const std::string &programFolder, const std::string &name) {
    std::string folder = programFolder;
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    folder += "\\TstFile";
    std::error_code ignored;
    std::filesystem::create_directories(plat::ResolvePath(folder.c_str()), ignored);
    return folder + "\\" + name;
}

void Text(Picture &p, int x, int y, const std::string &text, int height, float ratio,
          int clearing) {
    p.Text(x, y, text, height, ratio, clearing, -1800);
}

std::string Printf(const char *format, ...) {
    char text[128];
    va_list args;
    va_start(args, format);
    // vsnprintf stays within the 128-byte buffer and terminates it, so longer text is cut to 127
    // characters.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

bool ChartFile::Create(const std::string &path, int rowBytes, int lines, int planes, int xDpi,
                       int yDpi) {
    m_rowBytes = rowBytes;
    // One line holds every plane's row back to back, planes x rowBytes bytes, and the writer is
    // given rowBytes x 8 pixels per row.
    m_line.assign(static_cast<size_t>(rowBytes) * planes, 0);
    return m_writer.Create(path.c_str(), rowBytes * 8, lines, planes, 1, xDpi, yDpi) == TRUE;
}

void Companion::Combination(const Machine &m) {
    *this << "[PHCMB]\r\n" << Printf("{%d,%d,%d}=0\r\n", m.colours, m.heads, m.channels);
}

bool Companion::WriteFor(const std::string &rasterPath) const {
    const std::string path = plat::ResolvePath((rasterPath + ".ini").c_str());
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(m_text.data(), 1, m_text.size(), f) == m_text.size();
    // The file is closed even after a short write; only a full write followed by a successful
    // close counts.
    return std::fclose(f) == 0 && written;
}

} // namespace adj

std::string GenerateAdjRaster(const AdjChartSetup &setup, UINT32 type, INT32 a, UINT32 b,
                              INT32 c) {
    adj::Machine m;
    // Without a program folder the chart would go to the root of the file system.
    if (type < kAdjVerticalStep || type > kAdjVerticalStepMasks || setup.programFolder.empty() ||
        !adj::ReadMachine(setup, m))
        return std::string();
    const std::string &folder = setup.programFolder;
    switch (type) {
    case kAdjVerticalStep:
    case kAdjVerticalStepMasks:
        return adj::VerticalStep(m, a, type == kAdjVerticalStepMasks, folder);
    case kAdjStepLine:
        return adj::StepLine(m, c, folder);
    case kAdjColourOffset:
    case kAdjColourOffsetPerHead:
        return adj::ColourOffset(m, a, type == kAdjColourOffsetPerHead, 0, folder);
    case kAdjColourGroups:
        // The group count is held to 1..8: b = 0 gives 1, b = 20 gives 8.
        return adj::ColourOffset(m, a, false, static_cast<int>(std::clamp<UINT32>(b, 1, 8)),
                                 folder);
    case kAdjBidirectional:
    case kAdjBidirectionalMasks:
        return adj::Bidirectional(m, static_cast<int>(std::min<UINT32>(b, 99)),
                                  type == kAdjBidirectionalMasks, folder);
    default:
        // Only types 5 and 9 reach here, because the range check and the cases above take the
        // rest.
        return adj::HeadYOffset(m, type == kAdjHeadYOffsetOneRow, folder);
    }
}

} // namespace ktx
