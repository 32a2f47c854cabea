// A program closed as its operator closes it, through the screen: the close button of its main
// window, each question or message that follows answered with Return (its default button: Yes,
// OK); and what it shows there, for a failure message.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>

namespace plat::ui::test {
class ScreenClient;
}

namespace programtest {

// Closes the program of process pid by its main window (its largest) and answers what it asks,
// until ended() holds (true) or limit has passed (false). A close the program refused (a message
// answered, and the main window left alone with the program still running, as ZIRA answers a
// close while a job prints) is asked again, as the operator asks again once the work has ended;
// a program that never ends still fails at the limit. When given, answered receives the titles
// of the windows answered, one a line, for a failure message.
bool CloseAsOperator(const plat::ui::test::ScreenClient &screen, pid_t pid,
                     const std::function<bool()> &ended, std::chrono::milliseconds limit,
                     std::string *answered = nullptr);

// The program's windows on the screen, as "windows: "title" WxH ...", for a failure message.
std::string ShownWindows(const plat::ui::test::ScreenClient &screen, pid_t pid);

} // namespace programtest
