// The application's log: the lines it writes for whoever runs it (a script, a person at a
// terminal) beside what the strip and the message boxes show. The library only hands each line
// on; the program names where the lines go. Without a sink they go nowhere.
#pragma once

#include "platform/WinTypes.h"

#include <string>

namespace zira {

// Takes one line of the log, without its end of line. Called from any thread.
using LogSink = void (*)(const char *line);

ZIRA_EXPORT void SetLogSink(LogSink sink);
ZIRA_EXPORT void Log(const std::string &line);

} // namespace zira
