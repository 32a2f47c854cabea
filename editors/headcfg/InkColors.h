// The colours of a record's colour channels as the editor shows them: the default name and
// colour of each channel, and the display colour a channel's kind gives it.
#pragma once

#include "editors/common/PrintHeadOpt.h"
#include "platform/ui/gdi/WinGdi.h"

namespace headcfg {

// The default name and colour of colour c (an empty name from 12 on).
const char *DefaultColorName(int c);
COLORREF DefaultColor(int c);
// White ink shows white and varnish light grey, whatever colour was chosen; a colour shows itself.
COLORREF KindColor(BYTE kind, COLORREF chosen);

} // namespace headcfg
