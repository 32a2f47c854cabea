#include "app/core/StatusPoll.h"

#include "app/core/AppStrings.h"
#include "app/res/MainRes.h"
#include "records/PrintParam.h"
#include "records/Units.h"

namespace zira {

PrintWatchdog::Post PrintWatchdog::Step(int status, bool printing, bool paused, bool inEvent,
                                        int lastError) {
    Post p;
    // Printing as the application believes: they agree, and the count starts again. (Counted on
    // over such cycles, a few start and end moments of a row of jobs, where the status read a
    // second before the flags is stale, would add up to a false end of a task that still prints.)
    if (status == 1) {
        m_count = 0;
        return p;
    }
    if (status == 0) {
        if (!printing) {
            m_count = 0;
            return p;
        }
        if (++m_count < kLimit) return p;
        if (inEvent) return p; // held back until the application is out of its handler
        p.post = true;
        p.code = lastError != 0 ? 3 : 0;
        p.value = 0;
        m_count = 0;
    } else if (status == 2) {
        if (paused) {
            m_count = 0;
            return p;
        }
        if (++m_count < kLimit) return p;
        if (inEvent) return p;
        p.post = true;
        p.code = 0;
        p.value = 2;
        m_count = 0;
    }
    return p;
}

InputAlarm EvaluateInputAlarm(UINT32 input, UINT32 previous) {
    InputAlarm a;
    const UINT32 changed = input ^ previous;
    if ((changed & 0x4) && !(input & 0x4))
        a.text += LoadAppString(IDS_ALARM_INPUT2, "Input 2 alarm") + "    ";
    if ((changed & 0x8) && !(input & 0x8))
        a.text += LoadAppString(IDS_ALARM_INPUT3, "Input 3 alarm") + "    ";
    if ((changed & 0x10) && (input & 0x10))
        a.text += LoadAppString(IDS_ALARM_INPUT4, "Input 4 alarm");
    a.alarm = !a.text.IsEmpty();
    if (a.text.IsEmpty())
        a.keep = (previous & ~0x3Cu) | (~input & 0x3Cu);
    else
        a.keep = input;
    return a;
}

CString YPositionText(INT32 y, float yDpi) {
    const INT64 count = INT64{y} * 10 / 48; // truncates toward zero
    CString text;
    text.Format("%05d        ", static_cast<int>(ktx::DotsToMm(static_cast<INT32>(count), yDpi)));
    return text;
}

CString XPositionText(UINT32 position) {
    CString text;
    text.Format("%08d        ", static_cast<int>(INT64{ktx::kCarriageHome} - INT64{position}));
    return text;
}

} // namespace zira
