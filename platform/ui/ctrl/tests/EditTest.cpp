#include "platform/ui/ctrl/tests/CtrlTestSupport.h"
#include "platform/ui/dnd/Clipboard.h"

#include <gtest/gtest.h>

#include <string>

using ctrltest::Parent;

namespace {

std::string TextOf(HWND hwnd) {
    char buffer[512] = {};
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}

void Type(HWND hwnd, const char *text) {
    for (const char *p = text; *p; ++p)
        SendMessage(hwnd, WM_CHAR, static_cast<unsigned char>(*p), 0);
}

std::pair<DWORD, DWORD> Selection(HWND hwnd) {
    DWORD a = 0, b = 0;
    SendMessage(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
}

std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return "(busy)";
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char *>(GlobalLock(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

TEST(Edit, CutCopyAndPasteGoThroughTheApplicationClipboard) {
    Parent parent;
    HWND e = parent.Make(WC_EDIT, "hello world", ES_AUTOHSCROLL, 3, RECT{0, 0, 200, 24});
    SendMessage(e, EM_SETSEL, 0, 5);
    SendMessage(e, WM_CHAR, 3, 0); // Ctrl+C
    EXPECT_EQ(ClipboardText(), "hello");
    SendMessage(e, EM_SETSEL, 5, 11);
    SendMessage(e, WM_CHAR, 24, 0); // Ctrl+X
    EXPECT_EQ(TextOf(e), "hello");
    EXPECT_EQ(ClipboardText(), " world");
    SendMessage(e, EM_SETSEL, 0, 0);
    SendMessage(e, WM_CHAR, 22, 0); // Ctrl+V
    EXPECT_EQ(TextOf(e), " worldhello");

    // A single-line edit pastes the first line; a read-only one copies but keeps its text; a
    // password edit gives nothing away.
    HWND multi = parent.Make(WC_EDIT, "one\r\ntwo", ES_MULTILINE, 4, RECT{0, 30, 200, 80});
    SendMessage(multi, EM_SETSEL, 0, -1);
    SendMessage(multi, WM_COPY, 0, 0);
    SendMessage(e, EM_SETSEL, 0, -1);
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(e), "one");
    HWND fixed = parent.Make(WC_EDIT, "fixed", ES_READONLY, 5, RECT{0, 90, 200, 114});
    SendMessage(fixed, EM_SETSEL, 0, -1);
    SendMessage(fixed, WM_CUT, 0, 0); // nothing: not even a copy
    EXPECT_EQ(TextOf(fixed), "fixed");
    EXPECT_EQ(ClipboardText(), "one\r\ntwo");
    SendMessage(fixed, WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(), "fixed");
    SendMessage(fixed, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(fixed), "fixed");
    HWND secret = parent.Make(WC_EDIT, "secret", ES_PASSWORD, 6, RECT{0, 120, 200, 144});
    SendMessage(secret, EM_SETSEL, 0, -1);
    SendMessage(secret, WM_COPY, 0, 0);
    SendMessage(secret, WM_CUT, 0, 0);
    EXPECT_EQ(ClipboardText(), "fixed");
    EXPECT_EQ(TextOf(secret), "secret");
}

TEST(Edit, TypingReplacesTheSelectionAndNotifies) {
    Parent parent;
    HWND e = parent.Make(WC_EDIT, "hello world", ES_AUTOHSCROLL, 3, RECT{0, 0, 200, 24});
    parent.Clear();
    SendMessage(e, EM_SETSEL, 6, 11);
    Type(e, "you");
    EXPECT_EQ(TextOf(e), "hello you");
    EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{9, 9}));
    SendMessage(e, WM_CHAR, '\b', 0);
    SendMessage(e, EM_SETSEL, 0, 0);
    SendMessage(e, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(TextOf(e), "ello yo");
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
    std::vector<UINT> codes = parent.Codes(3);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), UINT{EN_CHANGE}), 5);
    // Undo puts back what was there before the last change.
    EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
    EXPECT_EQ(TextOf(e), "hello yo");
    // Setting the text resets the selection and the modified flag and still reports a change.
    parent.Clear();
    SetWindowText(e, "abc");
    EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{0, 0}));
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(parent.Codes(3), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
}

TEST(Edit, StylesFilterWhatIsTyped) {
    struct Case {
        DWORD style;
        const char *typed;
        const char *result;
    } cases[] = {
        {ES_NUMBER, "1a2-3", "123"},
        {ES_UPPERCASE, "Abc", "ABC"},
        {ES_LOWERCASE, "AbC", "abc"},
        {ES_READONLY, "abc", ""},
        {0, "a\tb\rc", "abc"},                  // a single line takes no tab or break
        {ES_MULTILINE, "a\tb\rc", "a\tb\r\nc"}, // a multi-line edit does
    };
    Parent parent;
    for (const Case &c : cases) {
        HWND e = parent.Make(WC_EDIT, "", c.style, 1, RECT{0, 0, 200, 60});
        Type(e, c.typed);
        EXPECT_EQ(TextOf(e), c.result) << c.style;
        DestroyWindow(e);
    }
}

TEST(Edit, LimitRefusesTypingButNotTheProgram) {
    Parent parent;
    HWND e = parent.Make(WC_EDIT, "", 0, 4, RECT{0, 0, 200, 24});
    EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 30000);
    SendMessage(e, EM_LIMITTEXT, 3, 0);
    parent.Clear();
    Type(e, "abcd");
    EXPECT_EQ(TextOf(e), "abc");
    EXPECT_EQ(parent.Codes(4).back(), UINT{EN_MAXTEXT});
    // Replacing within the limit works; the program may set a longer text.
    SendMessage(e, EM_SETSEL, 0, 1);
    Type(e, "x");
    EXPECT_EQ(TextOf(e), "xbc");
    SetWindowText(e, "longer than three");
    EXPECT_EQ(TextOf(e), "longer than three");
}

TEST(Edit, MultiByteCharactersAreNeverSplit) {
    Parent parent;
    HWND e = parent.Make(WC_EDIT,
                         "a\xC3\xA9"
                         "b",
                         0, 1, RECT{0, 0, 200, 24}); // "aéb"
    SendMessage(e, EM_SETSEL, 2, 2);                 // inside "é": moves to its start
    EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{1, 1}));
    SendMessage(e, EM_SETSEL, 3, 3);
    SendMessage(e, WM_CHAR, '\b', 0);
    EXPECT_EQ(TextOf(e), "ab");
    SendMessage(e, WM_CHAR, 0x20AC, 0); // a typed code point is stored as UTF-8
    EXPECT_EQ(TextOf(e), "a\xE2\x82\xAC"
                         "b");
    SendMessage(e, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{1, 1}));
}

TEST(Edit, FocusSelectsASingleLineAndNotifies) {
    Parent parent;
    HWND e = parent.Make(WC_EDIT, "12.5", 0, 6, RECT{0, 0, 200, 24});
    HWND other = parent.Make(WC_EDIT, "", 0, 7, RECT{0, 30, 200, 54});
    parent.Clear();
    SetFocus(e);
    EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{0, 4}));
    SetFocus(other);
    EXPECT_EQ(parent.Codes(6), (std::vector<UINT>{EN_SETFOCUS, EN_KILLFOCUS}));
}

TEST(Edit, PasswordAndReadOnlyAreSwitchable) {
    Parent parent;
    HWND e = parent.Make(WC_EDIT, "", ES_PASSWORD, 1, RECT{0, 0, 200, 24});
    EXPECT_EQ(SendMessage(e, EM_GETPASSWORDCHAR, 0, 0), '*');
    Type(e, "secret");
    EXPECT_EQ(TextOf(e), "secret"); // the program reads the real text
    SendMessage(e, EM_SETPASSWORDCHAR, 0, 0);
    EXPECT_FALSE(GetWindowLong(e, GWL_STYLE) & ES_PASSWORD);
    SendMessage(e, EM_SETREADONLY, TRUE, 0);
    Type(e, "x");
    EXPECT_EQ(TextOf(e), "secret");
    SendMessage(e, EM_SETSEL, 0, -1);
    SendMessage(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("set"));
    EXPECT_EQ(TextOf(e), "set");
}

TEST(Edit, MultiLineCountsLinesAndWrapsWithoutSidewaysScroll) {
    Parent parent;
    HWND e = parent.Make(WC_EDIT, "first\r\nsecond line\r\n", ES_MULTILINE | ES_AUTOHSCROLL, 1,
                         RECT{0, 0, 300, 100});
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 1, 0), 7);
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 7, 0), 11);
    EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, 9, 0), 1);
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 5, 0), -1);
    char buffer[8] = {};
    *reinterpret_cast<WORD *>(buffer) = 6;
    EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 6);
    EXPECT_EQ(std::string(buffer, 6), "second");
    // Up and down keep to the lines.
    SendMessage(e, EM_SETSEL, 9, 9);
    SendMessage(e, WM_KEYDOWN, VK_UP, 0);
    EXPECT_LE(Selection(e).first, 5u);
    SendMessage(e, WM_KEYDOWN, VK_DOWN, 0);
    SendMessage(e, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Selection(e).first, 20u);

    HWND narrow = parent.Make(WC_EDIT, "one two three four five six seven", ES_MULTILINE, 2,
                              RECT{0, 0, 60, 200});
    const LRESULT lines = SendMessage(narrow, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(lines, 2);
    // Soft breaks come after a space and lose no text.
    std::string joined;
    for (LRESULT i = 0; i < lines; ++i) {
        char line[64] = {};
        *reinterpret_cast<WORD *>(line) = 60;
        joined.append(line,
                      static_cast<size_t>(SendMessage(narrow, EM_GETLINE, static_cast<WPARAM>(i),
                                                      reinterpret_cast<LPARAM>(line))));
    }
    EXPECT_EQ(joined, "one two three four five six seven");
}

TEST(Edit, MouseSelectsFromTheClickToTheDrag) {
    Parent parent;
    HWND e = parent.Make(WC_EDIT, "abcdefghij", 0, 1, RECT{0, 0, 300, 24});
    SendMessage(e, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 5));
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{0, 0}));
    SendMessage(e, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(290, 5));
    SendMessage(e, WM_LBUTTONUP, 0, MAKELPARAM(290, 5));
    EXPECT_EQ(Selection(e), (std::pair<DWORD, DWORD>{0, 10}));
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace
