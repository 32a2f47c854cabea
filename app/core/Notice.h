// What the program tells its operator in a line of its own (the message strip): the screen shows a
// numbered text of the language module, in the interface's language, with the facts every
// language shares (a job's number, a path, a port, a byte count) put in; the log keeps the English
// line with its detail (the system's error text, the full reason). A notice is made on any thread;
// its screen text is taken where it is shown.
#pragma once

#include "platform/String.h"
#include "platform/WinTypes.h"

#include <string>
#include <utility>
#include <vector>

namespace zira {

struct Notice {
    Notice() = default;
    Notice(std::string line, UINT text = 0, std::vector<std::string> textFacts = {})
        : log(std::move(line)), textId(text), facts(std::move(textFacts)) {}

    std::string log;                // the English line, with its detail
    UINT textId = 0;                // the screen's text; 0: the screen shows the log line as it is
    std::vector<std::string> facts; // what the text's "%s" take, in order
};

// A notice whose screen text is the system's own line: the same on the screen and in the log.
inline Notice PlainNotice(std::string line) {
    return Notice(std::move(line));
}

// pattern with each "%s" replaced by the next fact (none left: nothing). A text of the module is
// never used as a printf format: any other "%" stays as it stands.
ZIRA_EXPORT CString FillFacts(const CString &pattern, const std::vector<std::string> &facts);

// The text the strip shows: the module's text with its facts put in; the log line when no module
// holds the text.
ZIRA_EXPORT CString ScreenText(const Notice &notice);

} // namespace zira
