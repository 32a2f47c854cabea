/*
 * Keeps one exclusive flock per name for the whole process. A mutex-guarded map counts the holders
 * of each name; the first holder opens the name's lock file and takes the lock, and the last
 * holder to end closes it.
 */
#include "testsupport/MachineLock.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace plat::test {
namespace {

struct Held {
    int fd = -1;
    int holders = 0;
};

std::mutex &Guard() {
    static std::mutex guard;
    return guard;
}

std::map<std::string, Held> &Locks() {
    static std::map<std::string, Held> locks;
    return locks;
}

} // namespace

MachineLock::MachineLock(std::string name) : m_name(std::move(name)) {
    std::lock_guard<std::mutex> lock(Guard());
    Held &held = Locks()[m_name];
    // Only the first holder of a name opens the file; any later holder only raises the count.
    if (held.holders++ > 0) return;
    const std::string path = "/tmp/zira-test-" + std::to_string(getuid()) + "-" + m_name + ".lock";
    held.fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // flock waits until no other process holds the file, and it waits with Guard held, so other
    // holders in this process wait as well.
    if (held.fd < 0 || flock(held.fd, LOCK_EX) != 0) {
        if (held.fd >= 0) close(held.fd);
        // Erased so that a later holder of this name tries the file again instead of counting
        // itself a second holder.
        Locks().erase(m_name);
        throw std::runtime_error("cannot take the machine-wide test lock " + path);
    }
}

MachineLock::~MachineLock() {
    std::lock_guard<std::mutex> lock(Guard());
    auto it = Locks().find(m_name);
    if (it == Locks().end() || --it->second.holders > 0) return;
    close(it->second.fd);
    Locks().erase(it);
}

} // namespace plat::test
