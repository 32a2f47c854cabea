// Entry points of the cipher module "Varnox.dll" (Varnox.so), resolved by name by its callers.
#pragma once

#include "platform/WinTypes.h"

// Both return 1 when output holds the length bytes enciphered (deciphered) from input, 0 when
// nothing was done: a null buffer, a key outside 8..56 bytes, or a length that is not a positive
// multiple of 8. Input and output may be the same buffer.
ZIRA_C_API int SEC_BlowFishEnc(const unsigned char *key, int keyLength, const void *input,
                               void *output, int length);
ZIRA_C_API int SEC_BlowFishDec(const unsigned char *key, int keyLength, const void *input,
                               void *output, int length);

typedef int (*SEC_BlowFishProc)(const unsigned char *key, int keyLength, const void *input,
                                void *output, int length);
