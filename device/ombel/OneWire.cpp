// The 1-Wire memories of the head-driver boards, read through relayed bus commands: bus reset,
// byte writes and reads, the ROM with its CRC-8, match ROM and read memory.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Cards.h"
#include "device/protocol/BoardProtocol.h"

#include <vector>

namespace ombel {

using namespace boardproto;

namespace {

constexpr int kReadyQueries = 100;

// Driver type 8 has kOwPortsType8 memories per driver, chosen by port select; every other type has
// one.
int Ports(int driverType) {
    return driverType == 8 ? kOwPortsType8 : 1;
}

bool Ready(DWORD s) {
    return (s & kOwReady) && !(s & kOwBusyMask);
}

// Waits until the bus master is ready, confirmed by a second query.
bool WaitReady(int card, int d) {
    // The first query must show ready and not busy, and a second query must still show ready. Each
    // query counts toward the 100, so a failed confirmation starts over with fewer queries left.
    for (int q = 0; q < kReadyQueries; ++q) {
        DWORD s = 0;
        if (!DriverSend(card, d, kOwQuery, &s) || !Ready(s)) continue;
        if (++q < kReadyQueries && DriverSend(card, d, kOwQuery, &s) && (s & kOwReady)) return true;
    }
    return false;
}

bool BusReset(int card, int d) {
    DWORD s = 0;
    // The answer to the final query is not checked; only the exchange itself must succeed.
    return DriverSend(card, d, kOwResetStart) && DriverSend(card, d, kOwResetEnd) &&
           WaitReady(card, d) && DriverSend(card, d, kOwQuery, &s);
}

bool WriteByte(int card, int d, BYTE b) {
    // Each byte takes three relayed words carrying it, followed by a wait for ready.
    return DriverSend(card, d, kOwWriteStart | b) && DriverSend(card, d, kOwWriteMiddle | b) &&
           DriverSend(card, d, kOwWriteEnd | b) && WaitReady(card, d);
}

// A byte whose exchange failed is a failure, not the 0xFF of an idle bus.
bool ReadByte(int card, int d, BYTE *b) {
    DWORD s = 0;
    if (!DriverSend(card, d, kOwReadStart) || !DriverSend(card, d, kOwReadEnd) ||
        !WaitReady(card, d) || !DriverSend(card, d, kOwQuery, &s))
        return false;
    *b = static_cast<BYTE>((s >> kOwByteShift) & kOwByteMask);
    return true;
}

bool ReadBytes(int card, int d, BYTE *out, int length) {
    for (int i = 0; i < length; ++i)
        if (!ReadByte(card, d, out + i)) return false;
    return true;
}

} // namespace

} // namespace ombel

using namespace ombel;
using namespace boardproto;

INT DRV_LoadOwData(INT index, void *data, INT length) {
    if (index < 0 || length < 0 || (!data && length > 0)) return 0;
    const int type = Config().driverType;
    const int ports = Ports(type);
    const int perCard = DriversPerCard();
    // index counts memories across all drivers: with one port and four drivers per card, index 9
    // is card 2, driver 1. DRV_LoadOwData2 computes the inverse as its base.
    const int global = index / ports;
    const int card = global / perCard;
    const int d = global % perCard;
    if (card >= kCardCount) return 0;
    if (type == 8) {
        const DWORD select = kOwPortSelect | static_cast<DWORD>(index % ports);
        // The port select is tried twice before the call gives up.
        if (!DriverSend(card, d, select) && !DriverSend(card, d, select)) return 0;
    }
    BYTE rom[kOwRomSize];
    // The CRC-8 over all ROM bytes, including the ROM's own CRC byte, is 0 for an intact ROM.
    if (!BusReset(card, d) || !WriteByte(card, d, kOwReadRom) ||
        !ReadBytes(card, d, rom, kOwRomSize) || OneWireCrc8(rom, kOwRomSize) != 0)
        return 0;
    // After a second reset the ROM just read is matched, so only that device answers the memory
    // read.
    if (!BusReset(card, d) || !WriteByte(card, d, kOwMatchRom)) return 0;
    for (BYTE b : rom)
        if (!WriteByte(card, d, b)) return 0;
    // Bytes are read into a buffer and copied out only on success, so data is untouched when the
    // read fails; length 0 reads nothing.
    std::vector<BYTE> bytes(static_cast<size_t>(length));
    // The memory read starts at address 0, given as two zero address bytes.
    if (!WriteByte(card, d, kOwReadMemory) || !WriteByte(card, d, 0) || !WriteByte(card, d, 0) ||
        !ReadBytes(card, d, bytes.data(), length))
        return 0;
    std::copy(bytes.begin(), bytes.end(), static_cast<BYTE *>(data));
    return 1;
}

INT DRV_LoadOwData2(INT card, INT driver, void **data, INT count, INT length) {
    if (!data || card < 0 || driver < 0) return 0;
    const int ports = Ports(Config().driverType);
    // Memory indexes of this driver start at base; bit i of the result is set for each port whose
    // buffer is non-null and was loaded, and count limits the number of ports.
    const int base = (card * DriversPerCard() + driver) * ports;
    INT mask = 0;
    for (int i = 0; i < ports && i < count; ++i)
        if (data[i] && DRV_LoadOwData(base + i, data[i], length)) mask |= 1 << i;
    return mask;
}
