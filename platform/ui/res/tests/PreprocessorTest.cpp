#include "platform/ui/res/rc/Preprocessor.h"
#include "platform/ui/res/tests/ResFixture.h"

namespace plat::res::test {

namespace {

// The tokens a script leaves after preprocessing, as text separated by spaces.
std::string Preprocess(const TempFolder &folder, const std::string &script,
                       std::vector<std::string> includeDirs = {}) {
    std::string path = folder.Write("script.rc", script);
    rc::Preprocessor preprocessor(std::move(includeDirs));
    std::string out;
    for (const rc::Token &t : preprocessor.Run(path)) {
        if (t.kind == rc::TokenKind::End) break;
        if (!out.empty()) out += ' ';
        out += t.kind == rc::TokenKind::Number ? std::to_string(t.value) : t.text;
    }
    return out;
}

} // namespace

TEST(Preprocessor, ConditionalsTakeOneBranch) {
    TempFolder folder;
    struct Case {
        const char *script;
        const char *tokens;
    } cases[] = {
        {"#define A 1\n#if A == 2\nX 1\n#elif defined(A) && !defined B\nX 2\n#else\nX 3\n#endif\n",
         "X 2"},
        {"#ifdef NOPE\nX 1\n#else\nX 2\n#endif\n", "X 2"},
        {"#ifndef NOPE\nX 1\n#endif\n", "X 1"},
        {"#if 0\n#if 1\nX 1\n#else\nX 2\n#endif\n#else\nX 3\n#endif\n",
         "X 3"},                                                   // nested in a dead branch
        {"#if 1\nX 1\n#elif 1\nX 2\n#else\nX 3\n#endif\n", "X 1"}, // only the first true branch
        {"#if (1 << 4 | 2) == 18 && 7 / 2 == 3 && -1 < 0 && UNKNOWN == 0\nX 1\n#endif\n", "X 1"},
        {"#define IDD 100 + \\\n  5\nIDD\n", "100 + 5"}, // continued line
        {"#define A B\n#define B A\nA\n", "A"},          // no endless expansion
        {"#define A 1\n#undef A\nA\n", "A"},
        {"/* a\n block */ X // a line comment\n\"// kept\"\n", "X // kept"},
        {"IDC_STATIC WS_TABSTOP\n", "( - 1 ) 65536"},                  // built-in constants
        {"#include \"winres.h\"\n#pragma code_page(65001)\nX\n", "X"}, // system headers stand in
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Preprocess(folder, c.script), c.tokens);
    }
}

TEST(Preprocessor, HeadersContributeOnlyTheirDirectives) {
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() + "/inc");
    folder.Write("inc/ids.h", "#define IDD_MAIN 130\nint not_a_resource;\n");
    EXPECT_EQ(Preprocess(folder, "#include \"ids.h\"\nIDD_MAIN\n", {folder.Path() + "/inc"}),
              "130");
    EXPECT_EQ(Preprocess(folder, "#include <inc\\ids.h>\nIDD_MAIN\n", {folder.Path()}), "130");
    folder.Write("self.h", "#include \"self.h\"\n");
    EXPECT_THROW(Preprocess(folder, "#include \"self.h\"\n"), rc::ScriptError); // too deep
}

} // namespace plat::res::test
