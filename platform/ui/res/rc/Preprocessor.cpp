#include "platform/ui/res/rc/Preprocessor.h"

#include "platform/ui/res/rc/Expression.h"
#include "platform/ui/res/rc/Symbols.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace plat::res::rc {

namespace {

constexpr int kMaxIncludeDepth = 32;
// Macros that use others twice double at every step: what one name may expand to, how deep
// macros may nest, and how many tokens a whole script may have are bounded.
constexpr size_t kMaxExpansion = 65536;
constexpr size_t kMaxMacroNesting = 256;
constexpr size_t kMaxTokens = 1u << 21;

std::string ReadWhole(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    if (s.compare(0, 3, "\xEF\xBB\xBF") == 0) s.erase(0, 3);
    return s;
}

// Comments become spaces (their line breaks stay, so that line numbers hold); strings are kept.
std::string StripComments(const std::string &in) {
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        char c = in[i];
        if (c == '"') {
            out += c;
            ++i;
            while (i < in.size() && in[i] != '\n') {
                out += in[i];
                if (in[i] == '\\' && i + 1 < in.size() && in[i + 1] != '\n') {
                    out += in[++i];
                } else if (in[i] == '"') {
                    if (i + 1 < in.size() && in[i + 1] == '"') {
                        out += in[++i]; // "" inside a string
                    } else {
                        ++i;
                        break;
                    }
                }
                ++i;
            }
        } else if (c == '/' && i + 1 < in.size() && in[i + 1] == '/') {
            while (i < in.size() && in[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < in.size() && in[i + 1] == '*') {
            i += 2;
            while (i < in.size() && !(in[i] == '*' && i + 1 < in.size() && in[i + 1] == '/')) {
                if (in[i] == '\n') out += '\n';
                ++i;
            }
            i = std::min(in.size(), i + 2);
            out += ' ';
        } else {
            out += c == '\r' ? ' ' : c;
            ++i;
        }
    }
    return out;
}

void AppendUtf8(std::string &out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

bool IsFile(const std::string &path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

std::string Where(const Token &token) {
    return (token.file ? *token.file : std::string("<script>")) + "(" + std::to_string(token.line) +
           "): ";
}

Preprocessor::Preprocessor(std::vector<std::string> includeDirs)
    : m_includeDirs(std::move(includeDirs)) {
    for (const Symbol *s = BuiltinSymbols(); s->name; ++s) {
        Token t;
        if (s->text) {
            t.kind = TokenKind::String;
            t.text = s->text;
        } else {
            t.kind = TokenKind::Number;
            t.value = s->value;
            t.text = std::to_string(s->value);
        }
        if (s->value < 0) {
            // A negative constant expands to "( - n )", as its header writes it.
            Token open{TokenKind::Punct, "(", 0, nullptr, 0};
            Token minus{TokenKind::Punct, "-", 0, nullptr, 0};
            Token close{TokenKind::Punct, ")", 0, nullptr, 0};
            t.value = -s->value;
            t.text = std::to_string(t.value);
            m_defines[s->name] = {open, minus, t, close};
        } else {
            m_defines[s->name] = {t};
        }
    }
}

std::vector<Token> Preprocessor::Run(const std::string &path) {
    m_tokens.clear();
    m_conditionals.clear();
    ProcessFile(path, 0, nullptr);
    Token end;
    end.kind = TokenKind::End;
    end.text = "end of file";
    end.file = std::make_shared<const std::string>(path);
    m_tokens.push_back(end);
    return std::move(m_tokens);
}

void Preprocessor::ProcessFile(const std::string &path, int depth, const Token *from) {
    if (!IsFile(path)) {
        std::string where = from ? Where(*from) : std::string();
        throw ScriptError(where + "cannot open '" + path + "'");
    }
    m_filesRead.push_back(path);
    auto file = std::make_shared<const std::string>(path);
    std::string folder = std::filesystem::path(path).parent_path().string();
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    bool directivesOnly = ext == ".h" || ext == ".c" || ext == ".hpp";

    std::string text = StripComments(ReadWhole(path));
    size_t conditionalsAtStart = m_conditionals.size();
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        int startLine = ++lineNo;
        // A backslash at the end joins the next line.
        while (!line.empty() && line.back() == '\\') {
            line.pop_back();
            std::string next;
            if (!std::getline(lines, next)) break;
            ++lineNo;
            line += next;
        }
        std::string trimmed = Trim(line);
        if (!trimmed.empty() && trimmed[0] == '#') {
            Directive(Trim(trimmed.substr(1)), file, startLine, folder, depth);
            continue;
        }
        if (!Active() || directivesOnly || trimmed.empty()) continue;
        for (const Token &t : Tokenize(line, file, startLine)) {
            Expand(t, m_tokens);
            if (m_tokens.size() > kMaxTokens)
                throw ScriptError(Where(t) + "script too large (more than " +
                                  std::to_string(kMaxTokens) + " tokens)");
        }
    }
    if (m_conditionals.size() != conditionalsAtStart) {
        Token at{TokenKind::End, "", 0, file, lineNo};
        throw ScriptError(Where(at) + "#if without #endif");
    }
}

void Preprocessor::Directive(const std::string &line,
                             const std::shared_ptr<const std::string> &file, int lineNo,
                             const std::string &folder, int depth) {
    Token at{TokenKind::End, "", 0, file, lineNo};
    size_t nameEnd = 0;
    while (nameEnd < line.size() && std::isalpha(static_cast<unsigned char>(line[nameEnd])))
        ++nameEnd;
    std::string name = line.substr(0, nameEnd);
    std::string rest = Trim(line.substr(nameEnd));

    if (name == "if" || name == "ifdef" || name == "ifndef") {
        bool parent = Active();
        bool value = false;
        if (parent) {
            if (name == "if") {
                value = EvalCondition(Tokenize(rest, file, lineNo)) != 0;
            } else {
                std::vector<Token> t = Tokenize(rest, file, lineNo);
                if (t.empty() || t[0].kind != TokenKind::Identifier)
                    throw ScriptError(Where(at) + "#" + name + " needs a name");
                bool defined = m_defines.count(t[0].text) != 0;
                value = name == "ifdef" ? defined : !defined;
            }
        }
        m_conditionals.push_back({parent, parent && value, parent && value, false});
        return;
    }
    if (name == "elif" || name == "else" || name == "endif") {
        if (m_conditionals.empty()) throw ScriptError(Where(at) + "#" + name + " without #if");
        Conditional &c = m_conditionals.back();
        if (name == "endif") {
            m_conditionals.pop_back();
            return;
        }
        if (c.sawElse) throw ScriptError(Where(at) + "#" + name + " after #else");
        bool value = true;
        if (name == "else") {
            c.sawElse = true;
        } else if (c.parentActive && !c.taken) {
            value = EvalCondition(Tokenize(rest, file, lineNo)) != 0;
        }
        c.active = c.parentActive && !c.taken && value;
        c.taken = c.taken || c.active;
        return;
    }
    if (!Active()) return;

    if (name == "define") {
        size_t end = 0;
        while (end < rest.size() &&
               (std::isalnum(static_cast<unsigned char>(rest[end])) || rest[end] == '_'))
            ++end;
        if (end == 0) throw ScriptError(Where(at) + "#define needs a name");
        if (end < rest.size() && rest[end] == '(')
            throw ScriptError(Where(at) + "macros with parameters are not supported");
        m_defines[rest.substr(0, end)] = Tokenize(rest.substr(end), file, lineNo);
    } else if (name == "undef") {
        m_defines.erase(Trim(rest));
    } else if (name == "include") {
        if (rest.size() < 2 || !((rest[0] == '"' && rest.find('"', 1) != std::string::npos) ||
                                 (rest[0] == '<' && rest.find('>', 1) != std::string::npos)))
            throw ScriptError(Where(at) + "#include needs \"file\" or <file>");
        bool angled = rest[0] == '<';
        std::string included = rest.substr(1, rest.find(angled ? '>' : '"', 1) - 1);
        if (IsSystemHeader(included)) return;
        if (depth >= kMaxIncludeDepth) throw ScriptError(Where(at) + "#include nested too deeply");
        std::string found = FindInclude(included, folder, angled);
        if (found.empty()) throw ScriptError(Where(at) + "cannot find '" + included + "'");
        ProcessFile(found, depth + 1, &at);
    } else if (name == "pragma" || name == "line" || name.empty()) {
        // code pages and the like: scripts are UTF-8
    } else if (name == "error") {
        throw ScriptError(Where(at) + "#error " + rest);
    } else {
        throw ScriptError(Where(at) + "unknown directive #" + name);
    }
}

std::string Preprocessor::FindInclude(const std::string &name, const std::string &folder,
                                      bool angled) const {
    std::string native = name;
    std::replace(native.begin(), native.end(), '\\', '/');
    if (!native.empty() && native[0] == '/') return IsFile(native) ? native : std::string();
    std::vector<std::string> dirs;
    if (!angled) dirs.push_back(folder.empty() ? "." : folder);
    dirs.insert(dirs.end(), m_includeDirs.begin(), m_includeDirs.end());
    for (const std::string &dir : dirs) {
        std::string candidate = dir + "/" + native;
        if (IsFile(candidate)) return candidate;
    }
    return std::string();
}

std::vector<Token> Preprocessor::Tokenize(const std::string &text,
                                          const std::shared_ptr<const std::string> &file,
                                          int lineNo) const {
    std::vector<Token> out;
    size_t i = 0;
    auto make = [&](TokenKind kind) {
        Token t;
        t.kind = kind;
        t.file = file;
        t.line = lineNo;
        return t;
    };
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (c == '"' || (c == 'L' && i + 1 < text.size() && text[i + 1] == '"')) {
            Token t = make(TokenKind::String);
            i += c == 'L' ? 2 : 1;
            bool closed = false;
            while (i < text.size()) {
                char ch = text[i++];
                if (ch == '"') {
                    if (i < text.size() && text[i] == '"') {
                        t.text += '"';
                        ++i;
                        continue;
                    }
                    closed = true;
                    break;
                }
                if (ch != '\\' || i >= text.size()) {
                    t.text += ch;
                    continue;
                }
                char e = text[i++];
                switch (e) {
                case 'n':
                    t.text += '\n';
                    break;
                case 't':
                    t.text += '\t';
                    break;
                case 'r':
                    t.text += '\r';
                    break;
                case 'a':
                    t.text += '\b';
                    break; // a menu item's right-aligned part
                case '\\':
                    t.text += '\\';
                    break;
                case '"':
                    t.text += '"';
                    break;
                case 'x': {
                    uint32_t cp = 0;
                    int digits = 0;
                    while (i < text.size() && digits < 4 &&
                           std::isxdigit(static_cast<unsigned char>(text[i]))) {
                        char h =
                            static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
                        cp = cp * 16 + static_cast<uint32_t>(h <= '9' ? h - '0' : h - 'a' + 10);
                        ++i;
                        ++digits;
                    }
                    if (digits == 0 || cp == 0) throw ScriptError(Where(t) + "bad \\x escape");
                    AppendUtf8(t.text, cp);
                    break;
                }
                default:
                    t.text += '\\';
                    t.text += e;
                    break;
                }
            }
            if (!closed) throw ScriptError(Where(t) + "string not closed on its line");
            out.push_back(std::move(t));
        } else if (std::isalpha(c) || c == '_') {
            Token t = make(TokenKind::Identifier);
            while (i < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                t.text += text[i++];
            out.push_back(std::move(t));
        } else if (std::isdigit(c)) {
            Token t = make(TokenKind::Number);
            size_t start = i;
            uint64_t v = 0;
            bool overflow = false;
            if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
                i += 2;
                size_t digits = 0;
                while (i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i]))) {
                    char h = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++])));
                    overflow = overflow || v > 0xFFFFFFFFull;
                    v = v * 16 + static_cast<uint64_t>(h <= '9' ? h - '0' : h - 'a' + 10);
                    ++digits;
                }
                if (digits == 0) throw ScriptError(Where(t) + "bad number");
            } else {
                while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                    overflow = overflow || v > 0xFFFFFFFFull;
                    v = v * 10 + static_cast<uint64_t>(text[i++] - '0');
                }
            }
            while (i < text.size() && std::strchr("uUlL", text[i]) && text[i])
                ++i;
            if (overflow || v > 0xFFFFFFFFull) throw ScriptError(Where(t) + "number too large");
            if (i < text.size() &&
                (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                throw ScriptError(Where(t) + "bad number");
            t.value = static_cast<int64_t>(v);
            t.text = text.substr(start, i - start);
            out.push_back(std::move(t));
        } else {
            static const char *const kTwo[] = {"&&", "||", "==", "!=", "<=", ">=", "<<", ">>"};
            Token t = make(TokenKind::Punct);
            for (const char *two : kTwo)
                if (text.compare(i, 2, two) == 0) t.text = two;
            if (t.text.empty()) {
                if (!std::strchr(",|&()+-~!{}<>*/%^=", c))
                    throw ScriptError(Where(t) + "unexpected character '" +
                                      std::string(1, static_cast<char>(c)) + "'");
                t.text = std::string(1, static_cast<char>(c));
            }
            i += t.text.size();
            out.push_back(std::move(t));
        }
    }
    return out;
}

void Preprocessor::Expand(const Token &token, std::vector<Token> &out) const {
    std::vector<std::string> active;
    ExpandInto(token, out, active, out.size() + kMaxExpansion);
}

void Preprocessor::ExpandInto(const Token &token, std::vector<Token> &out,
                              std::vector<std::string> &active, size_t limit) const {
    auto it = token.kind == TokenKind::Identifier ? m_defines.find(token.text) : m_defines.end();
    if (it == m_defines.end() ||
        std::find(active.begin(), active.end(), token.text) != active.end()) {
        if (out.size() >= limit)
            throw ScriptError(Where(token) + "macro expansion too large (more than " +
                              std::to_string(kMaxExpansion) + " tokens)");
        out.push_back(token);
        return;
    }
    if (active.size() >= kMaxMacroNesting)
        throw ScriptError(Where(token) + "macros nested too deeply (at most " +
                          std::to_string(kMaxMacroNesting) + " levels)");
    active.push_back(token.text);
    for (Token body : it->second) {
        body.file = token.file;
        body.line = token.line;
        ExpandInto(body, out, active, limit);
    }
    active.pop_back();
}

int64_t Preprocessor::EvalCondition(const std::vector<Token> &tokens) const {
    std::vector<Token> expanded;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (t.kind == TokenKind::Identifier && t.text == "defined") {
            size_t n = i + 1;
            bool paren = n < tokens.size() && tokens[n].text == "(";
            if (paren) ++n;
            if (n >= tokens.size() || tokens[n].kind != TokenKind::Identifier)
                throw ScriptError(Where(t) + "defined needs a name");
            Token v = t;
            v.kind = TokenKind::Number;
            v.value = m_defines.count(tokens[n].text) ? 1 : 0;
            expanded.push_back(v);
            i = n;
            if (paren) {
                if (i + 1 >= tokens.size() || tokens[i + 1].text != ")")
                    throw ScriptError(Where(t) + "')' expected");
                ++i;
            }
            continue;
        }
        Expand(t, expanded);
    }
    // Names left after expansion count as 0, as in C.
    for (Token &t : expanded) {
        if (t.kind == TokenKind::Identifier) {
            t.kind = TokenKind::Number;
            t.value = 0;
        }
    }
    Token end;
    end.kind = TokenKind::End;
    if (!tokens.empty()) {
        end.file = tokens.back().file;
        end.line = tokens.back().line;
    }
    expanded.push_back(end);
    size_t pos = 0;
    int64_t value = ParseExpression(expanded, pos).value;
    if (expanded[pos].kind != TokenKind::End)
        throw ScriptError(Where(expanded[pos]) + "bad #if expression");
    return value;
}

} // namespace plat::res::rc
