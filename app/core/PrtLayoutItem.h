// A layer layout of the layout library: how many layers a job prints one over the other and the
// ink kinds of each. Its file (".lay", named after the layout) holds the nine words and their
// byte sum; the name lives only in the file name.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

namespace zira {
inline constexpr int kLayoutWords = 9;
inline constexpr int kLayoutNameBytes = 32;
} // namespace zira

struct tag_PrtLayoutItem {
    UINT32 words[zira::kLayoutWords];  // row count 1..8, then the eight row words
    CHAR name[zira::kLayoutNameBytes]; // 1 to 31 bytes
};
ZIRA_RECORD_SIZE(tag_PrtLayoutItem, 68);
ZIRA_RECORD_OFFSET(tag_PrtLayoutItem, name, 36);
