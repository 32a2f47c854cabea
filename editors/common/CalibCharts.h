// The calibration charts of the head configuration editor, written as raster print files
// (".adj", 1 or 2 bits per pixel) into a chart folder: the nozzle status charts (2-bit, 1-bit and
// fancy), the X and Y colour registration charts, the bidirectional adjustment chart, the step
// chart and the vertical head alignment chart, and the stripe bitmap "text.bmp". Chart widths are
// bytes per row of one colour; every chart is clipped to its rows at any width.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace editcommon {

// The head types the chart generator knows, with their jets per head.
struct ChartHeadType {
    const char *name;
    int jets;
};
constexpr int kChartHeadTypeCount = 17;
// Null outside 0 .. kChartHeadTypeCount - 1.
ZIRA_EXPORT const ChartHeadType *ChartHeadTypeAt(int index);
// The entry of that name (as the head type lists show it), null when the charts do not know it:
// for openers whose head-type list is longer than this table or ordered differently.
ZIRA_EXPORT const ChartHeadType *ChartHeadTypeNamed(const char *name);

// The colour names of the nozzle status chart, by plane (8 planes at most).
constexpr int kChartMaxColours = 8;
constexpr int kChartMaxGroups = 4;

struct ChartSettings {
    int jets = 0;               // J, jets per head
    int colours = 4;            // C, 1 to 8
    int groups = 1;             // G, 1 to 4
    int calibrationDpi = 0;     // X dpi of the charts, also the base of the label factor
    float headDpi = 0.0f;       // Y dpi of the head
    BOOL oneHeadTwoColours = FALSE;
    BOOL colourPrint = FALSE;   // the bidirectional chart in all four colour rows
    std::string logoText = "Movar Electronic Device";
    // Widths in bytes per colour row.
    int nozzleWidth = 200;
    int verticalWidth = 160;
    int bidirectionalWidth = 500;
    int yRegistrationWidth = 160;
    int stepWidth = 1000;
    int xRegistrationWidth = 200;
};

// Which charts to write.
struct ChartSelection {
    BOOL nozzleStatus = TRUE;  // "APStatus-G.adj" and "APStatus.adj"
    BOOL fancyStatus = TRUE;   // "APStatus-F.adj"
    BOOL bidirectional = TRUE; // "APRETDIV.adj"
    BOOL yRegistration = TRUE; // "APPhYDirOff.adj"
    BOOL step = TRUE;          // "APStpLine.adj"
    BOOL xRegistration = TRUE; // "APCLROT-1.adj" and "APCLROT-0.adj"
    BOOL vertical = TRUE;      // "VerticalStp.adj"
};

// Empty when the settings can make charts, else why not (jets, colours, groups, dpi or a width
// out of range).
ZIRA_EXPORT std::string ChartSettingsProblem(const ChartSettings &settings);

// The Y dpi written into the headers: head dpi / (1 + one-head-two-colours), truncated.
ZIRA_EXPORT int ChartYDpi(const ChartSettings &settings);
// The vernier numbers are offsets in pixels of the calibration dpi told in 720-dpi units: the
// offset times 720 / dpi, rounded to the nearest whole number (exact for dpis dividing 720).
ZIRA_EXPORT int ChartLabel(int calibrationDpi, int offset);

// The chart folder's name: the texts of head type, calibration dpi, head dpi, colour count and
// group count, each followed by "_", then "<nameIndex>C<1 + oneHeadTwoColours>", for example
// "Ricoh-G5_360_600_4C_1Grp_0C1"; a path separator in the texts becomes "-" ("KyJ4A-B_...").
ZIRA_EXPORT std::string ChartFolderName(const std::string &headType,
                                        const std::string &calibrationDpi,
                                        const std::string &headDpi, const std::string &colours,
                                        const std::string &groups, int nameIndex,
                                        BOOL oneHeadTwoColours);

// The writers: each creates (or truncates) its file in folder and writes it whole. FALSE when the
// settings are refused (ChartSettingsProblem), the file cannot be created or a write fails.
ZIRA_EXPORT BOOL WriteNozzleStatusChart(const ChartSettings &settings, const std::string &folder,
                                        int bitsPerPixel);
ZIRA_EXPORT BOOL WriteFancyStatusChart(const ChartSettings &settings, const std::string &folder);
ZIRA_EXPORT BOOL WriteXRegistrationChart(const ChartSettings &settings,
                                         const std::string &folder, int variant);
ZIRA_EXPORT BOOL WriteYRegistrationChart(const ChartSettings &settings,
                                         const std::string &folder);
ZIRA_EXPORT BOOL WriteBidirectionalChart(const ChartSettings &settings,
                                         const std::string &folder);
ZIRA_EXPORT BOOL WriteStepChart(const ChartSettings &settings, const std::string &folder);
ZIRA_EXPORT BOOL WriteVerticalChart(const ChartSettings &settings, const std::string &folder);
// "text.bmp": 6400 x 1280 pixels, 1 bit, vertical stripes 32 pixels wide starting white.
ZIRA_EXPORT BOOL WriteStripeBitmap(const std::string &folder);

// Writes the selected charts in the generator's order (nozzle status 2-bit, X registration 1,
// nozzle status 1-bit, X registration 0, Y registration, bidirectional, step, vertical), then the
// stripe bitmap, then the fancy nozzle status chart. A chart that fails does not stop the
// others; the names of the files that could not be written come back (empty: all written).
ZIRA_EXPORT std::vector<std::string> GenerateCharts(const ChartSettings &settings,
                                                    const std::string &folder,
                                                    const ChartSelection &selection);

} // namespace editcommon
