// Ombel's module-wide state (one board per process) and the internal operations that every part
// of the library builds on: vendor requests under the device lock, register access with its retry
// rule, the image FIFO reset and the bulk endpoint.
//
// Lock order: waveform lock, MCU protocol lock, relay lock, card lock, device lock; the download
// lock is taken before the device lock and never together with the first four. All are recursive.
#pragma once

#include "platform/WinTypes.h"
#include "platform/usb/Usb.h"
#include "device/ombel/detail/Motion.h"

#include <atomic>
#include <mutex>
#include <string>

namespace ombel {

using Lock = std::recursive_mutex;
using Guard = std::lock_guard<std::recursive_mutex>;

constexpr size_t kTransferBufferSize = 4096;

struct DownloadWorker;

// The image download state. The worker reads it without the download lock, so every field that
// both sides touch is atomic.
struct Download {
    std::atomic<BYTE *> buffer{nullptr}; // the caller's buffer while a download runs
    std::atomic<size_t> sent{0};
    std::atomic<size_t> remaining{0};
    std::atomic<int> lastOk{1};
    std::atomic<bool> abort{false};
    std::atomic<int> failures{0}; // failed bulk transfers since the last good one
    // The one worker thread that runs every download while a device is open (under the download
    // lock; null while none runs).
    DownloadWorker *worker = nullptr;
};

// The hardware configuration that selects the word formats of cards and head-driver boards; set
// once after the open, all 0 at load.
struct HwConfig {
    int model = 0;
    int mainCardType = 0;
    int cardType = 0;
    int driverType = 0;
    DWORD flags = 0;
};

// What the library knows of a print card (under the card lock).
struct CardState {
    int selected = -1;         // the driver last selected on the card; -1: none
    int driversPerCard = 8;    // set when the card is enabled
    bool extendedLink = false; // a nine-driver card: status word 1 reports its drivers
    DWORD fpgaVersion = 0;     // information word 0, read when the card is enabled
    DWORD linkedMask = 0;      // drivers known to answer relayed commands
};

struct Module {
    Lock waveformLock; // one waveform download and its caches
    Lock mcuLock;      // one framed exchange with a head-driver microcontroller
    Lock relayLock;    // one command relayed through a card to a head-driver board
    Lock cardLock;     // the card command registers and each card's selected driver
    Lock downloadLock; // the image download state
    Lock deviceLock;   // the device, every control request, open, close, FPGA load, bulk recovery

    // Under the device lock.
    HANDLE device = nullptr;   // the open board; null while closed or when no board was found
    bool deviceObject = false; // a device search ran since the last close
    HANDLE outEvent = nullptr; // "CYUSB_OUT" and "CYUSB_IN": created at open, closed at close
    HANDLE inEvent = nullptr;
    BYTE transfer[kTransferBufferSize] = {}; // shared by all control requests

    // Result of the most recent open; stays 1 after a close and picks the retry rule.
    std::atomic<int> opened{0};
    // 1 when the last open had to load the FPGA.
    std::atomic<int> firstPower{0};

    std::atomic<int> channel0Length{0}; // the data length last given to channel 0
    std::atomic<DWORD> ioConfig{0};      // the I/O configuration word (bits 0..9: supply valves)
    // The card that receives the carriage and capping motor commands.
    std::atomic<int> carriageCard{0};
    Motion motion;

    // Stored paths (under the device lock): folder + file name of the last open with a folder.
    std::string waveformPath;
    std::string fpgaPath;
    std::string greyModulePath;

    Download download;

    // Under the card lock.
    HwConfig hw;
    CardState cards[2];
};

Module &Mod();

enum class Direction { In, Out };

// One vendor request of the board (recipient device, type vendor) under the device lock. For an
// IN request with `echo`, the first reply byte must equal the request code. Fails at once when
// no device is open.
bool ControlRequest(Direction direction, BYTE code, WORD value, WORD index, void *data, WORD length,
                    bool echo);

// Register access with the retry rule: while the opened flag is 1 the fifth failed attempt
// resets the control endpoint and gives up; while it is 0 the sixth failed attempt gives up.
bool RegRead(int reg, DWORD *value);
bool RegWrite(int reg, DWORD value);

// Aborts pending bulk transfers, then request 0xB1 up to 6 times.
bool ImageFifoReset();

// The open device, read under the device lock, for the bulk transfers that run outside it. A
// device closed meanwhile makes the transfer fail with NoDevice.
HANDLE CurrentDevice();
// Abort and reset of the bulk OUT endpoint, each under the device lock.
void BulkAbort();
void BulkReset();

// Closes the device, under the device lock, after the download worker has ended.
void CloseDevice();
// The download worker: started when a device has been opened (nothing happens when it runs
// already), ended when the device closes or the library goes; a download running then is
// aborted first. Neither is called with the device lock held.
bool StartDownloadWorker();
void StopDownloadWorker();

// The FPGA data load of `length` bytes; 1 or 0.
int FpgaDataLoad(const BYTE *data, size_t length);
// Reads an FPGA image file (null path: 0) into a buffer of `bufferSize` bytes and loads it.
int LoadFpgaFile(const char *path, size_t bufferSize, bool scrambled);

} // namespace ombel
