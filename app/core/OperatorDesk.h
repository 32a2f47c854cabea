// What a page tells the operator and asks: the message strip and the texts of its error numbers,
// the Yes/No questions, a write that failed, the motion page's step value, the print origin's
// display, and the operator's access level. The application object implements it.
#pragma once

#include "platform/WinTypes.h"

#include <string>

class CERMan;

namespace zira {

class AccessState;
struct Notice;

class ZIRA_EXPORT OperatorDesk {
public:
    virtual void ShowStatusMessage(int level, int code, LPCTSTR text = nullptr) = 0;
    // A message of the program's own: its English line to the log, its screen text to the strip.
    virtual void Tell(const Notice &notice) = 0;
    // IDYES, IDNO or another end.
    virtual int AskQuestion(UINT textId) = 0;
    // A write that failed: what was written (in English, for the log) and its file.
    virtual void TellWriteFailure(const std::string &what, const std::string &path) = 0;
    virtual void UpdateMaintStepValue() = 0;
    // The print origin shown again: bit 0 on the work view, bit 1 on the calibration page.
    virtual void RefreshOriginDisplay(int mask) = 0;
    // The titles and descriptions of the error numbers ("INFODES.edl").
    virtual const CERMan &ErrorTexts() const = 0;
    virtual AccessState &Access() = 0;

protected:
    ~OperatorDesk() = default;
};

} // namespace zira
