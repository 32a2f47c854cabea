// Ink drop and ink volume control: heads, feather zones and nozzle ranges that print too much or
// too little ink are corrected line by line. Each carries an ink factor; a factor below 1 removes a
// share of the dots (multi-bit drops lose one size), a factor above 1 adds dots beside existing
// ones (multi-bit drops gain one size). The share comes from one of 63 fixed density patterns.
#pragma once

#include "records/InkJetVolTbl.h"
#include "records/PrintParam.h"
#include "platform/WinTypes.h"

#include <vector>

namespace tarnix {

class InkVolCtl {
public:
    static constexpr int kPatterns = 63;     // pattern k (1..63) has a dot density of about k / 255
    static constexpr int kPatternBytes = 64; // bytes of a pattern row; a row serves one nozzle
    static constexpr int kMaxLevel = 63;

    // The level of an ink factor x: trunc(|x - 1| x 256) capped at 63, negative for x < 1 (remove),
    // positive for x > 1 (add); 0 within 1/256 of 1 (and for a factor that is not a number).
    static int LevelOf(float factor);

    // Builds the 63 density patterns with the grey-to-1-bit module, one 64-byte row per nozzle of
    // a nozzle row; once per object (a later call changes nothing). False when the module could not
    // make them: then no level has a pattern and lines stay unchanged.
    bool BuildPatterns(int nozzlesPerRow);
    bool HasPattern(int k) const;
    // Row `row` of pattern k (1..63), or null.
    const BYTE *PatternRow(int k, int row) const;
    int PatternRows() const { return m_rows; }

    // The job's levels from the ink records of the colours and heads the machine has (beyond them
    // every level is 0), the grey bits per pixel of the job's lines, and the saved-line buffer for
    // lines of up to lineBytes bytes (replacing the earlier one).
    void InitInkVolCtl(const ktx::InkVolHead (&records)[ktx::kMaxColours][ktx::kMaxHeadsPerColour],
                       int colours, int heads, int bitsPerPixel, int lineBytes);

    // The head level and the level of the first nozzle range holding the nozzle, applied to a line.
    // mark: the first line byte marks the change (test prints).
    void MaskInkDecData(BYTE *line, int bytes, int colour, int head, int nozzle, int mark) const;
    // False when MaskInkDecData leaves every line of that nozzle as it is (no level applies).
    bool ChangesLine(int colour, int head, int nozzle) const;
    // One pattern operation: remove (or add) the pattern row's share of the line.
    void MaskItem(BYTE *line, const BYTE *pattern, bool remove, int bytes, int mark) const;
    // The feather zone's level (side 0 start, 1 end) at the feather line. Adding brings back, at the
    // pattern's density, dots of the saved copy of the line (SavedLine) that a feather or over-jet
    // mask took away; the caller saves the unmasked line there before masking it.
    void FeatherInkMaskData(BYTE *line, int bytes, int colour, int head, int featherLine,
                            int side) const;
    // The same with the caller's own saved copy of savedBytes bytes (a thread of its own each).
    void FeatherInkMaskData(BYTE *line, int bytes, int colour, int head, int featherLine, int side,
                            const BYTE *saved, int savedBytes) const;
    BYTE *SavedLine() { return m_saved.data(); }
    int SavedLineBytes() const { return int(m_saved.size()); }

    int HeadLevel(int colour, int head) const;
    int FeatherLevel(int colour, int head, int side) const;
    int RangeLevel(int colour, int head, int range) const;

private:
    bool InRange(int colour, int head) const {
        return colour >= 0 && colour < ktx::kMaxColours && head >= 0 &&
               head < ktx::kMaxHeadsPerColour;
    }
    const BYTE *Pattern(int level, int row) const; // |level|'s pattern row, or null

    std::vector<BYTE> m_patterns; // 63 patterns of m_rows rows of 64 bytes
    int m_rows = 0;
    int m_bits = 1;
    int m_headLevel[ktx::kMaxColours][ktx::kMaxHeadsPerColour] = {};
    int m_featherLevel[ktx::kMaxColours][ktx::kMaxHeadsPerColour][2] = {};
    int m_rangeLevel[ktx::kMaxColours][ktx::kMaxHeadsPerColour][ktx::kInkVolRanges] = {};
    ktx::InkVolHead m_ranges[ktx::kMaxColours][ktx::kMaxHeadsPerColour] = {}; // for their nozzles
    std::vector<BYTE> m_saved;
};

// Byte tables of the ink operations: grow sets the left and right neighbours of every set bit
// (inside the byte); lower takes 2-bit pixels of level 2 or 3 down one level; raise takes pixels of
// level 1 or 2 up one level.
struct InkByteTables {
    BYTE grow[256];
    BYTE lower[256];
    BYTE raise[256];
};
const InkByteTables &InkTables();

} // namespace tarnix
