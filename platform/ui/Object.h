// CObject and run-time class information: DECLARE_DYNAMIC / IMPLEMENT_DYNAMIC (IsKindOf),
// DECLARE_DYNCREATE / IMPLEMENT_DYNCREATE (objects and user-interface threads made by class).
#pragma once

#include "platform/WinTypes.h"

#include <type_traits>

class CObject;
class CWinThread;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    CRuntimeClass *(*m_pfnGetBaseClass)();
    CObject *(*m_pfnCreateObject)();    // null unless creatable and a CObject
    CWinThread *(*m_pfnCreateThread)(); // null unless a creatable CWinThread

    CObject *CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    BOOL IsDerivedFrom(const CRuntimeClass *base) const;
};

namespace plat::ui {

template <class T> CRuntimeClass *RuntimeClassOf() {
    if constexpr (requires { T::GetThisClass(); })
        return T::GetThisClass();
    else
        return nullptr;
}

template <class T> constexpr CObject *(*ObjectCreator())() {
    if constexpr (std::is_base_of_v<CObject, T> && std::is_default_constructible_v<T>)
        return []() -> CObject * { return new T; };
    else
        return nullptr;
}

template <class T> constexpr CWinThread *(*ThreadCreator())() {
    if constexpr (std::is_base_of_v<CWinThread, T> && std::is_default_constructible_v<T>)
        return []() -> CWinThread * { return new T; };
    else
        return nullptr;
}

} // namespace plat::ui

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

// For classes derived from CObject or CWinThread, which declare GetRuntimeClass first.
#define DECLARE_DYNAMIC(class_name)                                                                \
public:                                                                                            \
    static CRuntimeClass *GetThisClass();                                                          \
    CRuntimeClass *GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) DECLARE_DYNAMIC(class_name)

#define ZIRA_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, object, thread)                   \
    CRuntimeClass *class_name::GetThisClass() {                                                    \
        static CRuntimeClass runtimeClass{#class_name, static_cast<int>(sizeof(class_name)),       \
                                          &::plat::ui::RuntimeClassOf<base_class_name>, object,    \
                                          thread};                                                 \
        return &runtimeClass;                                                                      \
    }                                                                                              \
    CRuntimeClass *class_name::GetRuntimeClass() const {                                           \
        return class_name::GetThisClass();                                                         \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                             \
    ZIRA_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
    ZIRA_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name,                                       \
                                ::plat::ui::ObjectCreator<class_name>(),                           \
                                ::plat::ui::ThreadCreator<class_name>())

class CObject {
public:
    virtual ~CObject() = default;
    static CRuntimeClass *GetThisClass();
    virtual CRuntimeClass *GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass *cls) const;

protected:
    CObject() = default;
};

#define DYNAMIC_DOWNCAST(class_name, object)                                                       \
    ((object) && (object)->IsKindOf(RUNTIME_CLASS(class_name)) ? static_cast<class_name *>(object) \
                                                               : nullptr)
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name *>(object))
