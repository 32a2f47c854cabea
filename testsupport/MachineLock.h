// A lock shared by every test process of the user on this machine, for the tests that use a
// machine-wide name (a named shared memory such as the spool): CTest keeps such programs of one
// run apart, but two test runs of two checkouts on one machine would meet on the name. Held from
// construction to destruction; nested holders in one process share one lock, and a child forked
// while it is held holds it too.
#pragma once

#include <string>

namespace plat::test {

class MachineLock {
public:
    explicit MachineLock(std::string name);
    ~MachineLock();
    MachineLock(const MachineLock &) = delete;
    MachineLock &operator=(const MachineLock &) = delete;

private:
    std::string m_name;
};

} // namespace plat::test
