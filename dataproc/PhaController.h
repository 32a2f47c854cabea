// The companion ini of a calibration raster: a text file beside the raster (its path with ".ini"
// appended) that tells the print data processing which pass prints in which direction, which
// nozzle rows of which heads print which image lines, the media step rate, the repeat unit of the
// image and optionally a replacement processing-flag word. One object per process holds the file
// of the running job.
//
// Format: one statement a line; ";" starts a comment; "[NAME]" opens one of the sections PDIR,
// PHLMASK, PHCMB, PSTPRATE, PCTL, PIMGUNIT (any other section's entries are ignored); "{keys}=value"
// is an entry, keys a comma list of at most 8 integers, ranges "<lo~hi>" or "<v,v,...>".
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

class ZIRA_EXPORT CPHAController {
public:
    static constexpr int kCombinations = 8, kColours = 16, kHeads = 8, kRows = 16;

    CPHAController();
    virtual ~CPHAController();

    // The machine's colour count, heads per colour and rows per head, compared by [PHCMB].
    void SetMachineKey(int colours, int headsPerColour, int rowsPerHead);
    // Drops every range and value of the previous file and reads this one; 1 when the file could
    // be opened (even when nothing in it was usable), else 0. The combination in force stays
    // unless the file has a [PHCMB] entry for this machine.
    int LoadCompanionIni(const char *path, float lineScale);
    // Source image lines per printed line: ranges are compared with positions times it.
    void SetLineScale(float lineScale) { m_lineScale = lineScale; }

    // The direction (0 or 1) whose ranges hold the position, direction 0 first; -1 when none.
    int PassDirection(int position) const;
    // 1 when the nozzle row may print the line under the combination in force, else 0.
    int RowMayPrint(int line, int colour, int head, int row, int direction) const;
    float StepRate() const { return m_stepRate; }
    int RepeatUnitLines() const { return m_repeatLines; }
    int ReplacementFlags() const { return m_replacement; }
    int Combination() const { return m_combination; }

    struct Range {
        int lo, hi;
    };

private:
    void Clear();
    void Entry(int section, const std::string &line);
    std::vector<Range> &RowList(int c, int k, int h, int r, int d);
    const std::vector<Range> *RowListAt(int c, int k, int h, int r, int d) const;

    float m_lineScale = 1.0f;
    float m_stepRate = 1.0f;
    int m_repeatLines = 0;
    int m_replacement = 0;
    int m_key[3] = {};
    int m_combination = 0;
    std::vector<Range> m_direction[2];
    std::vector<std::vector<Range>> m_rows; // [combination][colour][head][row][direction]
};

namespace tarnix {
// The process-wide companion ini of the running job.
CPHAController &CompanionIni();
} // namespace tarnix
