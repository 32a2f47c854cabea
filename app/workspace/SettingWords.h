// The words the screens show for the settings that a print mode, a task and the print screen
// share, written once: each list's entries in the order of their index, so that a list shows
// what each stored index does in place of the bare index.
#pragma once

#include "platform/String.h"

#include <vector>

namespace zira {

// Speed levels 1..3 (the print screen's and the print dialog's speed choices).
std::vector<CString> SpeedLevelWords();
// Print directions: both directions, then the two one-direction settings.
std::vector<CString> DirectionWords();
// Origin modes 1..3 as the printer parameters number them (the print screen shows the first two
// in the other order on a machine whose heads are reversed).
std::vector<CString> OriginModeWords();
// White sources 0..10 of a print mode or a task, what the print data processing makes of each.
std::vector<CString> WhiteSourceWords();
// Varnish sources 0..5 of a print mode or a task.
std::vector<CString> VarnishSourceWords();
// "None": the first entry of the print mode's lists whose 0 fixes nothing.
CString NoneWord();

} // namespace zira
