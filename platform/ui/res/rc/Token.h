// Tokens of a resource script after preprocessing, with the place they came from for messages.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace plat::res::rc {

enum class TokenKind { Identifier, Number, String, Punct, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;  // identifier or punctuator as written; a string's decoded UTF-8 bytes
    int64_t value = 0; // numbers
    std::shared_ptr<const std::string> file;
    int line = 0;
};

// A script error: "file(line): message". The tool reports it and fails the build.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Where(const Token &token);

} // namespace plat::res::rc
