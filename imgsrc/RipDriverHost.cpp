#include "imgsrc/RipDriverHost.h"

#include "imgsrc/ExFile.h"
#include "imgsrc/ExSpool.h"
#include "platform/Module.h"

#include <cstring>
#include <mutex>

namespace qelt {

namespace {

struct EntryPoints {
    IGD_StartProc start = nullptr;
    IGD_GetImageInfoProc getImageInfo = nullptr;
    IGD_GetLineDataProc getLineData = nullptr;
    IGD_CloseProc close = nullptr;
};

// Process-wide, as plug-ins see them: the context, the entry points of the open plug-in and the
// reader the plug-in opened through the context.
RipDriverContext g_context{};
EntryPoints g_entries;
bool g_pluginOpen = false;
CExBase *g_reader = nullptr;
// Guards g_pluginOpen and g_reader (the reader's cancel flag may be set from another thread).
std::mutex g_lock;

int ContextOpen(const char *path, unsigned mode) {
    CExBase *reader = nullptr;
    if ((mode & 3u) == 1u)
        reader = new CExFile;
    else
        reader = new CExSpool;
    CExBase *old;
    {
        std::lock_guard lock(g_lock);
        old = g_reader;
        g_reader = reader;
    }
    CloseAndDelete(old);
    return reader->Open(path, 0);
}

int ContextRead(char *buffer, int length) {
    return g_reader != nullptr ? g_reader->Read(buffer, length) : 0;
}

INT64 ContextSeek(INT64 offset, int origin) {
    return g_reader != nullptr ? g_reader->Seek(offset, origin) : 0;
}

void ContextClose() {
    CExBase *reader;
    {
        std::lock_guard lock(g_lock);
        reader = g_reader;
        g_reader = nullptr;
    }
    CloseAndDelete(reader);
}

void ReleaseTable() {
    std::lock_guard lock(g_lock);
    g_entries = EntryPoints{};
    g_pluginOpen = false;
}

template <class Proc> Proc Resolve(HMODULE module, const char *name) {
    // The entry point's real type is the one its name stands for.
    return reinterpret_cast<Proc>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

} // namespace

void PrepareRipDriverContext() {
    g_context.version = RIP_DRIVER_INTERFACE_VERSION;
    g_context.open = ContextOpen;
    g_context.read = ContextRead;
    g_context.seek = ContextSeek;
    g_context.close = ContextClose;
}

bool IsPlainPluginName(const char *name) {
    if (name == nullptr || name[0] == '\0') return false;
    if (std::strpbrk(name, "/\\:") != nullptr) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

bool OpenThroughPlugin(const char *pluginPath, const char *imagePath, unsigned mode,
                       tag_PRT_IMAGE_INFO *info, HMODULE *module) {
    *module = nullptr;
    if (imagePath == nullptr || std::strlen(imagePath) >= RIP_DRIVER_PATH_SIZE) return false;
    {
        // The context and the table exist once: a second image keeps off the plug-in while the
        // first is open through it.
        std::lock_guard lock(g_lock);
        if (g_pluginOpen) return false;
        g_pluginOpen = true;
    }
    HMODULE loaded = LoadLibrary(pluginPath);
    if (loaded == nullptr) {
        ReleaseTable();
        return false;
    }
    EntryPoints entries;
    entries.start = Resolve<IGD_StartProc>(loaded, "IGD_Start");
    entries.getImageInfo = Resolve<IGD_GetImageInfoProc>(loaded, "IGD_GetImageInfo");
    entries.getLineData = Resolve<IGD_GetLineDataProc>(loaded, "IGD_GetLineData");
    entries.close = Resolve<IGD_CloseProc>(loaded, "IGD_Close");
    if (!entries.start || !entries.getImageInfo || !entries.getLineData || !entries.close) {
        FreeLibrary(loaded);
        ReleaseTable();
        return false;
    }
    g_entries = entries;
    std::memset(g_context.path, 0, sizeof g_context.path);
    std::strcpy(g_context.path, imagePath);
    g_context.mode = mode;
    if (g_entries.start(&g_context) == 0 || g_entries.getImageInfo(info) == 0) {
        ContextClose(); // a reader the refusing plug-in left open
        FreeLibrary(loaded);
        ReleaseTable();
        return false;
    }
    *module = loaded;
    return true;
}

int PluginGetLineData(unsigned char *destination, int line, int plane) {
    return g_entries.getLineData != nullptr ? g_entries.getLineData(destination, line, plane) : 0;
}

void ClosePlugin(tag_PRT_IMAGE_INFO *info, HMODULE module) {
    if (g_entries.close != nullptr) g_entries.close(info);
    ContextClose();
    ReleaseTable();
    if (module != nullptr) FreeLibrary(module);
}

void CancelPluginReader() {
    std::lock_guard lock(g_lock);
    if (g_reader != nullptr) g_reader->m_cancel = 1;
}

} // namespace qelt
