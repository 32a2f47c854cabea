#include "dataproc/MaskModule.h"

#include "platform/Module.h"

namespace tarnix {

MaskModule::~MaskModule() {
    Free();
}

bool MaskModule::Load(const std::string &folder) {
    if (m_module) return true;
    HMODULE module = LoadLibrary((folder + "\\Morvane.dll").c_str());
    if (!module) return false;
    auto init = reinterpret_cast<QZ_InitTaskMaskProc>(GetProcAddress(module, "QZ_InitTaskMask"));
    auto lineOff =
        reinterpret_cast<QZ_GetPassImgLineOffProc>(GetProcAddress(module, "QZ_GetPassImgLineOff"));
    auto lineMask =
        reinterpret_cast<QZ_SrcDataLineMaskProc>(GetProcAddress(module, "QZ_SrcDataLineMask"));
    auto release = reinterpret_cast<QZ_ReleaseMaskProc>(GetProcAddress(module, "QZ_ReleaseMask"));
    if (!init || !lineOff || !lineMask || !release) {
        FreeLibrary(module);
        return false;
    }
    m_module = module;
    InitTaskMask = init;
    GetPassImgLineOff = lineOff;
    SrcDataLineMask = lineMask;
    ReleaseMask = release;
    return true;
}

void MaskModule::Free() {
    if (m_module) FreeLibrary(m_module);
    m_module = nullptr;
    InitTaskMask = nullptr;
    GetPassImgLineOff = nullptr;
    SrcDataLineMask = nullptr;
    ReleaseMask = nullptr;
}

} // namespace tarnix
