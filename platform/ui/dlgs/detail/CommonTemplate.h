// The in-memory template of a common dialog, built control by control.
#pragma once

#include "platform/ui/DialogTemplate.h"

namespace plat::ui::detail {

class CommonTemplate {
public:
    CommonTemplate(const char *caption, short cx, short cy) {
        m_template.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        m_template.caption = caption;
        m_template.cx = cx;
        m_template.cy = cy;
    }

    // A visible child control; positions and sizes in dialog units.
    void Add(const char *className, const char *text, int id, DWORD style, short x, short y,
             short cx, short cy) {
        DialogItem item;
        item.className = className;
        item.text = text;
        item.id = id;
        item.style = WS_CHILD | WS_VISIBLE | style;
        item.x = x, item.y = y, item.cx = cx, item.cy = cy;
        m_template.items.push_back(item);
    }

    const DialogTemplate *Get() const { return &m_template; }

private:
    DialogTemplate m_template;
};

} // namespace plat::ui::detail
