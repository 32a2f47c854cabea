// The constants a resource script may use without including a system header: window, dialog and
// control styles, the standard dialog results, menu flags, common-control class names and the
// framework's standard command ids. Their values are the original platform's public ones.
#pragma once

#include <cstdint>
#include <string>

namespace plat::res::rc {

struct Symbol {
    const char *name;
    int64_t value;
    const char *text; // a string constant (class names); nullptr for a number
};

// The whole table, ended by an entry with a null name.
const Symbol *BuiltinSymbols();

// File names of system headers a script may include: their content is the table above.
bool IsSystemHeader(const std::string &fileName);

} // namespace plat::res::rc
