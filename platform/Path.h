// Paths of the system. The system's code writes paths with `\` or `/`; every file function of the
// layer resolves them here to native paths: `\` becomes `/`, "D:\..." lands in the drive-D folder,
// and a component that does not exist with its exact case takes the entry of its folder that
// matches it case-insensitively (as file names on the original platform are case-insensitive).
#pragma once

#include "platform/WinTypes.h"

#include <string>

namespace plat {

// The native path for a path of the system. Relative paths stay relative (to the current
// directory). Components that do not exist at all are kept as given, so files can be created.
std::string ResolvePath(const char *winPath);

// The running executable's path, as it was started. A file replaced under the running program (an
// upgrade, a new build) still names the program: the kernel marks such a link " (deleted)", and
// the mark is no part of the name (the profile's file name comes from it).
std::string ExecutablePath();
// The folder of the running executable, without a trailing slash.
std::string ProgramFolder();

// The folder that stands for drive D: $ZIRA_DRIVE_D, or when unset the folder a program gave with
// SetDriveDDefault, else "D" in the program folder. Read on every call, so a test may set the
// variable before using the layer.
std::string DriveDFolder();
// Where drive D lies when ZIRA_DRIVE_D is unset: a program whose program folder it must not write
// to gives a folder of the user's.
void SetDriveDDefault(const std::string &folder);

} // namespace plat

// The path of a module: null = the executable, a handle from LoadLibrary = that module's file.
// Returns the length copied (without the NUL); when the buffer is too small the path is cut,
// NUL-terminated, the result is size and the last error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileName(HMODULE module, LPTSTR fileName, DWORD size);

// The temporary folder with a trailing slash ($TMPDIR or /tmp). Returns the length; when the
// buffer is too small, the size needed (with the NUL) and nothing is copied.
DWORD GetTempPath(DWORD bufferLength, LPTSTR buffer);
DWORD GetCurrentDirectory(DWORD bufferLength, LPTSTR buffer);
BOOL SetCurrentDirectory(LPCTSTR pathName);

BOOL PathFileExists(LPCTSTR path);
BOOL PathIsDirectory(LPCTSTR path);
// Appends more to path (a MAX_PATH buffer) with one separator between them; FALSE when the
// result would not fit. The separator is `\` when path already uses it, `/` otherwise.
BOOL PathAppend(LPTSTR path, LPCTSTR more);
// Removes the last component (and its separator) from path; FALSE when nothing was removed.
BOOL PathRemoveFileSpec(LPTSTR path);
