#include "sim/HeadDriver.h"

#include "device/protocol/BoardProtocol.h"

#include <algorithm>
#include <initializer_list>

namespace boardsim {

using namespace boardproto;

HeadDriver::HeadDriver(int headType) : type(headType) {}

bool HeadDriver::Relay(DWORD word, DWORD *result) {
    if (silent) return false;
    word &= kRelayWordMask;
    const DWORD cls = WordClass(word);
    if (static_cast<int>(cls) == refusedClass) return false;
    if (refusesGrayMode && cls == RicohGrayLowClass(type)) return false;
    *result = 0;
    if (cls == kClassEnable) {
        if (word != DriverEnableGuard(type)) return false;
        enabled = true;
    } else if (cls == WordClass(kGuardDriverSettings) || cls == WordClass(kGuardDriverSettings7)) {
        if (word != DriverSettingsGuard(type)) return false;
        settingsOpen = true;
    } else if (word == DriverSettingsClose(type)) {
        settingsOpen = false;
    } else if (word == kDriverDisableWord) {
        enabled = false;
    } else if (word == kOwQuery || cls == WordClass(kOwResetStart) ||
               (cls == WordClass(kOwPortSelect) && type == 8 && (word & kWordDataMask) < 3)) {
        *result = OneWire(word);
    } else if (cls == DriverInfoClass(type)) {
        *result = info[word & kDriverInfoIndexMask];
    } else if (IsCrcQuery(word)) {
        info[type == 1 || type == 2 ? 21 : 14] = waves.Crc(waves.head);
    } else if (cls == WordClass(DriverMcWord(type))) {
        Waveform(word); // a head select of the same class
        const WORD sent = static_cast<WORD>(word);
        if (type == 1 && mcu.Idle()) readings.Show(mcu, now);
        const size_t executed = mcu.Executed().size();
        const WORD answer = mcu.Exchange(sent);
        if (type == 1 && mcu.Executed().size() > executed)
            readings.Executed(mcu, mcu.Executed().back(), now);
        if (type == 1 || type == 2) {
            info[1] = (info[1] & 0xFFFF0000u) | answer;
            *result = info[1];
        } else {
            const WORD echo = wrongExchangeEcho ? static_cast<WORD>(~sent) : sent;
            *result = static_cast<DWORD>(echo) << 16 | answer;
        }
    } else {
        Waveform(word);
    }
    words.push_back(word);
    return true;
}

namespace {

bool In(int v, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), v) != set.end();
}

} // namespace

bool HeadDriver::IsCrcQuery(DWORD word) const {
    if (In(type, {3, 4, 5, 6, 10, 12})) return word == 0x0E000003;
    if (type == 13) return word == 0x0E000001;
    return word == 0x12000003;
}

void HeadDriver::Waveform(DWORD word) {
    const DWORD cls = WordClass(word);
    const DWORD data = word & kWordDataMask;
    const DWORD stepClass = In(type, {3, 4, 5, 6, 10, 12, 13}) ? 0x0A : 0x0F;
    if (In(type, {3, 4, 12, 13}) && cls == 0x0F && data < 4) {
        waves.head = static_cast<int>(data);
    } else if (!In(type, {3, 4, 6, 10, 12, 13}) && cls == 0x01 && (data & ~0x30u) == 0) {
        waves.head = static_cast<int>(data >> 4);
    } else if (cls == stepClass) {
        waves.Step(word);
    } else if (type == 9 && cls == 0x26) {
        waves.head = 0;
        waves.Step(word);
    } else if (type == 9 && word == 0x28000001) {
        info[40] = waves.Crc(0);
    } else if (word == 0x11040000) {
        status |= 0x10000; // a hex image committed
    } else if (type == 1 && cls == 0x0E) {
        readings.SetRange(waves.head, word); // the selected channel's drive voltage
    }
}

// The bus master: a byte operation runs on its last word, then stays busy for a few queries.
DWORD HeadDriver::OneWire(DWORD word) {
    if (word == kOwQuery) {
        if (busyLeft_ > 0) {
            --busyLeft_;
            return 0x01000000; // a busy flag in bits 24..27, not ready
        }
        return kOwReady | (presence_ ? kOwPresence : 0u) |
               static_cast<DWORD>(lastByte_) << kOwByteShift;
    }
    if (WordClass(word) == WordClass(kOwPortSelect)) {
        port_ = static_cast<int>(word & 0x3) % kOwPortsType8;
        return 0;
    }
    const DWORD op = word & 0xFFFFFF00u;
    const BYTE value = static_cast<BYTE>(word);
    OneWirePort &bus = ports[port_];
    bool done = false;
    if (word == kOwResetStart || op == kOwWriteStart || op == kOwWriteMiddle ||
        word == kOwReadStart) {
        pendingWrite_ = word;
    } else if (word == kOwResetEnd && pendingWrite_ == kOwResetStart) {
        presence_ = bus.Reset();
        done = true;
    } else if (op == kOwWriteEnd && pendingWrite_ == (kOwWriteMiddle | value)) {
        bus.WriteByte(value);
        done = true;
    } else if (word == kOwReadEnd && pendingWrite_ == kOwReadStart) {
        lastByte_ = bus.ReadByte();
        done = true;
    }
    if (done) {
        pendingWrite_ = 0;
        busyLeft_ = oneWireBusyQueries;
    }
    return 0;
}

} // namespace boardsim
