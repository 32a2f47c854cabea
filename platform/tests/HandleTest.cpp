#include "platform/Handle.h"
#include "platform/HandleTable.h"
#include "platform/Lifelong.h"

#include <gtest/gtest.h>

namespace {

struct Probe : plat::KernelObject {
    explicit Probe(bool *flag) : destroyed(flag) {}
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

TEST(HandleTable, ValuesCountUpFromTheFirstAndAreNeverReused) {
    plat::HandleTable<int, 0x1000> table;
    const uintptr_t a = table.Add(std::make_shared<int>(1));
    const uintptr_t b = table.Add(std::make_shared<int>(2));
    EXPECT_EQ(a, 0x1000u);
    EXPECT_EQ(b, 0x1004u);
    std::shared_ptr<int> removed = table.Remove(a);
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, 1);
    EXPECT_EQ(table.Find(a), nullptr);
    EXPECT_EQ(table.Remove(a), nullptr);
    EXPECT_EQ(table.Add(std::make_shared<int>(3)), 0x1008u); // a's value stays dead
    EXPECT_EQ(*table.Find(b), 2);
}

struct FirstTag;
struct SecondTag;

TEST(Lifelong, OneObjectPerTypeAndTag) {
    auto first = [] { return &plat::Lifelong<int, FirstTag>(); };
    auto second = [] { return &plat::Lifelong<int, SecondTag>(); };
    *first() = 7;
    EXPECT_EQ(first(), first());
    EXPECT_NE(second(), first());
    EXPECT_EQ(*first(), 7);
}
