// What the device controller's cleaning sequences share: the wipe and station positions, the
// timed waits, the ink push, and the heads a cleaning mask selects with their X offsets.
#pragma once

#include "engine/control/detail/Motion.h"

#include <vector>

namespace ktx::detail {

// The steps of the cleaning flag word.
inline constexpr UINT32 kFlagHighFlash = 0x1, kFlagInkPush = 0x2, kFlagWipe = 0x4;

// The carriage position of the wipe (the record's wipe position, mm from home).
INT32 WipeX();
// The carriage position of the cleaning station.
inline INT32 StationX() { return FromHome(Param().cleaningPos); }
// The settle time after an ink push, at most 10 s.
DWORD SettleMs();
// Waits `ms` of machine time in `periodMs` polls; false when the abort flag ended it.
bool Wait(DWORD ms, DWORD periodMs, int *abort);
// The ink push time; a negative one pushes nothing.
DWORD PushMs();
// The ink pump on for the ink push time, watched in `periodMs` polls, then off; false when the
// abort flag ended it.
bool PushInk(DWORD periodMs, int *abort);
// A reading that a second one 1 ms later confirms.
bool Confirmed(const std::function<bool()> &reading);
// Waits while the carriage or the media run; on abort (or when they never stop) everything is
// stopped and the result is false.
bool WaitWhileMoving(int *abort);

// The roll clip's motor runs. Its output stays on after a move has ended (only MOV_StopRollMove
// clears it), so the third axis that carries the clip is asked too.
bool RollClipRuns();

// A head a cleaning mask selects: its head index, its X offset in dots from the head nearest the
// carriage's reference (the smallest offset is 0), and its colour.
struct CleaningHead {
    int index;
    INT32 offset;
    int colour;
};
// How a variant reads the channel map: the head index from the channel (per 4 channels, 8 for
// head type 14, 16 for head type 15; `channelIsIndex`: other head types take the channel itself)
// and the offset table at the channel masked to the head's first channel.
struct HeadSelection {
    bool channelIsIndex = false;  // other head types: index = channel
    bool wideHeadOffsets = false; // offsets at channel AND 0xF8 / 0xF0 for head types 14 / 15
    bool maskBitFromSelector = false; // colour c is selected by mask bit colourSelector[c]
};
// The selected heads sorted by offset (each head index once); `smallest` receives the smallest
// offset before it was taken off.
std::vector<CleaningHead> SelectedHeads(unsigned mask, const HeadSelection &how, INT32 *smallest);
// The heads in groups: a head closer than the group spacing to the group's first head joins it.
std::vector<std::vector<CleaningHead>> HeadGroups(const std::vector<CleaningHead> &heads);

} // namespace ktx::detail
