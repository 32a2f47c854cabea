// Vodrak's two trace files on drive D (the layer maps "D:\" to its folder): the error trace of
// the print engine and the trace of failed microcontroller commands.
#pragma once

#include "platform/WinTypes.h"

namespace vodrak {

constexpr const char *kErrorTraceFile = "D:\\veklogo.txt";
constexpr const char *kMcuTraceFile = "D:\\veka.txt";
constexpr long long kErrorTraceLimit = 0x4000000; // 64 MiB

// 0 when the file cannot be opened.
int AppendErrorTrace(int code, const char *text);
void AppendMcuTrace(int card, int driver, DWORD command);
// Deletes the error trace once it has grown beyond the limit.
void TrimErrorTrace();

} // namespace vodrak
