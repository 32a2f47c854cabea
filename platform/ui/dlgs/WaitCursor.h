// CWaitCursor: the hourglass while an object lives; the cursor before it comes back after.
#pragma once

#include "platform/ui/WinUser.h"

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor &) = delete;
    CWaitCursor &operator=(const CWaitCursor &) = delete;
    // Shows the hourglass again (after a message box changed the cursor).
    void Restore();

private:
    HCURSOR m_previous;
};
