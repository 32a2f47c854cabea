#include "platform/ui/dlgs/WaitCursor.h"

#include "platform/ui/res/ImageResources.h"
#include "platform/ui/res/WinRes.h"

namespace {

HCURSOR WaitShape() {
    return LoadCursor(nullptr, IDC_WAIT); // the system's hourglass
}

} // namespace

CWaitCursor::CWaitCursor() : m_previous(SetCursor(WaitShape())) {}

CWaitCursor::~CWaitCursor() {
    SetCursor(m_previous);
}

void CWaitCursor::Restore() {
    SetCursor(WaitShape());
}
