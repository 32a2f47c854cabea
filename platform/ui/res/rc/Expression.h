// Numeric expressions of resource scripts and #if lines, with C's operators and precedence. In a
// style, `NOT x` clears the bits of x from the statement's default style instead of adding them;
// the evaluator returns those bits apart so that the caller can apply them.
#pragma once

#include "platform/ui/res/rc/Token.h"

#include <cstdint>
#include <vector>

namespace plat::res::rc {

struct ExprValue {
    int64_t value = 0;
    uint32_t cleared = 0; // bits named after NOT
};

// Parses the expression that starts at tokens[pos] and moves pos past it. An expression ends at
// the first token that cannot continue it (a comma, a keyword, a string). Throws ScriptError for
// a missing operand, an identifier left undefined after expansion, a division by zero or one that
// overflows, or parentheses and unary operators nested more than 256 deep.
ExprValue ParseExpression(const std::vector<Token> &tokens, size_t &pos);

// True when tokens[pos] can start an expression.
bool StartsExpression(const std::vector<Token> &tokens, size_t pos);

} // namespace plat::res::rc
