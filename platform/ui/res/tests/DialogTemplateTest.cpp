#include "platform/ui/res/DialogTemplate.h"
#include "platform/ui/res/tests/ResFixture.h"

#include <cstring>
#include <memory>

namespace plat::res::test {

namespace {

// An older-layout template: a dialog with a font, a class by name, one static and one custom
// control with creation data.
Bytes OlderTemplate() {
    Bytes b;
    b.D(0x80C80040).D(0x8).W(2).W(1).W(2).W(30).W(40); // style, exstyle, count, x, y, cx, cy
    b.W(0xFFFF).W(7).S(u"MyClass").S(u"Old \u00e9");   // menu 7, class, title
    b.W(8).S(u"Arial");                                // point size, typeface
    b.Align().D(0x50000000).D(0).W(1).W(2).W(3).W(4).W(0xFFFF).W(0xFFFF).W(0x0082).S(u"Hi").W(0);
    b.Align()
        .D(0x50010000)
        .D(0x200)
        .W(5)
        .W(6)
        .W(7)
        .W(8)
        .W(42)
        .S(u"Custom")
        .W(0xFFFF)
        .W(9)
        .W(4)
        .W(0xABCD);
    return b;
}

bool ParseExact(const std::vector<BYTE> &data, size_t size, DialogTemplate &out) {
    // A copy of exactly `size` bytes, so that any read beyond is caught.
    std::unique_ptr<BYTE[]> exact(new BYTE[size ? size : 1]);
    if (size) std::memcpy(exact.get(), data.data(), size);
    return ParseDialogTemplate(exact.get(), size, out);
}

} // namespace

TEST(DialogTemplate, OlderLayoutIsRead) {
    Bytes b = OlderTemplate();
    DialogTemplate dlg;
    ASSERT_TRUE(ParseExact(b.data, b.data.size(), dlg));
    EXPECT_FALSE(dlg.extended);
    EXPECT_EQ(dlg.style, 0x80C80040u);
    EXPECT_EQ(dlg.exStyle, 8u);
    EXPECT_EQ((std::vector<int>{dlg.x, dlg.y, dlg.cx, dlg.cy}), (std::vector<int>{1, 2, 30, 40}));
    EXPECT_TRUE(dlg.menu.isOrdinal);
    EXPECT_EQ(dlg.menu.ordinal, 7);
    EXPECT_EQ(dlg.windowClass.text, "MyClass");
    EXPECT_EQ(dlg.title, "Old é");
    EXPECT_EQ(dlg.pointSize, 8);
    EXPECT_EQ(dlg.typeface, "Arial");
    ASSERT_EQ(dlg.items.size(), 2u);
    EXPECT_EQ(dlg.items[0].id, 0xFFFFFFFFu); // the unnamed static
    EXPECT_EQ(dlg.items[0].className, "Static");
    EXPECT_EQ(dlg.items[0].title.text, "Hi");
    EXPECT_EQ(dlg.items[1].className, "Custom");
    EXPECT_EQ(dlg.items[1].exStyle, 0x200u);
    EXPECT_EQ(dlg.items[1].title.ordinal, 9);
    EXPECT_EQ(dlg.items[1].creationData, (std::vector<BYTE>{0xCD, 0xAB}));
}

TEST(DialogTemplate, EveryTruncationIsRefused) {
    Bytes older = OlderTemplate();
    std::vector<std::vector<BYTE>> templates{older.data};
    {
        // And the compiled extended template of the test module.
        HMODULE module = LoadResourceModule(TestData("ResTestModule.dll").c_str());
        ASSERT_NE(module, nullptr);
        DWORD size = 0;
        const BYTE *data = FindModuleResource(module, MAKEINTRESOURCE(132), RT_DIALOG, &size);
        ASSERT_NE(data, nullptr);
        templates.emplace_back(data, data + size);
        FreeResourceModule(module);
    }
    for (const std::vector<BYTE> &t : templates) {
        DialogTemplate dlg;
        EXPECT_TRUE(ParseExact(t, t.size(), dlg));
        for (size_t size = 0; size < t.size(); ++size)
            EXPECT_FALSE(ParseExact(t, size, dlg)) << "cut at " << size;
    }
    DialogTemplate dlg;
    EXPECT_FALSE(ParseDialogTemplate(nullptr, 100, dlg));
}

TEST(DialogTemplate, DamagedFieldsAreRefused) {
    struct Case {
        const char *what;
        size_t at;
        WORD value;
    } cases[] = {
        {"item count beyond the data", 8, 0x4000},
        {"unknown class ordinal", 0, 0},
    };
    Bytes b = OlderTemplate();
    // The first item's class ordinal follows its id: find the 0xFFFF 0x0082 pair.
    size_t classAt = 0;
    for (size_t i = 0; i + 4 <= b.data.size(); i += 2)
        if (b.data[i] == 0xFF && b.data[i + 1] == 0xFF && b.data[i + 2] == 0x82) classAt = i + 2;
    ASSERT_NE(classAt, 0u);
    cases[1].at = classAt;
    cases[1].value = 0x0090;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> data = b.data;
        data[c.at] = static_cast<BYTE>(c.value);
        data[c.at + 1] = static_cast<BYTE>(c.value >> 8);
        DialogTemplate dlg;
        EXPECT_FALSE(ParseExact(data, data.size(), dlg));
    }
}

} // namespace plat::res::test
