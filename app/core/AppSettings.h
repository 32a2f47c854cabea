// The settings and folders a page reads and writes: the profile's values, the font of the
// print options, the program folder (installed files), the data folder (what ZIRA writes) and the
// hot folder. The application object implements it.
#pragma once

#include "platform/String.h"
#include "platform/WinTypes.h"

#include <string>

namespace zira {

class ZIRA_EXPORT AppSettings {
public:
    virtual int SettingInt(LPCTSTR section, LPCTSTR key, int fallback) = 0;
    virtual void SetSettingInt(LPCTSTR section, LPCTSTR key, int value) = 0;
    virtual CString SettingString(LPCTSTR section, LPCTSTR key, LPCTSTR fallback) = 0;
    virtual void SetSettingString(LPCTSTR section, LPCTSTR key, LPCTSTR value) = 0;
    // Also the profile's Option/FontName.
    virtual CString FontName() const = 0;
    virtual void SetFontName(const CString &name) = 0;

    // Without a trailing separator.
    virtual std::string ProgramFolder() const = 0;
    virtual std::string ProgramFile(const char *name) const = 0;
    virtual std::string DataFolder() const = 0;
    virtual std::string DataFile(const char *name) const = 0;
    // The folder the RIPs' files come to (empty: none).
    virtual CString HotFolder() const = 0;

protected:
    ~AppSettings() = default;
};

} // namespace zira
