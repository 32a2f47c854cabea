// What the chart writers share (the picture and the drawing tool also serve the print manager's
// own charts): a zeroed 1-bit picture whose every write is kept inside its rows,
// text drawn on a picture with a drawing width of the chart's choosing, and the chart file.
#pragma once

#include "editors/common/CalibCharts.h"
#include "editors/common/RipDrawTool.h"
#include "imgsrc/RasterFileWriter.h"

#include <string>
#include <vector>

namespace editcommon::chart {

class ZIRA_EXPORT Picture {
public:
    Picture(int rowBytes, int rows);

    int RowBytes() const { return m_rowBytes; }
    int Rows() const { return m_rows; }
    int Bits() const { return m_rowBytes * 8; }
    BYTE *Data() { return m_bytes.data(); }
    const BYTE *Row(int row) const { return m_bytes.data() + static_cast<size_t>(row) * m_rowBytes; }
    BYTE *Row(int row) { return m_bytes.data() + static_cast<size_t>(row) * m_rowBytes; }

    // Bytes first to last (both included) of a row := value; the part outside the picture is
    // dropped.
    void Fill(int row, INT64 first, INT64 last, BYTE value);
    void Put(int row, INT64 byte, BYTE value) { Fill(row, byte, byte, value); }
    void Or(int row, INT64 byte, BYTE value);
    // count bits from bit start of a row, kept inside the row.
    void Run(int row, int start, int count);
    void Pixel(int x, int y) { Run(y, x, 1); }
    // Copies count bytes of source into a row from byte offset, kept inside the row.
    void CopyInto(int row, INT64 offset, const BYTE *source, int count);

    // Text through the drawing tool, the picture read as drawWidth-pixel rows of drawHeight at
    // most (fewer when the picture holds fewer).
    void Text(int drawWidth, int drawHeight, int x, int y, const std::string &text,
              int fontHeight, float ratio, int clearing, int escapement);
    void Text(int x, int y, const std::string &text, int fontHeight, float ratio, int clearing,
              int escapement) {
        Text(Bits(), m_rows, x, y, text, fontHeight, ratio, clearing, escapement);
    }

private:
    int m_rowBytes;
    int m_rows;
    std::vector<BYTE> m_bytes;
};

// The drawing tool the charts share; it keeps no state.
ZIRA_EXPORT const CRipDrawTool &DrawTool();

// folder + "\" + name.
std::string ChartPath(const std::string &folder, const char *name);

// A chart file: the header, then lines of planes rows of bytesPerRow bytes.
class ChartFile {
public:
    BOOL Create(const std::string &folder, const char *name, int width, int lines, int planes,
                int bitsPerPixel, int xDpi, int yDpi) {
        return m_writer.Create(ChartPath(folder, name).c_str(), width, lines, planes,
                               bitsPerPixel, xDpi, yDpi);
    }
    BOOL WriteLine(const std::vector<BYTE> &line) { return m_writer.WriteLine(line.data()); }
    BOOL Close() { return m_writer.Close(); }

private:
    qelt::RasterFileWriter m_writer;
};

std::string Format(const char *format, int value);

} // namespace editcommon::chart
