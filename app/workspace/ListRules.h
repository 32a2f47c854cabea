// The thumbnail list's rules for which files it shows and where their cells lie: the RIP
// extensions a name must carry (with the wildcard retries), the name keywords of an image query,
// a cell's label and name key, the view filter's dates, and the cell grid.
#pragma once

#include "app/workspace/ListFiles.h"
#include "platform/WinTypes.h"
#include "platform/ui/gdi/Rect.h"

#include <string>
#include <vector>

namespace zira {

// Images of this format are listed once per name key, the key cut before its first '_'.
inline constexpr UINT32 kNameKeySignature = 0x013219BE;

// The patterns tried for a file name against the list of RIP extensions (".prt.tif"): "." + its
// lower-cased extension, then the same with its last characters turned into a '*' while at least
// three characters remain (abcd: .abcd, .abc*, .ab*, .a*). Empty for a name ending in '.'.
ZIRA_EXPORT std::vector<std::string> ExtensionPatterns(const std::string &fileName);
// Whether one of the name's patterns lies in the extension list.
ZIRA_EXPORT bool HasRipExtension(const std::string &fileName, const std::string &extensions);

// Whether every keyword is found in the name, in order, each after the one before.
ZIRA_EXPORT bool MatchesKeywords(const std::string &fileName,
                                 const std::vector<std::string> &keywords);

// The cell's label: the name, cut to its first 10 characters and ".." when longer.
ZIRA_EXPORT std::string CellLabel(const std::string &fileName);
// The sort and de-duplication key: the label up to its first '.' (when not its first character);
// for images of kNameKeySignature also up to a '_' after the first character.
ZIRA_EXPORT std::string NameKey(const std::string &label, UINT32 signature);

// Orders two times by year, month, day, hour, minute, second and milliseconds (not the day of
// the week): -1, 0 or 1.
ZIRA_EXPORT int CompareSystemTimes(const SYSTEMTIME &a, const SYSTEMTIME &b);
// Whether the view filter keeps a file printed printCount times and written at fileTime (UTC),
// now being the current UTC time. The recent period counts a month as 30 days, a year as 365.
ZIRA_EXPORT bool PassesViewFilter(const ImgViewFilter &filter, int printCount,
                                  const SYSTEMTIME &fileTime, const SYSTEMTIME &now);

// Cells of 95 x 100 pixels on a grid of 111 x 116.
inline constexpr int kCellWidth = 95, kCellHeight = 100, kGridX = 111, kGridY = 116;

struct ListLayout {
    int columns = 0;      // 0: the client is too narrow, nothing was placed
    int extent = 0;       // how far the grid scrolls; <= 0 none
    int scrollOffset = 0; // <= 0
    std::vector<CRect> cells;
    std::vector<bool> visible;
};
// Places count cells in a client area of width x height with the grid scrolled by offset (<= 0);
// the offset comes back limited to the extent (0 without scrolling).
ZIRA_EXPORT ListLayout LayOutCells(int count, int width, int height, int offset);

} // namespace zira
