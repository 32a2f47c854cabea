// The buffers of the widest job a machine prints: a pass across its whole carriage window in
// grey (2 bits a dot) through every print channel of its layout, with its rows' spread across the
// carriage. They are taken, and given their pages, while the printer is idle after its
// connection, so that a first job finds them ready as the jobs after it do. A job that needs more
// (more bits a dot, a flatbed image past the window, a converter of its own) takes more at its
// start, as any job did before.
#pragma once

#include "platform/WinTypes.h"
#include "records/PrintParam.h"

#include <bitset>
#include <cstddef>

namespace tarnix {

struct WidestJob {
    UINT32 passBufSize = 0; // one pass buffer
    size_t slotIn = 0;      // one print channel's input lines
    size_t slotOut = 0;     // its converted columns (0: converted straight into the pass buffer)
};

// The sizes for the machine's parameters; all 0 when the machine prints nothing (no window, no
// channels, no column bits).
WidestJob WidestJobOf(const tag_PRINT_PARAM &P);

// Rows of one print channel's input lines for the machine's heads: the rows its converter takes,
// the spare rows before them and room for the rows read in place.
int SlotRows(const tag_PRINT_PARAM &P);

// The print channels of the machine's layout: those a job takes slot buffers for.
std::bitset<ktx::kMaxChannels> MappedChannels(const tag_PRINT_PARAM &P);

} // namespace tarnix
