#include "platform/ui/res/ImageResources.h"

#include "platform/ui/gdi/SurfaceDC.h"
#include "platform/ui/res/ImageData.h"
#include "platform/ui/res/ResourceChain.h"
#include "platform/ui/res/WinRes.h"

#include <string>

namespace {

// NULL stands for the chain: the module that holds the resource.
HINSTANCE Holder(HINSTANCE instance, LPCTSTR name, LPCTSTR type) {
    return instance ? instance : AfxFindResourceHandle(name, type);
}

HANDLE LoadImageResource(HINSTANCE instance, LPCTSTR name, UINT type, int width, int height) {
    std::string file;
    if (type == IMAGE_BITMAP) {
        if (!plat::res::LoadBitmapFile(Holder(instance, name, RT_BITMAP), name, file))
            return nullptr;
        return plat::CreateBitmapFromBmpData(file.data(), file.size());
    }
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        bool cursor = type == IMAGE_CURSOR;
        LPCTSTR group = cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON;
        if (!plat::res::LoadIconFile(Holder(instance, name, group), name, cursor, file))
            return nullptr;
        return plat::CreateIconFromIcoData(file.data(), file.size(), cursor ? FALSE : TRUE, width,
                                           height);
    }
    return nullptr;
}

// LoadImage of the drawing layer asks the chain for images by id while this library is loaded.
struct LoaderInstallation {
    LoaderInstallation() {
        plat::SetImageResourceLoader(
            [](HINSTANCE instance, LPCTSTR name, UINT type, int width, int height, UINT /*flags*/) {
                return LoadImageResource(instance, name, type, width, height);
            });
    }
    ~LoaderInstallation() { plat::SetImageResourceLoader(nullptr); }
} g_loaderInstallation;

} // namespace

HBITMAP LoadBitmap(HINSTANCE instance, LPCTSTR name) {
    return static_cast<HBITMAP>(LoadImageResource(instance, name, IMAGE_BITMAP, 0, 0));
}

HICON LoadIcon(HINSTANCE instance, LPCTSTR name) {
    return static_cast<HICON>(LoadImageResource(instance, name, IMAGE_ICON, 0, 0));
}

HCURSOR LoadCursor(HINSTANCE instance, LPCTSTR name) {
    return static_cast<HCURSOR>(LoadImageResource(instance, name, IMAGE_CURSOR, 0, 0));
}
