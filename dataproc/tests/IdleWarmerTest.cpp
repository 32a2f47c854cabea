#include "dataproc/IdleWarmer.h"

#include "platform/LargeBuffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace tarnix;

namespace {

constexpr size_t kBytes = size_t(20) << 20; // three pieces

// The warming runs beside the buffer's user: the bytes written before and while it runs stay.
TEST(IdleWarmer, MakesThePagesAndKeepsWhatIsWritten) {
    plat::LargeBuffer buffer;
    ASSERT_TRUE(buffer.Reserve(kBytes));
    BYTE *data = buffer.Data();
    std::memset(data + (size_t(9) << 20), 0x5A, 4096); // in the second piece
    IdleWarmer warmer;
    warmer.Start({{data, kBytes}}, std::chrono::milliseconds(0));
    std::memset(data + kBytes - 4096, 0xA5, 4096); // while it may run
    // Warm once every piece has its pages (a minute only bounds a hang).
    const auto start = std::chrono::steady_clock::now();
    while (!warmer.Warm() && std::chrono::steady_clock::now() - start < std::chrono::minutes(1))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(warmer.Warm());
    warmer.Stop();
    EXPECT_EQ(data[(size_t(9) << 20) + 100], 0x5A);
    EXPECT_EQ(data[kBytes - 1], 0xA5);
    EXPECT_EQ(data[0], 0);
}

// A job's start stops a warming that waits for the processor to be idle, or that runs; the
// buffer may be freed then. A warming started again replaces the one before.
TEST(IdleWarmer, StopsAtOnceAndStartsAgain) {
    plat::LargeBuffer buffer;
    ASSERT_TRUE(buffer.Reserve(kBytes));
    IdleWarmer warmer;
    warmer.Start({{buffer.Data(), kBytes}}, std::chrono::hours(1));
    warmer.Start({{buffer.Data(), kBytes}}, std::chrono::hours(1));
    warmer.Stop();
    EXPECT_FALSE(warmer.Warm()) << "stopped before it began";
    warmer.Start({{buffer.Data(), kBytes}}, std::chrono::milliseconds(0));
    warmer.Stop();
    buffer.Release();
    warmer.Stop(); // nothing running: returns
}

} // namespace
