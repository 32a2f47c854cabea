/*
 * Turns a scroll bar notification code into a new pixel position, held to 0..range, or reports
 * that the code moves nothing.
 */
#include "editors/ctrl/ScrollStep.h"

#include "platform/ui/ctrl/Controls.h"

#include <algorithm>

namespace editctrl {

BOOL ScrolledPosition(UINT code, UINT thumb, int position, int page, int range,
                      const ScrollRules &rules, int *next) {
    int to = position;
    switch (code) {
    case SB_LINEUP:
        to = position - 1;
        break;
    case SB_LINEDOWN:
        to = position + 1;
        break;
    case SB_PAGEUP:
        to = position - page;
        break;
    case SB_PAGEDOWN:
        to = position + page;
        break;
    case SB_THUMBTRACK:
        // With followThumb off, dragging the thumb moves nothing until SB_THUMBPOSITION arrives on
        // release.
        if (!rules.followThumb) return FALSE;
        to = static_cast<int>(thumb);
        break;
    case SB_THUMBPOSITION:
        to = static_cast<int>(thumb);
        break;
    case SB_TOP:
        if (!rules.ends) return FALSE;
        to = 0;
        break;
    case SB_BOTTOM:
        if (!rules.ends) return FALSE;
        to = range;
        break;
    // SB_ENDSCROLL and any code not listed above end here.
    default:
        return FALSE;
    }
    *next = std::clamp(to, 0, std::max(range, 0));
    // Reached only after *next has been written; a negative range holds every result at 0.
    return TRUE;
}

} // namespace editctrl
