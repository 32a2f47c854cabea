// The print manager's question when the carriage did not reach the start of a pass, asked on
// the print thread: Retry or Cancel. Its words are the program's: text 51652 of the resource
// chain (the language module of a program that has one), the English below when no module holds
// it. The device trace keeps the English whatever the screen showed.
#pragma once

#include "platform/WinTypes.h"

#include <string>

namespace ktx {

inline constexpr UINT kPassNotReachedText = 51652;
inline constexpr const char *kPassNotReachedEnglish =
    "The carriage did not reach the start of the pass. Retry?";

// The question as the operator reads it.
ZIRA_EXPORT std::string PassNotReachedQuestion();
// Traces the English with `traceCode`, asks, and gives IDRETRY or the box's other answer.
ZIRA_EXPORT int AskPassNotReached(int traceCode);

} // namespace ktx
