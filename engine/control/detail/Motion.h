// What the device controller's motion, homing, head-height and capping sources share: the
// machine's kind and options from the parameter record, the media position, the flash-printing
// switch and the polling helpers.
#pragma once

#include "engine/control/KeObj.h"
#include "engine/control/detail/Machine.h"

#include <atomic>
#include <functional>

namespace ktx::detail {

inline constexpr INT32 kHome = kCarriageHome;
inline constexpr INT32 kHalfHome = 40000000;      // carriage preset until the origin is found
inline constexpr INT32 kYBase = 0x80000;          // the media zero on the Y encoder
inline constexpr INT32 kYBaseTakeUp = 0x1000;     // with the take-up transport
inline constexpr INT32 kYSearchPreset = 0x40000;  // Y encoder preset while the zero is unknown
inline constexpr INT32 kZeroReset = 0x10000;      // encoders reset by their zero switch to this
inline constexpr INT32 kHeadZero = 0x8000;        // head-height encoder at the zero
inline constexpr int kYTolerance = 40;            // media units
inline constexpr int kYMoveLimit = 5000000;       // media units

inline bool Flatbed() { return Param().machineKind == kMachineFlatbed; }
inline bool RollMachine() { return Param().machineKind == kMachineRoll; }
inline bool HasOption(UINT32 bit) { return (Param().machineOptions & bit) != 0; }
inline bool HeadHeightUnit() { return HasOption(kOptHeadHeightModule); }
inline bool SingleYDrive() { return Param().mainCardType == 8; }

// Truncation of the record's figures into int that stays inside the range for damaged values.
INT32 TruncInt(double value);

// The Y encoder scale when it can divide; false when it is 0 (or not a number).
bool YScale(double *scale);
// The media position of a Y encoder value; 0 when the scale cannot divide.
INT32 MediaUnits(INT32 encoder, INT32 base);
// The media position of the Y encoder now.
INT32 MediaPosition();

void FlashOff();
// The carriage position that lies `dots` from home.
inline INT32 FromHome(INT32 dots) { return kHome - dots; }

// Polls `step` every `periodMs` of machine time: it returns true to end the wait; false when
// `limitMs` passed first (kForever: no limit).
inline constexpr DWORD kForever = 0xFFFFFFFF;
bool PollUntil(DWORD periodMs, DWORD limitMs, const std::function<bool()> &step);

// The longest any stand-still wait may take: the slowest real machine crosses its table in well
// under this.
inline constexpr DWORD kStandStillLimitMs = 10 * 60 * 1000;

// The caller's abort flag, which another thread (the operator's stop) may set at any time.
inline bool Aborted(const int *abort) {
    return abort &&
           std::atomic_ref<int>(*const_cast<int *>(abort)).load(std::memory_order_relaxed) != 0;
}

// The operator's cancel (CKeObj::RequestCancel) as the searches, scans and wipe loops watch it:
// the count of requests sampled at the start, any later request cancels.
class OperatorCancel {
public:
    explicit OperatorCancel(const CKeObj &ke)
        : m_requests(ke.m_cancelRequests), m_start(m_requests) {}
    bool Requested() const { return m_requests != m_start; }

private:
    const ktx::SharedFlag<UINT32> &m_requests;
    UINT32 m_start;
};

} // namespace ktx::detail
