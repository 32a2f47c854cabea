// A program of the program folder run in a process of its own, as a person starts it from a
// terminal: its arguments, its environment (the test's, with some variables set or removed), its
// output kept in a file for the test's messages.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace programtest {

// Waits until the condition holds, looking again every `every`, at most limit; whether it held.
bool WaitUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds every);

class ProgramRun {
public:
    // name is looked up in the folder of the test program (the program folder); a variable given
    // without a value is removed from the environment.
    ProgramRun(const std::string &name, const std::vector<std::string> &arguments,
               const std::vector<std::pair<std::string, std::optional<std::string>>> &environment,
               const std::string &outputFile);
    // A program still running is killed.
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    bool Running();
    // The exit status once the program has ended by itself within limit (a program killed by a
    // signal gives 128 + the signal); nothing when it still runs.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit);
    // The processor time the program has used so far, in seconds.
    double CpuSeconds() const;
    // Every thread of the program is asleep (waiting, not runnable).
    bool Asleep() const;
    // What the program wrote to its standard output and error.
    std::string Output() const;

private:
    pid_t m_pid = 0;
    std::optional<int> m_status;
    std::string m_outputFile;
};

} // namespace programtest
