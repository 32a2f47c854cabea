// CCmdTarget: the base of every class with a message map.
#pragma once

#include "platform/ui/MessageMap.h"
#include "platform/ui/Object.h"

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    // Routes a command (code CN_COMMAND or a notification) through this object's map; TRUE
    // when a handler took it.
    virtual BOOL OnCmdMsg(UINT id, int code, void *extra, void *handlerInfo);

    static const AFX_MSGMAP *GetThisMessageMap();
    virtual const AFX_MSGMAP *GetMessageMap() const;
};
