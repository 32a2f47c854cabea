#include "testsupport/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace plat::test {

TempFolder::TempFolder() : m_owner(::getpid()) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "zira-test-XXXXXX").string();
    char *made = ::mkdtemp(pattern.data());
    m_path = made ? made : "";
}

TempFolder::~TempFolder() {
    if (m_path.empty() || ::getpid() != m_owner) return;
    std::error_code ignored;
    // Read-only files inside must not stop the clean-up.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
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
