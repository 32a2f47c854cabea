#include "imgsrc/RdvFile.h"

#include "imgsrc/PrtImageInfo.h"
#include "platform/ByteOrder.h"
#include "platform/Path.h"
#include "platform/String.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace qelt {

namespace {

size_t StoredTableSize(UINT32 magic) {
    return magic == RDV_MAGIC_TABLE40 ? 40 : 72;
}

// The checksum over item and tables as stored; bytes 64..71 of a 72-byte table (its in-memory
// link) count as 0.
UINT32 StoredSum(const BYTE *item, const BYTE *tables, size_t tableCount, size_t tableSize) {
    UINT32 sum = 0;
    for (size_t i = 0; i < sizeof(tag_RIPITEM); ++i)
        sum += item[i];
    for (size_t t = 0; t < tableCount; ++t) {
        const BYTE *table = tables + t * tableSize;
        for (size_t i = 0; i < tableSize && i < 64; ++i)
            sum += table[i];
    }
    return sum;
}

void Terminate(char *field, size_t size) {
    field[size - 1] = '\0';
}

} // namespace

tag_RIPITEM *ParseRipDescription(const BYTE *data, size_t size) {
    if (data == nullptr || size < 4 + sizeof(tag_RIPITEM)) return nullptr;
    const UINT32 magic = plat::ReadLe32(data);
    if (magic != RDV_MAGIC_TABLE72 && magic != RDV_MAGIC_TABLE40) return nullptr;
    const BYTE *itemBytes = data + 4;
    tag_RIPITEM head;
    std::memcpy(&head, itemBytes, sizeof head);
    const size_t tableSize = StoredTableSize(magic);
    const size_t tableCount =
        head.colorTableCount < RIP_MAX_COLOR_TABLES ? head.colorTableCount : RIP_MAX_COLOR_TABLES;
    const size_t tablesAt = 4 + sizeof(tag_RIPITEM);
    const size_t checksumAt = tablesAt + tableCount * tableSize;
    if (size < checksumAt + 4) return nullptr;
    if (plat::ReadLe32(data + checksumAt) !=
        StoredSum(itemBytes, data + tablesAt, tableCount, tableSize))
        return nullptr;

    auto item = std::make_unique<tag_RIPITEM>(head);
    item->colorTable = nullptr;
    item->colorTableCount = static_cast<UINT32>(tableCount);
    // Text fields are used as C strings; a damaged file must not make them run on.
    Terminate(item->name, sizeof item->name);
    Terminate(item->extName, sizeof item->extName);
    Terminate(item->drvName, sizeof item->drvName);
    std::memset(item->rdvName, 0, sizeof item->rdvName);
    tag_RIPCOLORTABLE **link = &item->colorTable;
    for (size_t t = 0; t < tableCount; ++t) {
        auto *table = new tag_RIPCOLORTABLE{};
        std::memcpy(table, data + tablesAt + t * tableSize, tableSize < 64 ? tableSize : 64);
        table->next = nullptr;
        *link = table;
        link = &table->next;
    }
    return item.release();
}

std::vector<BYTE> BuildRipDescription(UINT32 magic, const tag_RIPITEM &item,
                                      const tag_RIPCOLORTABLE *tables, int tableCount) {
    const size_t tableSize = StoredTableSize(magic);
    if (tableCount < 0 || tables == nullptr) tableCount = 0;
    std::vector<BYTE> stored(4 + sizeof(tag_RIPITEM) + tableCount * tableSize + 4, 0);
    std::memcpy(stored.data(), &magic, 4);
    tag_RIPITEM copy = item;
    copy.colorTable = nullptr;
    std::memcpy(stored.data() + 4, &copy, sizeof copy);
    for (int t = 0; t < tableCount; ++t) {
        BYTE *at = stored.data() + 4 + sizeof(tag_RIPITEM) + t * tableSize;
        std::memcpy(at, &tables[t], tableSize < 64 ? tableSize : 64); // link bytes stay 0
    }
    UpdateRipDescriptionChecksum(stored);
    return stored;
}

void UpdateRipDescriptionChecksum(std::vector<BYTE> &stored) {
    if (stored.size() < 4 + sizeof(tag_RIPITEM) + 4) return;
    const size_t tableSize = StoredTableSize(plat::ReadLe32(stored.data()));
    const size_t tableBytes = stored.size() - (4 + sizeof(tag_RIPITEM) + 4);
    const UINT32 sum = StoredSum(stored.data() + 4, stored.data() + 4 + sizeof(tag_RIPITEM),
                                 tableBytes / tableSize, tableSize);
    std::memcpy(stored.data() + stored.size() - 4, &sum, 4);
}

BOOL WriteBytesToFile(const char *path, const std::vector<BYTE> &bytes) {
    if (path == nullptr) return FALSE;
    FILE *file = std::fopen(plat::ResolvePath(path).c_str(), "wb");
    if (file == nullptr) return FALSE;
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed ? TRUE : FALSE;
}

BOOL WriteRasterPrintType(const std::string &ripFolder, const char *extension, const char *name) {
    tag_RIPITEM item{};
    item.signature = PRT_FILE_SIGNATURE;
    item.headerSize = 48;
    plat::CopyToFixedField(item.name, sizeof item.name, name);
    plat::CopyToFixedField(item.extName, sizeof item.extName, extension);
    return WriteBytesToFile((ripFolder + extension + ".rdv").c_str(),
                            BuildRipDescription(RDV_MAGIC_TABLE72, item, nullptr, 0));
}

} // namespace qelt
