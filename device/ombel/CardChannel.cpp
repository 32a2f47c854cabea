// The card command channel: a command word written to a card's command register, the card's busy
// and echo, and the relay of a word through the card to a head-driver board with the driver
// select and the relay echo. Also the card and driver status and information exports.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Cards.h"
#include "device/protocol/BoardProtocol.h"

#include "platform/Clock.h"

namespace ombel {

using namespace boardproto;

namespace {

constexpr int kBusyReads = 100;
constexpr int kEchoReads = 1000;
constexpr int kRelayReads = 2000;
constexpr int kRelayResendEvery = 200;
constexpr int kSelectTries = 3;
constexpr DWORD kRelayMarkedVersion = 0x20150101; // newer cards report their linked drivers

bool ValidCard(int card) {
    return card >= 0 && card < kCardCount;
}

WORD Reg(int card, WORD offset) {
    return CardRegister(card, offset);
}

// The configuration bits of a class-1 card word on card types 6 and 12.
DWORD ConfigBits(const HwConfig &hw, const CardState &card) {
    DWORD bits = kCardConfigBase;
    if (hw.flags & 0x80) bits |= kCardConfigPolarity;
    if (hw.flags & 0x400) bits |= kCardConfigWideDriver;
    if (card.driversPerCard == 9) bits |= kCardConfigNineDrivers;
    return bits;
}

// Selects driver d on the card (under the card lock); `force` sends the select word even when d
// is the selected driver.
bool SelectDriver(int card, int d, bool force) {
    Module &m = Mod();
    CardState &cs = m.cards[card];
    DWORD word;
    if (m.hw.cardType == 15)
        word = kCard15SelectWord | (static_cast<DWORD>(d) & kCard15DriverMask);
    else if (m.hw.cardType == 6 || m.hw.cardType == 12)
        word = kCardConfigWord |
               (static_cast<DWORD>(d) & kCardConfigDriverMask) << kCardConfigDriverShift |
               ConfigBits(m.hw, cs);
    else
        return true;
    if (d == cs.selected && !force) return true;
    for (int i = 0; i < kSelectTries; ++i) {
        if (!RegWrite(Reg(card, kCardCommand), word | kCardStrobe)) continue;
        Sleep(1);
        DWORD busy = 0, echo = 0;
        if (RegRead(Reg(card, kCardCommand), &busy) && !(busy & kCardBusy) &&
            RegRead(Reg(card, kCardEcho), &echo) && (echo & kCardWordMask) == word) {
            cs.selected = d;
            return true;
        }
    }
    cs.selected = -1;
    return false;
}

// Whether a relayed command to d may go out; false when the card reports d unlinked.
bool CheckLinked(int card, int d) {
    Module &m = Mod();
    DWORD mask, version;
    int type;
    {
        Guard guard(m.cardLock);
        mask = m.cards[card].linkedMask;
        version = m.cards[card].fpgaVersion;
        type = m.hw.cardType;
    }
    if (mask & (1u << d)) return true;
    DWORD s = 0;
    const bool read = RegRead(Reg(card, kCardLinkStatus), &s);
    if (type == 15) {
        // The mask is rebuilt; the command goes out whatever it says.
        if (read) {
            Guard guard(m.cardLock);
            m.cards[card].linkedMask = Type15LinkedDrivers(s);
        }
        return true;
    }
    if (version <= kRelayMarkedVersion || !read) return true; // the card cannot tell: send
    if (d >= 16 || !(s & (1u << (kLinkDriverShift + d)))) return false;
    Guard guard(m.cardLock);
    m.cards[card].linkedMask |= 1u << d;
    return true;
}

// The common path of every card and driver command.
bool CardCommand(int card, int d, DWORD word, bool relay, DWORD *result) {
    Module &m = Mod();
    if (!ValidCard(card) || (relay && (d < 0 || d >= 32))) return false;
    DWORD links = 0;
    if (RegRead(kRegLinks, &links) && !(links & CardLinkBit(card))) return false;
    DWORD command = word & kCardWordMask;
    if (relay) {
        if (!CheckLinked(card, d)) return false;
        command |= kCardRelay;
    }

    Guard guard(m.cardLock);
    CardState &cs = m.cards[card];
    if (!relay && WordClass(command) == kClassCardConfig) {
        cs.selected = -1;
        if (m.hw.cardType == 6 || m.hw.cardType == 12) command |= ConfigBits(m.hw, cs);
    }
    if (relay && !SelectDriver(card, d, false)) return false;
    if (!RegWrite(Reg(card, kCardCommand), command | kCardStrobe)) return false;

    bool idle = false;
    for (int read = 1; read <= kBusyReads && !idle; ++read) {
        DWORD v = 0;
        idle = RegRead(Reg(card, kCardCommand), &v) && !(v & kCardBusy);
        if (!idle && (read - 2) % 20 == 0) Sleep(1);
    }
    if (!idle) return false;

    bool echoed = false;
    for (int read = 1; read <= kEchoReads && !echoed; ++read) {
        DWORD v = 0;
        echoed = RegRead(Reg(card, kCardEcho), &v) && (v & kCardWordMask) == command;
        if (!echoed && read >= 2 && (read - 2) % 10 == 0) {
            RegWrite(Reg(card, kCardCommand), command | kCardStrobe);
            Sleep(1);
        }
    }
    if (!echoed) return false;
    if (!relay) return !result || RegRead(Reg(card, kCardResult), result);

    const DWORD relayed = command & kRelayWordMask;
    for (int read = 1; read <= kRelayReads; ++read) {
        DWORD v = 0;
        if (RegRead(Reg(card, kCardRelayEcho), &v) && (v & kRelayWordMask) == relayed)
            return !result || RegRead(Reg(card, kCardRelayResult), result);
        if (read % kRelayResendEvery == 0 && read < kRelayReads) {
            if (!SelectDriver(card, d, true)) break;
            RegWrite(Reg(card, kCardCommand), relayed | kCardStrobe | kCardRelay);
            Sleep(1);
        }
    }
    cs.linkedMask &= ~(1u << d); // the next command re-reads the link state first
    return false;
}

} // namespace

HwConfig Config() {
    Guard guard(Mod().cardLock);
    return Mod().hw;
}

int DriversPerCard() {
    Guard guard(Mod().cardLock);
    return Mod().cards[0].driversPerCard;
}

bool CardSend(int card, DWORD word, DWORD *result) {
    return CardCommand(card, -1, word, false, result);
}

bool DriverSend(int card, int driver, DWORD word, DWORD *result) {
    Guard guard(Mod().relayLock);
    return CardCommand(card, driver, word, true, result);
}

bool CardInfo(int card, int n, DWORD *value) {
    const DWORD query = CardInfoClass(Config().cardType) << 24;
    return CardSend(card, query | (static_cast<DWORD>(n) & kCardInfoIndexMask), value);
}

bool DriverInfo(int card, int driver, int n, DWORD *value) {
    const DWORD query = DriverInfoClass(Config().driverType) << 24;
    return DriverSend(card, driver, query | (static_cast<DWORD>(n) & kDriverInfoIndexMask), value);
}

void ForgetCards() {
    Guard guard(Mod().cardLock);
    for (CardState &card : Mod().cards)
        card = CardState{};
}

void ForgetSelection(int card) {
    Guard guard(Mod().cardLock);
    if (ValidCard(card)) Mod().cards[card].selected = -1;
}

} // namespace ombel

using namespace ombel;
using namespace boardproto;

INT PRT_SendCommand(INT card, INT word) {
    return CardSend(card, static_cast<DWORD>(word)) ? 1 : 0;
}

DWORD PRT_GetStatus(UINT card, UINT n) {
    // Status words 1..14 lie in the card's own registers.
    if (card >= kCardCount || n < 1 || n + kCardStatus >= kCardRegisterStride) return 0xFFFFFFFFu;
    DWORD value = 0;
    return RegRead(CardRegister(static_cast<int>(card), static_cast<WORD>(kCardStatus + n)), &value)
               ? value
               : 0xFFFFFFFFu;
}

DWORD PRT_GetInfo(INT card, INT n) {
    DWORD value = 0;
    return CardInfo(card, n, &value) ? value : 0xFFFFFFFFu;
}

INT PRT_SetRevOutput(INT bits) {
    const int type = Config().cardType;
    const bool compact =
        type == 9 || type == 13 || type == 14 || type == 15 || type == 16 || type == 20;
    const DWORD word = (static_cast<DWORD>(bits) & 0x3FF) | (compact ? 0x04000000u : 0x07000000u);
    return CardSend(0, word) ? 1 : 0;
}

INT DRV_SendCommand(INT card, INT driver, INT word) {
    return DriverSend(card, driver, static_cast<DWORD>(word)) ? 1 : 0;
}

INT DRV_GetStatus(INT card, INT driver) {
    if (card < 0 || card >= kCardCount || driver >= 32) return -1;
    Module &m = Mod();
    Guard guard(m.cardLock);
    if (driver >= 0 && !SelectDriver(card, driver, false)) return -2;
    DWORD value = 0;
    return RegRead(CardRegister(card, kCardDriverStatus), &value) ? static_cast<INT>(value) : -1;
}

DWORD DRV_GetInfo(INT card, INT driver, INT n) {
    DWORD value = 0;
    return DriverInfo(card, driver, n, &value) ? value : 0xFFFFFFFFu;
}
