// PNG pictures, as icon and cursor files hold them: the input is the PNG file, given to the icon
// reader behind a one-image icon directory.
#include "platform/ui/gdi/SurfaceDC.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<uint8_t> ico = {0, 0, 1, 0, 1, 0, 32, 32, 0, 0, 1, 0, 32, 0};
    for (uint32_t v : {static_cast<uint32_t>(size), uint32_t{22}})
        for (int i = 0; i < 4; ++i)
            ico.push_back(static_cast<uint8_t>(v >> (8 * i)));
    ico.insert(ico.end(), data, data + size);
    if (HICON icon = plat::CreateIconFromIcoData(ico.data(), ico.size(), TRUE, 0, 0))
        DestroyIcon(icon);
    return 0;
}
