// Bitmap files (".bmp"): every header, palette and pixel layout the reader accepts.
#include "platform/ui/gdi/SurfaceDC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (HBITMAP bitmap = plat::CreateBitmapFromBmpData(data, size)) {
        BITMAP bm{};
        GetObject(bitmap, sizeof bm, &bm);
        DeleteObject(bitmap);
    }
    return 0;
}
