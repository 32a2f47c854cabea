// Row-to-nozzle conversion: the lines gathered for one print channel (one line per nozzle) become
// the column stream of a print card, where every firing position along the carriage travel (a
// column) holds the bits of all nozzles of the channel one after the other, least significant bit
// first. One converter per head family; each runs on a row-convert thread and touches only its own
// output and the pass's column range.
//
// Source lines are most significant bit first (the first pixel is bit 7 of the first byte).
#pragma once

#include "dataproc/PassImgDes.h"
#include "platform/WinTypes.h"

#include <vector>

namespace tarnix {

// The read-only job values the converters use.
struct ConvertJob {
    int width = 0; // image width in pixels
    int bits = 1;  // bits per pixel: 1, 2 or 4
    int xStep = 1;
    int xStart = 0;         // first pixel of the pass's interleave phase
    int bytesPerColumn = 0; // nozzle bits of one column of one channel, in bytes
    bool xScale = false;    // output column g reads source pixel trunc(g x factor + 0.5)
    double xFactor = 1.0;
    float headSkew = 0; // angled heads: pixels across a slot
    // KJ heads.
    float kjOffsetScale = 1;
    int kjMaxOffset = 0;
    int kjWindowFirst = 98;
    int kjWindowCount = 2656;
    int maxColumns = 0; // largest column count of a pass
    bool trim = false;  // scan the output for the columns with data
    const int *slotMap = nullptr; // byte converter: nozzle position of every input line
    int slotMapSize = 0;
    // The word converter uses AVX2 where the processor has it; set, it converts as on a processor
    // without (the same bytes: tests check both ways on any machine).
    bool noAvx2 = false;
};

// The column range of a pass, updated by both convert threads at once.
struct ColumnRange {
    int *first = nullptr;
    int *last = nullptr;
    void Widen(int lo, int hi) const;
    static ColumnRange Of(tag_PASSIMG_DES *des) {
        return des ? ColumnRange{&des->nFirstCol, &des->nLastCol} : ColumnRange{};
    }
};

// Output columns of a pass for a job: pixels xStart, xStart + xStep, ... below the width.
int ConvertedColumns(const ConvertJob &job);

// The word converter: lines in line order, lineBytes apart. Every converted column is written
// whole (lineCount x bits / 8 bytes, the rest of bytesPerColumn cleared) `stride` bytes after the
// one before, so the output may be a slot buffer (stride = bytesPerColumn) or the pass buffer
// itself (stride = the card's column bytes). Nothing is written for fewer than 8 lines or a count
// that is not a multiple of 8. `scratch` is the caller's reusable workspace; `ink`, when given,
// gathers the ink counts of the converted columns (see InkWeighted).
void ConvertWords(const ConvertJob &job, const BYTE *lines, int lineBytes, int lineCount,
                  bool forward, bool reverseLines, BYTE *out, int stride, ColumnRange range,
                  std::vector<BYTE> &scratch, INT64 *ink = nullptr);
// The same with line k at rows[k] (lineBytes readable there), so that lines are converted where
// they lie instead of being gathered first.
void ConvertWords(const ConvertJob &job, const BYTE *const *rows, int lineBytes, int lineCount,
                  bool forward, bool reverseLines, BYTE *out, int stride, ColumnRange range,
                  std::vector<BYTE> &scratch, INT64 *ink = nullptr);

// The byte converter: input line i lands at nozzle position slotMap[i] of the column (identity
// without a map). Columns are bytesPerColumn apart; the output is cleared first.
void ConvertBytes(const ConvertJob &job, const BYTE *lines, int lineBytes, int lineCount,
                  bool forward, bool reverseLines, BYTE *out, ColumnRange range);

// Angled heads: slot is the channel number modulo 32; line i goes to the column bit the slot table
// gives, its source pixel moved by the head skew. The output is not cleared.
void ConvertAngled(const ConvertJob &job, const BYTE *lines, BYTE *out, int slot, int lineBytes,
                   int lineCount, int bytesPerColumn, int stride, bool forward,
                   bool reverseLines, ColumnRange range);
// The slot table of the angled heads: 16 rows of 64 column bit positions.
const short *AngledSlotTable();
// The nozzle (column bit position, 0..1023, in the half of the block the slot fills: slots 16-31
// the second) that line `line` of an angled slot of `lineCount` lines fires; -1 for none.
int AngledNozzle(int slot, int line, int lineCount);

// KJ heads: the nozzle table of head type 31 (X) or 25 (T) places every source line at its X
// offset; 32 nozzle bits per column are accumulated before one store, out + column x stride + 4 x
// word row.
void ConvertKJ(const ConvertJob &job, int headType, const BYTE *lines, BYTE *out, int lineBytes,
               int stride, bool forward, bool mirror, ColumnRange range);
struct KJNozzle {
    short line;   // source line, -1 for an empty position
    short offset; // X offset in 1/600 inch
};
// The nozzle table of a KJ head type (31 or 25) and its length; null for other types.
const KJNozzle *KJTable(int headType, int *count);

// The nozzle slot map of a head type: head type 28 places groups of 100 nozzles 104 apart, other
// types map nozzles one to one.
std::vector<int> BuildNozzleMap(int headType, size_t entries);

// Ink counting: the drop count of converted data weighted by drop size, in millions.
float InkUsage(const BYTE *data, int bytes, int bits, const int weights[4]);
// The weighted sum of counts of set bits (count[0], one bit per pixel) or of 2-bit fields equal to
// 2, 1 and 3 (count[1..3]), in millions.
float InkWeighted(const INT64 count[4], const int weights[4]);
// Set bits of a byte range and their share of all bits.
int ValidBitCount(const BYTE *data, int bytes);
float ValidBitRate(const BYTE *data, int bytes);

} // namespace tarnix
