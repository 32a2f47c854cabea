// A RIP driver plug-in that lacks three of its four entry points: the image source must not use it.
#include "imgsrc/RipDriver.h"

ZIRA_C_API int IGD_Start(RipDriverContext * /*context*/) {
    return 1;
}
