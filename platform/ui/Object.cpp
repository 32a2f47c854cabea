#include "platform/ui/Object.h"

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass *base) const {
    for (const CRuntimeClass *cls = this; cls;
         cls = cls->m_pfnGetBaseClass ? cls->m_pfnGetBaseClass() : nullptr)
        if (cls == base) return TRUE;
    return FALSE;
}

CRuntimeClass *CObject::GetThisClass() {
    static CRuntimeClass runtimeClass{"CObject", static_cast<int>(sizeof(CObject)), nullptr,
                                      nullptr, nullptr};
    return &runtimeClass;
}

CRuntimeClass *CObject::GetRuntimeClass() const {
    return GetThisClass();
}

BOOL CObject::IsKindOf(const CRuntimeClass *cls) const {
    return GetRuntimeClass()->IsDerivedFrom(cls);
}
