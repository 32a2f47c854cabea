#include "dataproc/PassDump.h"

#include "platform/Path.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace tarnix {

namespace {

void Put16(std::vector<BYTE> &b, UINT32 v) {
    b.push_back(BYTE(v));
    b.push_back(BYTE(v >> 8));
}

void Put32(std::vector<BYTE> &b, UINT32 v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

BYTE Reversed(BYTE v) {
    BYTE r = 0;
    for (int i = 0; i < 8; ++i)
        if (v & (1 << i)) r |= BYTE(0x80 >> i);
    return r;
}

bool WriteAll(const std::string &path, const BYTE *data, size_t bytes) {
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(data, 1, bytes, file) == bytes;
    return std::fclose(file) == 0 && ok;
}

} // namespace

void WritePassDump(const tag_PASSIMG_DES &des, const CardGrouping &groups,
                   const int cardColumnBytes[4], int columns) {
    if (!des.pBuffer || des.nBufSize <= 0) return;
    WriteAll(plat::ResolvePath("D:\\test\\a.dat"), des.pBuffer, size_t(des.nBufSize));
    for (int g = 0; g < 4; ++g) {
        if (!((groups.groupMask >> g) & 1) || cardColumnBytes[g] <= 0 || columns <= 0) continue;
        const UINT32 rowBytes = UINT32(cardColumnBytes[g]);
        const UINT32 padded = (rowBytes + 3) / 4 * 4;
        const UINT32 image = padded * UINT32(columns);
        std::vector<BYTE> bmp;
        bmp.reserve(image + 62);
        bmp.push_back('B');
        bmp.push_back('M');
        Put32(bmp, image + 62);
        Put32(bmp, 0);
        Put32(bmp, 62);
        Put32(bmp, 40);
        Put32(bmp, rowBytes * 8);
        Put32(bmp, UINT32(columns));
        Put16(bmp, 1);
        Put16(bmp, 1);
        Put32(bmp, 0);
        Put32(bmp, image);
        Put32(bmp, 7085);
        Put32(bmp, 7085);
        Put32(bmp, 2);
        Put32(bmp, 2);
        Put32(bmp, 0xFFFFFF);
        Put32(bmp, 0);
        const BYTE *card = des.pBuffer + des.dwCardBufOff[g];
        for (int c = 0; c < columns; ++c) {
            const BYTE *row = card + size_t(c) * rowBytes;
            if (row + rowBytes > des.pBuffer + des.nBufSize) break;
            for (UINT32 i = 0; i < rowBytes; ++i)
                bmp.push_back(Reversed(row[i]));
            bmp.insert(bmp.end(), padded - rowBytes, 0);
        }
        char name[64];
        std::snprintf(name, sizeof name, "D:\\TEST\\P%03d-%d-%d.bmp", des.nPass, g, des.nBufIndex);
        WriteAll(plat::ResolvePath(name), bmp.data(), bmp.size());
    }
}

} // namespace tarnix
