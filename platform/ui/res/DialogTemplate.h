// A dialog template read back from its binary form: the extended layout the resource compiler
// writes, and the older standard layout. Coordinates stay in dialog units; texts become UTF-8.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace plat::res {

// A name-or-ordinal field: a number (isOrdinal) or a text; empty text and no ordinal = absent.
struct NameOrOrdinal {
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::string text;
};

struct DialogItemTemplate {
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    // The window class by name; the predefined ordinals 0x80..0x85 are given their names
    // ("Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox").
    std::string className;
    NameOrOrdinal title; // an ordinal names an icon or bitmap resource
    std::vector<BYTE> creationData;
};

struct DialogTemplate {
    bool extended = false;
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinal menu;
    NameOrOrdinal windowClass;
    std::string title;
    bool hasFont = false; // DS_SETFONT
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::string typeface;
    std::vector<DialogItemTemplate> items;
};

// False for data that is not a whole template (short, a string without its end, an item beyond
// the data); `out` is then unspecified.
ZIRA_EXPORT bool ParseDialogTemplate(const void *data, size_t size, DialogTemplate &out);

} // namespace plat::res
