// The registry of RIP types: the items read from the ".rdv" files of the RIP folder, front to back
// with the one loaded last at the front, and the default signature read from the "default" file.
#pragma once

#include "imgsrc/RipItem.h"
#include "platform/WinTypes.h"

#include <list>
#include <shared_mutex>

class ZIRA_EXPORT CRipManager {
public:
    CRipManager();
    virtual ~CRipManager();
    CRipManager(const CRipManager &) = delete;
    CRipManager &operator=(const CRipManager &) = delete;

    // Loads the registry from a folder (ending in a path separator): every "*.rdv" file, then
    // "default". 0 when the folder has no ".rdv" file, else 1.
    int EnumAllRiptype(const char *folder);
    // Reads and checks one ".rdv" file. With add, the item also goes to the front of the list and
    // belongs to the registry; without, the caller owns it and frees it with DeleteItem.
    tag_RIPITEM *InsertRsp(const char *path, int add);

    tag_RIPITEM *GetRipItemBySignature(unsigned signature);
    int IsExistSignautre(unsigned signature);
    int GetRipItemCount();
    tag_RIPITEM *GetRipItemByIndex(int index);
    // Extension lookups, without the dot and ignoring ASCII case: the first item with a plug-in
    // (Drv) or without one (NoDrv).
    tag_RIPITEM *GetRipItemDrvByExtName(const char *extension);
    tag_RIPITEM *GetRipItemNoDrvByExtName(const char *extension);
    tag_RIPCOLORTABLE *GetItemColorTable(tag_RIPITEM *item, unsigned key);
    tag_RIPCOLORTABLE *GetItemColorTable(unsigned signature, unsigned key);
    void DeleteItem(tag_RIPITEM *item);

private:
    void RemoveList();
    tag_RIPITEM *BySignatureLocked(unsigned signature) const;
    tag_RIPITEM *ByExtensionLocked(const char *extension, bool withDriver) const;

    std::list<tag_RIPITEM *> m_items;
    int m_defaultKnown;
    UINT32 m_defaultSignature;
    // Lookups run on any thread while the application may add an item; items are never freed
    // while the registry lives, so pointers handed out stay valid.
    mutable std::shared_mutex m_lock;
};
