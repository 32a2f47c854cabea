// The microcontroller protocol of the head-driver boards and cards: one 16-bit word exchanged per
// command, synchronisation, and the framed read, write and execute with their check words.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Cards.h"
#include "device/protocol/BoardProtocol.h"

#include "platform/ByteOrder.h"
#include "platform/Clock.h"

#include <cstring>
#include <vector>

namespace ombel {

using namespace boardproto;

namespace {

constexpr int kSyncExchanges = 20;
constexpr int kSyncSlowFrom = 12;  // from this exchange on, 1 ms between exchanges
constexpr DWORD kBusyPauseMs = 10; // after a busy answer

// One word to the target (driver < 0: the card's own microcontroller) and its answer.
bool Exchange(int card, int driver, WORD word, WORD *answer) {
    const HwConfig hw = Config();
    DWORD result = 0;
    if (driver >= 0) {
        if (!DriverSend(card, driver, DriverMcWord(hw.driverType) | word, &result)) return false;
        // The drivers that answer in an information word do not echo the word.
        if (hw.driverType != 1 && hw.driverType != 2 && (result >> 16) != word) return false;
        *answer = static_cast<WORD>(result);
        return true;
    }
    if (!CardSend(card, CardMcWord(hw.cardType) | word, &result)) return false;
    *answer = static_cast<WORD>(CardMcAnswerHigh(hw.cardType) ? result >> 16 : result);
    return true;
}

bool Synchronise(int card, int driver) {
    for (int i = 1; i <= kSyncExchanges; ++i) {
        WORD answer = 0;
        if (!Exchange(card, driver, kMcSync, &answer)) return false;
        if (answer == kMcReady) return true;
        if (answer == kMcBusy) Sleep(kBusyPauseMs);
        if (i >= kSyncSlowFrom) Sleep(1);
    }
    return false;
}

// Exchanges the words of a frame in order, keeping every answer.
bool Frame(int card, int driver, const std::vector<WORD> &words, std::vector<WORD> *answers) {
    answers->clear();
    for (WORD w : words) {
        WORD answer = 0;
        if (!Exchange(card, driver, w, &answer)) return false;
        answers->push_back(answer);
    }
    return true;
}

// One framed write of 1..16 words at `address`, synchronised first (under the MCU lock).
bool WriteFrame(int card, int driver, WORD address, const BYTE *bytes, int words) {
    if (!Synchronise(card, driver)) return false;
    const WORD header = static_cast<WORD>(kMcWriteHeader | (words - 1));
    std::vector<WORD> frame{header, address};
    WORD check = header ^ address;
    for (int i = 0; i < words; ++i) {
        frame.push_back(plat::ReadLe16(bytes + 2 * i));
        check ^= frame.back();
    }
    frame.push_back(check);
    frame.push_back(0);
    std::vector<WORD> answers;
    return Frame(card, driver, frame, &answers) && answers.back() == kMcAck;
}

bool ValidTarget(int card, int address) {
    return card >= 0 && card < kCardCount && address >= 0 && address <= 0xFFFF;
}

} // namespace

} // namespace ombel

using namespace ombel;
using namespace boardproto;

INT SYS_McRead(void *data, INT address, INT length, INT card, INT driver) {
    if (length < 2) return 1;
    if (!data || !ValidTarget(card, address)) return 0;
    const int n = length > 2 * kMcMaxWords ? kMcMaxWords : length / 2;
    Guard guard(Mod().mcuLock);
    if (!Synchronise(card, driver)) return 0;
    const WORD header = static_cast<WORD>(kMcReadHeader | (n - 1));
    const WORD at = static_cast<WORD>(address);
    std::vector<WORD> frame{header, at};
    frame.resize(2 + n, 0);
    frame.push_back(header ^ at);
    std::vector<WORD> answers;
    if (!Frame(card, driver, frame, &answers)) return 0;
    WORD check = header;
    for (int i = 0; i < n; ++i)
        check ^= answers[2 + i];
    if (check != answers[2 + n]) return 0;
    BYTE *out = static_cast<BYTE *>(data);
    for (int i = 0; i < n; ++i) {
        out[2 * i] = static_cast<BYTE>(answers[2 + i]);
        out[2 * i + 1] = static_cast<BYTE>(answers[2 + i] >> 8);
    }
    return 1;
}

// Longer data goes out in several frames, each synchronised, all under one hold of the lock; an
// odd length is refused rather than its last byte dropped.
INT SYS_McWrite(const void *data, INT address, INT length, INT card, INT driver) {
    if (length < 2) return 1;
    if (!data || (length & 1) || !ValidTarget(card, address) || address + length / 2 > 0x10000)
        return 0;
    const BYTE *bytes = static_cast<const BYTE *>(data);
    Guard guard(Mod().mcuLock);
    for (int done = 0; done < length / 2;) {
        const int words = std::min(kMcMaxWords, length / 2 - done);
        if (!WriteFrame(card, driver, static_cast<WORD>(address + done), bytes + 2 * done, words))
            return 0;
        done += words;
    }
    return 1;
}

INT SYS_McExecute(INT command, INT card, INT driver) {
    if (command < 1 || command > 32 || card < 0 || card >= kCardCount) return 0;
    Guard guard(Mod().mcuLock);
    if (!Synchronise(card, driver)) return 0;
    const WORD word = static_cast<WORD>(kMcExecuteHeader | ((command - 1) & kMcCountMask));
    std::vector<WORD> answers;
    return Frame(card, driver, {word, word, 0}, &answers) && answers.back() == kMcAck ? 1 : 0;
}
