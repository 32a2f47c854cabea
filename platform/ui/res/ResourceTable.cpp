#include "platform/ui/res/ResourceTable.h"

#include <cstring>

namespace plat::res {

bool ReadTable(const BYTE *table, size_t size, std::vector<TableResource> &out) {
    out.clear();
    if (!table || size < sizeof(ZRES_HEADER)) return false;
    ZRES_HEADER header;
    std::memcpy(&header, table, sizeof header);
    if (header.magic != kTableMagic || header.version != kTableVersion ||
        header.headerSize != sizeof(ZRES_HEADER) || header.tableSize != size)
        return false;
    if (header.entryCount > (size - sizeof(ZRES_HEADER)) / sizeof(ZRES_ENTRY)) return false;
    size_t entriesEnd = sizeof(ZRES_HEADER) + size_t(header.entryCount) * sizeof(ZRES_ENTRY);
    out.reserve(header.entryCount);
    for (DWORD i = 0; i < header.entryCount; ++i) {
        ZRES_ENTRY e;
        std::memcpy(&e, table + sizeof(ZRES_HEADER) + size_t(i) * sizeof(ZRES_ENTRY), sizeof e);
        if (e.dataOffset < entriesEnd || e.dataOffset > size || e.dataSize > size - e.dataOffset) {
            out.clear();
            return false;
        }
        TableResource r;
        r.type = e.type;
        r.id = e.id;
        r.dataOffset = e.dataOffset;
        r.dataSize = e.dataSize;
        if (e.nameOffset != 0) {
            if (e.nameOffset < entriesEnd || e.nameOffset >= size) {
                out.clear();
                return false;
            }
            const char *name = reinterpret_cast<const char *>(table + e.nameOffset);
            size_t room = size - e.nameOffset;
            size_t length = ::strnlen(name, room);
            if (length == room || length == 0 || length > kMaxResourceName) {
                out.clear();
                return false;
            }
            r.name.assign(name, length);
        } else if (e.id == 0 || e.id > 0xFFFF) {
            out.clear();
            return false;
        }
        out.push_back(std::move(r));
    }
    return true;
}

} // namespace plat::res
