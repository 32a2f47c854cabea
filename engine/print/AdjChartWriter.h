// What the print manager's chart generators share: the machine figures they are drawn from, the
// chart file written line by line, and the companion text.
#pragma once

#include "editors/common/ChartPicture.h"
#include "engine/print/AdjCharts.h"
#include "imgsrc/RasterFileWriter.h"

#include <string>
#include <vector>

namespace ktx::adj {

using Picture = editcommon::chart::Picture;

// The figures of the parameters every chart uses, checked to lie where the charts' arithmetic and
// memory stay in range.
struct Machine {
    int encoderDpi = 0; // E: the encoder resolution, truncated
    int yDpi = 0;       // Yr
    int interleave = 0; // I
    int rows = 0;       // R: nozzle rows (nozzles) per head
    int heads = 0;      // H: heads (head rows) per colour
    int colours = 0;    // C
    int channels = 0;   // K: channels per head
    int headType = 0;
    bool xReversed = false; // the X direction word is set
    int transportMode = 0;  // parameter word 17384
    const tag_PrintHeadOpt *headCfg = nullptr;

    // R for the charts: a slanted head leaves out its spare rows, and with keptRows a head leaves
    // out the rows per channel it keeps unused.
    int UsableRows(bool keptRows) const;
    // The colour's name from the head configuration, or "C<n>" without one.
    std::string ColourName(int colour) const;
};

// False when the parameters give figures outside what any chart can draw.
bool ReadMachine(const AdjChartSetup &setup, Machine &m);

// folder (its trailing separators dropped) + "\TstFile\" + name; the folder is made when missing.
std::string ChartFilePath(const std::string &programFolder, const std::string &name);

// Text drawn as every chart draws it: turned by 180 degrees.
void Text(Picture &p, int x, int y, const std::string &text, int height, float ratio,
          int clearing = 0);

std::string Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// A chart file: the header, then lines of `planes` rows of `rowBytes` bytes each.
class ChartFile {
public:
    bool Create(const std::string &path, int rowBytes, int lines, int planes, int xDpi, int yDpi);
    int RowBytes() const { return m_rowBytes; }
    // The line being built: planes x rowBytes bytes, zeroed by Next.
    BYTE *Row(int plane) { return m_line.data() + static_cast<size_t>(plane) * m_rowBytes; }
    void Next() { std::fill(m_line.begin(), m_line.end(), 0); }
    bool Write() { return m_writer.WriteLine(m_line.data()) == TRUE; }
    bool Close() { return m_writer.Close() == TRUE; }

private:
    qelt::RasterFileWriter m_writer;
    std::vector<BYTE> m_line;
    int m_rowBytes = 0;
};

// The companion text, written beside the raster as its path with ".ini" appended.
class Companion {
public:
    Companion &operator<<(const std::string &line) {
        m_text += line;
        return *this;
    }
    void Combination(const Machine &m); // [PHCMB] with colours, heads, channels per head
    bool WriteFor(const std::string &rasterPath) const;

private:
    std::string m_text;
};

// The chart generators; each returns the raster's path, or empty when it could not be written.
std::string Bidirectional(const Machine &m, int speedLevel, bool masks,
                          const std::string &folder);
// groupCount 0: the colour offset chart; 1 or more: the chart by groups.
std::string ColourOffset(const Machine &m, int variant, bool perHead, int groupCount,
                         const std::string &folder);
std::string StepLine(const Machine &m, int passes, const std::string &folder);
std::string VerticalStep(const Machine &m, int passes, bool masks, const std::string &folder);
std::string HeadYOffset(const Machine &m, bool oneRow, const std::string &folder);

} // namespace ktx::adj
