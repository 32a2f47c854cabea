// Icon and cursor files (".ico", ".cur"), with DIB or PNG images: the first byte picks icon or
// cursor and the size asked for; the rest is the file.
#include "platform/ui/gdi/SurfaceDC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const int side = (data[0] >> 1) & 0x3F;
    if (HICON icon = plat::CreateIconFromIcoData(data + 1, size - 1, data[0] & 1, side, side)) {
        ICONINFO info{};
        if (GetIconInfo(icon, &info)) {
            DeleteObject(info.hbmMask);
            DeleteObject(info.hbmColor);
        }
        DestroyIcon(icon);
    }
    return 0;
}
