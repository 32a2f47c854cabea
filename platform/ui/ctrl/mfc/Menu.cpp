#include "platform/ui/ctrl/mfc/Menu.h"

#include <map>
#include <memory>
#include <string>

namespace {

// The thread's temporary menu objects, one per handle; they never destroy their menu.
std::map<HMENU, std::unique_ptr<CMenu>> &Temporaries() {
    thread_local std::map<HMENU, std::unique_ptr<CMenu>> temporaries;
    return temporaries;
}

} // namespace

CMenu::~CMenu() {
    if (!m_temporary) DestroyMenu();
}

CMenu *CMenu::FromHandle(HMENU menu) {
    if (!menu) return nullptr;
    auto &slot = Temporaries()[menu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = menu;
        slot->m_temporary = true;
    }
    return slot.get();
}

BOOL CMenu::Attach(HMENU menu) {
    if (!menu || m_hMenu) return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::LoadMenu(UINT id) {
    return Attach(plat::ctrl::LoadChainMenu(MAKEINTRESOURCE(id)));
}

BOOL CMenu::LoadMenu(LPCTSTR name) {
    return Attach(plat::ctrl::LoadChainMenu(name));
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    HMENU menu = Detach();
    Temporaries().erase(menu);
    return ::DestroyMenu(menu);
}

int CMenu::GetMenuString(UINT id, CString &text, UINT flags) const {
    const int len = ::GetMenuString(m_hMenu, id, nullptr, 0, flags);
    std::string buffer(static_cast<size_t>(len) + 1, '\0');
    const int n = ::GetMenuString(m_hMenu, id, buffer.data(), len + 1, flags);
    text = CString(buffer.c_str());
    return n;
}
