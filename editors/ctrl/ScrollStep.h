// Where a scroll bar message moves a scrolled picture (the editors' grids and tables scroll by
// pixels): a line is one pixel, a page the visible size.
#pragma once

#include "platform/WinTypes.h"

namespace editctrl {

struct ScrollRules {
    bool followThumb = true; // the thumb moves the picture while dragged, not only when released
    bool ends = true;        // SB_TOP and SB_BOTTOM go to the first and last position
};

// The position (held to 0..range) a scroll bar message code asks for from position; thumb is the
// thumb's position for SB_THUMBPOSITION and SB_THUMBTRACK. FALSE for a code that moves nothing
// (SB_ENDSCROLL, or one the rules leave out); *next is then untouched.
ZIRA_EXPORT BOOL ScrolledPosition(UINT code, UINT thumb, int position, int page, int range,
                                  const ScrollRules &rules, int *next);

} // namespace editctrl
