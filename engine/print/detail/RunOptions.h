// Bits of the second option word of the printer parameters (options2): the run choices the
// print options page sets. The machine option word (machineOptions) holds what the head
// configuration and the print manager set (its bit 20, for one, is the USB 3 link), so a run
// never takes these choices from there.
#pragma once

#include "platform/WinTypes.h"

namespace ktx {

inline constexpr UINT32 kOpt2CleanBeforePrint = 0x1; // head cleaning before a run
inline constexpr UINT32 kOpt2SpanMove = 0x2;         // first move by the head span, not the margin
inline constexpr UINT32 kOpt2NameOnLabel = 0x100;    // the label shows the task name
inline constexpr UINT32 kOpt2NoStepDeferral = 0x800; // empty passes make their own media step
inline constexpr UINT32 kOpt2HighFlash = 0x8000;     // high flash before a run and after a pause
inline constexpr UINT32 kOpt2FeedAfterPrint = 0x10000; // media fed out after the print
inline constexpr int kOpt2UvLampShift =
    20; // 4 bits: lamp 1 directions 1, 0; lamp 2 directions 1, 0

} // namespace ktx
