#include "platform/ui/dlgs/FontFamilies.h"

#include "platform/String.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace plat::ui {

std::vector<std::string> FontFamilies() {
    std::vector<std::string> families;
    if (!FcInit()) return families;
    FcPattern *pattern = FcPatternCreate();
    FcObjectSet *fields = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *fonts = nullptr;
    if (pattern && fields) {
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        fonts = FcFontList(nullptr, pattern, fields);
    }
    if (fonts) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8 *family = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch &&
                family && *family)
                families.emplace_back(reinterpret_cast<const char *>(family));
        }
        FcFontSetDestroy(fonts);
    }
    if (fields) FcObjectSetDestroy(fields);
    if (pattern) FcPatternDestroy(pattern);
    std::sort(families.begin(), families.end(), [](const std::string &a, const std::string &b) {
        const int order = plat::CompareNoCase(a.c_str(), b.c_str());
        return order != 0 ? order < 0 : a < b;
    });
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}

} // namespace plat::ui
