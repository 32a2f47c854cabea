// For the pages painted white: their labels lie on that white, not on grey boxes of their own.
#pragma once

#include "platform/ui/TestKit.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/display/Composition.h"

#include <gtest/gtest.h>

#include <string>

namespace setuptest {

// Repaints the top-level window top and checks, on its picture, that every visible static of
// page with a text (a label; the statics without one draw themselves) shows white at its far
// end, right of its text; gives how many labels were checked.
inline int ExpectLabelsOnWhite(HWND top, HWND page, const std::string &where) {
    ::RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    plat::ui::test::PumpUntilIdle();
    plat::ui::PictureCopy picture;
    if (!plat::ui::CopyPicture(top, 0, &picture)) {
        ADD_FAILURE() << where << ": no picture";
        return 0;
    }
    RECT window;
    ::GetWindowRect(top, &window);
    int labels = 0;
    for (HWND child = ::GetWindow(page, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char className[16] = {}, text[64] = {};
        ::GetClassName(child, className, sizeof className);
        ::GetWindowText(child, text, sizeof text);
        if (std::string(className) != "Static" || !::IsWindowVisible(child) || !*text) continue;
        ++labels;
        RECT r;
        ::GetWindowRect(child, &r);
        const int x = r.right - 2 - window.left, y = r.top + 1 - window.top;
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
            ADD_FAILURE() << where << ": label " << text << " outside the picture";
            continue;
        }
        EXPECT_EQ(picture.pixels[static_cast<size_t>(y * picture.width + x)], 0xFFFFFFu)
            << where << ": label " << text;
    }
    return labels;
}

} // namespace setuptest
