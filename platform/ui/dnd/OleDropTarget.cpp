#include "platform/ui/dnd/OleDropTarget.h"

#include "platform/Lifelong.h"
#include "platform/ui/Wnd.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Targets {
    std::mutex lock;
    std::unordered_map<HWND, COleDropTarget *> map;
};

Targets &T() {
    return plat::Lifelong<Targets>();
}

} // namespace

namespace plat::ui {

COleDropTarget *FindDropTarget(HWND window, HWND *where) {
    std::lock_guard<std::mutex> guard(T().lock);
    for (HWND hwnd = window; hwnd; hwnd = ::GetParent(hwnd)) {
        auto it = T().map.find(hwnd);
        if (it == T().map.end()) continue;
        if (!::IsWindow(hwnd)) {
            // The window ended without revoking: its entry goes.
            it->second->m_hWnd = nullptr;
            T().map.erase(it);
            return nullptr;
        }
        if (where) *where = hwnd;
        return it->second;
    }
    return nullptr;
}

} // namespace plat::ui

COleDropTarget::~COleDropTarget() {
    Revoke();
}

BOOL COleDropTarget::Register(CWnd *wnd) {
    if (!wnd || !wnd->m_hWnd || !::IsWindow(wnd->m_hWnd) || m_hWnd) return FALSE;
    std::lock_guard<std::mutex> guard(T().lock);
    auto it = T().map.find(wnd->m_hWnd);
    if (it != T().map.end() && ::IsWindow(wnd->m_hWnd)) return FALSE;
    T().map[wnd->m_hWnd] = this;
    m_hWnd = wnd->m_hWnd;
    return TRUE;
}

void COleDropTarget::Revoke() {
    if (!m_hWnd) return;
    std::lock_guard<std::mutex> guard(T().lock);
    auto it = T().map.find(m_hWnd);
    if (it != T().map.end() && it->second == this) T().map.erase(it);
    m_hWnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd *, COleDataObject *, DWORD, CPoint) {
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd *, COleDataObject *, DWORD, CPoint) {
    return DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd *) {}

BOOL COleDropTarget::OnDrop(CWnd *, COleDataObject *, DROPEFFECT, CPoint) {
    return FALSE;
}
