#include "platform/ui/gdi/SurfaceDC.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

// The largest single request of this test program, to show what a picture file makes it allocate.
// The replacements below pair malloc with free; once inlined, the compiler sees free reached from
// a `new` expression and warns of a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<size_t> g_largest{0};
} // namespace

void *operator new(size_t size) {
    size_t seen = g_largest.load();
    while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
    }
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void *operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete[](void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, size_t) noexcept {
    std::free(p);
}

namespace {

// An icon file of 91 bytes holding a PNG whose header announces 16384 x 16384 pixels of 32 bits
// (1 GiB) over 12 bytes of compressed data.
const std::string kHugePngIcon(
    "\x00\x00\x01\x00\x01\x00\x00\x00\x00\x00\x01\x00\x20\x00\x45\x00\x00\x00\x16\x00\x00\x00"
    "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x40\x00\x00\x00"
    "\x40\x00\x08\x06\x00\x00\x00\xA9\xC8\x10\x84\x00\x00\x00\x0C\x49\x44\x41\x54\x78\x9C\x63"
    "\x60\x20\x0E\x00\x00\x00\x28\x00\x01\x35\x54\x72\x84\x00\x00\x00\x00\x49\x45\x4E\x44\xAE"
    "\x42\x60\x82",
    91);

TEST(Png, HeaderLargerThanItsDataIsRefusedBeforeAllocating) {
    g_largest = 0;
    EXPECT_EQ(nullptr,
              plat::CreateIconFromIcoData(kHugePngIcon.data(), kHugePngIcon.size(), TRUE, 0, 0));
    EXPECT_LT(g_largest.load(), size_t{1} << 20);
}

} // namespace
