#include "platform/ui/CmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP *CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP *CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void *extra, void *handlerInfo) {
    return plat::ui::RouteCommand(GetMessageMap(), plat::ui::MapRoot(this), id, code, extra,
                                  handlerInfo)
               ? TRUE
               : FALSE;
}

namespace plat::ui {

namespace {

bool Matches(const AFX_MSGMAP_ENTRY &e, UINT message, UINT code, UINT id) {
    const UINT entryMessage = e.pRegistered ? *e.pRegistered : e.nMessage;
    if (entryMessage != message || (e.pRegistered && *e.pRegistered == 0)) return false;
    const bool routed = message == WM_COMMAND || message == WM_NOTIFY ||
                        message == WM_REFLECT_BASE + WM_COMMAND ||
                        message == WM_REFLECT_BASE + WM_NOTIFY;
    if (!routed) return true;
    return e.nCode == code && id >= e.nID && id <= e.nLastID;
}

} // namespace

bool HasCommandEntry(const AFX_MSGMAP *map, UINT code, UINT id) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY *e = map->lpEntries; e && e->pfn; ++e)
            if (Matches(*e, WM_COMMAND, code, id)) return true;
    return false;
}

bool RouteCommand(const AFX_MSGMAP *map, void *target, UINT id, int code, void *extra,
                  void *handlerInfo) {
    if (handlerInfo) return HasCommandEntry(map, static_cast<UINT>(code), id);
    LRESULT result = 0;
    return DispatchMessageMap(map, target, WM_COMMAND, static_cast<UINT>(code), id,
                              MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(extra), &result);
}

bool DispatchMessageMap(const AFX_MSGMAP *map, void *target, UINT message, UINT code, UINT id,
                        WPARAM wParam, LPARAM lParam, LRESULT *result) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY *e = map->lpEntries; e && e->pfn; ++e) {
            if (!Matches(*e, message, code, id)) continue;
            LRESULT r = e->pfn(target, message, wParam, lParam, id);
            if (e->nSig == 1 && !r) return false; // an _EX handler passed it on
            *result = r;
            return true;
        }
    }
    return false;
}

} // namespace plat::ui
