// Where the named objects other processes can meet live (named mutexes' lock files, named file
// mappings' memory): one folder of the user's session, as the original platform keeps an
// unprefixed name local to the session, so that two users, or two sessions with runtime folders of
// their own, never meet. The folder is $XDG_RUNTIME_DIR/zira, else /tmp/zira-<uid>; it is made
// private to the user (0700), and one someone else owns or others may write to is refused rather
// than trusted.
//
// An object named N is the file <folder>/<prefix><N><suffix>, with '/', '\' and '%' of the name
// written as %XX. The prefix is ZIRA_SHM_PREFIX (empty when unset): programs that must not meet
// within one session (test programs beside a running ZIRA) each take one of their own.
#pragma once

#include "platform/WinTypes.h"

#include <string>

namespace plat {

// The session's folder of named objects, made when missing. False (with ERROR_ACCESS_DENIED as
// the last error) when it cannot be made or is not private to the user.
bool SessionFolder(std::string *folder);

// The file of the named object (see above). False with the last error set: ERROR_ACCESS_DENIED
// (no usable folder) or ERROR_INVALID_NAME (the file name would be too long).
bool SessionObjectPath(const char *name, const char *suffix, std::string *path);

} // namespace plat
