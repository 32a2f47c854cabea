/*
 * Checks what the resource compiler wrote into the main test module, and how it fails on bad
 * scripts. Compiled dialogs are parsed back with ParseDialogTemplate and checked field by field.
 * Menus, accelerators and toolbars are compared byte for byte with layouts built with Bytes, and
 * version info is read at fixed offsets. Strings and files are read back through the loaders. The
 * last two tests run the compiler as a shell command on scripts written to a temporary folder,
 * checking its exit status and error text, that a failure leaves no output, and that scripts just
 * inside its nesting and expansion limits still compile.
 */
#include "platform/ui/res/DialogTemplate.h"
#include "platform/ui/res/ImageData.h"
#include "platform/ui/res/tests/ResFixture.h"

#include <algorithm>
#include <cstdio>

namespace plat::res::test {

namespace {

// The ids of data/resource.h.
constexpr WORD IDD_SETTINGS = 132, IDD_PLAIN = 133, IDR_MAIN_MENU = 142, IDR_EX_MENU = 143;
// WS_CHILD (0x40000000) with WS_VISIBLE (0x10000000), which controls get unless the script takes
// them away.
constexpr DWORD WS_CHILD_VISIBLE = 0x50000000;

// Copies one resource from a single module, not the chain; a missing resource gives an empty
// vector, so a comparison fails instead of reading through a null pointer.
std::vector<BYTE> Resource(HMODULE module, WORD id, LPCTSTR type) {
    DWORD size = 0;
    const BYTE *data = FindModuleResource(module, MAKEINTRESOURCE(id), type, &size);
    return data ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>();
}

using CompiledScript = ChainTest;

} // namespace

TEST_F(CompiledScript, DialogHeaderKeepsEveryStatement) {
    std::vector<BYTE> data = Resource(main, IDD_SETTINGS, RT_DIALOG);
    DialogTemplate dlg;
    // The parser turns the binary template back into fields, with texts as UTF-8 strings, as the
    // title and typeface checks show.
    ASSERT_TRUE(ParseDialogTemplate(data.data(), data.size(), dlg));
    EXPECT_TRUE(dlg.extended);
    EXPECT_EQ(dlg.helpId, 77u);
    EXPECT_EQ(dlg.style,
              0x80C800C0u); // DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
    EXPECT_EQ(dlg.exStyle, 0x80u); // WS_EX_TOOLWINDOW
    EXPECT_EQ((std::vector<int>{dlg.x, dlg.y, dlg.cx, dlg.cy}),
              (std::vector<int>{10, 20, 200, 120}));
    EXPECT_EQ(dlg.title, "打印设置");
    // The menu was given by number, so the field holds the ordinal 142 rather than a name.
    EXPECT_TRUE(dlg.menu.isOrdinal);
    EXPECT_EQ(dlg.menu.ordinal, IDR_MAIN_MENU);
    EXPECT_TRUE(dlg.hasFont);
    EXPECT_EQ(dlg.pointSize, 9);
    EXPECT_EQ(dlg.weight, 700);
    EXPECT_EQ(dlg.italic, 1);
    EXPECT_EQ(dlg.charset, 0x86);
    EXPECT_EQ(dlg.typeface, "Tahoma");
    // Twenty controls, which the next test matches one by one.
    EXPECT_EQ(dlg.items.size(), 20u);
}

TEST_F(CompiledScript, ControlStatementsGetTheirClassAndDefaultStyle) {
    std::vector<BYTE> data = Resource(main, IDD_SETTINGS, RT_DIALOG);
    DialogTemplate dlg;
    ASSERT_TRUE(ParseDialogTemplate(data.data(), data.size(), dlg));
    struct Expected {
        DWORD id;
        const char *className;
        DWORD style;
        const char *title; // nullptr: an ordinal
        WORD ordinal;
    };
    // Listed in script order; each style is WS_CHILD_VISIBLE plus the statement's default bits and
    // what the script adds.
    const Expected expected[] = {
        {0xFFFFFFFF, "Static", WS_CHILD_VISIBLE | 0x00020000, "名称:", 0}, // LTEXT: WS_GROUP
        {1001, "Edit", WS_CHILD_VISIBLE | 0x00812080, "", 0},     // WS_BORDER|WS_TABSTOP + style
        {1002, "ComboBox", WS_CHILD_VISIBLE | 0x00210003, "", 0}, // WS_TABSTOP|WS_VSCROLL
        {1003, "Button", WS_CHILD_VISIBLE | 0x00010003, "Bidirectional", 0}, // BS_AUTOCHECKBOX
        {1004, "Button", WS_CHILD_VISIBLE | 0x00030009, "Fast", 0},          // | WS_GROUP
        {1005, "Button", WS_CHILD_VISIBLE | 0x00000004, "Slow", 0},          // NOT WS_TABSTOP
        {0xFFFFFFFF, "Button", WS_CHILD_VISIBLE | 0x00000007, "Heads", 0},   // BS_GROUPBOX
        {1006, "Static", WS_CHILD_VISIBLE | 0x00000003, nullptr, 135},       // ICON
        {1007, "SysListView32", WS_CHILD_VISIBLE | 0x00810001, "", 0},       // CONTROL
        {1008, "Button", 0x40000000, "Hidden", 0},                           // NOT WS_VISIBLE
        {1014, "Static", WS_CHILD_VISIBLE | 0x0000000E, nullptr, 137},       // SS_BITMAP by id
        {1, "Button", WS_CHILD_VISIBLE | 0x00010001, "OK", 0},               // DEFPUSHBUTTON
        {2, "Button", WS_CHILD_VISIBLE | 0x00010000, "Cancel", 0},           // PUSHBUTTON
        {1009, "ScrollBar", WS_CHILD_VISIBLE, "", 0},                        // SBS_HORZ
        {1010, "ListBox", WS_CHILD_VISIBLE | 0x00800003, "", 0},  // LBS_NOTIFY|WS_BORDER|LBS_SORT
        {1011, "Static", WS_CHILD_VISIBLE | 0x00020002, "mm", 0}, // RTEXT
        {1012, "Static", WS_CHILD_VISIBLE | 0x00020001, "Title", 0}, // CTEXT
        {1013, "Button", WS_CHILD_VISIBLE | 0x00010002, "Keep", 0},  // CHECKBOX
        // A combo box's kind replaces the default CBS_SIMPLE; without one it stays simple.
        {1015, "ComboBox", WS_CHILD_VISIBLE | 0x00210002, "", 0}, // CBS_DROPDOWN
        {1016, "ComboBox", WS_CHILD_VISIBLE | 0x00210001, "", 0}, // CBS_SIMPLE
    };
    // The counts must agree first, so the loop below never indexes past expected.
    ASSERT_EQ(dlg.items.size(), std::size(expected));
    for (size_t i = 0; i < dlg.items.size(); ++i) {
        const DialogItemTemplate &item = dlg.items[i];
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(item.id, expected[i].id);
        EXPECT_EQ(item.className, expected[i].className);
        EXPECT_EQ(item.style, expected[i].style);
        // A title given as a number, as for the icon and the bitmap, is an ordinal; one given as
        // text is a string.
        EXPECT_EQ(item.title.isOrdinal, expected[i].title == nullptr);
        if (expected[i].title)
            EXPECT_EQ(item.title.text, expected[i].title);
        else
            EXPECT_EQ(item.title.ordinal, expected[i].ordinal);
        // No control of this dialog carries creation data.
        EXPECT_TRUE(item.creationData.empty());
    }
    // Coordinates, extended styles and help ids where the script gives them.
    EXPECT_EQ((std::vector<int>{dlg.items[0].x, dlg.items[0].y, dlg.items[0].cx, dlg.items[0].cy}),
              (std::vector<int>{7, 9, 40, 8}));
    // Item 7, the icon control, keeps the width the script gives it.
    EXPECT_EQ(dlg.items[7].cx, 20);
    EXPECT_EQ(dlg.items[8].exStyle, 0x200u); // WS_EX_CLIENTEDGE
    EXPECT_EQ(dlg.items[13].helpId, 4242u);
    // A negative coordinate must come back as -4, not as a large unsigned value.
    EXPECT_EQ(dlg.items[16].y, -4);
}

TEST_F(CompiledScript, PlainDialogIsWrittenInTheExtendedLayout) {
    std::vector<BYTE> data = Resource(main, IDD_PLAIN, RT_DIALOG);
    DialogTemplate dlg;
    ASSERT_TRUE(ParseDialogTemplate(data.data(), data.size(), dlg));
    // This dialog is written in the extended layout too, so the parser reports it as extended.
    EXPECT_TRUE(dlg.extended);
    // The default WS_POPUP | WS_BORDER | WS_SYSMENU, WS_CAPTION for CAPTION, DS_SETFONT for FONT.
    EXPECT_EQ(dlg.style, 0x80C80040u);
    EXPECT_EQ(dlg.title, "Plain");
    EXPECT_EQ(dlg.typeface, "Arial");
    EXPECT_EQ(dlg.pointSize, 8);
    EXPECT_EQ(dlg.weight, 0);
    EXPECT_EQ(dlg.charset, 1); // DEFAULT_CHARSET
    // The menu field is neither an ordinal nor a name here.
    EXPECT_FALSE(dlg.menu.isOrdinal);
    EXPECT_TRUE(dlg.menu.text.empty());
    ASSERT_EQ(dlg.items.size(), 1u);
    EXPECT_EQ(dlg.items[0].id, 2u);
}

TEST_F(CompiledScript, MenuIsInTheStandardLayout) {
    // Standard layout: a header of two zero words, then items in order; a popup is its flags and
    // text with no id, any other item is flags, id and text, and MF_END (0x80) marks the last item
    // of its level.
    Bytes expected;
    expected.W(0).W(0);             // version, header size
    expected.W(0x0010).S(u"&File"); // MF_POPUP
    expected.W(0x0000).W(0xE101).S(u"&Open\tCtrl+O");
    // A separator is flags 0, id 0 and an empty text, which is a single zero word.
    expected.W(0x0000).W(0).S(u"");           // separator
    expected.W(0x0081).W(0xE141).S(u"E&xit"); // MF_END | MF_GRAYED
    // Help closes the top level and so carries MF_END, as Exit closes the File popup.
    expected.W(0x4088).W(0xE146).S(u"&Help"); // MF_END | MF_CHECKED | MF_HELP
    DWORD size = 0;
    // LoadMenuTemplate returns the menu's bytes and their size, compared whole below.
    const BYTE *menu = LoadMenuTemplate(main, MAKEINTRESOURCE(IDR_MAIN_MENU), &size);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(std::vector<BYTE>(menu, menu + size), expected.data);
}

TEST_F(CompiledScript, ExtendedMenuIsInTheExtendedLayout) {
    // Extended layout: each item is type, state and id as double words, a word of flags (0x01
    // popup, 0x80 last), its text padded to a double word, and for a popup its help id before its
    // children.
    Bytes expected;
    // The offset counts from the end of the offset word at byte 4, so 4 puts the first item at
    // byte 8, just past the header's help id.
    expected.W(1).W(4).D(0);                                   // version, offset, help id
    expected.D(0).D(0).D(200).W(0x01).S(u"视图").Align().D(0); // popup, then its help id
    // 14 bytes of fields and "Thumbnails" with its zero (22 bytes) make 36, already a multiple of
    // 4, so Align adds nothing.
    expected.D(0x200).D(8).D(32771).W(0).S(u"Thumbnails").Align();
    expected.D(0x800).D(0).D(0).W(0).S(u"").Align(); // MFT_SEPARATOR
    expected.D(0).D(0).D(32772).W(0x80).S(u"Details").Align();
    // A popup with every field: type, state, id and help id.
    expected.D(0x4000).D(3).D(201).W(0x81).S(u"Tools").Align().D(77); // last | popup
    // "Ruler" with its zero is 12 bytes; 14 + 12 = 26, so Align adds 2 and the item takes 28
    // bytes.
    expected.D(0).D(0).D(202).W(0x80).S(u"Ruler").Align();
    EXPECT_EQ(Resource(main, IDR_EX_MENU, RT_MENU), expected.data);
}

TEST_F(CompiledScript, StringsAreNarrowUtf8InBlocksOfSixteen) {
    char buffer[64];
    struct Case {
        UINT id;
        const char *text;
    } cases[] = {
        {15, "fifteen"},                      // the last of block 1
        {16, "sixteen"},                      // the first of block 2
        {100, "Tab\there \"quoted\" \\ end"}, // escapes
        {51670, "程序已经在运行。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // LoadString returns the UTF-8 bytes copied, without the terminating zero, so the expected
        // count is the strlen of the text.
        EXPECT_EQ(LoadString(main, c.id, buffer, sizeof buffer), static_cast<int>(strlen(c.text)));
        EXPECT_STREQ(buffer, c.text);
    }
    // Strings are stored in blocks numbered id / 16 + 1, so 15 lies in block 1, 16 in block 2, and
    // 51670 in block 3230.
    EXPECT_NE(FindResource(main, MAKEINTRESOURCE(1), RT_STRING), nullptr);
    EXPECT_NE(FindResource(main, MAKEINTRESOURCE(2), RT_STRING), nullptr);
    // A short buffer cuts at a character boundary: 7 bytes leave two 3-byte characters.
    EXPECT_EQ(LoadString(main, 51670, buffer, 8), 6);
    EXPECT_STREQ(buffer, "程序");
}

TEST_F(CompiledScript, FilesComeBackAsTheyWereGiven) {
    const std::string data = RES_TEST_DATA;
    std::string file;
    // LoadBitmapFile puts back the file header the resource lacks, so the result equals logo.bmp
    // byte for byte.
    ASSERT_TRUE(LoadBitmapFile(main, MAKEINTRESOURCE(137), file));
    EXPECT_EQ(file, ReadFile(data + "/logo.bmp"));
    // The flag chooses the layout: false for the icon, true for the cursor file hand.cur.
    ASSERT_TRUE(LoadIconFile(main, MAKEINTRESOURCE(135), false, file));
    EXPECT_EQ(file, ReadFile(data + "/app.ico"));
    ASSERT_TRUE(LoadIconFile(main, MAKEINTRESOURCE(12151), true, file));
    EXPECT_EQ(file, ReadFile(data + "/hand.cur"));
    // A named resource, found by its name in any case; "#n" names a number.
    EXPECT_TRUE(LoadBitmapFile(main, "Splash", file));
    EXPECT_EQ(file, ReadFile(data + "/logo.bmp"));
    // "#137" names the same number as MAKEINTRESOURCE(137).
    EXPECT_NE(FindResource(main, "#137", RT_BITMAP), nullptr);
}

// A menu of pop-ups nested depth deep.
std::string NestedMenu(int depth) {
    std::string script = "1 MENU\nBEGIN\n";
    for (int i = 0; i < depth; ++i)
        script += "POPUP \"p\"\nBEGIN\n";
    script += "MENUITEM \"x\", 1\n";
    // depth ENDs close the pop-ups and one more closes the MENU block, hence the <=.
    for (int i = 0; i <= depth; ++i)
        script += "END\n";
    return script;
}

// Macros M1 to Mn that each use the one before twice: Mn is 2^n times "+ 1" (n + 1 lines).
std::string DoublingMacros(int n) {
    // M0 is one "+1" and each Mi two copies of Mi-1, so Mi expands to 2^i copies: M15 to 32768,
    // M40 to about 1.1 trillion.
    std::string script = "#define M0 +1\n";
    for (int i = 1; i <= n; ++i)
        script += "#define M" + std::to_string(i) + " M" + std::to_string(i - 1) + " M" +
                  std::to_string(i - 1) + "\n";
    return script;
}

TEST_F(CompiledScript, AcceleratorsAreEightByteEntriesWithTheLastMarked) {
    // flags (FVIRTKEY 1, FNOINVERT 2, FSHIFT 4, FCONTROL 8, FALT 0x10, last 0x80), key, id, 0.
    Bytes expected;
    // 0x0B is FVIRTKEY | FNOINVERT | FCONTROL; the final entry's 0x91 is FALT | FVIRTKEY with the
    // last flag 0x80, which only the final entry carries.
    expected.W(0x0B).W('N').W(0xE100).W(0);
    expected.W(0x09).W('O').W(0xE101).W(0); // a VIRTKEY letter is its upper-case key
    expected.W(0x05).W(0x2E).W(0xE141).W(0);
    expected.W(0x00).W(19).W(0xE103).W(0); // "^S": control character 19
    // A quoted character without VIRTKEY keeps its case and takes flags 0.
    expected.W(0x00).W('x').W(32771).W(0);
    expected.W(0x91).W(0x75).W(32772).W(0);
    EXPECT_EQ(Resource(main, IDR_MAIN_MENU, RT_ACCELERATOR), expected.data);
}

TEST_F(CompiledScript, ToolbarListsButtonIdsWithZeroForSeparators) {
    Bytes expected;
    // The words 1, 16 and 15, then the count 4 and one word per entry, 0 for a separator.
    expected.W(1).W(16).W(15).W(4).W(0xE101).W(0).W(32771).W(32772);
    EXPECT_EQ(Resource(main, IDR_MAIN_MENU, RT_TOOLBAR), expected.data);
}

TEST_F(CompiledScript, VersionInfoHasTheFixedPartAndItsBlocks) {
    std::vector<BYTE> data = Resource(main, 1, RT_VERSION);
    // 92 bytes reach the end of the fixed part, where the first child begins.
    ASSERT_GE(data.size(), 92u);
    // Little-endian readers over the copied bytes.
    auto word = [&](size_t at) { return static_cast<WORD>(data[at] | (data[at + 1] << 8)); };
    auto dword = [&](size_t at) { return word(at) | (static_cast<DWORD>(word(at + 2)) << 16); };
    // The first word is the length of the whole resource, the second the 52-byte length of the
    // fixed part.
    EXPECT_EQ(word(0), data.size());
    EXPECT_EQ(word(2), 52);
    // "VS_VERSION_INFO" (16 UTF-16 units) from 6, padded to 40: the fixed part.
    EXPECT_EQ(dword(40), 0xFEEF04BDu);
    EXPECT_EQ(dword(48), 0x00010002u); // file version 1.2
    EXPECT_EQ(dword(52), 0x00030004u); //              .3.4
    EXPECT_EQ(dword(56), 0x00010000u);
    EXPECT_EQ(dword(64), 0x3Fu);
    EXPECT_EQ(dword(72), 0x40004u);
    EXPECT_EQ(dword(76), 1u);
    // The first child is the StringFileInfo block; its length covers its strings, the second
    // child follows it and ends the resource.
    const WORD first = word(92);
    // The type word at 96 is 1, marking text data.
    EXPECT_EQ(word(96), 1);
    ASSERT_LT(92u + first, data.size());
    // Children start on double-word boundaries, so the second starts at the end of the first
    // rounded up to a multiple of 4.
    size_t second = 92 + first;
    while (second % 4)
        ++second;
    // The second child's own length must reach exactly to the end of the resource.
    EXPECT_EQ(second + word(second), data.size());
    // "Translation": two words, 0x804 and 1200, are the last four bytes.
    EXPECT_EQ(word(data.size() - 4), 0x804);
    EXPECT_EQ(word(data.size() - 2), 1200);
    // The texts are UTF-16.
    Bytes text;
    // S writes the UTF-16 units of the text with a zero; the search finds them anywhere in the
    // resource.
    text.S(u"测试");
    EXPECT_NE(std::search(data.begin(), data.end(), text.data.begin(), text.data.end()),
              data.end());
}

// Scripts the compiler must refuse, with the place and the reason.
TEST(ResourceCompiler, RefusesBadScriptsWithPlaceAndReason) {
    // Each case is written over the same bad.rc, so every message places its error as
    // bad.rc(line).
    TempFolder folder;
    // A file that exists but holds no bitmap, so that a failed read and a bad format give
    // different errors.
    folder.Write("junk.bmp", "not a bitmap at all, just text");
    // 100000 nested parentheses on one line; the compiler must stop with its nesting error.
    const std::string deepParentheses =
        "#if " + std::string(100000, '(') + "1" + std::string(100000, ')') + "\n#endif\n";
    struct Case {
        std::string script;
        const char *message;
    } cases[] = {
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", IDC_NOPE, 0, 0, 1, 1\nEND\n",
         "bad.rc(3): undefined symbol 'IDC_NOPE'"},
        {"STRINGTABLE\nBEGIN\n  1 \"a\"\n", "END expected"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  SLIDER 1, 0, 0, 1, 1\nEND\n",
         "bad.rc(3): unknown control statement 'SLIDER'"},
        {"STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", "bad.rc(4): string 1 defined twice"},
        {"1 BITMAP \"nope.bmp\"\n", "bad.rc(1): cannot open 'nope.bmp'"},
        {"1 BITMAP \"junk.bmp\"\n", "is not a bitmap file"},
        {"#ifdef X\n", "#if without #endif"},
        {"#define F(a) a\n", "bad.rc(1): macros with parameters are not supported"},
        {"1 MENU\nBEGIN\n POPUP \"x\"\n BEGIN\n END\nEND\n",
         "bad.rc(3): a POPUP needs at least one item"},
        {"STRINGTABLE\nBEGIN\n 1 \"\xff\xfe\"\nEND\n", "bad.rc(3): text is not valid UTF-8"},
        {"1 DIALOG 0, 0, 40000, 1\nBEGIN\nEND\n", "coordinate out of range"},
        {"0 BITMAP \"junk.bmp\"\n", "resource id must be 1 to 65535"},
        {"1 FONT \"a.fnt\"\n", "unsupported resource type 'FONT'"},
        {"1 ACCELERATORS\nBEGIN\n \"ab\", 1\nEND\n",
         "bad.rc(3): an accelerator key is one character"},
        {"1 ACCELERATORS\nBEGIN\n \"a\", 1, CONTROL\nEND\n",
         "bad.rc(3): SHIFT and CONTROL need VIRTKEY"},
        {"1 ACCELERATORS\nBEGIN\nEND\n", "an accelerator table needs entries"},
        {"1 TOOLBAR 16, 15\nBEGIN\n BUTON 5\nEND\n",
         "bad.rc(3): BUTTON or SEPARATOR expected before 'BUTON'"},
        {"1 TOOLBAR 0, 15\nBEGIN\nEND\n", "bad.rc(1): button size out of range"},
        {"1 VERSIONINFO\nBEGIN\n KEY \"a\"\nEND\n",
         "bad.rc(3): BLOCK or VALUE expected before 'KEY'"},
        {"#include \"missing.h\"\n", "cannot find 'missing.h'"},
        {"#if (1<<63)/-1\n#endif\n", "bad.rc(1): division overflows"},
        {deepParentheses, "bad.rc(1): expression nested too deeply"},
        {"#if " + std::string(100000, '-') + "1\n#endif\n", "expression nested too deeply"},
        {DoublingMacros(40) + "M40\n", "bad.rc(42): macro expansion too large"},
        {NestedMenu(17), "bad.rc(35): menus nested too deeply (at most 16 levels of POPUP)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script.substr(0, 200));
        std::string script = folder.Write("bad.rc", c.script);
        std::string out = folder.Path() + "/out.cpp";
        std::string errors = folder.Path() + "/errors.txt";
        // The compiler and all paths are single-quoted for the shell, and standard error goes to
        // errors.txt so its text can be searched.
        std::string command =
            std::string("'") + ZRC_PATH + "' -o '" + out + "' '" + script + "' 2> '" + errors + "'";
        // A nonzero status means the compiler refused; the message must appear in its error
        // output, which is printed when it does not.
        int status = std::system(command.c_str());
        EXPECT_NE(status, 0);
        EXPECT_NE(ReadFile(errors).find(c.message), std::string::npos) << ReadFile(errors);
        EXPECT_FALSE(std::filesystem::exists(out)); // never half a source
    }
}

// The limits leave room for what real scripts do.
TEST(ResourceCompiler, CompilesScriptsAtItsLimits) {
    TempFolder folder;
    // Added to the macro script so that it compiles a resource as well.
    const std::string menu = "2 MENU\nBEGIN\nMENUITEM \"y\", 2\nEND\n";
    for (const std::string &text :
         {NestedMenu(16), DoublingMacros(15) + "#if 0 M15 != 32768\n#error\n#endif\n" + menu}) {
        SCOPED_TRACE(text.substr(0, 200));
        std::string script = folder.Write("edge.rc", text);
        std::string out = folder.Path() + "/out.cpp";
        std::string command = std::string("'") + ZRC_PATH + "' -o '" + out + "' '" + script + "'";
        // Only the exit status is checked here; error output is not captured.
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
}

} // namespace plat::res::test
