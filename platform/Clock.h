// The one clock behind every time figure of the system: GetTickCount, Sleep, timers and every wait
// with a time-out. It runs in real time, or N times faster when the environment variable
// ZIRA_TIME_SCALE is N (read once, at the first use of the clock), or when a test sets the scale.
// Threads keep their real interleaving; only the time they see and wait for is scaled.
//
// Stepped mode (SteppedClock): the clock stops following real time, so that a sequence that polls
// the board for minutes of machine time gives the same result on an idle or a loaded machine.
// Its rules:
// - One thread drives the clock: the thread that made the SteppedClock. Its Sleep and its waits
//   with a time-out move the clock forward at once instead of waiting in real time.
// - Every other thread's Sleep and time-out end when the driving thread has moved the clock past
//   their end; they never move the clock themselves. The board's own threads therefore run on the
//   driving thread's time.
// - Before the clock moves, and again after each move, the driving thread lets the other threads
//   catch up: it waits until each of them is asleep or waiting in the platform's waits (Sleep,
//   WaitForSingleObject, WaitForMultipleObjects) with an end still ahead, or waiting without a
//   time-out, or has ended. A move never passes the end of another thread's sleep or time-out:
//   it stops there, lets that thread run, and goes on. So a board thread that wakes every 10 ms
//   wakes at every 10 ms of the driver's long sleep, and an event it sets at a given time is
//   seen by the driver's wait at that time.
// - The threads taken into account are those that sleep or wait in the platform's waits while the
//   clock is stepped, and those the layer starts (CreateThread, AfxBeginThread) meanwhile. A thread
//   that blocks elsewhere (a plain std::mutex, a socket read) is waited for at most two seconds
//   of real time per move, so that it cannot hang the program; do not rely on that.
// - The driving thread's waits without a time-out move the clock to the next end of another
//   thread's sleep or time-out while none of the objects is signalled, and wait in real time when
//   no other thread waits for the clock.
// - Message-queue waits (GetMessage, MsgWaitForMultipleObjects) are such waits, up to the next
//   timer; a thread blocked entering a critical section waits without a time-out.
#pragma once

#include "platform/WinTypes.h"

#include <chrono>

namespace plat {

class Clock {
public:
    // Scaled milliseconds since an arbitrary start. Monotonic, also across changes of the scale
    // and in and out of stepped mode.
    static ULONGLONG Now();
    // Scaled microseconds.
    static ULONGLONG NowMicroseconds();
    // The current scale (1 = real time).
    static double Scale();
    // The real time that passes while the clock advances by the given scaled milliseconds at the
    // current scale. In stepped mode: a short slice, after which a waiting loop looks again.
    static std::chrono::nanoseconds RealDuration(ULONGLONG scaledMs);

    // True while a SteppedClock exists.
    static bool Stepped();
    // True on the driving thread of a stepped clock.
    static bool DrivesStep();

    // For the layer's waits on the driving thread: lets the other threads catch up, moves the
    // clock toward `deadlineMs` (kNoDeadline: toward the next end of another thread's wait),
    // stopping at the first end of another thread's sleep or time-out on the way, and lets the
    // threads woken by the move catch up. False when nothing moved because there is no deadline
    // and no other thread waits for the clock, or the calling thread does not drive the clock.
    static constexpr ULONGLONG kNoDeadline = ~0ULL;
    static bool StepToward(ULONGLONG deadlineMs);

    // The real time, while the clock was stepped, during which every thread taking part but the
    // driving one slept or waited in the platform's waits: the host waited for the stepped time
    // to move (time a machine spends on its own), not working. Counted over the process's life.
    static std::chrono::nanoseconds SteppedIdle();

    // Called by the layer on a thread it starts, before its creator goes on: while the clock is
    // stepped, the new thread is counted as running from its first instruction.
    static void ThreadStarting();
};

// Turns stepped mode on for its lifetime; the calling thread drives the clock. When it ends, the
// clock goes on in (scaled) real time from the time it stood at. Only one at a time: one made
// while the clock is already stepped changes nothing.
class SteppedClock {
public:
    SteppedClock();
    ~SteppedClock();
    SteppedClock(const SteppedClock &) = delete;
    SteppedClock &operator=(const SteppedClock &) = delete;

private:
    bool m_active;
};

// Marks the calling thread, for the span of a platform wait, as waiting until `deadlineMs`
// (Clock::kNoDeadline: without a time-out), so that a stepped clock knows it is idle. Woken() is
// called, from any thread, when the wait may be over; Park() when it goes on waiting.
class ClockPark {
public:
    ClockPark();
    ~ClockPark();
    ClockPark(const ClockPark &) = delete;
    ClockPark &operator=(const ClockPark &) = delete;

    void Park(ULONGLONG deadlineMs);
    void Woken();

private:
    void *m_participant;
};

// Sets the scale: values below 1 (and NaN or infinity) are taken as 1. Scaled time goes on from
// where it stands, so Now() never jumps back. Waits that are running pick up the new scale
// within a short real time. In stepped mode the scale applies once the stepping ends.
void SetTimeScale(double scale);

} // namespace plat

// Scaled milliseconds; GetTickCount wraps after 2^32 ms as on the original platform.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

// Sleeps for the scaled milliseconds; Sleep(0) gives up the rest of the time slice.
void Sleep(DWORD milliseconds);
