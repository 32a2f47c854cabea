// The small files of the thumbnail list: its filter settings ("LogFile/filter.ini" of the program
// folder), a TIFF image's facts cache ("<raster>.info") and a raster's print count (its ".rtk"
// file of 16-byte print records).
#pragma once

#include "imgsrc/PrtImageInfo.h"
#include "imgsrc/RipItem.h"
#include "platform/WinTypes.h"

namespace zira {

// Filter and sort settings of the thumbnail list; the whole content of its filter file.
struct ImgViewFilter {
    UINT32 unprintedOnly; // non-zero: files printed before are hidden
    UINT32 option1179;    // kept for its check box, no effect on the list
    UINT32 dateFilter;    // non-zero: the date filter is on
    UINT32 dateKind;      // 0 range, 1 recent
    UINT32 recentPeriod;  // 0 one day, 1 seven, 2 thirty, 3 365 (others: one day)
    SYSTEMTIME rangeStart;
    SYSTEMTIME rangeEnd;
    UINT32 sortKey;       // 0 date, 1 name, 2 size
    UINT32 sortAscending; // 1 ascending, 0 descending
};
ZIRA_RECORD_SIZE(ImgViewFilter, 60);
ZIRA_RECORD_OFFSET(ImgViewFilter, recentPeriod, 16);
ZIRA_RECORD_OFFSET(ImgViewFilter, rangeStart, 20);
ZIRA_RECORD_OFFSET(ImgViewFilter, rangeEnd, 36);
ZIRA_RECORD_OFFSET(ImgViewFilter, sortKey, 52);
ZIRA_RECORD_OFFSET(ImgViewFilter, sortAscending, 56);

// A TIFF image's facts as the image source gave them, kept beside the file (it is slow to open).
struct ImageInfoCache {
    UINT32 dataSizeLow; // low 32 bits of the image's data size
    tag_PRT_IMAGE_INFO info;
    BYTE ripItem[sizeof(tag_RIPITEM)]; // all zero when the image has no RIP type
};
ZIRA_RECORD_SIZE(ImageInfoCache, 756);
ZIRA_RECORD_OFFSET(ImageInfoCache, info, 4);
ZIRA_RECORD_OFFSET(ImageInfoCache, ripItem, 76);

// The filter file: all zero when missing or unreadable; a shorter file fills what it has.
ZIRA_EXPORT ImgViewFilter ReadImgViewFilter(LPCTSTR path);
ZIRA_EXPORT BOOL WriteImgViewFilter(LPCTSTR path, const ImgViewFilter &filter);

// The facts cache of a raster: true only for a file of exactly 756 bytes not older than the
// raster, and a raster under 4 GiB (the cache keeps 32 bits of its size). The RIP type's texts
// end within their fields.
ZIRA_EXPORT bool ReadImageInfoCache(LPCTSTR cachePath, LPCTSTR rasterPath, ImageInfoCache &cache);
// The cache's RIP type (no colour tables: the cache keeps none), and the same stored into it.
ZIRA_EXPORT tag_RIPITEM CachedRipItem(const ImageInfoCache &cache);
ZIRA_EXPORT void SetCachedRipItem(ImageInfoCache &cache, const tag_RIPITEM *item);
ZIRA_EXPORT BOOL WriteImageInfoCache(LPCTSTR cachePath, const ImageInfoCache &cache);

// Times the raster was printed: its ".rtk" file's length / 16 (0 without the file).
ZIRA_EXPORT int PrintCountOf(LPCTSTR printTimesPath);

} // namespace zira
