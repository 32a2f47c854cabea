// Binding of the outside grey-to-1-bit module "qztemp.dll", one for its three callers, which
// differ only in where the module lies and whether they hold it already:
// - the head configuration editor: QzTempModulePath(nullptr), the program folder (the module is
//   code, so it is not taken from the drive-D data folder);
// - the device library: QzTempModulePath(folder given to the device open);
// - the print data processing: QzTempModulePath(its module folder), with its own handle as
//   heldModule when it has loaded the module already.
// Each caller goes without the pattern when no buffer comes back, as its own code says.
// The module is one instance per process: its initialise, convert and release run under one
// process-wide lock, so conversions from several threads and callers take turns.
#pragma once

#include "platform/WinTypes.h"

#include <string>

namespace editcommon {

// folder + "\qztemp.dll" (the program folder when folder is null or empty).
ZIRA_EXPORT std::string QzTempModulePath(const char *folder);

// Converts rows of width grey bytes into a new buffer of bytesPerRow x rows + 1024 bytes (rows of
// bytesPerRow bytes, one bit per pixel, leftmost pixel in the top bit; the spare bytes zero):
// 1. the module is loaded from modulePath with the altered search path, then plainly; a caller
//    that already holds the module passes its handle instead, and it is neither loaded nor freed;
// 2. no buffer when bytesPerRow is not a positive multiple of 4, or when a row of width pixels
//    does not fit in bytesPerRow bytes;
// 3. initialise and convert must exist and initialise must return non-zero; convert's 0 drops the
//    buffer; release is called after a conversion attempt when the module has it;
// 4. a module the binding loaded is freed on every path.
// Null on any failure. The caller frees the buffer with QzTempFree.
ZIRA_EXPORT BYTE *QzTempConvertWith(const std::string &modulePath, HMODULE heldModule,
                                    const BYTE *grey, int bytesPerRow, int width, int rows);

// A uniform grey image of bytesPerRow x 8 pixels by rows, every byte grey, converted as above.
ZIRA_EXPORT BYTE *QzTempFixedToneWith(const std::string &modulePath, HMODULE heldModule,
                                      int bytesPerRow, int rows, BYTE grey);

ZIRA_EXPORT void QzTempFree(BYTE *buffer);

} // namespace editcommon
