#include "platform/ui/res/rc/Expression.h"

#include <cstdint>
#include <string>
#include <strings.h>

namespace plat::res::rc {

namespace {

class Evaluator {
public:
    Evaluator(const std::vector<Token> &tokens, size_t &pos) : m_tokens(tokens), m_pos(pos) {}

    int64_t Binary(int level) {
        if (level == kLevels) return Unary();
        int64_t left = Binary(level + 1);
        for (;;) {
            const Token &op = m_tokens[m_pos];
            if (op.kind != TokenKind::Punct || !IsAt(level, op.text)) return left;
            ++m_pos;
            int64_t right = Binary(level + 1);
            left = Apply(op, left, right);
        }
    }

    uint32_t Cleared() const { return m_cleared; }

private:
    static constexpr int kLevels = 10;
    // Parentheses and unary operators nest by recursion: a limit keeps the stack bounded.
    static constexpr int kMaxNesting = 256;

    // Counts one level of nesting for the life of the object.
    class Nested {
    public:
        Nested(Evaluator &e, const Token &at) : m_e(e) {
            if (++m_e.m_depth > kMaxNesting)
                throw ScriptError(Where(at) + "expression nested too deeply (at most " +
                                  std::to_string(kMaxNesting) + " levels)");
        }
        ~Nested() { --m_e.m_depth; }
        Nested(const Nested &) = delete;
        Nested &operator=(const Nested &) = delete;

    private:
        Evaluator &m_e;
    };

    static bool IsAt(int level, const std::string &op) {
        static const char *const kOps[kLevels][4] = {
            {"||"},
            {"&&"},
            {"|"},
            {"^"},
            {"&"},
            {"==", "!="},
            {"<", ">", "<=", ">="},
            {"<<", ">>"},
            {"+", "-"},
            {"*", "/", "%"},
        };
        for (const char *candidate : kOps[level])
            if (candidate && op == candidate) return true;
        return false;
    }

    static int64_t Apply(const Token &op, int64_t a, int64_t b) {
        const std::string &o = op.text;
        if (o == "||") return (a || b) ? 1 : 0;
        if (o == "&&") return (a && b) ? 1 : 0;
        if (o == "|") return a | b;
        if (o == "^") return a ^ b;
        if (o == "&") return a & b;
        if (o == "==") return a == b;
        if (o == "!=") return a != b;
        if (o == "<") return a < b;
        if (o == ">") return a > b;
        if (o == "<=") return a <= b;
        if (o == ">=") return a >= b;
        if (o == "<<") return static_cast<int64_t>(static_cast<uint64_t>(a) << (b & 63));
        if (o == ">>") return a >> (b & 63);
        if (o == "+")
            return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
        if (o == "-")
            return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
        if (o == "*")
            return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
        if (b == 0) throw ScriptError(Where(op) + "division by zero");
        if (b == -1) {
            // The most negative value has no positive counterpart.
            if (o == "/" && a == INT64_MIN) throw ScriptError(Where(op) + "division overflows");
            return o == "/" ? -a : 0;
        }
        return o == "/" ? a / b : a % b;
    }

    int64_t Unary() {
        const Token &t = m_tokens[m_pos];
        if (t.kind == TokenKind::Punct &&
            (t.text == "-" || t.text == "~" || t.text == "!" || t.text == "+")) {
            ++m_pos;
            Nested nested(*this, t);
            int64_t v = Unary();
            if (t.text == "-") return static_cast<int64_t>(0 - static_cast<uint64_t>(v));
            if (t.text == "~") return ~v;
            if (t.text == "!") return v ? 0 : 1;
            return v;
        }
        if (t.kind == TokenKind::Identifier && ::strcasecmp(t.text.c_str(), "NOT") == 0) {
            ++m_pos;
            Nested nested(*this, t);
            m_cleared |= static_cast<uint32_t>(Unary());
            return 0;
        }
        return Primary();
    }

    int64_t Primary() {
        const Token &t = m_tokens[m_pos];
        if (t.kind == TokenKind::Number) {
            ++m_pos;
            return t.value;
        }
        if (t.kind == TokenKind::Punct && t.text == "(") {
            ++m_pos;
            Nested nested(*this, t);
            int64_t v = Binary(0);
            const Token &close = m_tokens[m_pos];
            if (close.kind != TokenKind::Punct || close.text != ")")
                throw ScriptError(Where(close) + "')' expected");
            ++m_pos;
            return v;
        }
        if (t.kind == TokenKind::Identifier)
            throw ScriptError(Where(t) + "undefined symbol '" + t.text + "'");
        throw ScriptError(Where(t) + "number expected");
    }

    const std::vector<Token> &m_tokens;
    size_t &m_pos;
    uint32_t m_cleared = 0;
    int m_depth = 0;
};

} // namespace

ExprValue ParseExpression(const std::vector<Token> &tokens, size_t &pos) {
    Evaluator evaluator(tokens, pos);
    ExprValue result;
    result.value = evaluator.Binary(0);
    result.cleared = evaluator.Cleared();
    return result;
}

bool StartsExpression(const std::vector<Token> &tokens, size_t pos) {
    const Token &t = tokens[pos];
    if (t.kind == TokenKind::Number) return true;
    if (t.kind == TokenKind::Punct)
        return t.text == "(" || t.text == "-" || t.text == "~" || t.text == "!" || t.text == "+";
    return t.kind == TokenKind::Identifier && ::strcasecmp(t.text.c_str(), "NOT") == 0;
}

} // namespace plat::res::rc
