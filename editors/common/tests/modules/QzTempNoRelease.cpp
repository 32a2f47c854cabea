// A grey-to-1-bit module with initialise and convert but no release; it sets every bit.
#include "modules/qztemp/QzTemp.h"

#include <cstring>

int jfnjifhwowo0() {
    return 1;
}

int jfnjifhwowo1(unsigned char * /*source*/, unsigned char *destination, int width, int rows) {
    std::memset(destination, 0xFF, static_cast<size_t>((width + 7) / 8) * rows);
    return 1;
}
