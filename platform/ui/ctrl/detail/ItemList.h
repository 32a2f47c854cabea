// The items of a list box or of a combo box's list: text or, for owner-drawn lists without
// strings, only data; sorted insertion; searches by prefix or whole text, case-insensitive,
// starting after an item and wrapping around.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace plat::ctrl {

struct ListItem {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
};

class ItemList {
public:
    bool hasStrings = true;
    bool sorted = false;
    std::vector<ListItem> items;

    int Count() const { return static_cast<int>(items.size()); }
    bool Valid(INT_PTR index) const { return index >= 0 && index < Count(); }
    // Adds at the end (or in sorted place); value is the text's address or, without strings,
    // the item data. The new index.
    int Add(LPARAM value);
    // Inserts at index (-1: the end); -1 when index is past the end.
    int Insert(INT_PTR index, LPARAM value);
    // The first item after `after` (-1: from the start) whose text starts with / equals text.
    int Find(INT_PTR after, const char *text, bool exact) const;

private:
    ListItem Make(LPARAM value) const;
};

} // namespace plat::ctrl
