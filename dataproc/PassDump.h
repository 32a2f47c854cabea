// The debug dump of a sent pass: the whole pass buffer to "D:\test\a.dat", then one monochrome
// bitmap per print card in use, "D:\TEST\P<pass>-<card>-<buffer index>.bmp", whose rows are the
// card's columns of the pass (each byte's bit order reversed, so that nozzle 0 is the left pixel).
#pragma once

#include "dataproc/CardGroups.h"
#include "dataproc/PassImgDes.h"

namespace tarnix {

// A file that cannot be opened or written is passed over.
void WritePassDump(const tag_PASSIMG_DES &des, const CardGrouping &groups,
                   const int cardColumnBytes[4], int columns);

} // namespace tarnix
