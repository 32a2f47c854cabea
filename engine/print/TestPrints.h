// The test-print generator: the maintenance prints the print manager draws itself instead of
// taking them through the raster pipeline (the nozzle status chart, the step calibration chart,
// the step test). It draws a chart straight into a pass buffer in the heads' data layout,
// downloads it to board memory through the print manager's download functions and sweeps the
// carriage over it. One generator serves the library (TestPrints()).
//
// A pass buffer is never refilled or freed while the board may still be reading it: every
// download is followed by the print manager's wait for its end before the buffer is touched.
#pragma once

#include "editors/common/PrintHeadOpt.h"
#include "records/PrintParam.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace ktx {

// The print manager's downloads: 1 when the board took the data, 0 when it failed. waitOver
// returns once the board has taken the last download (1) or failed (0).
struct TestPrintDownloads {
    std::function<int(int bank, const void *data, unsigned length)> toBank;
    std::function<int(unsigned address, const void *data, unsigned length)> toAddress;
    std::function<int()> waitOver;
};

inline constexpr int kPrintCards = 4;

class ZIRA_EXPORT TestPrintGenerator {
public:
    // The set-up at the print manager's initialisation: the encoder resolution (the dpi of the
    // charts), the head configuration record (kept), the program folder, the printer parameters
    // (kept by pointer, read at every print) and the downloads. 0.
    int Setup(FLOAT encoderDpi, const tag_PrintHeadOpt *heads, const char *programFolder,
              const tag_PRINT_PARAM *param, TestPrintDownloads downloads);

    // The channel map of the head layout: 1 when any channel is in use.
    int MapChannels();
    // The geometry of the next chart: divisor, offsets, per-card buffer places, the buffer (zeroed).
    // 0 without parameters or channels, else 1.
    int PrepareChartGeometry(int columns, int bits, int speedIndex, FLOAT dpi);
    // Puts a chart image of one row per nozzle (rowBytes bytes each, `bits` bits a pixel, most
    // significant first) into the pass buffer for a channel (its running index) from chart
    // column `column` on: one record per column, nozzle i at bits x f(i) from the least
    // significant bit; with `reverse` the columns go last first, with `bottomUp` row rows - 1 - i
    // feeds nozzle i; the head's Y offset (its head-row Y offset / 48, less the smallest) moves the
    // image down by that many nozzles. Head type 17's slanted nozzle rows shift nozzle i by
    // int(i x slant / rows) columns, the slant being chart dpi x 62 / 1200.
    void WriteRowsToPass(const BYTE *image, int rows, int rowBytes, int bits, int channelIndex,
                         int column, int direction, bool bottomUp);
    // One sweep over a downloaded pass (bank or byte address of board memory); 0, or -1 when the
    // run-up lies beyond home, -2/-3 when the carriage is on the wrong side or the run-out beyond
    // the travel, -4 when a card refused the pass.
    int PrintPassFromBank(int direction, int speed, int bank, bool returnHome);
    int PrintPassFromAddress(int direction, int speed, UINT address, bool returnHome);
    void SetChartLampRange(int direction, int a, int b);

    // The nozzle status chart: every nozzle's dash apart from its neighbours' (TRUE when the sweep
    // started).
    BOOL PrintNozzleStatus(int grey, int direction, int speed);
    // The step test: passes of the chart over `lengthMm` of media, the media stepped by `step`
    // nozzle rows after each; the colours of the mask among the first four. TRUE on completion
    // (also when stopped), FALSE when the chart could not be downloaded or swept.
    BOOL PrintStepTestChart(int bits, int step, float widthMm, float lengthMm, UINT colourMask,
                            const int *stop);
    // The step calibration chart of a step class (0..7) in at most `colours` colour rows: 0 printed
    // (also when stopped or a sweep failed), -1 a class beyond 7, -2 no chart for these parameters,
    // -3 a download failed.
    int PrintStepCalibrationChart(int index, int bits, int colours,
                                  const std::atomic<int> *stop);
    // The purge pass of a cleaning: every nozzle of every channel fires over `lengthMm` from
    // carriage position `startX`, its columns as close as the heads' fire frequency allows at the
    // sweep speed of `speedIndex`. Downloaded to bank 3 and armed on every card in use (alarm output
    // and flash printing off); the caller sweeps the carriage over it. 1 armed, 0 when the pass
    // could not be built, downloaded or armed.
    int BuildPurgePass(int startX, int bits, float lengthMm, int direction, int speedIndex);
    // Brings the carriage home at speed 1, stopped hard beyond home.
    void ReturnCarriageHome(DWORD pollMs);

    // --- What the geometry worked out (the print manager and tests read it) ---
    FLOAT Divisor() const { return m_divisor; }
    int Columns() const { return m_columns; }
    int BytesPerLine() const { return m_bytesPerLine; }
    int RecordBytes(int card) const { return m_cardRecord[card]; }
    UINT BufferOffset(int card) const { return m_cardOffset[card]; }
    UINT CardMask() const { return m_cardMask; }
    int ChannelIndex(int channel) const { return m_index[channel]; }
    int CardOf(int channelIndex) const { return m_channelCard[channelIndex]; }
    int ColumnOffset(int channelIndex, int direction) const {
        return m_columnOffset[channelIndex][direction];
    }
    int Spread() const { return m_spread; }
    int LineOffset(int channelIndex) const { return m_lineOffset[channelIndex]; }
    const std::vector<BYTE> &Buffer() const { return m_buffer; }
    // The place of nozzle i in its channel's line (identity, or blocks of 100 with gaps of 4).
    int NozzleOrder(int nozzle) const;
    // The origin X of the last positioning, in dots (the print manager keeps it).
    void SetOriginXDots(int dots) { m_originXDots = dots; }

private:
    int Sweep(int direction, int speed, bool returnHome,
              const std::function<int(int card)> &programCard, DWORD pollMs);
    int ChannelsInUse() const { return m_used; }
    const tag_PRINT_PARAM *P() const { return m_param; }

    const tag_PRINT_PARAM *m_param = nullptr;
    const tag_PrintHeadOpt *m_heads = nullptr;
    TestPrintDownloads m_downloads;
    std::string m_folder;
    FLOAT m_encoderDpi = 720.0f;
    int m_rowsPerUnit = 1;
    bool m_twoBitHead = false;

    // Channel map: running index per channel (-1 unused), and per running index its channel,
    // colour, head and card.
    int m_index[kMaxChannels] = {};
    int m_channel[kMaxChannels] = {};
    int m_channelColour[kMaxChannels] = {};
    int m_channelHead[kMaxChannels] = {};
    int m_channelCard[kMaxChannels] = {};
    int m_used = 0;
    int m_cardFirst[kPrintCards] = {};
    int m_cardChannels[kPrintCards] = {};
    UINT m_cardMask = 0;

    // Chart geometry.
    FLOAT m_divisor = 1.0f;
    int m_bits = 1;
    int m_columns = 0;
    int m_bytesPerLine = 0;
    int m_spread = 0;
    int m_columnOffset[kMaxChannels][2] = {};
    int m_lineOffset[kMaxChannels] = {}; // nozzle rows the head's Y offset moves its image down
    int m_cardRecord[kPrintCards] = {};
    UINT m_cardOffset[kPrintCards] = {};
    std::vector<BYTE> m_buffer;
    int m_originXDots = 0;
    int m_sweepStart = 0;
    double m_slant = 0; // head type 17: columns the last nozzle fires after the first
};

// The library's generator.
ZIRA_EXPORT TestPrintGenerator &TestPrints();

// The chart divisor for a head type's pitch (mm) at a chart dpi: X dots per chart column. A pitch
// below the dot pitch counts as one dot pitch (never a division by zero).
ZIRA_EXPORT FLOAT ChartDivisor(int headType, FLOAT xDpi, FLOAT chartDpi, bool usb3);

} // namespace ktx
