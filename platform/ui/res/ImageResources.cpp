#include "platform/ui/res/ImageResources.h"

#include "platform/ui/gdi/SurfaceDC.h"
#include "platform/ui/res/ImageData.h"
#include "platform/ui/res/ResourceChain.h"
#include "platform/ui/res/WinRes.h"

#include <map>
#include <mutex>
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

// The system's cursors (IDC_ARROW, IDC_HAND, ...) when no module holds that id: one shared
// handle for each, made the first time it is asked for, so that a window can tell which shape it
// set. They have no picture of their own: the display draws its own pointer.
HCURSOR SystemCursor(LPCTSTR name) {
    const ULONG_PTR id = reinterpret_cast<ULONG_PTR>(name);
    if (id < 32512 || id > 32651) return nullptr;
    static std::mutex lock;
    static std::map<ULONG_PTR, HCURSOR> made;
    std::lock_guard<std::mutex> guard(lock);
    HCURSOR &cursor = made[id];
    if (!cursor) {
        // A 32 x 32 cursor, all transparent: the mask's upper half set, its lower half clear.
        BYTE mask[32 * 64 / 8];
        for (size_t i = 0; i < sizeof mask; ++i)
            mask[i] = i < sizeof mask / 2 ? 0xFF : 0x00;
        ICONINFO info{};
        info.fIcon = FALSE;
        info.hbmMask = CreateBitmap(32, 64, 1, 1, mask);
        cursor = CreateIconIndirect(&info);
        DeleteObject(info.hbmMask);
    }
    return cursor;
}

} // namespace

HBITMAP LoadBitmap(HINSTANCE instance, LPCTSTR name) {
    return static_cast<HBITMAP>(LoadImageResource(instance, name, IMAGE_BITMAP, 0, 0));
}

HICON LoadIcon(HINSTANCE instance, LPCTSTR name) {
    return static_cast<HICON>(LoadImageResource(instance, name, IMAGE_ICON, 0, 0));
}

HCURSOR LoadCursor(HINSTANCE instance, LPCTSTR name) {
    if (HCURSOR own = static_cast<HCURSOR>(LoadImageResource(instance, name, IMAGE_CURSOR, 0, 0)))
        return own;
    return instance ? nullptr : SystemCursor(name);
}
