// The picture file formats: .bmp (read: 1, 4, 8, 16, 24, 32 bits; written: 1, 4, 8, 24, 32 bits),
// .ico/.cur (DIB or PNG images with their masks) and PNG (libpng). Parsers take untrusted bytes:
// every length, count and offset is checked against the data before use; bad data gives null.
#pragma once

#include "platform/ui/gdi/detail/Objects.h"

#include <memory>
#include <string>
#include <vector>

namespace plat::gdi {

std::shared_ptr<Surface> ParseBmp(const uint8_t *data, size_t size);
std::vector<uint8_t> EncodeBmp(const Surface &surface, int bpp);

// An icon or cursor of an .ico/.cur file: the image nearest width x height (0 x 0: the first).
std::shared_ptr<IconObj> ParseIco(const uint8_t *data, size_t size, int width, int height);

// A PNG picture as a 32-bit surface and a 1-bit mask of its transparent pixels (alpha < 128).
bool DecodePng(const uint8_t *data, size_t size, std::shared_ptr<Surface> &color,
               std::shared_ptr<Surface> &mask);
bool WritePng(const Surface &surface, const std::string &path);

// Reads a whole file (of at most 256 MiB) through the layer's path resolution.
bool ReadWholeFile(const char *path, std::vector<uint8_t> &data);

} // namespace plat::gdi
