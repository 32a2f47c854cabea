// The table resources of the compiler: ACCELERATORS, TOOLBAR and VERSIONINFO.
#include "platform/ui/res/rc/ByteWriter.h"
#include "platform/ui/res/rc/Expression.h"
#include "platform/ui/res/rc/ScriptCompiler.h"

#include <cctype>
#include <cstring>

namespace plat::res::rc {

namespace {

constexpr uint16_t kVirtKey = 0x01, kNoInvert = 0x02, kShift = 0x04, kControl = 0x08, kAlt = 0x10,
                   kLastEntry = 0x80;
constexpr size_t kMaxTableEntries = 0x7FFF;
constexpr int kMaxVersionDepth = 8;

void PutWord(std::vector<uint8_t> &d, size_t at, size_t v) {
    d[at] = static_cast<uint8_t>(v);
    d[at + 1] = static_cast<uint8_t>(v >> 8);
}

} // namespace

// The optional statements between a resource's type and its BEGIN.
void ScriptCompiler::SkipOptions() {
    SkipMemoryFlags();
    while (IsKeyword(Peek(), "LANGUAGE") || IsKeyword(Peek(), "CHARACTERISTICS") ||
           IsKeyword(Peek(), "VERSION"))
        SkipLanguage();
}

// Entries: event, id [, ASCII | VIRTKEY] [, NOINVERT] [, ALT] [, SHIFT] [, CONTROL]. The event
// is a one-character text ("a"), a control character ("^C") or a key number (VK_ names).
void ScriptCompiler::Accelerators(CompiledResource &res) {
    SkipOptions();
    ExpectBegin();
    struct Entry {
        uint16_t flags, key, id;
    };
    std::vector<Entry> entries;
    while (!AtEnd()) {
        const Token &at = Peek();
        Entry e{0, 0, 0};
        bool isText = false;
        if (at.kind == TokenKind::String) {
            std::string text = String();
            isText = true;
            if (text.size() == 2 && text[0] == '^') {
                const unsigned char c = static_cast<unsigned char>(std::toupper(text[1]));
                if (c < '@' || c > '_')
                    throw ScriptError(Where(at) + "'^" + text.substr(1) + "' is no control key");
                e.key = static_cast<uint16_t>(c - '@');
            } else if (text.size() == 1) {
                e.key = static_cast<unsigned char>(text[0]);
            } else {
                throw ScriptError(Where(at) + "an accelerator key is one character");
            }
        } else {
            const int64_t key = Number();
            if (key < 0 || key > 0xFFFF) throw ScriptError(Where(at) + "key out of range");
            e.key = static_cast<uint16_t>(key);
        }
        Expect(",");
        const Token &idAt = Peek();
        const int64_t id = Number();
        if (id < 0 || id > 0xFFFF) throw ScriptError(Where(idAt) + "command id out of range");
        e.id = static_cast<uint16_t>(id);
        bool ascii = false;
        while (OptionalComma()) {
            const Token &option = Next();
            if (IsKeyword(option, "VIRTKEY"))
                e.flags |= kVirtKey;
            else if (IsKeyword(option, "ASCII"))
                ascii = true;
            else if (IsKeyword(option, "NOINVERT"))
                e.flags |= kNoInvert;
            else if (IsKeyword(option, "ALT"))
                e.flags |= kAlt;
            else if (IsKeyword(option, "SHIFT"))
                e.flags |= kShift;
            else if (IsKeyword(option, "CONTROL"))
                e.flags |= kControl;
            else
                throw ScriptError(Where(option) + "unknown accelerator option '" + option.text +
                                  "'");
        }
        if (ascii && (e.flags & kVirtKey))
            throw ScriptError(Where(at) + "an accelerator is ASCII or VIRTKEY, not both");
        if ((e.flags & (kShift | kControl)) && !(e.flags & kVirtKey))
            throw ScriptError(Where(at) + "SHIFT and CONTROL need VIRTKEY");
        // A virtual key named by a letter is the upper-case letter's key.
        if ((e.flags & kVirtKey) && isText && e.key >= 'a' && e.key <= 'z')
            e.key = static_cast<uint16_t>(e.key - 'a' + 'A');
        if (entries.size() == kMaxTableEntries)
            throw ScriptError(Where(at) + "too many accelerators");
        entries.push_back(e);
    }
    if (entries.empty()) throw ScriptError(Where(Peek()) + "an accelerator table needs entries");
    ByteWriter w;
    for (size_t i = 0; i < entries.size(); ++i) {
        w.Word(
            static_cast<uint16_t>(entries[i].flags | (i + 1 == entries.size() ? kLastEntry : 0)));
        w.Word(entries[i].key);
        w.Word(entries[i].id);
        w.Word(0);
    }
    res.data = std::move(w.Data());
}

// TOOLBAR width, height BEGIN BUTTON id | SEPARATOR ... END: version 1, the image size, the
// count, then one command id per button (0 for a separator).
void ScriptCompiler::Toolbar(CompiledResource &res) {
    SkipMemoryFlags();
    const Token &at = Peek();
    const int64_t width = Number();
    Expect(",");
    const int64_t height = Number();
    if (width < 1 || width > 0xFFFF || height < 1 || height > 0xFFFF)
        throw ScriptError(Where(at) + "button size out of range");
    SkipOptions();
    ExpectBegin();
    std::vector<uint16_t> ids;
    while (!AtEnd()) {
        const Token &item = Next();
        if (IsKeyword(item, "SEPARATOR")) {
            ids.push_back(0);
        } else if (IsKeyword(item, "BUTTON")) {
            const Token &idAt = Peek();
            const int64_t id = Number();
            if (id < 1 || id > 0xFFFF) throw ScriptError(Where(idAt) + "button id out of range");
            ids.push_back(static_cast<uint16_t>(id));
        } else {
            throw ScriptError(Where(item) + "BUTTON or SEPARATOR expected before '" + item.text +
                              "'");
        }
        if (ids.size() > kMaxTableEntries) throw ScriptError(Where(item) + "too many buttons");
    }
    ByteWriter w;
    w.Word(1);
    w.Word(static_cast<uint16_t>(width));
    w.Word(static_cast<uint16_t>(height));
    w.Word(static_cast<uint16_t>(ids.size()));
    for (uint16_t id : ids)
        w.Word(id);
    res.data = std::move(w.Data());
}

// VERSIONINFO: the fixed part (file and product versions, flags, system and type) followed by
// BLOCK and VALUE nodes, written as VS_VERSIONINFO with UTF-16 keys and texts.
void ScriptCompiler::VersionInfo(CompiledResource &res) {
    SkipMemoryFlags();
    uint32_t fixed[13] = {0xFEEF04BD, 0x00010000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    auto version = [&](uint32_t *ms) {
        uint16_t parts[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            const Token &at = Peek();
            const int64_t v = Number();
            if (v < 0 || v > 0xFFFF) throw ScriptError(Where(at) + "version part out of range");
            parts[i] = static_cast<uint16_t>(v);
            if (i < 3 && !OptionalComma()) break;
        }
        ms[0] = (static_cast<uint32_t>(parts[0]) << 16) | parts[1];
        ms[1] = (static_cast<uint32_t>(parts[2]) << 16) | parts[3];
    };
    static const char *const kFixedWords[] = {"FILEFLAGSMASK", "FILEFLAGS", "FILEOS", "FILETYPE",
                                              "FILESUBTYPE"};
    for (;;) {
        const Token &t = Peek();
        if (IsKeyword(t, "FILEVERSION")) {
            Next();
            version(&fixed[2]);
        } else if (IsKeyword(t, "PRODUCTVERSION")) {
            Next();
            version(&fixed[4]);
        } else {
            int which = -1;
            for (int i = 0; i < 5; ++i)
                if (IsKeyword(t, kFixedWords[i])) which = i;
            if (which < 0) break;
            Next();
            fixed[6 + which] = static_cast<uint32_t>(Number());
        }
    }
    SkipOptions();
    std::vector<uint8_t> out;
    ByteWriter head;
    head.Word(0);  // length, set below
    head.Word(52); // the fixed part
    head.Word(0);  // binary
    head.Wide("VS_VERSION_INFO");
    head.Align4();
    for (uint32_t word : fixed)
        head.Dword(word);
    out = std::move(head.Data());
    VersionBlock(out, false, 0);
    if (out.size() > 0xFFFF) throw ScriptError(Where(Peek()) + "version information too large");
    PutWord(out, 0, out.size());
    res.data = std::move(out);
}

// The children of a node: BEGIN { BLOCK "key" children | VALUE "key" [, value ...] } END,
// appended to out. Values inside the "StringFileInfo" block are texts, others are words.
void ScriptCompiler::VersionBlock(std::vector<uint8_t> &out, bool strings, int depth) {
    if (depth > kMaxVersionDepth) throw ScriptError(Where(Peek()) + "blocks nested too deep");
    ExpectBegin();
    while (!AtEnd()) {
        const Token &item = Next();
        const bool block = IsKeyword(item, "BLOCK");
        if (!block && !IsKeyword(item, "VALUE"))
            throw ScriptError(Where(item) + "BLOCK or VALUE expected before '" + item.text + "'");
        const std::string key = String();
        while (out.size() % 4)
            out.push_back(0);
        const size_t start = out.size();
        ByteWriter w;
        w.Word(0);
        w.Word(0);
        w.Word(block ? 1 : 0);
        w.Wide(key);
        w.Align4();
        out.insert(out.end(), w.Data().begin(), w.Data().end());
        if (block) {
            VersionBlock(out, strings || key == "StringFileInfo", depth + 1);
        } else if (strings || Peek().kind == TokenKind::String ||
                   (IsPunct(Peek(), ",") && Peek(1).kind == TokenKind::String)) {
            OptionalComma();
            ByteWriter text;
            std::string value = String();
            text.Wide(value);
            PutWord(out, start + 2, text.Size() / 2); // in characters, the NUL included
            PutWord(out, start + 4, 1);
            out.insert(out.end(), text.Data().begin(), text.Data().end());
        } else {
            ByteWriter words;
            while (OptionalComma()) {
                const Token &at = Peek();
                const int64_t v = Number();
                if (v < 0 || v > 0xFFFF) throw ScriptError(Where(at) + "value out of range");
                words.Word(static_cast<uint16_t>(v));
            }
            PutWord(out, start + 2, words.Size());
            out.insert(out.end(), words.Data().begin(), words.Data().end());
        }
        if (out.size() - start > 0xFFFF) throw ScriptError(Where(item) + "version block too large");
        PutWord(out, start, out.size() - start);
    }
}

} // namespace plat::res::rc
