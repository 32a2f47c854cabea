// The preprocessor of the resource compiler: reads a script with the headers it includes and
// gives its tokens with macros expanded. It understands what generated resource headers and
// scripts use: object-like #define and #undef, #include "file" and <file> (system headers are
// stood in for by the built-in constants), #if/#ifdef/#ifndef/#elif/#else/#endif with defined(),
// !, &&, || and comparisons; #pragma is ignored. Included .h and .c files contribute only their
// directives, as a resource compiler treats them. Scripts and headers are read as UTF-8.
#pragma once

#include "platform/ui/res/rc/Token.h"

#include <map>
#include <string>
#include <vector>

namespace plat::res::rc {

class Preprocessor {
public:
    explicit Preprocessor(std::vector<std::string> includeDirs);

    // Reads the script and returns its tokens, ending with an End token. Throws ScriptError.
    std::vector<Token> Run(const std::string &path);

    // The files read, for a dependency list.
    const std::vector<std::string> &FilesRead() const { return m_filesRead; }

private:
    struct Conditional {
        bool parentActive;
        bool active;
        bool taken; // a branch of this #if was taken already
        bool sawElse;
    };

    void ProcessFile(const std::string &path, int depth, const Token *from);
    void Directive(const std::string &line, const std::shared_ptr<const std::string> &file,
                   int lineNo, const std::string &folder, int depth);
    std::vector<Token> Tokenize(const std::string &text,
                                const std::shared_ptr<const std::string> &file, int lineNo) const;
    void Expand(const Token &token, std::vector<Token> &out) const;
    void ExpandInto(const Token &token, std::vector<Token> &out, std::vector<std::string> &active,
                    size_t limit) const;
    int64_t EvalCondition(const std::vector<Token> &tokens) const;
    std::string FindInclude(const std::string &name, const std::string &folder, bool angled) const;
    bool Active() const { return m_conditionals.empty() || m_conditionals.back().active; }

    std::vector<std::string> m_includeDirs;
    std::map<std::string, std::vector<Token>> m_defines;
    std::vector<Conditional> m_conditionals;
    std::vector<Token> m_tokens;
    std::vector<std::string> m_filesRead;
};

} // namespace plat::res::rc
