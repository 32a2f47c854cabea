// CPicItem: one cell of the thumbnail list, the facts of one raster file (read through the first
// image source, or for TIFF files from their ".info" cache), its thumbnail and its drawing.
#pragma once

#include "imgsrc/PrtImageInfo.h"
#include "imgsrc/RipItem.h"
#include "platform/String.h"
#include "platform/WinTypes.h"
#include "platform/ui/gdi/DC.h"
#include "platform/ui/gdi/Rect.h"

#include <string>

class CImgDataSrc;

namespace zira {
// The thumbnail's largest size inside a cell.
inline constexpr int kThumbWidth = 91, kThumbHeight = 96;
// Images wider in X resolution are not listed.
inline constexpr int kMaxListedXDpi = 1440;
} // namespace zira

class ZIRA_EXPORT CPicItem {
public:
    // id: the cell's number in its list, which the renderer's reports name.
    CPicItem(HWND owner, UINT id, HFONT font, HICON failureIcon);
    ~CPicItem();
    CPicItem(const CPicItem &) = delete;
    CPicItem &operator=(const CPicItem &) = delete;

    // Fills the cell from the file at path: FALSE when its image cannot be read or its
    // description is out of range (the list drops the cell). source may be null (TIFF files with
    // a fresh cache need none).
    BOOL LoadInfo(LPCTSTR path, CImgDataSrc *source);
    // Loads the preview file as the cell's thumbnail (scaled into 91 x 96, turned 180 degrees):
    // TRUE when the cell has one. A preview older than its raster is not used.
    BOOL LoadThumbBitmap();
    void ReleaseThumbnail();

    void Draw(CDC &dc);
    void DrawLabel(CDC &dc);

    UINT m_id;
    HWND m_owner;
    HBITMAP m_thumbnail = nullptr;
    HFONT m_font;
    HICON m_failureIcon;
    int m_visible = 0;
    int m_pending = 1;
    int m_selected = 0;
    int m_failed = 0;
    CString m_path;
    std::string m_nameKey;
    CString m_label;
    CString m_previewPath;
    CString m_infoText;
    CString m_ripName;
    CRect m_rect{0, 0, 95, 100};
    tag_PRT_IMAGE_INFO m_imageInfo{};
    tag_RIPITEM m_ripItem{};
    int m_printCount = 0;
    SYSTEMTIME m_fileTime{};
    INT64 m_dataSize = 0;
};

namespace zira {
// The information text of a cell: the language module's text IDS_IMAGE_INFO (or the program's own)
// with the file name, size in mm, planes, resolutions, grey levels and date put in, in that order.
ZIRA_EXPORT CString CellInfoText(const CString &fileName, const tag_PRT_IMAGE_INFO &info,
                                 const SYSTEMTIME &fileTime);
} // namespace zira
