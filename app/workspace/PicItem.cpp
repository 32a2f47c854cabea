/*
 * Builds one thumbnail cell from a raster file and draws it. LoadInfo reads the image description
 * from a TIFF file's ".info" cache, or else opens the file through the given image source and, for
 * TIFF files, writes that cache afterwards. It then rejects out-of-range headers and fills the
 * info text, label, name key, preview path and print count. LoadThumbBitmap later shrinks the
 * ".pvw2" preview into a 32-bit thumbnail, which is kept until ReleaseThumbnail or destruction.
 * Draw paints the frame, then the thumbnail, the loading text or the failure mark, with the label
 * under the cell.
 */
#include "app/workspace/PicItem.h"

#include "app/core/AppStrings.h"
#include "app/res/TextIds.h"
#include "app/workspace/ListFiles.h"
#include "app/workspace/ListRules.h"
#include "app/workspace/RasterCheck.h"
#include "imgsrc/ImgDataSrc.h"
#include "platform/ui/gdi/WinGdi.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <vector>

namespace {

// Frame colours: a selected cell gets a two-pixel frame, a cell printed at least once a one-pixel
// frame in the printed colour, and any other cell the plain one.
constexpr COLORREF kSelectedFrame = RGB(0x18, 0x3C, 0x94);
constexpr COLORREF kPrintedFrame = RGB(0xFF, 0xC8, 0);
constexpr COLORREF kPlainFrame = RGB(0xC0, 0xC0, 0xC0);
// Height of the label strip, which is drawn just below m_rect rather than inside it.
constexpr int kLabelHeight = 16;

// The program's own information text, for a language module without the text IDS_IMAGE_INFO.
constexpr char kInfoText[] = "%s\nWidth: %d mm\nHeight: %d mm\nPlanes: %d\nX resolution: %d dpi\n"
                             "Y resolution: %d dpi\nGrey levels: %d\nDate: %s\n";

// True when the last four characters, lower-cased, contain "tif", so ".tif" and "tiff" both match.
// A path of four characters or fewer never matches.
bool IsTiffName(const CString &path) {
    if (path.GetLength() <= 4) return false;
    CString tail = path.Right(4);
    tail.MakeLower();
    return tail.Find("tif") >= 0;
}

// The text after the last forward slash, or the whole path when there is none; backslashes are not
// split on.
std::string FileNameOf(const CString &path) {
    const std::string p = static_cast<const char *>(path);
    const size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// The raster's last write time in UTC; false when the file is gone.
bool FileTimeOf(const CString &path, SYSTEMTIME &time) {
    struct stat st {};
    if (stat(static_cast<const char *>(path), &st) != 0) return false;
    std::tm parts{};
    // The time is broken down in UTC by the reentrant gmtime_r. SYSTEMTIME counts months from 1
    // and gives years in full, hence the +1 and +1900, and its milliseconds come from the
    // nanosecond part.
    if (!gmtime_r(&st.st_mtim.tv_sec, &parts)) return false;
    time.wYear = static_cast<WORD>(parts.tm_year + 1900);
    time.wMonth = static_cast<WORD>(parts.tm_mon + 1);
    time.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    time.wDay = static_cast<WORD>(parts.tm_mday);
    time.wHour = static_cast<WORD>(parts.tm_hour);
    time.wMinute = static_cast<WORD>(parts.tm_min);
    time.wSecond = static_cast<WORD>(parts.tm_sec);
    time.wMilliseconds = static_cast<WORD>(st.st_mtim.tv_nsec / 1000000);
    return true;
}

// Puts the values into the "%s" and "%d" places of a text in order; a text from a language
// module is never handed to printf, and places beyond the values stay as they are.
CString FillPlaces(const CString &text, const std::vector<CString> &values) {
    const std::string t = static_cast<const char *>(text);
    std::string out;
    size_t next = 0;
    // Only "%s" and "%d" count as places, and any other "%" sequence is copied as it stands.
    // Example: "%s is %d" with the values {"a"} gives "a is %d".
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '%' && i + 1 < t.size() && (t[i + 1] == 's' || t[i + 1] == 'd') &&
            next < values.size()) {
            out += static_cast<const char *>(values[next++]);
            ++i;
        } else {
            out += t[i];
        }
    }
    return CString(out.c_str());
}

// The number as decimal text, for FillPlaces.
CString Number(long long n) {
    CString s;
    s.Format("%lld", n);
    return s;
}

} // namespace

namespace zira {

CString CellInfoText(const CString &fileName, const tag_PRT_IMAGE_INFO &info,
                     const SYSTEMTIME &fileTime) {
    // Millimetres are derived from pixels and dots per inch, then truncated: 7200 pixels at 720
    // dpi are 10 inches, so 254 mm.
    const int widthMm = static_cast<int>(info.width * 25.4 / info.xDpi);
    const int heightMm = static_cast<int>(info.lines * 25.4 / info.yDpi);
    // Grey levels from bits per pixel: 1 or less gives 2, 2 or 3 gives 4, and anything higher
    // gives 8.
    const int grey = info.bitsPerPixel <= 1 ? 2 : info.bitsPerPixel <= 3 ? 4 : 8;
    CString date;
    // Minutes in two digits: "9:1" would read as ten past nine.
    date.Format("%d-%d-%d %d:%02d", fileTime.wYear, fileTime.wMonth, fileTime.wDay, fileTime.wHour,
                fileTime.wMinute);
    // The values go in the order of the default text's places, so a language module's text must
    // use that same order.
    return FillPlaces(LoadAppString(IDS_IMAGE_INFO, kInfoText),
                      {fileName, Number(widthMm), Number(heightMm), Number(info.planes),
                       Number(info.xDpi), Number(info.yDpi), Number(grey), date});
}

} // namespace zira

CPicItem::CPicItem(HWND owner, UINT id, HFONT font, HICON failureIcon)
    : m_id(id), m_owner(owner), m_font(font), m_failureIcon(failureIcon) {}

// Frees the GDI thumbnail, if there is one, when the cell goes.
CPicItem::~CPicItem() {
    ReleaseThumbnail();
}

// Clearing the handle lets a later LoadThumbBitmap build the thumbnail again.
void CPicItem::ReleaseThumbnail() {
    if (m_thumbnail) DeleteObject(m_thumbnail);
    m_thumbnail = nullptr;
}

// The steps run in a fixed order: the description first, then the file time, then the range check,
// and only then the info text, which divides by the resolutions.
BOOL CPicItem::LoadInfo(LPCTSTR path, CImgDataSrc *source) {
    m_path = path;
    const bool tiff = IsTiffName(m_path);
    const CString cachePath = m_path + ".info";
    zira::ImageInfoCache cache{};
    // The cache is consulted only for TIFF names. ReadImageInfoCache is also given the raster path
    // to check the cache against.
    bool cached = tiff && zira::ReadImageInfoCache(cachePath, m_path, cache);
    if (cached) {
        // The cache stores the data size in 32 bits, so a cached size holds only its low part.
        m_dataSize = cache.dataSizeLow;
        m_imageInfo = cache.info;
        m_ripItem = zira::CachedRipItem(cache);
    } else {
        if (source == nullptr ||
            !source->OpenImg(static_cast<const char *>(m_path), IMGSRC_MODE_FILE))
            return FALSE;
        m_dataSize = source->GetDataSize();
        m_imageInfo = *source->GetImageInfo();
        if (const tag_RIPITEM *item = source->GetImageRipItem()) {
            m_ripItem = *item;
            m_ripItem.colorTable = nullptr; // the source's; the cell keeps only the texts
        } else {
            m_ripItem = tag_RIPITEM{};
        }
        source->Close();
        if (tiff) {
            cache.dataSizeLow = static_cast<UINT32>(m_dataSize);
            cache.info = m_imageInfo;
            zira::SetCachedRipItem(cache, &m_ripItem);
            zira::WriteImageInfoCache(cachePath, cache); // a failed write only costs a reopen
        }
    }
    // A file whose time cannot be read fails the cell, just like an unreadable image.
    if (!FileTimeOf(m_path, m_fileTime)) return FALSE;
    // Outside rasters may carry any header: the sizes below divide by the resolutions.
    if (!zira::IsSoundRasterImage(m_imageInfo, m_dataSize) ||
        m_imageInfo.planes > zira::kMaxRasterPlanes || m_imageInfo.xDpi > zira::kMaxListedXDpi)
        return FALSE;
    const std::string name = FileNameOf(m_path);
    m_infoText = zira::CellInfoText(name.c_str(), m_imageInfo, m_fileTime);
    // The rip item's name is a fixed array that need not end in a zero, so strnlen bounds it by
    // the array's size.
    m_ripName =
        CString(m_ripItem.name, static_cast<int>(strnlen(m_ripItem.name, sizeof m_ripItem.name)));
    // The rip name is appended directly after the info text's last line, with no separator.
    m_infoText += m_ripName;
    m_label = zira::CellLabel(name).c_str();
    m_nameKey = zira::NameKey(static_cast<const char *>(m_label), m_imageInfo.imageType);
    m_previewPath = m_path + ".pvw2";
    // The print count comes from the sibling ".rtk" file; Draw uses it to choose the printed
    // frame.
    m_printCount = zira::PrintCountOf(m_path + ".rtk");
    return TRUE;
}

BOOL CPicItem::LoadThumbBitmap() {
    // A thumbnail that already exists is kept; ReleaseThumbnail must run before it can be rebuilt.
    if (m_thumbnail) return TRUE;
    if (!zira::IsFreshCache(m_previewPath, m_path)) return FALSE;
    HBITMAP preview = static_cast<HBITMAP>(LoadImage(nullptr, m_previewPath, IMAGE_BITMAP, 0, 0,
                                                     LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (preview == nullptr) return FALSE;
    BITMAP b{};
    GetObject(preview, sizeof b, &b);
    // The scale fits the preview into kThumbWidth x kThumbHeight and keeps its shape. A 182 x 96
    // preview gives min(0.5, 1.0) = 0.5, so the thumbnail is 91 x 48.
    const float f =
        std::min(static_cast<float>(zira::kThumbWidth) / static_cast<float>(b.bmWidth),
                 static_cast<float>(zira::kThumbHeight) / static_cast<float>(b.bmHeight));
    const int w = static_cast<int>(static_cast<float>(b.bmWidth) * f);
    const int h = static_cast<int>(static_cast<float>(b.bmHeight) * f);
    // Empty or degenerate previews are dropped here, after the scale is taken but before any
    // bitmap is made.
    if (b.bmWidth <= 0 || b.bmHeight <= 0 || w <= 0 || h <= 0) {
        DeleteObject(preview);
        return FALSE;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top-down: row 0 first in memory
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    // A 32-bit top-down section makes each pixel one UINT32, so the whole buffer can be reversed
    // at once.
    HBITMAP thumb = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (thumb && bits) {
        HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
        HGDIOBJ oldFrom = SelectObject(from, preview), oldTo = SelectObject(to, thumb);
        // HALFTONE averages the source pixels when shrinking instead of dropping them.
        SetStretchBltMode(to, HALFTONE);
        StretchBlt(to, 0, 0, w, h, from, 0, 0, b.bmWidth, b.bmHeight, SRCCOPY);
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
        DeleteDC(from);
        DeleteDC(to);
        // Turned by 180 degrees: the last pixel of the last row comes first.
        auto *pixels = static_cast<UINT32 *>(bits);
        std::reverse(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h));
    }
    DeleteObject(preview);
    // A section that came without bits is discarded. The preview is deleted on both paths, so only
    // the thumbnail handle survives.
    if (thumb && !bits) {
        DeleteObject(thumb);
        thumb = nullptr;
    }
    m_thumbnail = thumb;
    return m_thumbnail != nullptr;
}

void CPicItem::Draw(CDC &dc) {
    // An invisible cell draws nothing, not even its frame.
    if (!m_visible) return;
    CPen pen;
    CRect frame = m_rect;
    if (m_selected) {
        pen.CreatePen(PS_SOLID, 2, kSelectedFrame);
    } else {
        pen.CreatePen(PS_SOLID, 1, m_printCount >= 1 ? kPrintedFrame : kPlainFrame);
        // The one-pixel frame is moved out by one pixel at the left and top.
        frame.left -= 1;
        frame.top -= 1;
    }
    CBrush white;
    white.CreateSolidBrush(RGB(255, 255, 255));
    CPen *oldPen = dc.SelectObject(&pen);
    CBrush *oldBrush = dc.SelectObject(&white);
    dc.Rectangle(&frame);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    // Content is centred inside the frame. With the default 95 x 100 cell the inside is 93 x 98,
    // so a 91 x 48 thumbnail lands at offset (2, 26) from the cell's corner.
    CRect inside = m_rect;
    inside.DeflateRect(1, 1);
    // The thumbnail comes first, then the loading text while m_pending is set, then the failure
    // mark. A cell with none of these shows only its empty frame and no label.
    if (m_thumbnail) {
        BITMAP b{};
        GetObject(m_thumbnail, sizeof b, &b);
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        HGDIOBJ old = SelectObject(memory.GetSafeHdc(), m_thumbnail);
        const int x = inside.left + (inside.Width() - b.bmWidth) / 2;
        const int y = inside.top + (inside.Height() - b.bmHeight) / 2;
        dc.BitBlt(x, y, b.bmWidth, b.bmHeight, &memory, 0, 0, SRCCOPY);
        SelectObject(memory.GetSafeHdc(), old);
        DrawLabel(dc);
    } else if (m_pending) {
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        CRect text = m_rect;
        dc.DrawText("Loading...", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        DrawLabel(dc);
    } else if (m_failed) {
        if (m_failureIcon) {
            dc.DrawIcon(m_rect.left + 20, m_rect.top + 25, m_failureIcon);
        } else {
            // Without the icon: a red cross where it would be.
            CPen red;
            red.CreatePen(PS_SOLID, 3, RGB(0xD0, 0, 0));
            CPen *old = dc.SelectObject(&red);
            dc.MoveTo(m_rect.left + 36, m_rect.top + 38);
            dc.LineTo(m_rect.left + 60, m_rect.top + 62);
            dc.MoveTo(m_rect.left + 60, m_rect.top + 38);
            dc.LineTo(m_rect.left + 36, m_rect.top + 62);
            dc.SelectObject(old);
        }
        DrawLabel(dc);
    }
}

void CPicItem::DrawLabel(CDC &dc) {
    CRect strip(m_rect.left, m_rect.bottom, m_rect.right, m_rect.bottom + kLabelHeight);
    // The cell's font is selected only when one was given, and the previous font is restored
    // afterwards.
    HGDIOBJ oldFont = m_font ? SelectObject(dc.GetSafeHdc(), m_font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    // A blue label marks a selected cell, unless that cell failed.
    dc.SetTextColor(m_selected && !m_failed ? RGB(0, 0, 0xFF) : RGB(0, 0, 0));
    dc.DrawText(m_label, -1, &strip, DT_CENTER | DT_TOP | DT_SINGLELINE);
    if (oldFont) SelectObject(dc.GetSafeHdc(), oldFont);
}
