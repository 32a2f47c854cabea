// Dialogs made by resource id: the template is found through the resource chain in its compiled
// binary form and turned into the in-memory form the dialog code builds windows from.
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/res/DialogTemplate.h"
#include "platform/ui/res/ResourceChain.h"
#include "platform/ui/res/WinRes.h"

#include <string>

namespace plat::ui {

namespace {

// An ordinal title names an image resource (static bitmap or icon): "#<id>", as resource names
// are written.
std::string TitleText(const plat::res::NameOrOrdinal &title) {
    return title.isOrdinal ? std::string("#").append(std::to_string(title.ordinal)) : title.text;
}

} // namespace

bool LoadChainDialogTemplate(UINT id, DialogTemplate &out) {
    DWORD size = 0;
    const BYTE *data = plat::res::FindChainResource(MAKEINTRESOURCE(id), RT_DIALOG, &size);
    plat::res::DialogTemplate compiled;
    if (!data || !plat::res::ParseDialogTemplate(data, size, compiled)) return false;

    DialogTemplate t;
    t.style = compiled.style;
    t.exStyle = compiled.exStyle;
    t.x = compiled.x;
    t.y = compiled.y;
    t.cx = compiled.cx;
    t.cy = compiled.cy;
    t.caption = compiled.title;
    if (compiled.hasFont) {
        t.fontName = compiled.typeface;
        t.pointSize = compiled.pointSize;
    }
    for (const plat::res::DialogItemTemplate &c : compiled.items) {
        DialogItem item;
        item.className = c.className;
        item.text = TitleText(c.title);
        item.id = static_cast<int>(static_cast<WORD>(c.id)); // control ids are 16-bit
        item.style = c.style;
        item.exStyle = c.exStyle;
        item.x = c.x;
        item.y = c.y;
        item.cx = c.cx;
        item.cy = c.cy;
        t.items.push_back(std::move(item));
    }
    out = std::move(t);
    return true;
}

namespace {

// Installed when the layer is loaded, so that every CDialog(id) of the process finds its template.
const bool installed = (SetDialogTemplateLoader(LoadChainDialogTemplate), true);

} // namespace

} // namespace plat::ui
