#include "platform/ui/ctrl/detail/ItemList.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace plat::ctrl {

ListItem ItemList::Make(LPARAM value) const {
    ListItem item;
    if (hasStrings) {
        if (value) item.text = reinterpret_cast<const char *>(value);
    } else {
        item.data = static_cast<ULONG_PTR>(value);
    }
    return item;
}

int ItemList::Add(LPARAM value) {
    ListItem item = Make(value);
    auto at = items.end();
    if (sorted && hasStrings)
        at = std::find_if(items.begin(), items.end(), [&](const ListItem &other) {
            return strcasecmp(other.text.c_str(), item.text.c_str()) > 0;
        });
    const auto index = at - items.begin(); // before the insert, which may move the items
    items.insert(at, std::move(item));
    return static_cast<int>(index);
}

int ItemList::Insert(INT_PTR index, LPARAM value) {
    if (index > Count() || index < -1) return -1;
    const size_t at = index < 0 ? items.size() : static_cast<size_t>(index);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), Make(value));
    return static_cast<int>(at);
}

int ItemList::Find(INT_PTR after, const char *text, bool exact) const {
    if (!text || items.empty()) return -1;
    const int count = Count();
    const int start = Valid(after) ? static_cast<int>(after) : -1;
    const size_t len = strlen(text);
    for (int k = 1; k <= count; ++k) {
        const int i = (start + k + count) % count;
        const char *item = items[static_cast<size_t>(i)].text.c_str();
        if (exact ? strcasecmp(item, text) == 0 : strncasecmp(item, text, len) == 0) return i;
    }
    return -1;
}

} // namespace plat::ctrl
