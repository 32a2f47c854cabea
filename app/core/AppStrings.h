// Numbered texts of the language module, with the application's own text when the module (or
// the number) is missing, and the one substitution the numbered texts take.
#pragma once

#include "platform/String.h"
#include "platform/WinTypes.h"

namespace zira {

// The application's own texts of the numbered strings it shows, for a language module that lacks
// them.
namespace text {
inline constexpr char kAlreadyRunning[] = "ZIRA is already running.";             // 51670
inline constexpr char kHomeHeadHeight[] = "Move the heads to their zero?";        // 51814
inline constexpr char kOperationRefused[] = "The machine refused the operation."; // 51787
inline constexpr char kUnknownCode[] = "Unknown error %d";                        // 51611
} // namespace text

// String `id` of the resource chain, or `fallback` when no module has it.
ZIRA_EXPORT CString LoadAppString(UINT id, const char *fallback);

// The text with its first "%d" replaced by the number, or its first "%02d" by the number in at
// least two digits (a text from a module is never used as a printf format: any other "%" stays as
// it is).
ZIRA_EXPORT CString FormatNumber(const CString &text, long long number);

} // namespace zira
