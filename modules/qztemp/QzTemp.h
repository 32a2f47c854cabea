// Entry points of the grey-to-1-bit module "qztemp.dll" (qztemp.so). They are exported with C++
// linkage: callers resolve them by the names this compiler gives these signatures (kQzTemp*Name).
#pragma once

#include "platform/WinTypes.h"

// Initialise; non-zero means ready.
ZIRA_EXPORT int jfnjifhwowo0();
// Convert rows of width grey bytes into rows of (width + 7) / 8 bytes, one bit per pixel, the
// leftmost pixel in the most significant bit; a grey byte v gives a dot density of (255 - v) / 255.
// Non-zero when done; 0 for null buffers, a width or row count below 1, or before initialise.
ZIRA_EXPORT int jfnjifhwowo1(unsigned char *source, unsigned char *destination, int width,
                             int rows);
// Release; non-zero.
ZIRA_EXPORT int jfnjifhwowo4();

typedef int (*QzTempInitProc)();
typedef int (*QzTempConvertProc)(unsigned char *source, unsigned char *destination, int width,
                                 int rows);
typedef int (*QzTempReleaseProc)();

// The exported names of the three entry points (Itanium C++ ABI decoration).
inline constexpr const char *kQzTempInitName = "_Z12jfnjifhwowo0v";
inline constexpr const char *kQzTempConvertName = "_Z12jfnjifhwowo1PhS_ii";
inline constexpr const char *kQzTempReleaseName = "_Z12jfnjifhwowo4v";
