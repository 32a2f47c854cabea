// What a page tells the operator and asks: the message strip, the Yes/No questions, a write that
// failed, the motion page's step value, and the operator's access level. The application object
// implements it.
#pragma once

#include "platform/WinTypes.h"

#include <string>

namespace zira {

class AccessState;

class ZIRA_EXPORT OperatorDesk {
public:
    virtual void ShowStatusMessage(int level, int code, LPCTSTR text = nullptr) = 0;
    // IDYES, IDNO or another end.
    virtual int AskQuestion(UINT textId) = 0;
    virtual void TellWriteFailure(const std::string &what) = 0;
    virtual void UpdateMaintStepValue() = 0;
    virtual AccessState &Access() = 0;

protected:
    ~OperatorDesk() = default;
};

} // namespace zira
