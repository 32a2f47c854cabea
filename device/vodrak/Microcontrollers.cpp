// The microcontrollers of the head-driver boards and print cards through the legacy interface:
// reads and writes with retries, commands with a trace line when a driver's command fails.
#include "device/vodrak/LegacyDeviceApi.h"

#include "device/ombel/DeviceApi.h"
#include "device/vodrak/detail/State.h"
#include "device/vodrak/detail/Trace.h"

#include <cstring>

using namespace vodrak;

namespace {

constexpr int kAttempts = 6;

// The target of a microcontroller call: a driver by global index, or (g negative) the print
// card's own with driver = g. False for a driver that is not linked.
bool Target(int g, int card, DriverAt &at) {
    if (g < 0) {
        at = {card, g};
        return true;
    }
    if (!Linked(g)) return false;
    at = Locate(g);
    return true;
}

template <class Op> INT WithRetries(Op op) {
    for (int i = 0; i < kAttempts; ++i)
        if (op() == 1) return 1;
    return 0;
}

} // namespace

// An unlinked driver gives zeros and 0: its values are not readings of a board.
INT SYS_McuRead(void *data, INT address, INT length, INT g, INT card) {
    DriverAt at{};
    if (!Target(g, card, at)) {
        if (data && length > 0) std::memset(data, 0, static_cast<size_t>(length));
        return 0;
    }
    return WithRetries([&] { return SYS_McRead(data, address, length, at.card, at.driver); });
}

INT SYS_McuWrite(const void *data, INT address, INT length, INT g, INT card) {
    DriverAt at{};
    if (!Target(g, card, at)) return 0;
    return WithRetries([&] { return SYS_McWrite(data, address, length, at.card, at.driver); });
}

INT SYS_McuExecute(INT command, INT g, INT card) {
    DriverAt at{};
    if (!Target(g, card, at)) return 0;
    if (SYS_McExecute(command, at.card, at.driver) == 1) return 1;
    if (g >= 0) AppendMcuTrace(at.card, at.driver, static_cast<DWORD>(command));
    return 0;
}
