// The print cards behind the main board (registers 96 to 127, sixteen per card) and the
// head-driver boards behind each card. A card takes a command word written with the strobe bit,
// is busy for a read of its command register, then shows the word in its echo register; it acts
// on its own words (enable, driver select, information, its microcontroller) and relays words
// with the relay bit to its selected head-driver board. Whether a card is linked is register 1's
// bit for it. Tests set the cards' and drivers' contents, inject faults and read what each card
// and driver accepted.
//
// Which words with the relay bit a card relays is the protocol's rule (CardRelays); a card
// without a driver select relays to every linked driver (the relay registers show the lowest
// one's echo and result).
#pragma once

#include "sim/Board.h"
#include "sim/HeadDriver.h"
#include "sim/Microcontroller.h"

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace boardsim {

struct CardsOptions {
    int cardType = 12;
    int driverType = 0;
    DWORD fpgaVersion = 0x20190101; // information word 0 of each card
};

class PrintCards : public RegisterHandler {
public:
    static constexpr int kDrivers = 32;

    explicit PrintCards(CardsOptions options = {});

    DWORD OnRead(Board &board, WORD reg, DWORD stored) override;
    void OnWrite(Board &board, WORD reg, DWORD value) override;

    // --- Contents ---------------------------------------------------------------------------
    void SetInfo(int card, int n, DWORD value);
    void SetDriverLinked(int card, int driver, bool linked);
    void SetDriverInfo(int card, int driver, int n, DWORD value);
    void SetDriverStatus(int card, int driver, DWORD value);
    // The carriage motor's bits of a card's status word 1 (running, switches, position), beside
    // the drivers' link bits.
    void SetMotorStatus(int card, DWORD bits);
    // A microcontroller's memory: driver < 0 names the card's own.
    std::vector<WORD> McWords(int card, int driver, WORD address, size_t count) const;
    void SetMcWords(int card, int driver, WORD address, const std::vector<WORD> &words);
    std::vector<int> McExecuted(int card, int driver) const;
    void AttachOneWire(int card, int driver, int port, const OneWireChip &chip);
    bool DriverEnabled(int card, int driver) const;
    bool DriverSettingsOpen(int card, int driver) const;
    bool CardEnabled(int card) const;
    int Selected(int card) const; // -1: none
    // The waveform tables of a driver's heads (driver < 0: of the card's own heads).
    WaveTables Waves(int card, int driver) const;
    // A head-driver board restarts (power cycle): its tables are empty again.
    void ResetDriverTables(int card, int driver);

    // --- Faults -----------------------------------------------------------------------------
    void SetBusyForever(int card, bool on);
    void SetWrongEcho(int card, bool on);
    // The echo shows only after this many reads of the echo register.
    void SetEchoDelay(int card, int reads);
    void SetDriverSilent(int card, int driver, bool on);
    // The driver ignores (does not echo) the words of one class; -1: none.
    void SetDriverRefusedClass(int card, int driver, int cls);
    // The driver refuses every grey mode: it ignores the grey-mode parameters the host sends it.
    void SetDriverRefusesGrayMode(int card, int driver, bool on);
    void SetDriverWrongExchangeEcho(int card, int driver, bool on);
    void SetMcBusy(int card, int driver, int syncs);
    void SetMcBadCheck(int card, int driver, bool on);
    void SetMcNoAck(int card, int driver, bool on);

    // --- What was accepted ------------------------------------------------------------------
    std::vector<DWORD> CardWords(int card) const;               // bits 0..30
    std::vector<DWORD> DriverWords(int card, int driver) const; // bits 0..29
    void ClearLogs();

private:
    struct Card {
        std::array<DWORD, 256> info{};
        int selected = -1;
        bool enabled = false;
        bool settingsOpen = false;
        DWORD echo = 0;
        DWORD result = 0;
        DWORD relayEcho = 0;
        DWORD relayResult = 0;
        DWORD motorStatus = 0;
        bool busy = false;
        ULONGLONG busySince = 0; // clock time of the last command
        bool pending = false;    // an accepted word whose echo is delayed
        DWORD pendingWord = 0;
        int echoDelayLeft = 0;
        Microcontroller mcu;
        WaveTables waves; // the card's own heads
        std::array<HeadDriver, kDrivers> drivers;
        std::vector<DWORD> log;
        // Faults.
        bool busyForever = false;
        bool wrongEcho = false;
        int echoDelay = 0;
    };

    bool HasSelect() const;
    DWORD LinkedMask(const Card &card) const;
    DWORD LinkStatus(const Card &card) const;
    DWORD Info(const Card &card, int n) const;
    void Accept(Card &card, DWORD word);
    bool CardWord(Card &card, DWORD word);
    bool RelayWord(Card &card, DWORD word, ULONGLONG now);
    Microcontroller &Mc(int card, int driver);

    const CardsOptions options_;
    mutable std::mutex lock_;
    std::array<Card, boardproto::kCardCount> cards_;
};

// Adds print cards to a board: their registers, and register 1's link bits of `linkedCards`.
std::shared_ptr<PrintCards> InstallPrintCards(Board &board, CardsOptions options = {},
                                              DWORD linkedCards = 3);

} // namespace boardsim
