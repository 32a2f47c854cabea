// Vodrak's module state (one board per process) and the small operations every family of the
// legacy interface builds on: the global driver index, the driver relay, the loops over enabled
// cards. Vodrak keeps no lock: all serialisation is Ombel's. The cached values are written by the
// configuration calls before printing starts; they are atomics so that a reader on another thread
// always sees a whole value.
#pragma once

#include "platform/WinTypes.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vodrak {

// Driver indexes reach 63 (two cards of 32 drivers); the common-voltage state covers all of them.
constexpr int kMaxGlobalDrivers = 64;
constexpr int kCards = 2;
constexpr int kSgHeads = 64;
constexpr DWORD kNoRicohHead = 0xFFFF;

// Bits of the axis configuration flags word.
constexpr DWORD kAxisReverseInverted = 0x40; // the caller's print direction is inverted
constexpr DWORD kAxisNoPolarity = 0x80;
constexpr DWORD kAxisModeOption = 0x800;
constexpr DWORD kAxisEncoderOption = 0x2000;

// The axis configuration record the print engine hands to MOV_UpdateConfig (88 bytes).
#pragma pack(push, 1)
struct AxisRecord {
    int32_t xSpeeds[5];
    int32_t ySpeeds[5];
    float xPulsesPerUnit;
    float yPulsesPerUnit;
    int32_t xSpeedFactor;
    int32_t ySpeedFactor;
    uint32_t flags;
    int32_t reserved60;
    float yCorrection;
    float yRollPulsesPerUnit;
    float rollClipPulsesPerUnit;
    float rollClipSpeed;
    uint8_t reserved80[8];
};
#pragma pack(pop)
static_assert(sizeof(AxisRecord) == 88);
static_assert(offsetof(AxisRecord, xPulsesPerUnit) == 40);
static_assert(offsetof(AxisRecord, flags) == 56);
static_assert(offsetof(AxisRecord, yCorrection) == 64);
static_assert(offsetof(AxisRecord, rollClipSpeed) == 76);

constexpr DWORD kInitialAxisFlags = 0x2000;

struct State {
    std::atomic<int> mainCardType{0};
    std::atomic<int> cardType{0};
    std::atomic<int> driverType{0};
    std::atomic<int> headType{1};
    std::atomic<int> flags{0};
    std::atomic<DWORD> usbConfig{0};
    std::atomic<DWORD> enabledCards{0};
    // Bit g: the head-driver board of global index g is linked. Ombel's link state covers 32
    // drivers; on card type 15 (32 drivers a card) the second card's drivers sit above them.
    std::atomic<uint64_t> driverLinks{0};
    std::atomic<DWORD> axisFlags{kInitialAxisFlags}; // the axis configuration record's flags word
    AxisRecord axis{}; // written by MOV_UpdateConfig before any move
    std::atomic<int> lastXDirection{0};
    std::atomic<int> lastYDirection{0};
    std::atomic<int> lastYPulses{0};
    std::atomic<int> rollMode{0};
    std::atomic<int> detectorIn{0};
    std::atomic<int> lastSpecialAxis{-1};
    std::atomic<int> channelCount{8};
    std::atomic<float> printRate{1.0f};
    std::array<std::atomic<int>, kCards> columnLength{128, 128};
    std::atomic<DWORD> cardFpgaVersion{0};
    std::atomic<int> headBoardPower{0};
    std::array<std::atomic<int>, kMaxGlobalDrivers> vcomOn{};
    std::array<std::atomic<DWORD>, kSgHeads> sgWidth{};
    std::atomic<DWORD> lastRicohHead{kNoRicohHead};
};

State &St();
// Back to the values at library load (the tests' fresh start).
void ResetState();

// Card and driver of a global driver index. `cardType12Rule`: D is 16 on card type 12, otherwise
// Ombel's drivers per card of card 0.
struct DriverAt {
    int card;
    int driver;
};
int DriversPerCard(bool cardType12Rule = true);
DriverAt Locate(int g, bool cardType12Rule = true);
bool Linked(int g);

// A word to a card: 1 when the card echoed it.
bool Card(int card, DWORD word);
// The driver relay: with `checkLink`, an unlinked driver answers 1 and nothing is sent.
INT Relay(int g, DWORD word, bool checkLink = true);
DWORD DriverInfo(int g, int n, bool cardType12Rule = true);

// Cards 0 and 1 where both `mask` and the enabled-card mask have the card's bit.
template <class F> void ForEachCard(DWORD mask, F f) {
    const DWORD enabled = St().enabledCards.load();
    for (int c = 0; c < kCards; ++c)
        if ((mask >> c) & (enabled >> c) & 1u) f(c);
}

// Sends the words in order to a card; false at the first word not echoed (the rest not sent).
bool CardWords(int card, std::initializer_list<DWORD> words);
// Relays the words in order; false at the first refused word (the rest not sent).
bool RelayWords(int g, std::initializer_list<DWORD> words);

inline DWORD Byte(DWORD x) {
    return x & 0xFFu;
}

} // namespace vodrak
