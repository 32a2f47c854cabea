// The pieces of the main window's status poll that stand on their own: the watchdog that tells
// the application when the print manager's state and its own view of it part ways, the state one
// poll cycle carries to the next, and the words the status handling keeps from one status message
// to the next.
#pragma once

#include "platform/String.h"
#include "platform/WinTypes.h"

namespace zira {

// Counts consecutive cycles in which the print manager is idle while the application believes a
// task prints, or paused while the application does not know it; at the fourth such cycle it asks
// for one engine message (unless the application is inside one) and counts again from 0.
class ZIRA_EXPORT PrintWatchdog {
public:
    static constexpr int kLimit = 4;
    struct Post {
        bool post = false;
        WPARAM code = 0;
        LPARAM value = 0;
    };
    // status: the print manager's print status of the cycle; printing, paused: the application's
    // flags; inEvent: the application handles an engine message; lastError: the print manager's.
    Post Step(int status, bool printing, bool paused, bool inEvent, int lastError);
    int Count() const { return m_count; }

private:
    int m_count = 0;
};

struct PollCycleState {
    DWORD lastRefresh = 0;
    int refreshOk = 1;
    INT32 headBoardData = 0; // the head-board data counter last seen
    PrintWatchdog watchdog;
};

// The words the status handling keeps between status messages.
struct StatusMemory {
    UINT32 previousInput = 0;
    INT64 lastX = -1;
    INT64 lastY = -1;
    INT64 lastY2 = -1;
    int yBlink = 1;
    int previousFlash = -1;
    int previousPrintStatus = -1;
    int inkFullGuard = 0;
    int inkInputLatch = 0;
    int alarmOutputLatch = 0;
    int reconnectDots = 0;
};

// The text of an alarm of the input word's bits 2..4 that changed since the previous word, and
// the previous word to keep (so that an alarm text alternates with an empty line); `alarm` tells
// whether any of the three alarm states holds.
struct InputAlarm {
    CString text;
    UINT32 keep = 0;
    bool alarm = false;
};
ZIRA_EXPORT InputAlarm EvaluateInputAlarm(UINT32 input, UINT32 previous);

// The Y display's text of a position in 1/48 dot: tenths of a millimetre, "%05d" and eight
// spaces.
ZIRA_EXPORT CString YPositionText(INT32 y, float yDpi);
// The X display's text of a carriage position (home at 80,000,000).
ZIRA_EXPORT CString XPositionText(UINT32 position);

} // namespace zira
