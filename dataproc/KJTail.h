// The KJ heads' tail data and colour bar. A KJ head places every nozzle row at an X offset of its
// own, so a converted column holds bits of several image columns. A partial X copy of the first n
// image columns must take only their bits: the tail block is an all-set image of n columns put
// through the KJ converter, and a partial copy's columns are ANDed with it. The colour bar is a
// uniform tone put through the converter the same way. Each comes as a normal and a mirrored block.
#pragma once

#include "dataproc/RowConvert.h"
#include "platform/WinTypes.h"

#include <vector>

namespace tarnix {

// Two converted blocks (normal and mirrored) of columns `stride` bytes apart.
class KJBlocks {
public:
    void Release();
    bool Built() const { return !m_block[0].empty(); }
    // Converted columns: the image columns and the largest KJ offset.
    int Columns() const { return m_columns; }
    int Stride() const { return m_stride; }
    // Column c of the normal (mirror false) or the mirrored block.
    const BYTE *Column(bool mirror, int c) const;

protected:
    // Converts lines (one a nozzle row, lineBytes each) of `columns` output columns into both
    // blocks with the job's settings and the given bits per pixel.
    void Convert(const ConvertJob &job, int headType, int bits, const std::vector<BYTE> &lines,
                 int lineBytes, int columns, int stride);
    // One block (normal or mirrored) of the lines into out.
    static void ConvertInto(const ConvertJob &job, int headType, int bits, const BYTE *lines,
                            int lineBytes, int columns, int stride, bool mirror,
                            std::vector<BYTE> &out);

private:
    std::vector<BYTE> m_block[2];
    int m_columns = 0;
    int m_stride = 0;
};

class KJTailMask : public KJBlocks {
public:
    // The first `columns` output columns of a job; nothing for no columns or no KJ type.
    void InitMutliTailDataMask(const ConvertJob &job, int headType, int columns, int stride);
};

class KJBarData : public KJBlocks {
public:
    // A bar of `width` output columns at the density in percent (all set without the grey
    // module); every dot fires its whole pixel.
    void InitKJCLrBarData(const ConvertJob &job, int headType, float density, int width,
                          int stride);
    // The channel-selective mask of the bar: the bar's columns of every converter source line
    // whose flag is set (lineUse[i] for source line i, `lines` of them), put through the
    // converter normal or mirrored. Column c of it is SelectiveColumn(c); null without a bar.
    const BYTE *DGKJCLrBarMaskData(const BYTE *lineUse, int lines, bool mirror);
    const BYTE *SelectiveColumn(int c) const;

private:
    ConvertJob m_job;
    int m_headType = 0;
    int m_width = 0;
    int m_bits = 1;
    int m_toneBytes = 0;
    std::vector<BYTE> m_image;     // the selective mask's source lines
    std::vector<BYTE> m_selective; // its converted columns
};

} // namespace tarnix
