// Menu objects and their items, and menus built from menu templates. Handles are checked against
// the live menus, so a destroyed or foreign HMENU is refused.
#include "platform/ui/ctrl/Menu.h"

#include "platform/Lifelong.h"
#include "platform/ui/ctrl/detail/MenuData.h"
#include "platform/ui/res/ResourceChain.h"
#include "platform/ui/res/ResourceTable.h"
#include "platform/ui/res/WinRes.h"
#include "platform/String.h"

#include <cstring>
#include <mutex>
#include <set>

namespace plat::ctrl::detail {

namespace {

struct MenuLockTag;
std::mutex &MenuLock() {
    return plat::Lifelong<std::mutex, MenuLockTag>();
}

struct LiveMenusTag;
std::set<MenuData *> &LiveMenus() {
    return plat::Lifelong<std::set<MenuData *>, LiveMenusTag>();
}

HMENU NewMenu(bool popup) {
    auto *data = new MenuData;
    data->popup = popup;
    std::lock_guard<std::mutex> guard(MenuLock());
    LiveMenus().insert(data);
    return reinterpret_cast<HMENU>(data);
}

// Reads a UTF-16 string at p (bounded by end) as UTF-8; advances p past its terminator.
bool ReadWide(const BYTE *&p, const BYTE *end, std::string &out) {
    out.clear();
    while (true) {
        if (end - p < 2) return false;
        UINT unit = static_cast<UINT>(p[0] | (p[1] << 8));
        p += 2;
        if (unit == 0) return true;
        if (unit >= 0xD800 && unit < 0xDC00 && end - p >= 2) {
            const UINT low = static_cast<UINT>(p[0] | (p[1] << 8));
            if (low >= 0xDC00 && low < 0xE000) {
                p += 2;
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
        }
        plat::AppendUtf8(out, unit);
    }
}

WORD Word(const BYTE *p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD Dword(const BYTE *p) {
    return static_cast<DWORD>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24));
}

constexpr int kMaxDepth = plat::res::kMaxMenuDepth; // nested pop-ups a template may have

// The standard layout: WORD flags, [WORD id], text; pop-ups are followed by their items.
bool ReadStandard(const BYTE *&p, const BYTE *end, HMENU menu, int depth) {
    if (depth > kMaxDepth) return false;
    while (true) {
        if (end - p < 2) return false;
        const WORD flags = Word(p);
        p += 2;
        std::string text;
        if (flags & MF_POPUP) {
            if (!ReadWide(p, end, text)) return false;
            HMENU sub = NewMenu(true);
            if (!ReadStandard(p, end, sub, depth + 1)) {
                DestroyMenu(sub);
                return false;
            }
            AppendMenu(menu, (flags & ~(MF_END | MF_POPUP)) | MF_POPUP,
                       reinterpret_cast<UINT_PTR>(sub), text.c_str());
        } else {
            if (end - p < 2) return false;
            const WORD id = Word(p);
            p += 2;
            if (!ReadWide(p, end, text)) return false;
            const UINT kind = (id == 0 && text.empty() && !(flags & ~MF_END)) ? MF_SEPARATOR : 0;
            AppendMenu(menu, (flags & ~MF_END) | kind, id, text.c_str());
        }
        if (flags & MF_END) return true;
    }
}

// The extended layout: DWORD type, state, id; WORD flags; text; DWORD-aligned; pop-ups have a help
// id and then their items.
bool ReadExtended(const BYTE *start, const BYTE *&p, const BYTE *end, HMENU menu, int depth) {
    if (depth > kMaxDepth) return false;
    while (true) {
        if (end - p < 14) return false;
        const DWORD type = Dword(p), state = Dword(p + 4), id = Dword(p + 8);
        const WORD flags = Word(p + 12);
        p += 14;
        std::string text;
        if (!ReadWide(p, end, text)) return false;
        p += (4 - (p - start) % 4) % 4;
        const UINT itemFlags =
            (type & MF_SEPARATOR) | (state & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_DEFAULT));
        if (flags & 0x01) {
            if (end - p < 4) return false;
            p += 4; // help id
            HMENU sub = NewMenu(true);
            if (!ReadExtended(start, p, end, sub, depth + 1)) {
                DestroyMenu(sub);
                return false;
            }
            AppendMenu(menu, itemFlags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
        } else {
            AppendMenu(menu, itemFlags, id, text.c_str());
        }
        if (flags & 0x80) return true;
    }
}

} // namespace

MenuData *Menu(HMENU menu) {
    auto *data = reinterpret_cast<MenuData *>(menu);
    std::lock_guard<std::mutex> guard(MenuLock());
    return LiveMenus().count(data) ? data : nullptr;
}

// The item at a position or with a command id (searched through the submenus); null if none.
MenuItem *Find(HMENU menu, UINT item, UINT flags, HMENU *owner, int *position) {
    MenuData *data = Menu(menu);
    if (!data) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= data->items.size()) return nullptr;
        if (owner) *owner = menu;
        if (position) *position = static_cast<int>(item);
        return &data->items[item];
    }
    for (size_t i = 0; i < data->items.size(); ++i) {
        MenuItem &it = data->items[i];
        if (it.submenu) {
            if (MenuItem *found = Find(it.submenu, item, flags, owner, position)) return found;
        } else if (it.id == item && !(it.flags & MF_SEPARATOR)) {
            if (owner) *owner = menu;
            if (position) *position = static_cast<int>(i);
            return &it;
        }
    }
    return nullptr;
}

HMENU FromTemplate(const BYTE *data, size_t size) {
    if (!data || size < 4) return nullptr;
    const BYTE *end = data + size;
    HMENU menu = NewMenu(false);
    const WORD version = Word(data);
    bool ok = false;
    if (version == 0) {
        const BYTE *p = data + 4 + Word(data + 2);
        ok = p <= end && ReadStandard(p, end, menu, 0);
    } else if (version == 1) {
        const BYTE *p = data + 4 + Word(data + 2);
        ok = p <= end && ReadExtended(data, p, end, menu, 0);
    }
    if (!ok) {
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

} // namespace plat::ctrl::detail

using plat::ctrl::detail::MenuData;
using plat::ctrl::detail::MenuItem;
namespace detail = plat::ctrl::detail;

HMENU CreateMenu() {
    return detail::NewMenu(false);
}

HMENU CreatePopupMenu() {
    return detail::NewMenu(true);
}

BOOL DestroyMenu(HMENU menu) {
    MenuData *data = detail::Menu(menu);
    if (!data) return FALSE;
    {
        std::lock_guard<std::mutex> guard(detail::MenuLock());
        detail::LiveMenus().erase(data);
    }
    for (MenuItem &item : data->items)
        if (item.submenu) DestroyMenu(item.submenu);
    delete data;
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return detail::Menu(menu) ? TRUE : FALSE;
}

namespace {

MenuItem MakeItem(UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
    MenuItem item;
    item.flags =
        flags & ~(MF_BYPOSITION | MF_POPUP | MF_CHANGE | MF_APPEND | MF_DELETE | MF_REMOVE);
    if (flags & MF_POPUP) {
        item.submenu = reinterpret_cast<HMENU>(idOrPopup);
    } else {
        item.id = static_cast<UINT>(idOrPopup);
    }
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) item.text = text;
    if (flags & MF_OWNERDRAW) item.data = reinterpret_cast<ULONG_PTR>(text);
    return item;
}

} // namespace

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
    MenuData *data = detail::Menu(menu);
    if (!data || ((flags & MF_POPUP) && !detail::Menu(reinterpret_cast<HMENU>(idOrPopup))))
        return FALSE;
    data->items.push_back(MakeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
    MenuData *data = detail::Menu(menu);
    if (!data || ((flags & MF_POPUP) && !detail::Menu(reinterpret_cast<HMENU>(idOrPopup))))
        return FALSE;
    if (flags & MF_BYPOSITION) {
        const size_t at = position >= data->items.size() ? data->items.size() : position;
        data->items.insert(data->items.begin() + static_cast<std::ptrdiff_t>(at),
                           MakeItem(flags, idOrPopup, text));
        return TRUE;
    }
    HMENU owner = nullptr;
    int at = 0;
    if (!detail::Find(menu, position, flags, &owner, &at)) return FALSE;
    auto &items = detail::Menu(owner)->items;
    items.insert(items.begin() + at, MakeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
    MenuItem *item = detail::Find(menu, position, flags, nullptr, nullptr);
    if (!item || ((flags & MF_POPUP) && !detail::Menu(reinterpret_cast<HMENU>(idOrPopup))))
        return FALSE;
    *item = MakeItem(flags, idOrPopup, text);
    return TRUE;
}

namespace {

BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroy) {
    HMENU owner = nullptr;
    int at = 0;
    MenuItem *item = detail::Find(menu, position, flags, &owner, &at);
    if (!item) return FALSE;
    HMENU sub = item->submenu;
    auto &items = detail::Menu(owner)->items;
    items.erase(items.begin() + at);
    if (destroy && sub) DestroyMenu(sub);
    return TRUE;
}

} // namespace

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return Remove(menu, position, flags, true);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return Remove(menu, position, flags, false);
}

int GetMenuItemCount(HMENU menu) {
    MenuData *data = detail::Menu(menu);
    return data ? static_cast<int>(data->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    MenuItem *item =
        detail::Find(menu, static_cast<UINT>(position), MF_BYPOSITION, nullptr, nullptr);
    return item && !item->submenu ? item->id : 0xFFFFFFFFu;
}

HMENU GetSubMenu(HMENU menu, int position) {
    if (position < 0) return nullptr;
    MenuItem *item =
        detail::Find(menu, static_cast<UINT>(position), MF_BYPOSITION, nullptr, nullptr);
    return item ? item->submenu : nullptr;
}

DWORD CheckMenuItem(HMENU menu, UINT id, UINT check) {
    MenuItem *item = detail::Find(menu, id, check, nullptr, nullptr);
    if (!item) return static_cast<DWORD>(-1);
    const DWORD old = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU menu, UINT id, UINT enable) {
    MenuItem *item = detail::Find(menu, id, enable, nullptr, nullptr);
    if (!item) return -1;
    const UINT old = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(old);
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
    MenuItem *item = detail::Find(menu, id, flags, nullptr, nullptr);
    if (!item) return 0xFFFFFFFFu;
    if (item->submenu) {
        // A pop-up: its item count in the high byte, as the original gives it.
        const int count = GetMenuItemCount(item->submenu);
        return (static_cast<UINT>(count) << 8) | MF_POPUP | (item->flags & 0xFF);
    }
    return item->flags;
}

int GetMenuString(HMENU menu, UINT id, LPTSTR text, int max, UINT flags) {
    MenuItem *item = detail::Find(menu, id, flags, nullptr, nullptr);
    if (!item) return 0;
    if (!text || max <= 0) return static_cast<int>(item->text.size());
    const size_t n = std::min(item->text.size(), static_cast<size_t>(max - 1));
    memcpy(text, item->text.data(), n);
    text[n] = '\0';
    return static_cast<int>(n);
}

BOOL SetMenuDefaultItem(HMENU menu, UINT id, UINT byPosition) {
    MenuData *data = detail::Menu(menu);
    if (!data) return FALSE;
    for (MenuItem &item : data->items)
        item.flags &= ~MF_DEFAULT;
    if (id == 0xFFFFFFFFu) return TRUE;
    MenuItem *item =
        detail::Find(menu, id, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, nullptr, nullptr);
    if (!item) return FALSE;
    item->flags |= MF_DEFAULT;
    return TRUE;
}

HMENU LoadMenuIndirect(const void *menuTemplate) {
    // Without a size the template is trusted as far as its own end marks reach.
    return detail::FromTemplate(static_cast<const BYTE *>(menuTemplate), 1u << 20);
}

HMENU LoadMenu(HINSTANCE instance, LPCTSTR name) {
    DWORD size = 0;
    const BYTE *data = plat::res::LoadMenuTemplate(instance, name, &size);
    return data ? detail::FromTemplate(data, size) : nullptr;
}

namespace plat::ctrl {

HMENU LoadChainMenu(LPCTSTR name) {
    DWORD size = 0;
    const BYTE *data = plat::res::FindChainResource(name, RT_MENU, &size);
    return data ? detail::FromTemplate(data, size) : nullptr;
}

} // namespace plat::ctrl
