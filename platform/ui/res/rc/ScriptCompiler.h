// The resource compiler's parser: turns a preprocessed script into resources in their binary
// layouts (see platform/ui/res/ResourceTable.h). Statements: DIALOG and DIALOGEX (STYLE, EXSTYLE,
// CAPTION, FONT, CLASS, MENU; CONTROL and the standard control statements), MENU and MENUEX,
// STRINGTABLE, ACCELERATORS, TOOLBAR, VERSIONINFO, and BITMAP, ICON and CURSOR file references.
// Both dialog forms are written in the extended dialog template layout. LANGUAGE statements and
// memory flags are accepted and ignored.
#pragma once

#include "platform/ui/res/rc/Token.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat::res::rc {

struct CompiledResource {
    uint32_t type = 0;
    uint32_t id = 0;  // when name is empty
    std::string name; // upper-case name of a named resource
    std::vector<uint8_t> data;
};

class ScriptCompiler {
public:
    // Files (bitmaps, icons) are looked for beside the script, then in the include folders.
    ScriptCompiler(std::string scriptFolder, std::vector<std::string> includeDirs);

    // Throws ScriptError.
    std::vector<CompiledResource> Compile(const std::vector<Token> &tokens);

    // The resource files read, for a dependency list.
    const std::vector<std::string> &FilesRead() const { return m_filesRead; }

private:
    struct Text {
        bool isOrdinal = false;
        uint32_t ordinal = 0;
        std::string text;
    };
    struct MenuItem;

    const Token &Peek(size_t ahead = 0) const;
    const Token &Next();
    bool IsKeyword(const Token &t, const char *word) const;
    bool IsPunct(const Token &t, const char *p) const;
    void Expect(const char *punct);
    void ExpectBegin();
    bool AtEnd();
    bool OptionalComma();
    void ExpectExpression(const char *what);
    int64_t Number();
    uint32_t Flags(uint32_t defaults);
    int16_t Coordinate();
    std::string String();
    Text NameOrText(bool allowName);
    void SkipMemoryFlags();
    void SkipLanguage();

    void Dialog(CompiledResource &res, bool extended);
    void Menu(CompiledResource &res, bool extended);
    std::vector<MenuItem> MenuItems(bool extended, int depth);
    void StringTable(std::vector<std::pair<uint32_t, std::string>> &strings);
    void Bitmap(CompiledResource &res);
    void Accelerators(CompiledResource &res);
    void Toolbar(CompiledResource &res);
    void VersionInfo(CompiledResource &res);
    void VersionBlock(std::vector<uint8_t> &out, bool strings, int depth);
    void SkipOptions();
    void IconFile(CompiledResource &group, bool cursor, std::vector<CompiledResource> &out);
    std::vector<uint8_t> ReadResourceFile(const Token &at, const std::string &name);

    std::string m_folder;
    std::vector<std::string> m_includeDirs;
    const std::vector<Token> *m_tokens = nullptr;
    size_t m_pos = 0;
    uint32_t m_nextIconId = 1;
    uint32_t m_nextCursorId = 1;
    std::vector<std::string> m_filesRead;
};

} // namespace plat::res::rc
