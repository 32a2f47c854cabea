// The card command channel: commands to a print card and, relayed by it, to a head-driver board,
// with the driver select, the linked-driver bookkeeping and the settings brackets. Every card
// and driver operation of the library goes through these.
#pragma once

#include "device/ombel/detail/Module.h"

namespace ombel {

// A copy of the hardware configuration.
HwConfig Config();
// The drivers per card of card 0, which turns a global driver index into card and driver.
int DriversPerCard();

// A command word to card `card` (not relayed); *result, when given, gets the card's result.
bool CardSend(int card, DWORD word, DWORD *result = nullptr);
// A command word relayed to driver `driver` of card `card` under the relay lock; *result, when
// given, gets the driver's result. A driver the card reports unlinked fails without a word sent.
bool DriverSend(int card, int driver, DWORD word, DWORD *result = nullptr);
// Information word n of a card or a driver.
bool CardInfo(int card, int n, DWORD *value);
bool DriverInfo(int card, int driver, int n, DWORD *value);

// Settings brackets: a driver's (card types 6, 12 and 15) and a card's (card type 9); elsewhere
// they do nothing and succeed.
bool DriverSettings(int card, int driver, bool open);
bool CardSettings(int card, bool open);

// Forgets what is known of the cards (selection, linked drivers, drivers per card), when the
// device is opened or closed: the board behind a new open may be another one or have restarted.
void ForgetCards();

// Forgets a card's selected driver, so that the next relayed command selects again.
void ForgetSelection(int card);

} // namespace ombel
