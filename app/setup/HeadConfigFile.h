// The head configuration text of the heads that take one (4095 to 19999 bytes): its clock code at
// byte 4090 (four upper-case hexadecimal digits; the clock is (code x 5 + 10) x 2 ns and must lie
// in 100..1000 ns) and its name at 4086.
#pragma once

#include "platform/String.h"

#include <cstddef>

namespace zira {

// TRUE for an acceptable text; info gets "WID:<name> SCLK:<clock>ns(<file name>)".
ZIRA_EXPORT BOOL CheckWaveBytes(const BYTE *data, size_t size, const char *fileName, CString *info);
ZIRA_EXPORT BOOL CheckWaveFile(const char *path, CString *info);

} // namespace zira
