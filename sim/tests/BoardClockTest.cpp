// The board's clock on its own: the platform clock's time, or a multiple of it from the moment its
// speed was set. Once it follows its host it moves only as far as the host's requests say, never
// back, and goes on from where it stands for a program it has not seen before.
#include "platform/Clock.h"
#include "sim/Board.h"
#include "sim/BoardClock.h"

#include <gtest/gtest.h>

namespace {

struct Request {
    UINT32 host;
    ULONGLONG hostMs;
    ULONGLONG advanced; // the board's time since the first request
};

} // namespace

TEST(BoardClock, FollowsItsHostForwardOnly) {
    plat::SteppedClock clock;
    boardsim::BoardClock board;
    const Request requests[] = {
        {7, 1000, 0},   // the first request: the board's time goes on from where it stood
        {7, 1250, 250}, // the host's time moved on
        {7, 1100, 250}, // a request late on its way moves nothing back
        {9, 5, 250},    // a program started after the first was killed: its own clock's origin
        {9, 105, 350},  // its own time moved on
        {7, 2000, 350}, // a late request of the killed program moves nothing
    };
    const ULONGLONG before = board.Now();
    ULONGLONG start = 0;
    for (const Request &r : requests) {
        SCOPED_TRACE(testing::Message() << r.host << " at " << r.hostMs);
        board.FollowHost(r.host, r.hostMs);
        if (&r == requests) {
            start = board.Now();
            EXPECT_EQ(before, start);
        }
        EXPECT_EQ(start + r.advanced, board.Now());
        // The platform clock's time between requests leaves the board where it stands.
        Sleep(1000);
        EXPECT_EQ(start + r.advanced, board.Now());
    }
}

TEST(BoardClock, RunsItsOwnTimeAtItsSpeed) {
    plat::SteppedClock clock;
    const struct {
        double speed;
        ULONGLONG advanced; // in 1000 ms of the platform clock
    } cases[] = {{1, 1000}, {8, 8000}, {2.5, 2500}, {0.5, 1000}, {0, 1000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed);
        boardsim::BoardClock board;
        board.SetSpeed(c.speed);
        const ULONGLONG start = board.Now();
        EXPECT_EQ(start, GetTickCount64());
        Sleep(1000);
        EXPECT_EQ(start + c.advanced, board.Now());
    }
    // The board takes its speed from its options: its machine runs on that time.
    boardsim::BoardOptions options;
    options.machineSpeed = 4;
    boardsim::Board board(options);
    const ULONGLONG start = board.Now();
    Sleep(1000);
    EXPECT_EQ(start + 4000, board.Now());
}
