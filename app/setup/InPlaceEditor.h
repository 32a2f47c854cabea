// The number editor the set-up grids put over a cell: made on first use as a hidden child of the
// grid, then shown over the cell with the value, all of it selected and with the focus.
#pragma once

#include "editors/ctrl/ColorEdit.h"

#include <memory>

namespace zira {

// The editor (made the first time, in the set-up dialogs' variant) as a child of owner.
ZIRA_EXPORT CColorEdit &InPlaceEditor(std::unique_ptr<CColorEdit> &editor, CWnd *owner,
                                      const CRect &cell, UINT id);
ZIRA_EXPORT void ShowInPlaceEditor(CColorEdit &editor, const CRect &cell, const char *text);

} // namespace zira
