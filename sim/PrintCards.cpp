/*
 * Answers the card registers on the board's behalf. OnWrite turns a strobed command-register write
 * into a card word, which CardWord handles itself or RelayWord passes to head drivers. OnRead
 * builds each card's status, echo and result registers from the Card state those writes left.
 * Words without the relay bit, and the motor status bits, go to the board's Machine, which is
 * asked before lock_ is taken. lock_ guards every Card, and each test setter takes it too.
 */
#include "sim/PrintCards.h"

#include "device/protocol/BoardProtocol.h"
#include "sim/Machine.h"

namespace boardsim {

using namespace boardproto;

namespace {

// Consecutive set bits of `mask` from bit `from` (at most 16).
DWORD RunFrom(DWORD mask, int from) {
    DWORD n = 0;
    // Counts from bit `from` until the first clear bit: mask 0b1011 from 0 gives 2.
    while (n < 16 && (mask >> (from + n)) & 1u)
        ++n;
    return n;
}

} // namespace

PrintCards::PrintCards(CardsOptions options) : options_(options) {
    // Each card's information word 0 is the FPGA version, and each driver gets the configured
    // type.
    for (Card &card : cards_) {
        card.info[0] = options.fpgaVersion;
        for (HeadDriver &driver : card.drivers)
            driver.type = options.driverType;
    }
}

bool PrintCards::HasSelect() const {
    return CardHasDriverSelect(options_.cardType);
}

DWORD PrintCards::LinkedMask(const Card &card) const {
    DWORD mask = 0;
    for (int d = 0; d < kDrivers; ++d)
        if (card.drivers[d].linked) mask |= 1u << d;
    return mask;
}

DWORD PrintCards::LinkStatus(const Card &card) const {
    const DWORD mask = LinkedMask(card);
    // Other card types show drivers 0 to 15 one bit each: drivers 0 and 2 linked give 0b101
    // shifted by kLinkDriverShift.
    if (options_.cardType != 15) return (mask & 0xFFFF) << kLinkDriverShift;
    DWORD s = 0;
    // Type 15 reports two groups, drivers 0 to 15 and 16 to 31, each as a count of consecutive
    // linked drivers from the group's first; drivers 0, 1 and 3 linked give group A a count of 2.
    if (DWORD a = RunFrom(mask, 0)) s |= kLink15GroupA | a << kLink15CountAShift;
    if (DWORD b = RunFrom(mask, 16)) s |= kLink15GroupB | b << kLink15CountBShift;
    return s;
}

DWORD PrintCards::Info(const Card &card, int n) const {
    // The link information word keeps its stored bits except the byte at kLinkInfoShift, which
    // shows the link bits of drivers 0 to 7.
    if (n == kCardLinkInfo)
        return (card.info[n] & ~(0xFFu << kLinkInfoShift)) | (LinkedMask(card) & 0xFF)
                                                                 << kLinkInfoShift;
    return card.info[n];
}

DWORD PrintCards::OnRead(Board &board, WORD reg, DWORD stored) {
    // One handler covers every card: the register's distance from the card base gives the card and
    // the offset within it.
    const int c = (reg - kRegCardBase) / kCardRegisterStride;
    const int offset = (reg - kRegCardBase) % kCardRegisterStride;
    // The machine's part of the status words, asked before the cards' lock is taken (the
    // machine takes the board's).
    DWORD motor = 0;
    if (offset == kCardLinkStatus)
        motor = board.GetMachine().CardMotorStatus(c, options_.cardType);
    else if (offset == kCardStatus + 4)
        motor = board.GetMachine().CardMotorRemaining(c);
    std::lock_guard<std::mutex> guard(lock_);
    Card &card = cards_[c];
    switch (offset) {
    case kCardCommand: {
        // Busy for one read, unless a millisecond has passed since the command.
        const bool busy = (card.busy && board.Now() <= card.busySince) || card.busyForever;
        card.busy = false;
        return (stored & ~kCardBusy) | (busy ? kCardBusy : 0u);
    }
    case kCardEcho:
        // A delayed echo counts down on each echo read: with a delay of 2, the first read still
        // shows the previous echo and the second shows the new one.
        if (card.pending && --card.echoDelayLeft <= 0) {
            card.pending = false;
            card.echo = card.pendingWord;
        }
        return card.echo;
    case kCardLinkStatus:
        return LinkStatus(card) | card.motorStatus | motor;
    case kCardStatus + 4:
        return stored | motor;
    case kCardResult:
        return card.result;
    case kCardRelayEcho:
        return card.relayEcho;
    case kCardDriverStatus:
        // With no driver selected, driver 0's status is shown.
        return card.drivers[card.selected < 0 ? 0 : card.selected].status;
    case kCardRelayResult:
        return card.relayResult;
    default:
        return stored;
    }
}

void PrintCards::OnWrite(Board &board, WORD reg, DWORD value) {
    // Only a strobed write of the command register acts; other card registers read back as stored.
    if ((reg - kRegCardBase) % kCardRegisterStride != kCardCommand || !(value & kCardStrobe))
        return;
    const int c = (reg - kRegCardBase) / kCardRegisterStride;
    // An unlinked card takes nothing: no busy flag, echo or log.
    if (!(board.Stored(kRegLinks) & CardLinkBit(c))) return; // nobody at the far end
    const DWORD word = value & kCardWordMask;
    const bool relayed = CardRelays(options_.cardType, word);
    // The carriage motor and the card's outputs belong to the machine behind the card, which is
    // told before the cards' lock is taken (it takes the board's). Its words are states, so a
    // resend tells it nothing new.
    Machine &machine = board.GetMachine();
    // Words without the relay bit reach the machine even when the card then rejects them or drops
    // them as a resend.
    if (!(word & kCardRelay)) machine.CardWord(c, options_.cardType, word);
    DWORD position = 0;
    // An unrelayed information word asks the machine first; when the machine supplies a position,
    // that position overrides the result CardWord stores.
    const bool motorPosition =
        !relayed && ((word >> 24) & 0x7F) == CardInfoClass(options_.cardType) &&
        machine.CardMotorPosition(c, options_.cardType, static_cast<int>(word & kCardInfoIndexMask),
                                  &position);
    std::lock_guard<std::mutex> guard(lock_);
    Card &card = cards_[c];
    // The same word written again before its echo showed is a resend, not a new command.
    if (card.pending && word == card.pendingWord) return;
    // Busy is set before the word is judged, so even a rejected word makes the next command read
    // busy.
    card.busy = true;
    card.busySince = board.Now();
    const bool accepted = relayed ? RelayWord(card, word, board.Now()) : CardWord(card, word);
    // A rejected word leaves log and echo as they were.
    if (!accepted) return;
    if (motorPosition) card.result = position;
    card.log.push_back(word);
    // The wrong-echo fault flips bit 4 of the echo.
    const DWORD echo = card.wrongEcho ? word ^ 0x10u : word;
    if (card.echoDelay > 0) {
        card.pending = true;
        card.pendingWord = echo;
        card.echoDelayLeft = card.echoDelay;
    } else {
        card.echo = echo;
    }
}

// The card's own words, told apart by their class with the relay bit (the fire and pulse-width
// words of card types 8 and 14 carry it); false for a word it ignores.
bool PrintCards::CardWord(Card &card, DWORD word) {
    // The tests run in order and the first match wins, so an enable-class word with the wrong
    // guard is rejected rather than tried as anything else.
    const int type = options_.cardType;
    const DWORD cls = CardClass(word);
    if (cls == kClassEnable) {
        if (word != CardEnableGuard(type)) return false;
        card.enabled = true;
    } else if (word == kCardDisableWord || word == (kCardDisableWordOther & kCardWordMask)) {
        card.enabled = false;
    } else if (cls == CardClass(kGuardCardSettings)) {
        // Only card type 9 opens its settings with this guard; other types reject it.
        if (word != kGuardCardSettings || type != 9) return false;
        card.settingsOpen = true;
    } else if (word == kCardSettingsCloseWord) {
        card.settingsOpen = false;
    } else if (cls == CardInfoClass(type)) {
        // The result is the information word indexed by the low bits, with the link byte merged in
        // by Info.
        card.result = Info(card, word & kCardInfoIndexMask);
    } else if ((type == 6 || type == 12) && cls == kClassCardConfig) {
        // Types 6 and 12 select a driver through a config word's field, and type 15 through its
        // own select word.
        card.selected = static_cast<int>((word >> kCardConfigDriverShift) & kCardConfigDriverMask);
    } else if (type == 15 && cls == WordClass(kCard15SelectWord)) {
        card.selected = static_cast<int>(word & kCard15DriverMask);
    } else if (cls == 0x12) {
        card.waves.head = static_cast<int>(word & 7); // a head of the card
    } else if (cls == 0x22) {
        card.waves.Step(word);
    } else if (cls == 0x23) {
        card.waves.Point(word); // a drive table's points 64 to 127
    } else if (word == 0x24000003) {
        // Information words 36 and 37 take the CRCs WaveTables gives for the current head, with 37
        // computed over kPoints.
        card.info[36] = card.waves.Crc(card.waves.head);
    } else if (cls == 0x25) {
        // A drive table committed: its CRC in information word 37.
        card.info[37] = card.waves.Crc(card.waves.head, WaveTables::kPoints);
    } else if (cls == WordClass(CardMcWord(type))) {
        // The low 16 bits go to the card's microcontroller; some card types put its answer in the
        // result's high half.
        const WORD answer = card.mcu.Exchange(static_cast<WORD>(word));
        card.result = CardMcAnswerHigh(type) ? static_cast<DWORD>(answer) << 16 : answer;
    }
    // Any other word is accepted, and is only logged and echoed.
    return true;
}

// Relays bits 0..29 to the selected driver (or, without a select, to every linked driver).
bool PrintCards::RelayWord(Card &card, DWORD word, ULONGLONG now) {
    bool any = false;
    for (int d = 0; d < kDrivers; ++d) {
        // With a select, only the selected driver is visited (none when selected is -1); without
        // one, every linked driver is.
        if (HasSelect() ? d != card.selected : !card.drivers[d].linked) continue;
        HeadDriver &driver = card.drivers[d];
        driver.now = now;
        DWORD result = 0;
        // Relay runs for every linked driver in turn, but only the lowest-numbered one that
        // answers sets the relay echo and result.
        if (!driver.linked || !driver.Relay(word, &result) || any) continue;
        any = true;
        card.relayEcho = word & kRelayWordMask;
        card.relayResult = result;
    }
    return true; // the card takes the word whether or not a driver answers
}

// --- Contents, faults, logs --------------------------------------------------------------------

Microcontroller &PrintCards::Mc(int card, int driver) {
    return driver < 0 ? cards_[card].mcu : cards_[card].drivers[driver].mcu;
}

void PrintCards::SetInfo(int card, int n, DWORD value) {
    std::lock_guard<std::mutex> guard(lock_);
    cards_[card].info[n] = value;
}

void PrintCards::SetMotorStatus(int card, DWORD bits) {
    std::lock_guard<std::mutex> guard(lock_);
    cards_[card].motorStatus = bits;
}

void PrintCards::SetDriverLinked(int card, int driver, bool linked) {
    std::lock_guard<std::mutex> guard(lock_);
    cards_[card].drivers[driver].linked = linked;
}

void PrintCards::SetDriverInfo(int card, int driver, int n, DWORD value) {
    std::lock_guard<std::mutex> guard(lock_);
    cards_[card].drivers[driver].info[n] = value;
}

void PrintCards::SetDriverStatus(int card, int driver, DWORD value) {
    std::lock_guard<std::mutex> guard(lock_);
    cards_[card].drivers[driver].status = value;
}

std::vector<WORD> PrintCards::McWords(int card, int driver, WORD address, size_t count) const {
    std::lock_guard<std::mutex> guard(lock_);
    // Mc has no const form, so the cast reaches it; only Words, a const member, is called.
    return const_cast<PrintCards *>(this)->Mc(card, driver).Words(address, count);
}

void PrintCards::SetMcWords(int card, int driver, WORD address, const std::vector<WORD> &words) {
    std::lock_guard<std::mutex> guard(lock_);
    Mc(card, driver).SetWords(address, words);
}

std::vector<int> PrintCards::McExecuted(int card, int driver) const {
    std::lock_guard<std::mutex> guard(lock_);
    return const_cast<PrintCards *>(this)->Mc(card, driver).Executed();
}

void PrintCards::AttachOneWire(int card, int driver, int port, const OneWireChip &chip) {
    std::lock_guard<std::mutex> guard(lock_);
    cards_[card].drivers[driver].ports[port].Attach(chip);
}

bool PrintCards::DriverEnabled(int card, int driver) const {
    std::lock_guard<std::mutex> guard(lock_);
    return cards_[card].drivers[driver].enabled;
}

bool PrintCards::DriverSettingsOpen(int card, int driver) const {
    std::lock_guard<std::mutex> guard(lock_);
    return cards_[card].drivers[driver].settingsOpen;
}

bool PrintCards::CardEnabled(int card) const {
    std::lock_guard<std::mutex> guard(lock_);
    return cards_[card].enabled;
}

int PrintCards::Selected(int card) const {
    std::lock_guard<std::mutex> guard(lock_);
    return cards_[card].selected;
}

WaveTables PrintCards::Waves(int card, int driver) const {
    std::lock_guard<std::mutex> guard(lock_);
    return driver < 0 ? cards_[card].waves : cards_[card].drivers[driver].waves;
}

void PrintCards::ResetDriverTables(int card, int driver) {
    std::lock_guard<std::mutex> guard(lock_);
    (driver < 0 ? cards_[card].waves : cards_[card].drivers[driver].waves).Clear();
}

void PrintCards::SetBusyForever(int card, bool on) {
    std::lock_guard<std::mutex> guard(lock_);
    cards_[card].busyForever = on;
}

void PrintCards::SetWrongEcho(int card, bool on) {
    std::lock_guard<std::mutex> guard(lock_);
    cards_[card].wrongEcho = on;
}

void PrintCards::SetEchoDelay(int card, int reads) {
    std::lock_guard<std::mutex> guard(lock_);
    cards_[card].echoDelay = reads;
}

void PrintCards::SetDriverSilent(int card, int driver, bool on) {
    std::lock_guard<std::mutex> guard(lock_);
    cards_[card].drivers[driver].silent = on;
}

void PrintCards::SetDriverRefusedClass(int card, int driver, int cls) {
    std::lock_guard<std::mutex> guard(lock_);
    cards_[card].drivers[driver].refusedClass = cls;
}

void PrintCards::SetDriverRefusesGrayMode(int card, int driver, bool on) {
    std::lock_guard<std::mutex> guard(lock_);
    cards_[card].drivers[driver].refusesGrayMode = on;
}

void PrintCards::SetDriverWrongExchangeEcho(int card, int driver, bool on) {
    std::lock_guard<std::mutex> guard(lock_);
    cards_[card].drivers[driver].wrongExchangeEcho = on;
}

void PrintCards::SetMcBusy(int card, int driver, int syncs) {
    std::lock_guard<std::mutex> guard(lock_);
    Mc(card, driver).SetBusy(syncs);
}

void PrintCards::SetMcBadCheck(int card, int driver, bool on) {
    std::lock_guard<std::mutex> guard(lock_);
    Mc(card, driver).SetBadCheck(on);
}

void PrintCards::SetMcNoAck(int card, int driver, bool on) {
    std::lock_guard<std::mutex> guard(lock_);
    Mc(card, driver).SetNoAck(on);
}

std::vector<DWORD> PrintCards::CardWords(int card) const {
    std::lock_guard<std::mutex> guard(lock_);
    return cards_[card].log;
}

std::vector<DWORD> PrintCards::DriverWords(int card, int driver) const {
    std::lock_guard<std::mutex> guard(lock_);
    return cards_[card].drivers[driver].words;
}

void PrintCards::ClearLogs() {
    std::lock_guard<std::mutex> guard(lock_);
    for (Card &card : cards_) {
        card.log.clear();
        for (HeadDriver &driver : card.drivers)
            driver.words.clear();
    }
}

std::shared_ptr<PrintCards> InstallPrintCards(Board &board, CardsOptions options,
                                              DWORD linkedCards) {
    auto cards = std::make_shared<PrintCards>(options);
    // One handler spans from card 0's first register to just before card kCardCount's, so OnRead
    // and OnWrite work out the card themselves.
    board.AddRegisterHandler(CardRegister(0, 0), CardRegister(kCardCount, 0) - 1, cards);
    // Only cards 0 and 1 have link bits; the default of 3 links both.
    board.SetRegister(kRegLinks, linkedCards & (CardLinkBit(0) | CardLinkBit(1)));
    return cards;
}

} // namespace boardsim
