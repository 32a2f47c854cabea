#include "sim/BoardClock.h"

#include "platform/Clock.h"

namespace boardsim {

ULONGLONG BoardClock::Now() const {
    if (following_) return time_.load();
    const ULONGLONG now = GetTickCount64();
    if (speed_ == 1 || now < speedFrom_) return now;
    return speedFrom_ + static_cast<ULONGLONG>(static_cast<double>(now - speedFrom_) * speed_);
}

void BoardClock::SetSpeed(double factor) {
    speedFrom_ = GetTickCount64();
    speed_ = factor > 1 ? factor : 1;
}

void BoardClock::FollowHost(UINT32 host, ULONGLONG hostMs) {
    std::lock_guard<std::mutex> hold(lock_);
    const ULONGLONG now = Now();
    if (!following_ || host != host_) {
        host_ = host;
        offset_ = static_cast<LONGLONG>(now) - static_cast<LONGLONG>(hostMs);
    }
    const ULONGLONG mapped = static_cast<ULONGLONG>(static_cast<LONGLONG>(hostMs) + offset_);
    time_ = mapped > now ? mapped : now;
    following_ = true;
}

} // namespace boardsim
