/*
 * Starts a program from the test binary's folder in a child process, with the test's environment
 * plus overrides and its standard output and error sent to a file, then watches it through waitpid
 * and /proc. The constructor forks and execs. Running and WaitForExit reap the child once and keep
 * its status, and the destructor kills and waits only for a child that was never reaped.
 * CpuSeconds and Asleep read /proc by pid, so after reaping they find nothing and give 0 and
 * false.
 */
#include "tests/programs/ProgramRun.h"

#include "testsupport/TempFolder.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sys/prctl.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace programtest {

namespace {

int StatusOf(int raw) {
    // A normal exit gives its code; a death by signal gives 128 plus the signal, so SIGKILL (9)
    // gives 137.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

} // namespace

ProgramRun::ProgramRun(
    const std::string &name, const std::vector<std::string> &arguments,
    const std::vector<std::pair<std::string, std::optional<std::string>>> &environment,
    const std::string &outputFile)
    : m_outputFile(outputFile) {
    const std::string path =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
    // A map, so an override replaces the inherited value and the child gets its variables sorted
    // by name; erasing a variable that is not set does nothing.
    std::map<std::string, std::string> variables;
    for (char **e = environ; *e; ++e) {
        const char *equals = std::strchr(*e, '=');
        // Entries without '=' are dropped.
        if (equals) variables[std::string(*e, static_cast<size_t>(equals - *e))] = equals + 1;
    }
    for (const auto &[variable, value] : environment) {
        if (value)
            variables[variable] = *value;
        else
            variables.erase(variable);
    }
    std::vector<std::string> envStrings;
    for (const auto &[variable, value] : variables)
        envStrings.push_back(variable + "=" + value);
    // envp and argv point into envStrings and argStrings, which must not grow after this point.
    std::vector<char *> envp;
    for (std::string &s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{path};
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &s : argStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    // Opened before fork so the child inherits it. O_CLOEXEC closes this descriptor at exec, but
    // the dup2 copies on 1 and 2 stay open. If open fails, the child writes to the test's own
    // output.
    const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    m_pid = fork();
    if (m_pid == 0) {
        // The program ends with the test, even when the test is killed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (output >= 0) {
            dup2(output, 1);
            dup2(output, 2);
        }
        execve(path.c_str(), argv.data(), envp.data());
        // Reached only when execve fails, so the run then ends with status 127.
        _exit(127);
    }
    // A failed fork leaves m_pid at 0, so Started is false and the destructor does nothing.
    if (m_pid < 0) m_pid = 0;
    if (output >= 0) close(output);
}

ProgramRun::~ProgramRun() {
    if (m_pid <= 0 || m_status) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}

bool ProgramRun::Running() {
    if (m_pid <= 0 || m_status) return false;
    int raw = 0;
    // waitpid with WNOHANG returns 0 while the child still runs.
    if (waitpid(m_pid, &raw, WNOHANG) != m_pid) return true;
    m_status = StatusOf(raw);
    return false;
}

bool WaitUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds every) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(every);
    }
    return true;
}

std::optional<int> ProgramRun::WaitForExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Polls every 20 ms. A status kept earlier ends the loop at once.
    while (Running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return m_status;
}

double ProgramRun::CpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(m_pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command name (which may hold spaces) in parentheses: state is the
    // first, user and system time the 12th and 13th.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    // close + 2 skips the ") " before the state field.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i == 12) user = std::stoull(field);
        if (i == 13) system = std::stoull(field);
    }
    // The times are in clock ticks: 250 ticks at 100 per second give 2.5 s.
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool ProgramRun::Asleep() const {
    const std::string tasks = "/proc/" + std::to_string(m_pid) + "/task";
    std::error_code error;
    bool any = false;
    for (const auto &task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        // A thread whose stat cannot be read, for example one that ended during the listing, makes
        // the answer false.
        if (close == std::string::npos || close + 2 >= line.size()) return false;
        const char state = line[close + 2];
        if (state != 'S' && state != 'D') return false;
        any = true;
    }
    // A process with no task folder, such as one already reaped, has no threads listed and counts
    // as not asleep.
    return any;
}

std::string ProgramRun::Output() const {
    return plat::test::TempFolder::Read(m_outputFile);
}

} // namespace programtest
