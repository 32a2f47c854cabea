// A module that is not a resource module: it exports no resource table.
#include "platform/WinTypes.h"

ZIRA_C_API INT PlainModuleAnswer() {
    return 42;
}
