// Pictures of a job for a person to look at: when ZIRA_CANVAS_PNG names a folder, pictures of
// planes (the source raster, the media canvas traced back to the image) are written there as
// "<name>.png", every ink in a colour of its own (cyan, magenta, yellow, black, white as a light
// grey) multiplied over the white media.
#pragma once

#include "platform/ui/gdi/SurfaceDC.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace systest {

// true where plane p has a drop (or a set pixel) at x, line.
using PlaneDots = std::function<bool(int plane, int x, int line)>;

inline void SavePicture(const std::string &name, int width, int lines, int planes,
                        const PlaneDots &dot) {
    const char *folder = std::getenv("ZIRA_CANVAS_PNG");
    if (folder == nullptr || *folder == '\0') return;
    std::filesystem::create_directories(folder);
    static const COLORREF kInks[] = {RGB(0, 170, 230), RGB(220, 0, 140), RGB(240, 200, 0),
                                     RGB(40, 40, 40), RGB(205, 205, 205)};
    std::vector<UINT32> pixels(size_t(width) * lines);
    for (int line = 0; line < lines; ++line)
        for (int x = 0; x < width; ++x) {
            UINT32 rgb[3] = {255, 255, 255};
            for (int p = 0; p < planes; ++p) {
                if (!dot(p, x, line)) continue;
                const COLORREF ink = kInks[p % 5];
                rgb[0] = rgb[0] * GetRValue(ink) / 255;
                rgb[1] = rgb[1] * GetGValue(ink) / 255;
                rgb[2] = rgb[2] * GetBValue(ink) / 255;
            }
            pixels[size_t(line) * width + x] = (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
        }
    HBITMAP bitmap = CreateBitmap(width, lines, 1, 32, pixels.data());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(plat::SaveBitmapAsPng(bitmap, (std::string(folder) + "/" + name + ".png").c_str()));
    DeleteObject(bitmap);
}

} // namespace systest
