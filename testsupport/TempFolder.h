// A fresh folder under the system's temporary folder ($TMPDIR, else /tmp), removed with its
// contents at the end, for the files of one test. Only the process that made it removes it: a
// child forked by the test that ends through the same destructor leaves it to its parent. A test
// process that dies without its destructors leaves nothing for long either: a sanitizer's report
// removes its folders first, and the first folder of any later test process removes the folders
// of processes that have ended (their names carry the process id).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/types.h>

namespace plat::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &Path() const { return m_path; }
    // Path of an entry inside the folder.
    std::string operator/(const std::string &name) const { return m_path + "/" + name; }

    // Writes a file (creating its folders) and returns its path.
    std::string Write(const std::string &name, const std::string &content) const;
    // The number of entries directly inside the folder.
    size_t Count() const;

    // The whole content of a file; empty when it cannot be read.
    static std::string Read(const std::string &path);
    // Removes the folders that processes which have ended left in the temporary folder (done once
    // a process when its first folder is made).
    static void RemoveLeftOvers();

private:
    std::string m_path;
    pid_t m_owner;
};

} // namespace plat::test
