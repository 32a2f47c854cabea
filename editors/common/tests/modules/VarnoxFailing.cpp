// A cipher module whose calls fail after scribbling over the output.
#include "modules/varnox/Varnox.h"

#include <cstring>

int SEC_BlowFishEnc(const unsigned char *, int, const void *, void *output, int length) {
    std::memset(output, 0x5A, static_cast<size_t>(length));
    return 0;
}

int SEC_BlowFishDec(const unsigned char *, int, const void *, void *output, int length) {
    std::memset(output, 0x5A, static_cast<size_t>(length));
    return 0;
}
