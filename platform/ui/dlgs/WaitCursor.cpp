#include "platform/ui/dlgs/WaitCursor.h"

#include "platform/ui/res/ImageResources.h"
#include "platform/ui/res/WinRes.h"

namespace {

HCURSOR WaitShape() {
    // The system's hourglass (IDC_WAIT).
    return LoadCursor(nullptr, MAKEINTRESOURCE(32514));
}

} // namespace

CWaitCursor::CWaitCursor() : m_previous(SetCursor(WaitShape())) {}

CWaitCursor::~CWaitCursor() {
    SetCursor(m_previous);
}

void CWaitCursor::Restore() {
    SetCursor(WaitShape());
}
