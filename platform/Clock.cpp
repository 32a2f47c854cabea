#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

namespace {

using RealClock = std::chrono::steady_clock;

constexpr ULONGLONG kForeverUs = ~0ULL;

// What a stepped clock knows of one thread.
struct Participant {
    bool joined = false; // takes part in the current stepping
    bool parked = false; // asleep or waiting in a platform wait
    ULONGLONG deadlineUs = kForeverUs;
};

// Scaled time = scaledBaseUs + (real now - realBase) x scale. A change of the scale moves both bases
// to the present, so scaled time goes on from where it stood. While stepped, the time is steppedUs.
struct ClockState {
    std::mutex lock;
    RealClock::time_point realBase;
    double scaledBaseUs;
    double scale;

    bool stepped = false;
    ULONGLONG steppedUs = 0;
    Participant *driver = nullptr;
    std::vector<Participant *> participants;
    // Notified whenever the stepped time moves or a participant parks, wakes or ends.
    std::condition_variable changed;
    // While stepped: every thread taking part but the driver waits, since `idleSince`; the real
    // time of such spans so far.
    bool idle = false;
    RealClock::time_point idleSince;
    RealClock::duration idleTotal{};
};

double SaneScale(double scale) {
    return std::isfinite(scale) && scale >= 1.0 ? scale : 1.0;
}

double ScaleFromEnvironment() {
    const char *text = std::getenv("ZIRA_TIME_SCALE");
    if (!text || !*text) return 1.0;
    char *end = nullptr;
    double value = std::strtod(text, &end);
    return *end == '\0' ? SaneScale(value) : 1.0;
}

ClockState &State() {
    static ClockState *state = [] {
        auto *s = new ClockState; // lives until exit: threads may still ask for the time then
        s->realBase = RealClock::now();
        // Start at the real monotonic time, so tick counts look like an uptime.
        s->scaledBaseUs =
            std::chrono::duration<double, std::micro>(s->realBase.time_since_epoch()).count();
        s->scale = ScaleFromEnvironment();
        return s;
    }();
    return *state;
}

double NowUsLocked(ClockState &s) {
    if (s.stepped) return static_cast<double>(s.steppedUs);
    double realUs =
        std::chrono::duration<double, std::micro>(RealClock::now() - s.realBase).count();
    return s.scaledBaseUs + realUs * s.scale;
}

// Keeps the real time during which every participant but the driver waits (at least one of them
// taking part): the host then waits for the stepped time to move. Called after each change.
void NoteIdle(ClockState &s) {
    bool idle = s.stepped, any = false;
    for (const Participant *p : s.participants) {
        if (p == s.driver || !p->joined) continue;
        any = true;
        idle = idle && p->parked;
    }
    idle = idle && any;
    if (idle == s.idle) return;
    const RealClock::time_point now = RealClock::now();
    if (idle)
        s.idleSince = now;
    else
        s.idleTotal += now - s.idleSince;
    s.idle = idle;
}

// The calling thread's record, made on first use and dropped when the thread ends.
struct ParticipantSlot {
    Participant *participant = nullptr;

    Participant &Get(ClockState &s) { // with s.lock held
        if (!participant) {
            participant = new Participant;
            s.participants.push_back(participant);
        }
        return *participant;
    }
    ~ParticipantSlot() {
        if (!participant) return;
        ClockState &s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        std::erase(s.participants, participant);
        if (s.driver == participant) s.driver = nullptr;
        delete participant;
        NoteIdle(s);
        s.changed.notify_all();
    }
};
thread_local ParticipantSlot slot;

ULONGLONG ToUs(ULONGLONG ms) {
    return ms >= kForeverUs / 1000 ? kForeverUs : ms * 1000;
}

// Every other participant is idle with its end still ahead (or without an end).
bool Settled(const ClockState &s) {
    for (const Participant *p : s.participants) {
        if (p == s.driver || !p->joined) continue;
        if (!p->parked || (p->deadlineUs != kForeverUs && p->deadlineUs <= s.steppedUs))
            return false;
    }
    return true;
}

// Lets the other threads catch up with the stepped time. The bound only keeps a thread that blocks
// outside the platform's waits from hanging the driver.
void Settle(ClockState &s, std::unique_lock<std::mutex> &lock) {
    constexpr auto guard = std::chrono::seconds(2);
    s.changed.wait_for(lock, guard, [&] { return Settled(s); });
}

// The earliest end of another participant's sleep or time-out after the stepped time.
ULONGLONG NextEndUs(const ClockState &s) {
    ULONGLONG next = kForeverUs;
    for (const Participant *p : s.participants)
        if (p != s.driver && p->joined && p->parked && p->deadlineUs > s.steppedUs)
            next = std::min(next, p->deadlineUs);
    return next;
}

// A sleep of a thread that does not drive the stepped clock: it ends when the driver has moved the
// time to its end, or when the stepping ends (the rest is then slept in real time).
void SleepOnSteppedClock(ClockState &s, ULONGLONG deadlineMs) {
    std::unique_lock<std::mutex> lock(s.lock);
    if (!s.stepped || s.driver == slot.participant) return;
    Participant &p = slot.Get(s);
    p.joined = true;
    p.parked = true;
    p.deadlineUs = ToUs(deadlineMs);
    NoteIdle(s);
    s.changed.notify_all();
    s.changed.wait(lock, [&] { return !s.stepped || s.steppedUs >= p.deadlineUs; });
    p.parked = false;
    NoteIdle(s);
    s.changed.notify_all();
}

} // namespace

ULONGLONG Clock::NowMicroseconds() {
    ClockState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return static_cast<ULONGLONG>(NowUsLocked(s));
}

ULONGLONG Clock::Now() {
    return NowMicroseconds() / 1000;
}

double Clock::Scale() {
    ClockState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.scale;
}

std::chrono::nanoseconds Clock::RealDuration(ULONGLONG scaledMs) {
    if (Stepped()) return std::chrono::milliseconds(1);
    double ns = static_cast<double>(scaledMs) * 1e6 / Scale();
    constexpr double maxNs = 1e18; // about 30 years: "forever" for any wait
    return std::chrono::nanoseconds(static_cast<int64_t>(ns < maxNs ? ns : maxNs));
}

bool Clock::Stepped() {
    ClockState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.stepped;
}

bool Clock::DrivesStep() {
    ClockState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.stepped && s.driver && s.driver == slot.participant;
}

bool Clock::StepToward(ULONGLONG deadlineMs) {
    ClockState &s = State();
    std::unique_lock<std::mutex> lock(s.lock);
    if (!s.stepped || !s.driver || s.driver != slot.participant) return false;
    Settle(s, lock);
    const ULONGLONG targetUs = ToUs(deadlineMs);
    if (targetUs != kForeverUs && targetUs <= s.steppedUs) return true;
    const ULONGLONG next = std::min(targetUs, NextEndUs(s));
    if (next == kForeverUs) return false;
    s.steppedUs = next;
    s.changed.notify_all();
    Settle(s, lock);
    return true;
}

void Clock::ThreadStarting() {
    ClockState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.stepped) return;
    Participant &p = slot.Get(s);
    p.joined = true;
    p.parked = false;
    NoteIdle(s);
}

std::chrono::nanoseconds Clock::SteppedIdle() {
    ClockState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    RealClock::duration total = s.idleTotal;
    if (s.idle) total += RealClock::now() - s.idleSince;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(total);
}

SteppedClock::SteppedClock() {
    ClockState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    m_active = !s.stepped;
    if (!m_active) return;
    s.steppedUs = static_cast<ULONGLONG>(NowUsLocked(s));
    s.stepped = true;
    for (Participant *p : s.participants)
        p->joined = false;
    s.driver = &slot.Get(s);
    NoteIdle(s);
}

SteppedClock::~SteppedClock() {
    if (!m_active) return;
    ClockState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.realBase = RealClock::now();
    s.scaledBaseUs = static_cast<double>(s.steppedUs);
    s.stepped = false;
    s.driver = nullptr;
    for (Participant *p : s.participants)
        p->joined = false;
    NoteIdle(s);
    s.changed.notify_all();
}

ClockPark::ClockPark() : m_participant(nullptr) {}

ClockPark::~ClockPark() {
    Woken();
}

void ClockPark::Park(ULONGLONG deadlineMs) {
    ClockState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.stepped && !m_participant) return; // nothing to tell
    Participant &p = slot.Get(s);
    m_participant = &p;
    if (s.stepped) p.joined = true;
    p.parked = true;
    p.deadlineUs = ToUs(deadlineMs);
    NoteIdle(s);
    s.changed.notify_all();
}

void ClockPark::Woken() {
    if (!m_participant) return;
    ClockState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    auto *p = static_cast<Participant *>(m_participant);
    if (!p->parked) return;
    p->parked = false;
    NoteIdle(s);
    s.changed.notify_all();
}

void SetTimeScale(double scale) {
    ClockState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.stepped) {
        double nowUs = NowUsLocked(s);
        s.realBase = RealClock::now();
        s.scaledBaseUs = nowUs;
    }
    s.scale = SaneScale(scale);
}

} // namespace plat

DWORD GetTickCount() {
    return static_cast<DWORD>(plat::Clock::Now());
}

ULONGLONG GetTickCount64() {
    return plat::Clock::Now();
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    // Sleep in slices, so that a change of the scale takes effect in a running sleep.
    constexpr auto slice = std::chrono::milliseconds(50);
    const bool forever = milliseconds == INFINITE;
    const ULONGLONG deadline = forever ? plat::Clock::kNoDeadline : plat::Clock::Now() + milliseconds;
    plat::ClockPark park;
    for (;;) {
        ULONGLONG now = plat::Clock::Now();
        if (!forever && now >= deadline) return;
        if (!forever && plat::Clock::DrivesStep()) {
            plat::Clock::StepToward(deadline);
            continue;
        }
        if (!forever && plat::Clock::Stepped()) {
            plat::SleepOnSteppedClock(plat::State(), deadline);
            continue;
        }
        park.Park(deadline); // a sleep without end still counts as idle for a stepped clock
        auto real = forever ? slice : plat::Clock::RealDuration(deadline - now);
        std::this_thread::sleep_for(real < slice ? real : std::chrono::nanoseconds(slice));
    }
}
