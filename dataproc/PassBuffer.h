// Pass buffers and the window of a pass that goes to the write callback. The device layer takes
// only whole 64 KiB units, so the sent length is rounded up to one and the rounding is blank data:
// every buffer has room for it beyond its size.
#pragma once

#include "dataproc/PassImgDes.h"
#include "platform/WinTypes.h"

namespace tarnix {

constexpr UINT32 kSendUnit = 0x10000;

// A pass buffer for a pass-buffer size (with the room for the rounding), zero-filled (by the
// system, page by page as it is first touched: a large one is a mapping of its own, with huge
// pages where the system offers them); null when the memory is not there.
BYTE *AllocPassBuffer(UINT32 size);
// The buffer has room for a pass of that size (with its rounding).
bool PassBufferHolds(const BYTE *buffer, UINT32 size);
// Frees a buffer and clears the pointer.
void FreePassBuffer(BYTE *&buffer);

// The part of the pass buffer that is written: from the data offset to the data length, rounded
// up to whole send units. The rounding is cleared in the buffer. Offset and length are bounded by
// the pass-buffer size.
void SendWindow(tag_PASSIMG_DES &des, UINT32 *offset, UINT32 *length);

// Free physical memory in bytes.
UINT64 AvailablePhysicalMemory();

// What a job's start makes of the memory: enough for the job at all (three stored-pass sizes and
// 64 MiB), and whether its passes are stored for a reprint (fewer than 9 outside the calibration,
// all of them with the 64 MiB beside). What the processor holds for every job (`held`) counts as
// free, except its pass-buffer pair (`heldPair`, part of it) for a job that stores: that job
// keeps the pair for the jobs after it and takes a buffer of its own for every pass.
struct PassMemory {
    bool enough = false;
    bool store = false;
};
PassMemory JudgePassMemory(UINT64 available, UINT64 held, UINT64 heldPair, UINT64 storedSize,
                           int passes, bool calibration);

} // namespace tarnix
