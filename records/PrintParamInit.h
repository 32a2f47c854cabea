// KTX's handling of the printer parameter record: its load-time defaults, and the copies taken
// in from a file image or another owner and written out to a file.
#pragma once

#include "records/PrintParam.h"

namespace ktx {

// Zeroes the record and gives it the load-time defaults: scalar settings, the distance tables
// derived from the resolutions, the per-colour tables, the Ricoh waveform block and the channel
// maps. Later changes of the resolutions do not recompute the derived distances.
ZIRA_EXPORT void InitPrintParamDefaults(tag_PRINT_PARAM &p);

// Takes a record in from a file image or from another owner: copies min(length, 132128) bytes
// over `dst` (bytes beyond a shorter image keep what `dst` held) and then sets the ink volume
// table pointer to `liveTable` (the live table of this process, or null), never to the stored
// value. Returns the number of bytes copied.
ZIRA_EXPORT size_t TakeInPrintParam(tag_PRINT_PARAM &dst, const void *image, size_t length,
                                    tag_InkJetVolTbl *liveTable);

// Writes the 132128-byte image of `src` that goes to a file: the record as it is, with 0 in the
// 8 bytes of the ink volume table pointer. `out` holds kPrintParamSize bytes of its own (not the
// record itself, whose live pointer stays).
ZIRA_EXPORT void PrintParamFileImage(const tag_PRINT_PARAM &src, void *out);

} // namespace ktx
