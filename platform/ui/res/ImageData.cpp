#include "platform/ui/res/ImageData.h"

#include "platform/ui/res/ResourceChain.h"
#include "platform/ui/res/ResourceTable.h"
#include "platform/ui/res/WinRes.h"

#include <cstring>

namespace plat::res {

namespace {

void PutWord(std::string &out, WORD v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void PutDword(std::string &out, DWORD v) {
    PutWord(out, static_cast<WORD>(v));
    PutWord(out, static_cast<WORD>(v >> 16));
}

} // namespace

bool LoadIconFile(HINSTANCE instance, LPCTSTR name, bool cursor, std::string &file) {
    file.clear();
    DWORD size = 0;
    const BYTE *group =
        FindModuleResource(instance, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, &size);
    if (!group || size < sizeof(GRPICONDIR_HEADER)) return false;
    GRPICONDIR_HEADER header;
    std::memcpy(&header, group, sizeof header);
    if (header.count == 0 || header.type != (cursor ? 2 : 1) ||
        header.count > (size - sizeof header) / sizeof(GRPICONDIRENTRY))
        return false;
    // The file: its directory (16 bytes an image), then the images.
    std::string images;
    std::string directory;
    PutWord(directory, 0);
    PutWord(directory, cursor ? 2 : 1);
    PutWord(directory, header.count);
    DWORD offset = 6 + 16u * header.count;
    for (WORD i = 0; i < header.count; ++i) {
        GRPICONDIRENTRY e;
        std::memcpy(&e, group + sizeof header + i * sizeof e, sizeof e);
        DWORD imageSize = 0;
        const BYTE *image = FindModuleResource(instance, MAKEINTRESOURCE(e.id),
                                               cursor ? RT_CURSOR : RT_ICON, &imageSize);
        WORD planes = e.planes, bits = e.bitCount;
        if (!image) return false;
        if (cursor) {
            // A cursor image starts with its hot spot, which the file keeps in its directory.
            if (imageSize < 4) return false;
            planes = static_cast<WORD>(image[0] | (image[1] << 8));
            bits = static_cast<WORD>(image[2] | (image[3] << 8));
            image += 4;
            imageSize -= 4;
        }
        directory += static_cast<char>(e.width);
        directory += static_cast<char>(e.height);
        directory += static_cast<char>(e.colorCount);
        directory += '\0';
        PutWord(directory, planes);
        PutWord(directory, bits);
        PutDword(directory, imageSize);
        PutDword(directory, offset + static_cast<DWORD>(images.size()));
        images.append(reinterpret_cast<const char *>(image), imageSize);
    }
    file = directory + images;
    return true;
}

bool LoadBitmapFile(HINSTANCE instance, LPCTSTR name, std::string &file) {
    file.clear();
    DWORD size = 0;
    const BYTE *dib = FindModuleResource(instance, name, RT_BITMAP, &size);
    if (!dib || size < 12) return false;
    DWORD headerSize = static_cast<DWORD>(dib[0] | (dib[1] << 8) | (dib[2] << 16) |
                                          (static_cast<DWORD>(dib[3]) << 24));
    if (headerSize < 12 || headerSize > size) return false;
    // The pixels start after the header, the bit-field masks and the colour table.
    DWORD colours = 0, entrySize = 4, masks = 0;
    if (headerSize == 12) {
        WORD bitCount = static_cast<WORD>(dib[10] | (dib[11] << 8));
        colours = bitCount <= 8 ? 1u << bitCount : 0;
        entrySize = 3;
    } else {
        if (headerSize < 40) return false;
        WORD bitCount = static_cast<WORD>(dib[14] | (dib[15] << 8));
        DWORD compression, used;
        std::memcpy(&compression, dib + 16, 4);
        std::memcpy(&used, dib + 32, 4);
        colours = used ? used : (bitCount <= 8 ? 1u << bitCount : 0);
        if (headerSize == 40 && (compression == 3 || compression == 6))
            masks = compression == 3 ? 12 : 16;
    }
    if (colours > 65536) return false;
    DWORD bitsOffset = 14 + headerSize + masks + colours * entrySize;
    file.reserve(14 + size);
    file += "BM";
    PutDword(file, 14 + size);
    PutDword(file, 0);
    PutDword(file, bitsOffset);
    file.append(reinterpret_cast<const char *>(dib), size);
    return true;
}

} // namespace plat::res
