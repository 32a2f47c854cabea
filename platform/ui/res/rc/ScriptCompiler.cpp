/*
 * Compiles a preprocessed token list into binary resources. Compile walks the tokens with a shared
 * cursor (m_tokens and m_pos, moved only through Peek, Next and the parsing helpers). It reads
 * each resource's name or id, then hands the type keyword to a per-type method that parses the
 * statement and fills the resource's bytes through a ByteWriter. Strings from every STRINGTABLE
 * are gathered together and written at the end as blocks of 16. An ICON or CURSOR statement adds
 * one resource per image, followed by a group resource that lists them. Any error is thrown as a
 * ScriptError that begins with the location from Where.
 */
#include "platform/ui/res/rc/ScriptCompiler.h"

#include "platform/ui/res/ResourceTable.h"
#include "platform/ui/res/rc/ByteWriter.h"
#include "platform/ui/res/rc/Expression.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <strings.h>

namespace plat::res::rc {

namespace {

// Style and option bits written into dialog and menu templates, with the values those binary
// formats use.
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_GROUP = 0x00020000;
constexpr uint32_t WS_TABSTOP = 0x00010000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t DS_SETFONT = 0x40;

constexpr uint16_t MF_GRAYED = 0x0001;
constexpr uint16_t MF_DISABLED = 0x0002;
constexpr uint16_t MF_CHECKED = 0x0008;
constexpr uint16_t MF_POPUP = 0x0010;
constexpr uint16_t MF_MENUBARBREAK = 0x0020;
constexpr uint16_t MF_MENUBREAK = 0x0040;
constexpr uint16_t MF_END = 0x0080;
constexpr uint16_t MF_HELP = 0x4000;
constexpr uint32_t MFT_SEPARATOR = 0x0800;

// The control statements other than CONTROL: window class ordinal, default style, and whether
// the statement starts with a text.
struct ControlStatement {
    const char *keyword;
    uint16_t classOrdinal; // 0x80 Button, 0x81 Edit, 0x82 Static, 0x83 ListBox, 0x84 ScrollBar,
                           // 0x85 ComboBox
    uint32_t style;
    // When false, the statement starts directly with the control id, and the item's title is
    // written as an empty string.
    bool hasText;
};

// The style column holds only the statement's own bits. Dialog adds WS_CHILD | WS_VISIBLE, so
// PUSHBUTTON ends up as 0x50010000 before any style the script gives.
const ControlStatement kControls[] = {
    {"LTEXT", 0x82, 0x0000 | WS_GROUP, true},
    {"RTEXT", 0x82, 0x0002 | WS_GROUP, true},
    {"CTEXT", 0x82, 0x0001 | WS_GROUP, true},
    {"ICON", 0x82, 0x0003, true},
    {"PUSHBUTTON", 0x80, 0x0000 | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", 0x80, 0x0001 | WS_TABSTOP, true},
    {"PUSHBOX", 0x80, 0x000A | WS_TABSTOP, true},
    {"CHECKBOX", 0x80, 0x0002 | WS_TABSTOP, true},
    {"AUTOCHECKBOX", 0x80, 0x0003 | WS_TABSTOP, true},
    {"STATE3", 0x80, 0x0005 | WS_TABSTOP, true},
    {"AUTO3STATE", 0x80, 0x0006 | WS_TABSTOP, true},
    {"RADIOBUTTON", 0x80, 0x0004 | WS_TABSTOP, true},
    {"AUTORADIOBUTTON", 0x80, 0x0009 | WS_TABSTOP, true},
    {"GROUPBOX", 0x80, 0x0007, true},
    {"EDITTEXT", 0x81, 0x0000 | WS_BORDER | WS_TABSTOP, false},
    {"COMBOBOX", 0x85, 0x0001 | WS_TABSTOP, false},
    {"LISTBOX", 0x83, 0x0001 | WS_BORDER, false},
    {"SCROLLBAR", 0x84, 0x0000, false},
};

// Class names written as ordinals in a template.
const char *const kClassOrdinals[] = {"BUTTON",  "EDIT",      "STATIC",
                                      "LISTBOX", "SCROLLBAR", "COMBOBOX"};

// Matches case-insensitively and maps position i to 0x80 + i, so "listbox" gives 0x83. A return of
// 0 means the class is unknown and must be written by name.
uint16_t ClassOrdinal(const std::string &name) {
    for (uint16_t i = 0; i < 6; ++i)
        if (::strcasecmp(name.c_str(), kClassOrdinals[i]) == 0)
            return static_cast<uint16_t>(0x80 + i);
    return 0;
}

std::string Upper(std::string s) {
    // The cast to unsigned char keeps toupper defined for UTF-8 bytes of 0x80 and above. Those
    // bytes come through unchanged, so only ASCII letters change case.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// A parsed dialog control, kept until the header can be written, because the header needs the
// control count first. When titleIsOrdinal is set, titleOrdinal is written in place of title.
struct DialogItem {
    uint32_t helpId = 0, exStyle = 0, style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t id = 0;
    uint16_t classOrdinal = 0;
    std::string className;
    bool titleIsOrdinal = false;
    uint16_t titleOrdinal = 0;
    std::string title;
    Token where;
};

// Little-endian reads from file bytes. The caller must already have checked that at + 1 (or at + 3
// for Le32) is inside d.
uint16_t Le16(const std::vector<uint8_t> &d, size_t at) {
    return static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
}

uint32_t Le32(const std::vector<uint8_t> &d, size_t at) {
    return static_cast<uint32_t>(Le16(d, at)) | (static_cast<uint32_t>(Le16(d, at + 2)) << 16);
}

} // namespace

// A parsed menu entry. children is filled only for a POPUP, and is written straight after the
// entry.
struct ScriptCompiler::MenuItem {
    std::string text;
    uint32_t id = 0;
    uint32_t type = 0;  // MENU: the MF_ option bits; MENUEX: the MFT_ type
    uint32_t state = 0; // MENUEX only
    uint32_t helpId = 0;
    bool popup = false;
    std::vector<MenuItem> children;
    Token where;
};

// The script folder is the first place ReadResourceFile looks for a relative file name, followed
// by the include directories.
ScriptCompiler::ScriptCompiler(std::string scriptFolder, std::vector<std::string> includeDirs)
    : m_folder(std::move(scriptFolder)), m_includeDirs(std::move(includeDirs)) {}

const Token &ScriptCompiler::Peek(size_t ahead) const {
    // Reads past the end land on the last token. The list must not be empty and must end with an
    // End token, which then answers every lookahead beyond it.
    size_t at = std::min(m_pos + ahead, m_tokens->size() - 1);
    return (*m_tokens)[at];
}

const Token &ScriptCompiler::Next() {
    const Token &t = Peek();
    // Never moves past the End token, so parsing loops that call Next at the end of input keep
    // seeing End instead of reading out of bounds.
    if (t.kind != TokenKind::End) ++m_pos;
    return t;
}

bool ScriptCompiler::IsKeyword(const Token &t, const char *word) const {
    return t.kind == TokenKind::Identifier && ::strcasecmp(t.text.c_str(), word) == 0;
}

bool ScriptCompiler::IsPunct(const Token &t, const char *p) const {
    return t.kind == TokenKind::Punct && t.text == p;
}

void ScriptCompiler::Expect(const char *punct) {
    const Token &t = Peek();
    if (!IsPunct(t, punct))
        throw ScriptError(Where(t) + "'" + punct + "' expected before '" + t.text + "'");
    Next();
}

void ScriptCompiler::ExpectBegin() {
    // BEGIN and '{' are interchangeable. The token is consumed before the check, so it is gone
    // even when the error is thrown.
    const Token &t = Next();
    if (!IsKeyword(t, "BEGIN") && !IsPunct(t, "{"))
        throw ScriptError(Where(t) + "BEGIN expected before '" + t.text + "'");
}

// True (and consumed) at END or '}'.
bool ScriptCompiler::AtEnd() {
    const Token &t = Peek();
    // Running into the end of the input inside a block throws, so an unterminated block becomes an
    // error instead of an endless loop.
    if (IsKeyword(t, "END") || IsPunct(t, "}")) {
        Next();
        return true;
    }
    if (t.kind == TokenKind::End) throw ScriptError(Where(t) + "END expected");
    return false;
}

bool ScriptCompiler::OptionalComma() {
    if (!IsPunct(Peek(), ",")) return false;
    Next();
    return true;
}

// A name where a number belongs is a symbol nobody defined.
void ScriptCompiler::ExpectExpression(const char *what) {
    const Token &t = Peek();
    // When StartsExpression rejects the position and the token is a name, that name was not
    // replaced by any #define. It is reported as undefined instead of with the general message.
    if (StartsExpression(*m_tokens, m_pos)) return;
    if (t.kind == TokenKind::Identifier)
        throw ScriptError(Where(t) + "undefined symbol '" + t.text + "'");
    throw ScriptError(Where(t) + what + " expected before '" + t.text + "'");
}

int64_t ScriptCompiler::Number() {
    ExpectExpression("number");
    ExprValue v = ParseExpression(*m_tokens, m_pos);
    // Bits the expression marks as cleared are masked out of its value.
    return v.value & ~static_cast<int64_t>(v.cleared);
}

uint32_t ScriptCompiler::Flags(uint32_t defaults) {
    ExpectExpression("style");
    ExprValue v = ParseExpression(*m_tokens, m_pos);
    // The defaults are ORed in first and the cleared bits are masked afterwards. This lets an
    // expression remove a default bit as well as add bits of its own.
    return (defaults | static_cast<uint32_t>(v.value)) & ~v.cleared;
}

int16_t ScriptCompiler::Coordinate() {
    const Token &at = Peek();
    int64_t v = Number();
    // Every coordinate is written as a 16-bit word. For example, 40000 is rejected here instead of
    // wrapping around to -25536.
    if (v < -32768 || v > 32767) throw ScriptError(Where(at) + "coordinate out of range");
    return static_cast<int16_t>(v);
}

std::string ScriptCompiler::String() {
    const Token &t = Next();
    if (t.kind != TokenKind::String)
        throw ScriptError(Where(t) + "string expected before '" + t.text + "'");
    // The conversion into a scratch buffer only validates the text. The UTF-8 text itself is
    // returned and stored.
    std::u16string check;
    if (!Utf8ToUtf16(t.text, check)) throw ScriptError(Where(t) + "text is not valid UTF-8");
    return t.text;
}

// A control's text: a string, a number (an ordinal: the id of an icon or bitmap), or, where a
// resource is named, a name.
ScriptCompiler::Text ScriptCompiler::NameOrText(bool allowName) {
    Text out;
    const Token &t = Peek();
    if (t.kind == TokenKind::String) {
        out.text = String();
    } else if (allowName && t.kind == TokenKind::Identifier &&
               !StartsExpression(*m_tokens, m_pos)) {
        out.text = Upper(Next().text);
    } else {
        int64_t v = Number();
        // An ordinal is written as 0xFFFF followed by one word, so it must fit in 16 bits.
        if (v < 0 || v > 0xFFFF) throw ScriptError(Where(t) + "resource id out of range");
        out.isOrdinal = true;
        out.ordinal = static_cast<uint32_t>(v);
    }
    return out;
}

void ScriptCompiler::SkipMemoryFlags() {
    static const char *const kFlags[] = {"DISCARDABLE", "MOVEABLE", "FIXED",
                                         "PURE",        "IMPURE",   "PRELOAD",
                                         "LOADONCALL",  "SHARED",   "NONSHARED"};
    // Consumes any run of these legacy flags, in any order and with repeats, and stores nothing.
    for (;;) {
        bool found = false;
        for (const char *flag : kFlags)
            found = found || IsKeyword(Peek(), flag);
        if (!found) return;
        Next();
    }
}

// LANGUAGE, CHARACTERISTICS and VERSION: their arguments are on their own line.
void ScriptCompiler::SkipLanguage() {
    const Token &keyword = Next();
    // Stops at the first token on a later line or from another file, because the arguments have no
    // closing delimiter.
    while (Peek().kind != TokenKind::End && Peek().line == keyword.line &&
           Peek().file == keyword.file)
        Next();
}

std::vector<CompiledResource> ScriptCompiler::Compile(const std::vector<Token> &tokens) {
    // The cursor is reset for each call. The token list must stay alive while Compile runs.
    m_tokens = &tokens;
    m_pos = 0;
    std::vector<CompiledResource> out;
    // Entries from all STRINGTABLE statements, as (id, text). They are grouped into blocks only
    // after the whole script has been parsed.
    std::vector<std::pair<uint32_t, std::string>> strings;

    while (Peek().kind != TokenKind::End) {
        const Token &first = Peek();
        // A top-level LANGUAGE statement is consumed with its line and has no effect on the
        // output.
        if (IsKeyword(first, "LANGUAGE")) {
            SkipLanguage();
            continue;
        }
        if (IsKeyword(first, "STRINGTABLE")) {
            Next();
            StringTable(strings);
            continue;
        }
        CompiledResource res;
        // The name is upper-cased, so names compare case-insensitively in the duplicate check
        // below.
        if (first.kind == TokenKind::Identifier && !StartsExpression(tokens, m_pos)) {
            res.name = Upper(Next().text);
            if (res.name.size() > kMaxResourceName)
                throw ScriptError(Where(first) + "name too long");
        } else if (first.kind == TokenKind::String) {
            res.name = Upper(String());
        } else {
            int64_t id = Number();
            // Numeric ids start at 1. A resource has either an id or a name.
            if (id < 1 || id > 0xFFFF)
                throw ScriptError(Where(first) + "resource id must be 1 to 65535");
            res.id = static_cast<uint32_t>(id);
        }
        const Token &type = Next();
        if (IsKeyword(type, "DIALOG") || IsKeyword(type, "DIALOGEX")) {
            res.type = kTypeDialog;
            Dialog(res, IsKeyword(type, "DIALOGEX"));
        } else if (IsKeyword(type, "MENU") || IsKeyword(type, "MENUEX")) {
            res.type = kTypeMenu;
            Menu(res, IsKeyword(type, "MENUEX"));
        } else if (IsKeyword(type, "ACCELERATORS")) {
            res.type = kTypeAccelerator;
            Accelerators(res);
        } else if (IsKeyword(type, "TOOLBAR")) {
            res.type = kTypeToolbar;
            Toolbar(res);
        } else if (IsKeyword(type, "VERSIONINFO")) {
            res.type = kTypeVersion;
            VersionInfo(res);
        } else if (IsKeyword(type, "BITMAP")) {
            res.type = kTypeBitmap;
            Bitmap(res);
        } else if (IsKeyword(type, "ICON") || IsKeyword(type, "CURSOR")) {
            bool cursor = IsKeyword(type, "CURSOR");
            res.type = cursor ? kTypeGroupCursor : kTypeGroupIcon;
            // IconFile pushes the image resources into out itself, so they come before their group
            // resource.
            IconFile(res, cursor, out);
        } else {
            throw ScriptError(Where(type) + "unsupported resource type '" + type.text + "'");
        }
        // A duplicate is the same type with both the same id and the same name. Resources of
        // different types may share an id.
        for (const CompiledResource &other : out)
            if (other.type == res.type && other.id == res.id && other.name == res.name)
                throw ScriptError(Where(first) + "resource defined twice");
        out.push_back(std::move(res));
    }

    // Strings in blocks of 16: block id = string id / 16 + 1.
    std::map<uint32_t, std::vector<std::pair<uint32_t, std::string>>> blocks;
    // For example, string 35 goes to block 3, slot 3, and string 0 goes to block 1, slot 0. The
    // map writes the blocks in ascending id order.
    for (auto &s : strings)
        blocks[s.first / 16 + 1].push_back(s);
    for (auto &[blockId, members] : blocks) {
        ByteWriter w;
        // Every block has all 16 slots. StringTable rejects duplicate ids, so each slot matches at
        // most one member.
        for (uint32_t slot = 0; slot < 16; ++slot) {
            auto it = std::find_if(members.begin(), members.end(),
                                   [&](const auto &m) { return m.first % 16 == slot; });
            if (it == members.end()) {
                w.Word(0);
            } else {
                // An empty slot is a single zero word. A filled slot's count word holds the UTF-8
                // byte length, followed by the text bytes as they are.
                w.Word(static_cast<uint16_t>(it->second.size()));
                w.Bytes(it->second.data(), it->second.size());
            }
        }
        CompiledResource res;
        res.type = kTypeString;
        res.id = blockId;
        res.data = std::move(w.Data());
        out.push_back(std::move(res));
    }
    return out;
}

void ScriptCompiler::StringTable(std::vector<std::pair<uint32_t, std::string>> &strings) {
    SkipMemoryFlags();
    while (IsKeyword(Peek(), "LANGUAGE") || IsKeyword(Peek(), "CHARACTERISTICS") ||
           IsKeyword(Peek(), "VERSION"))
        SkipLanguage();
    ExpectBegin();
    while (!AtEnd()) {
        const Token &at = Peek();
        int64_t id = Number();
        if (id < 0 || id > 0xFFFF) throw ScriptError(Where(at) + "string id must be 0 to 65535");
        OptionalComma();
        std::string text = String();
        if (text.size() > 0xFFFF) throw ScriptError(Where(at) + "string too long");
        // strings is shared by all STRINGTABLE statements, so an id repeated in a second table is
        // caught here too.
        for (auto &s : strings)
            if (s.first == id)
                throw ScriptError(Where(at) + "string " + std::to_string(id) + " defined twice");
        strings.emplace_back(static_cast<uint32_t>(id), std::move(text));
    }
}

void ScriptCompiler::Dialog(CompiledResource &res, bool extended) {
    SkipMemoryFlags();
    int16_t x = Coordinate();
    Expect(",");
    int16_t y = Coordinate();
    Expect(",");
    int16_t cx = Coordinate();
    Expect(",");
    int16_t cy = Coordinate();
    uint32_t helpId = 0;
    // The help id is read only for DIALOGEX, and only when a comma follows the size.
    if (extended && OptionalComma()) helpId = static_cast<uint32_t>(Number());

    bool hasStyle = false, hasCaption = false, hasFont = false;
    uint32_t style = 0, exStyle = 0;
    std::string caption, typeface;
    uint16_t pointSize = 0, weight = 0;
    uint8_t italic = 0, charset = 1; // DEFAULT_CHARSET
    Text menu, windowClass;
    bool hasMenu = false, hasClass = false;
    for (;;) {
        const Token &t = Peek();
        if (IsKeyword(t, "STYLE")) {
            Next();
            style = Flags(0);
            hasStyle = true;
        } else if (IsKeyword(t, "EXSTYLE")) {
            Next();
            exStyle = Flags(0);
        } else if (IsKeyword(t, "CAPTION")) {
            Next();
            caption = String();
            hasCaption = true;
        } else if (IsKeyword(t, "FONT")) {
            Next();
            int64_t size = Number();
            if (size < 0 || size > 0xFFFF) throw ScriptError(Where(t) + "font size out of range");
            pointSize = static_cast<uint16_t>(size);
            Expect(",");
            typeface = String();
            // Weight, italic and charset each need a comma and are read only for DIALOGEX. A plain
            // DIALOG keeps weight 0, italic 0 and charset 1.
            if (extended && OptionalComma()) {
                weight = static_cast<uint16_t>(Number());
                if (OptionalComma()) {
                    italic = static_cast<uint8_t>(Number());
                    if (OptionalComma()) charset = static_cast<uint8_t>(Number());
                }
            }
            hasFont = true;
        } else if (IsKeyword(t, "MENU")) {
            Next();
            menu = NameOrText(true);
            hasMenu = true;
        } else if (IsKeyword(t, "CLASS")) {
            Next();
            windowClass = NameOrText(false);
            hasClass = true;
        } else if (IsKeyword(t, "LANGUAGE") || IsKeyword(t, "CHARACTERISTICS") ||
                   IsKeyword(t, "VERSION")) {
            SkipLanguage();
        } else {
            break;
        }
    }
    // Without STYLE, the dialog gets a bordered popup with a system menu. CAPTION and FONT then
    // add their bits on top of either style.
    if (!hasStyle) style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    if (hasCaption) style |= WS_CAPTION;
    if (hasFont) style |= DS_SETFONT;

    std::vector<DialogItem> items;
    ExpectBegin();
    while (!AtEnd()) {
        const Token &keyword = Next();
        DialogItem item;
        item.where = keyword;
        // CONTROL text, id, class, style, x, y, cx, cy. Its style defaults to WS_CHILD |
        // WS_VISIBLE, and the script's bits are added to these.
        if (IsKeyword(keyword, "CONTROL")) {
            Text text = NameOrText(false);
            item.titleIsOrdinal = text.isOrdinal;
            item.titleOrdinal = static_cast<uint16_t>(text.ordinal);
            item.title = text.text;
            Expect(",");
            item.id = static_cast<uint32_t>(Number());
            Expect(",");
            // A class given as a string or a bare name goes through ClassOrdinal. A known name
            // such as "Button" is stored as its ordinal, and any other name is written as text.
            const Token &cls = Next();
            if (cls.kind == TokenKind::String) {
                std::u16string check;
                if (!Utf8ToUtf16(cls.text, check))
                    throw ScriptError(Where(cls) + "text is not valid UTF-8");
                item.className = cls.text;
            } else if (cls.kind == TokenKind::Identifier) {
                item.className = cls.text;
            } else {
                throw ScriptError(Where(cls) + "window class expected");
            }
            item.classOrdinal = ClassOrdinal(item.className);
            Expect(",");
            item.style = Flags(WS_CHILD | WS_VISIBLE);
            Expect(",");
            item.x = Coordinate();
            Expect(",");
            item.y = Coordinate();
            Expect(",");
            item.cx = Coordinate();
            Expect(",");
            item.cy = Coordinate();
        } else {
            const ControlStatement *statement = nullptr;
            for (const ControlStatement &c : kControls)
                if (IsKeyword(keyword, c.keyword)) statement = &c;
            if (!statement)
                throw ScriptError(Where(keyword) + "unknown control statement '" + keyword.text +
                                  "'");
            // Only ICON accepts a resource name as its text, and only ICON may leave out the size.
            bool icon = std::strcmp(statement->keyword, "ICON") == 0;
            if (statement->hasText) {
                Text text = NameOrText(icon);
                item.titleIsOrdinal = text.isOrdinal;
                item.titleOrdinal = static_cast<uint16_t>(text.ordinal);
                item.title = text.text;
                Expect(",");
            }
            item.classOrdinal = statement->classOrdinal;
            // The table's ordinals all lie between 0x80 and 0x85, so this index stays within
            // kClassOrdinals.
            item.className = kClassOrdinals[statement->classOrdinal - 0x80];
            item.id = static_cast<uint32_t>(Number());
            Expect(",");
            item.x = Coordinate();
            Expect(",");
            item.y = Coordinate();
            item.style = WS_CHILD | WS_VISIBLE | statement->style;
            // Without a size, cx and cy stay 0.
            if (icon) {
                // ICON text, id, x, y [, cx, cy [, style [, exstyle]]]
                if (OptionalComma()) {
                    item.cx = Coordinate();
                    Expect(",");
                    item.cy = Coordinate();
                }
            } else {
                Expect(",");
                item.cx = Coordinate();
                Expect(",");
                item.cy = Coordinate();
            }
            // A style given here is ORed into the statement's defaults. It does not replace them,
            // apart from the combo box kind below.
            if (OptionalComma()) {
                if (statement->classOrdinal == 0x85) {
                    // A combo box's kind (simple, drop-down, drop-down list) is the two low bits:
                    // a kind the script gives replaces the default CBS_SIMPLE, it is not ORed
                    // into it (CBS_SIMPLE | CBS_DROPDOWN would make a drop-down list).
                    item.style = Flags(item.style & ~0x0003u);
                    // With default kind 0x0001, a script style of 0x0002 gives kind 0x0002, not
                    // 0x0003. A style that sets no kind bits gets 0x0001 back.
                    if (!(item.style & 0x0003u)) item.style |= 0x0001u;
                } else {
                    item.style = Flags(item.style);
                }
            }
        }
        // The extended style is accepted in both dialog forms, but the help id only in DIALOGEX.
        if (OptionalComma()) item.exStyle = static_cast<uint32_t>(Number());
        if (extended && OptionalComma()) item.helpId = static_cast<uint32_t>(Number());
        items.push_back(std::move(item));
        // The control count is written as one word in the header.
        if (items.size() > 0xFFFF) throw ScriptError(Where(keyword) + "too many controls");
    }

    ByteWriter w;
    // The header is always written in the extended layout, with version 1 and signature 0xFFFF,
    // for DIALOG as well as DIALOGEX. A plain DIALOG simply leaves the help ids at 0.
    w.Word(1);
    w.Word(0xFFFF);
    w.Dword(helpId);
    w.Dword(exStyle);
    w.Dword(style);
    w.Word(static_cast<uint16_t>(items.size()));
    w.Word(static_cast<uint16_t>(x));
    w.Word(static_cast<uint16_t>(y));
    w.Word(static_cast<uint16_t>(cx));
    w.Word(static_cast<uint16_t>(cy));
    // An absent menu or class is a single zero word. An ordinal is 0xFFFF followed by its value. A
    // name is a wide string.
    auto nameOrOrdinal = [&](bool present, const Text &t) {
        if (!present) {
            w.Word(0);
        } else if (t.isOrdinal) {
            w.Word(0xFFFF);
            w.Word(static_cast<uint16_t>(t.ordinal));
        } else {
            w.Wide(t.text);
        }
    };
    nameOrOrdinal(hasMenu, menu);
    nameOrOrdinal(hasClass, windowClass);
    w.Wide(caption);
    // The font block depends on the final style, not on hasFont. A STYLE that sets DS_SETFONT
    // without a FONT line therefore writes size 0 and an empty face name.
    if (style & DS_SETFONT) {
        w.Word(pointSize);
        w.Word(weight);
        w.Byte(italic);
        w.Byte(charset);
        w.Wide(typeface);
    }
    for (const DialogItem &item : items) {
        // Each control starts on a 4-byte boundary of the resource data.
        w.Align4();
        w.Dword(item.helpId);
        w.Dword(item.exStyle);
        w.Dword(item.style);
        w.Word(static_cast<uint16_t>(item.x));
        w.Word(static_cast<uint16_t>(item.y));
        w.Word(static_cast<uint16_t>(item.cx));
        w.Word(static_cast<uint16_t>(item.cy));
        w.Dword(item.id);
        if (item.classOrdinal) {
            w.Word(0xFFFF);
            w.Word(item.classOrdinal);
        } else {
            w.Wide(item.className);
        }
        if (item.titleIsOrdinal) {
            w.Word(0xFFFF);
            w.Word(item.titleOrdinal);
        } else {
            w.Wide(item.title);
        }
        w.Word(0); // no creation data
    }
    res.data = std::move(w.Data());
}

std::vector<ScriptCompiler::MenuItem> ScriptCompiler::MenuItems(bool extended, int depth) {
    static const struct {
        const char *word;
        uint16_t flag;
    } kOptions[] = {{"CHECKED", MF_CHECKED},     {"GRAYED", MF_GRAYED},
                    {"INACTIVE", MF_DISABLED},   {"MENUBARBREAK", MF_MENUBARBREAK},
                    {"MENUBREAK", MF_MENUBREAK}, {"HELP", MF_HELP}};
    // An option may follow a comma or stand alone. A comma is consumed only together with the
    // option after it. For example, ", CHECKED, GRAYED" gives type 0x0009.
    auto options = [&](MenuItem &item) {
        for (;;) {
            size_t at = IsPunct(Peek(), ",") ? 1 : 0;
            const Token &t = Peek(at);
            bool found = false;
            for (const auto &o : kOptions) {
                if (IsKeyword(t, o.word)) {
                    item.type |= o.flag;
                    found = true;
                }
            }
            if (!found) return;
            m_pos += at + 1;
        }
    };
    // MENUEX: the id, type, state and (a POPUP's) help id, each after a comma, each optional
    // once the ones before it are given.
    auto extendedFields = [&](MenuItem &item, size_t count) {
        uint32_t *const fields[] = {&item.id, &item.type, &item.state, &item.helpId};
        for (size_t i = 0; i < count && OptionalComma(); ++i)
            *fields[i] = static_cast<uint32_t>(Number());
    };

    std::vector<MenuItem> items;
    ExpectBegin();
    while (!AtEnd()) {
        const Token &keyword = Next();
        MenuItem item;
        item.where = keyword;
        if (IsKeyword(keyword, "MENUITEM")) {
            // A plain MENU separator is written as flags 0, id 0 and an empty text. In MENUEX it
            // carries the separator type.
            if (IsKeyword(Peek(), "SEPARATOR")) {
                Next();
                if (extended) item.type = MFT_SEPARATOR;
            } else {
                item.text = String();
                if (extended) {
                    extendedFields(item, 3);
                } else {
                    Expect(",");
                    const Token &at = Peek();
                    // In a plain MENU the id is written as one word, so the id is required and
                    // range-checked. MENUEX writes a dword and checks nothing.
                    int64_t id = Number();
                    if (id < 0 || id > 0xFFFF)
                        throw ScriptError(Where(at) + "menu id must be 0 to 65535");
                    item.id = static_cast<uint32_t>(id);
                    options(item);
                }
            }
        } else if (IsKeyword(keyword, "POPUP")) {
            item.popup = true;
            item.text = String();
            if (extended) {
                extendedFields(item, 4);
            } else {
                options(item);
            }
            // The depth check comes before recursing, so kMaxMenuDepth bounds both the recursion
            // and the nesting written to the resource.
            if (depth >= kMaxMenuDepth)
                throw ScriptError(Where(keyword) + "menus nested too deeply (at most " +
                                  std::to_string(kMaxMenuDepth) + " levels of POPUP)");
            item.children = MenuItems(extended, depth + 1);
            // An empty POPUP is rejected. Without children, its END flag would end the parent's
            // list in the written template.
            if (item.children.empty())
                throw ScriptError(Where(keyword) + "a POPUP needs at least one item");
        } else {
            throw ScriptError(Where(keyword) + "MENUITEM or POPUP expected before '" +
                              keyword.text + "'");
        }
        items.push_back(std::move(item));
    }
    return items;
}

void ScriptCompiler::Menu(CompiledResource &res, bool extended) {
    SkipMemoryFlags();
    while (IsKeyword(Peek(), "LANGUAGE") || IsKeyword(Peek(), "CHARACTERISTICS") ||
           IsKeyword(Peek(), "VERSION"))
        SkipLanguage();
    const Token &at = Peek();
    std::vector<MenuItem> items = MenuItems(extended, 0);
    if (items.empty()) throw ScriptError(Where(at) + "a menu needs at least one item");

    ByteWriter w;
    // The MENUEX header is version 1 and offset 4, followed by one zero dword, so the items start
    // 4 bytes after the offset field. A plain MENU has two zero words.
    if (extended) {
        w.Word(1); // version
        w.Word(4); // offset of the items from the end of this field
        w.Dword(0);
    } else {
        w.Word(0);
        w.Word(0);
    }
    // This is a std::function so the lambda can call itself for each popup's children, which are
    // written directly after the popup entry.
    std::function<void(const std::vector<MenuItem> &)> write =
        [&](const std::vector<MenuItem> &list) {
            for (size_t i = 0; i < list.size(); ++i) {
                const MenuItem &item = list[i];
                bool last = i + 1 == list.size();
                if (extended) {
                    w.Dword(item.type);
                    w.Dword(item.state);
                    w.Dword(item.id);
                    // 0x80 marks the last entry of each list and 0x01 marks a popup. For example,
                    // a list of two items gives the second one 0x80.
                    w.Word(static_cast<uint16_t>((last ? 0x80 : 0) | (item.popup ? 0x01 : 0)));
                    w.Wide(item.text);
                    w.Align4();
                    if (item.popup) {
                        w.Dword(item.helpId);
                        write(item.children);
                    }
                } else {
                    // In a plain MENU, MF_END marks the last entry at each level. A popup gets
                    // MF_POPUP as well, and no id word.
                    uint16_t flags = static_cast<uint16_t>(item.type | (last ? MF_END : 0));
                    if (item.popup) {
                        w.Word(flags | MF_POPUP);
                        w.Wide(item.text);
                        write(item.children);
                    } else {
                        w.Word(flags);
                        w.Word(static_cast<uint16_t>(item.id));
                        w.Wide(item.text);
                    }
                }
            }
        };
    write(items);
    res.data = std::move(w.Data());
}

std::vector<uint8_t> ScriptCompiler::ReadResourceFile(const Token &at, const std::string &name) {
    std::string native = name;
    // Backslash separators from the script are turned into '/' before the path is used.
    std::replace(native.begin(), native.end(), '\\', '/');
    std::vector<std::string> candidates;
    if (!native.empty() && native[0] == '/') {
        candidates.push_back(native);
    } else {
        // A relative name is tried first in the script folder ('.' when none was given), then in
        // each include directory in order. The first regular file found is used.
        candidates.push_back((m_folder.empty() ? std::string(".") : m_folder) + "/" + native);
        for (const std::string &dir : m_includeDirs)
            candidates.push_back(dir + "/" + native);
    }
    for (const std::string &path : candidates) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        // A read error stops the search, so the call ends with "cannot open" instead of trying the
        // remaining candidates.
        if (!in.good() && !in.eof()) break;
        if (data.size() > 0x7FFFFFFF) throw ScriptError(Where(at) + "'" + name + "' is too large");
        // Each file that is read is recorded for the dependency list.
        m_filesRead.push_back(path);
        return data;
    }
    throw ScriptError(Where(at) + "cannot open '" + name + "'");
}

void ScriptCompiler::Bitmap(CompiledResource &res) {
    SkipMemoryFlags();
    const Token &at = Peek();
    std::string file = String();
    std::vector<uint8_t> data = ReadResourceFile(at, file);
    // A .bmp file: the 14-byte file header, then the packed DIB the resource keeps.
    if (data.size() < 14 + 12 || data[0] != 'B' || data[1] != 'M')
        throw ScriptError(Where(at) + "'" + file + "' is not a bitmap file");
    // The size check above guarantees that the four bytes at offset 14 exist. Only the listed
    // header sizes are accepted.
    uint32_t headerSize = Le32(data, 14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
        headerSize != 108 && headerSize != 124)
        throw ScriptError(Where(at) + "'" + file + "' has an unknown bitmap header");
    if (data.size() < 14 + headerSize) throw ScriptError(Where(at) + "'" + file + "' is truncated");
    // The resource keeps everything after the 14-byte file header. For example, a 1000-byte file
    // gives a 986-byte resource.
    res.data.assign(data.begin() + 14, data.end());
}

void ScriptCompiler::IconFile(CompiledResource &group, bool cursor,
                              std::vector<CompiledResource> &out) {
    SkipMemoryFlags();
    const Token &at = Peek();
    std::string file = String();
    std::vector<uint8_t> data = ReadResourceFile(at, file);
    auto bad = [&](const char *why) { return ScriptError(Where(at) + "'" + file + "' " + why); };
    // The directory header has three words: 0, then 1 for an icon or 2 for a cursor, then the
    // image count. Each entry takes 16 bytes, and the line below checks these all fit.
    if (data.size() < 6 || Le16(data, 0) != 0 || Le16(data, 2) != (cursor ? 2 : 1))
        throw bad(cursor ? "is not a cursor file" : "is not an icon file");
    uint16_t count = Le16(data, 4);
    if (count == 0 || data.size() < 6 + 16u * count) throw bad("has a damaged directory");

    ByteWriter w;
    w.Word(0);
    w.Word(cursor ? 2 : 1);
    w.Word(count);
    for (uint16_t i = 0; i < count; ++i) {
        size_t e = 6 + 16u * i;
        uint32_t size = Le32(data, e + 8);
        uint32_t offset = Le32(data, e + 12);
        // The size is compared against data.size() - offset, which keeps an offset plus size
        // beyond 32 bits from passing the check.
        if (size == 0 || offset > data.size() || size > data.size() - offset)
            throw bad("has an image outside the file");
        CompiledResource image;
        image.type = cursor ? kTypeCursor : kTypeIcon;
        // The counters persist across statements, so images from successive ICON or CURSOR
        // statements get consecutive ids. The counter has already advanced when the limit check
        // throws.
        image.id = cursor ? m_nextCursorId++ : m_nextIconId++;
        if (image.id > 0xFFFF) throw bad("is one image too many");
        ByteWriter imageData;
        // A cursor image is stored with the two directory words at +4 and +6, its hot spot, placed
        // in front of the image bytes.
        if (cursor) {
            imageData.Word(Le16(data, e + 4)); // hot spot x
            imageData.Word(Le16(data, e + 6)); // hot spot y
        }
        imageData.Bytes(data.data() + offset, size);
        image.data = std::move(imageData.Data());

        // The group entry copies the first four directory bytes and the two following words. It is
        // 14 bytes long, because the file offset is replaced by the image's resource id.
        w.Byte(data[e]);
        w.Byte(data[e + 1]);
        w.Byte(data[e + 2]);
        w.Byte(data[e + 3]);
        w.Word(Le16(data, e + 4));
        w.Word(Le16(data, e + 6));
        // The size is that of the stored image data. For a cursor, this includes the 4-byte hot
        // spot prefix.
        w.Dword(static_cast<uint32_t>(image.data.size()));
        w.Word(static_cast<uint16_t>(image.id));
        out.push_back(std::move(image));
    }
    group.data = std::move(w.Data());
}

} // namespace plat::res::rc
