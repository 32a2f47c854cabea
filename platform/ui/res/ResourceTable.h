// The resource table of a resource module: the layout the resource compiler writes and the chain
// reads back. A module exports one C-linkage function, ZiraResourceTable, that returns the table's
// bytes and their count. The table is a header, an array of entries, then the resources' data
// (each started on a 4-byte boundary). Offsets count from the start of the table; little-endian.
//
// Entry data is in the standard binary layouts: dialog templates in the extended dialog template
// layout, menus in the menu or extended menu template layout, bitmaps as packed DIBs (the .bmp
// file without its 14-byte file header), icons and cursors as a group directory plus one entry
// per image, and strings in blocks of 16 (block id = string id / 16 + 1). Unlike the original
// platform, each string of a block is a WORD count of bytes followed by that many UTF-8 bytes
// (no terminator): text in this system is narrow UTF-8 throughout.
#pragma once

#include "platform/WinTypes.h"

namespace plat::res {

constexpr DWORD kTableMagic = 0x5345525A; // "ZRES"
constexpr WORD kTableVersion = 1;

// The exported entry of a resource module: const BYTE *ZiraResourceTable(DWORD *size).
constexpr const char *kTableEntryName = "ZiraResourceTable";
typedef const BYTE *(*ResourceTableEntry)(DWORD *size);

struct ZRES_HEADER {
    DWORD magic;      // kTableMagic
    WORD version;     // kTableVersion
    WORD headerSize;  // sizeof(ZRES_HEADER)
    DWORD entryCount; // entries follow the header
    DWORD tableSize;  // the whole table, header included
};
ZIRA_RECORD_SIZE(ZRES_HEADER, 16);
ZIRA_RECORD_OFFSET(ZRES_HEADER, entryCount, 8);
ZIRA_RECORD_OFFSET(ZRES_HEADER, tableSize, 12);

struct ZRES_ENTRY {
    DWORD type;       // RT_* number
    DWORD id;         // the resource's number when nameOffset is 0
    DWORD nameOffset; // 0, or the offset of the upper-case name (NUL-terminated) of a named one
    DWORD dataOffset;
    DWORD dataSize;
};
ZIRA_RECORD_SIZE(ZRES_ENTRY, 20);
ZIRA_RECORD_OFFSET(ZRES_ENTRY, dataOffset, 12);
ZIRA_RECORD_OFFSET(ZRES_ENTRY, dataSize, 16);

// Resource type numbers.
constexpr DWORD kTypeCursor = 1;
constexpr DWORD kTypeBitmap = 2;
constexpr DWORD kTypeIcon = 3;
constexpr DWORD kTypeMenu = 4;
constexpr DWORD kTypeDialog = 5;
constexpr DWORD kTypeString = 6;
constexpr DWORD kTypeAccelerator = 9;
constexpr DWORD kTypeVersion = 16;
constexpr DWORD kTypeGroupCursor = 12;
constexpr DWORD kTypeGroupIcon = 14;
constexpr DWORD kTypeToolbar = 241;

// How deep pop-ups may nest in a menu template: the compiler refuses deeper menus, the loader
// does not load them.
constexpr int kMaxMenuDepth = 16;

// Icon and cursor groups: the directory of an .ico or .cur file with each image's file offset
// replaced by the id of its own icon or cursor entry. A cursor image's data starts with the hot
// spot (two WORDs, x then y) before the image itself; an icon image is stored as in the file.
#pragma pack(push, 2)
struct GRPICONDIR_HEADER {
    WORD reserved; // 0
    WORD type;     // 1 icon, 2 cursor
    WORD count;
};
ZIRA_RECORD_SIZE(GRPICONDIR_HEADER, 6);

struct GRPICONDIRENTRY {
    BYTE width;  // 0 means 256
    BYTE height; // 0 means 256
    BYTE colorCount;
    BYTE reserved;
    WORD planes;   // cursor groups: the hot spot's x as the file gives it
    WORD bitCount; // cursor groups: the hot spot's y as the file gives it
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)
ZIRA_RECORD_SIZE(GRPICONDIRENTRY, 14);
ZIRA_RECORD_OFFSET(GRPICONDIRENTRY, bytesInRes, 8);
ZIRA_RECORD_OFFSET(GRPICONDIRENTRY, id, 12);

// Longest name of a named resource, without the NUL.
constexpr size_t kMaxResourceName = 255;

} // namespace plat::res

#include <string>
#include <vector>

namespace plat::res {

// One resource of a checked table.
struct TableResource {
    DWORD type = 0;
    DWORD id = 0;     // when name is empty
    std::string name; // upper case
    DWORD dataOffset = 0;
    DWORD dataSize = 0;
};

// Checks a table and lists its resources: the header, every entry's name and data inside the
// table, names NUL-terminated and not longer than kMaxResourceName. False for anything else; the
// table is then refused whole.
bool ReadTable(const BYTE *table, size_t size, std::vector<TableResource> &out);

} // namespace plat::res
