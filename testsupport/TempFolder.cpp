#include "testsupport/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unistd.h>
#include <vector>

// A sanitizer's runtime calls back before it ends a process that it reports on; absent (null)
// in a build without one.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace plat::test {

namespace {

// Folders are named zira-test-<pid>-XXXXXX, so that what a test process left behind when it died
// before its destructors ran (a crash, a kill, a time-out) can be told by its process.
const std::string kPrefix = "zira-test-";

std::filesystem::path Base() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : base;
}

void RemoveFolder(const std::string &path) {
    std::error_code ignored;
    // Read-only files inside must not stop the clean-up.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
}

// The folders this process has made and not yet removed.
struct Live {
    std::mutex lock;
    std::vector<std::string> paths;
};
Live &TheLive() {
    static Live *live = new Live; // still there for a death callback after static destruction
    return *live;
}

// A sanitizer's report ends the process without destructors: its folders go first.
void RemoveLiveFolders() {
    Live &live = TheLive();
    std::unique_lock<std::mutex> guard(live.lock, std::try_to_lock);
    if (!guard.owns_lock()) return;
    for (const std::string &path : live.paths)
        RemoveFolder(path);
    live.paths.clear();
}

} // namespace

void TempFolder::RemoveLeftOvers() {
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(Base(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kPrefix, 0) != 0) continue;
        const std::string rest = name.substr(kPrefix.size());
        const size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos ||
            !std::all_of(rest.begin(), rest.begin() + static_cast<long>(dash),
                         [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            RemoveFolder(entry.path().string());
    }
}

TempFolder::TempFolder() : m_owner(::getpid()) {
    const std::filesystem::path base = Base();
    static std::once_flag started;
    std::call_once(started, [&] {
        RemoveLeftOvers();
        if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(RemoveLiveFolders);
    });
    std::string pattern = (base / (kPrefix + std::to_string(m_owner) + "-XXXXXX")).string();
    char *made = ::mkdtemp(pattern.data());
    m_path = made ? made : "";
    if (m_path.empty()) return;
    std::lock_guard<std::mutex> guard(TheLive().lock);
    TheLive().paths.push_back(m_path);
}

TempFolder::~TempFolder() {
    if (m_path.empty() || ::getpid() != m_owner) return;
    RemoveFolder(m_path);
    std::lock_guard<std::mutex> guard(TheLive().lock);
    auto &paths = TheLive().paths;
    paths.erase(std::remove(paths.begin(), paths.end(), m_path), paths.end());
}

std::string TempFolder::Write(const std::string &name, const std::string &content) const {
    std::filesystem::path file = std::filesystem::path(m_path) / name;
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream(file, std::ios::binary) << content;
    return file.string();
}

size_t TempFolder::Count() const {
    std::error_code ec;
    auto it = std::filesystem::directory_iterator(m_path, ec);
    return ec ? 0 : static_cast<size_t>(std::distance(it, std::filesystem::directory_iterator()));
}

std::string TempFolder::Read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace plat::test
