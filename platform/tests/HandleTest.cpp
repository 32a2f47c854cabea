#include "platform/Handle.h"

#include <gtest/gtest.h>

namespace {

struct Probe : plat::KernelObject {
    explicit Probe(bool* destroyed) : destroyed(destroyed) {}
    ~Probe() override { *destroyed = true; }
    bool* destroyed;
};

TEST(Handle, CloseDropsOnlyTheHandlesReference) {
    bool destroyed = false;
    HANDLE h = plat::RegisterHandle(std::make_shared<Probe>(&destroyed));
    std::shared_ptr<Probe> held = plat::LookupHandleAs<Probe>(h);
    ASSERT_TRUE(held);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(plat::LookupHandle(h), nullptr);
    held.reset();
    EXPECT_TRUE(destroyed);
}

TEST(Handle, ClosingAnUnknownHandleFailsWithInvalidHandle) {
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(uintptr_t{0x12345})));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

} // namespace
