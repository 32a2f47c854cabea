// A module for the loader's tests: one entry point with C linkage.
#include "platform/WinTypes.h"

ZIRA_C_API int PlatTestAnswer(int x) {
    return x * 2 + 1;
}
