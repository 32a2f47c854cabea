// Chart files read back through the image source (a RIP folder that knows ".adj" as the raster
// print file), and PNG pictures of them for a person to look at.
#pragma once

#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/RdvFile.h"
#include "testsupport/TempFolder.h"
#include "platform/ui/gdi/SurfaceDC.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace editcommon::test {

// A folder that holds the charts and, below it, a RIP folder mapping ".adj" to the raster print
// file; the process-wide registry is loaded from it.
class ChartFolder : public plat::test::TempFolder {
public:
    ChartFolder() {
        const std::string rip = Path() + "/Driver/RIP/";
        std::filesystem::create_directories(rip);
        qelt::WriteRasterPrintType(rip, "adj", "Calibration chart");
        CImgDataSrc::GetRipMan()->EnumAllRiptype(rip.c_str());
    }
};

// A chart as the image source hands it out: the header it read and every line (all planes).
struct Chart {
    tag_PRT_IMAGE_INFO info{};
    UINT32 header[12] = {};
    std::vector<std::vector<BYTE>> lines;

    int RowBytes() const { return info.bytesPerLine; }
    const BYTE *Row(int line, int plane) const {
        return lines[line].data() + static_cast<size_t>(plane) * RowBytes();
    }
    BYTE At(int line, int plane, int byte) const { return Row(line, plane)[byte]; }
    bool Pixel(int line, int plane, int x) const {
        return (Row(line, plane)[x / 8] >> (7 - x % 8)) & 1;
    }
    // True when every byte first..last of the row is value.
    bool All(int line, int plane, int first, int last, BYTE value) const {
        for (int b = first; b <= last; ++b)
            if (At(line, plane, b) != value) return false;
        return true;
    }
};

inline bool ReadChart(const std::string &path, Chart &chart) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    const bool headerRead = std::fread(chart.header, 4, 12, f) == 12;
    std::fclose(f);
    CImgDataSrc source;
    if (!headerRead || source.OpenImg(path.c_str(), IMGSRC_MODE_FILE) != 1) return false;
    chart.info = *source.GetImageInfo();
    chart.lines.assign(chart.info.lines,
                       std::vector<BYTE>(static_cast<size_t>(chart.info.bytesPerLine) *
                                         chart.info.planes));
    for (int line = 0; line < chart.info.lines; ++line)
        if (source.GetLineData(chart.lines[line].data(), line, -1, 0) != 1) return false;
    source.Close();
    return true;
}

// When ZIRA_CHART_PNG names a folder, writes the chart there as "<name>.png": the planes laid
// over each other in cyan, magenta, yellow, black and further inks, darker for higher values.
inline void SaveChartPng(const Chart &chart, const std::string &name) {
    const char *folder = std::getenv("ZIRA_CHART_PNG");
    if (folder == nullptr || *folder == '\0') return;
    std::filesystem::create_directories(folder);
    static const COLORREF kInk[] = {RGB(0, 170, 230), RGB(220, 0, 140), RGB(240, 200, 0),
                                    RGB(30, 30, 30),  RGB(150, 150, 150), RGB(200, 80, 0),
                                    RGB(0, 140, 60),  RGB(120, 60, 200), RGB(90, 90, 90)};
    const int bpp = chart.info.bitsPerPixel, width = chart.RowBytes() * 8 / bpp;
    const int height = chart.info.lines, levels = (1 << bpp) - 1;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    auto *px = static_cast<UINT32 *>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int r = 255, g = 255, b = 255;
            for (int p = 0; p < chart.info.planes; ++p) {
                const int bit = x * bpp;
                const int v = (chart.At(y, p, bit / 8) >> (8 - bpp - bit % 8)) & levels;
                if (v == 0) continue;
                const COLORREF ink = kInk[p % 9];
                // Multiply the ink in, in proportion to the value.
                r = r * (255 - (255 - GetRValue(ink)) * v / levels) / 255;
                g = g * (255 - (255 - GetGValue(ink)) * v / levels) / 255;
                b = b * (255 - (255 - GetBValue(ink)) * v / levels) / 255;
            }
            px[static_cast<size_t>(y) * width + x] = (r << 16) | (g << 8) | b;
        }
    EXPECT_TRUE(plat::SaveBitmapAsPng(bitmap, (std::string(folder) + "/" + name + ".png").c_str()));
    DeleteObject(bitmap);
}

} // namespace editcommon::test
