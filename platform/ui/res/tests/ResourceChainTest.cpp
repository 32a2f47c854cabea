/*
 * Exercises the resource chain that the fixture fills with the main and extra test modules. It
 * covers lookups through the chain for strings, bitmaps, dialogs and cursors, and lookups in a
 * single module with the error codes each failure leaves. It also covers message boxes that take
 * their prompts from the chain, and registration of tables, both damaged ones and the program's
 * own. Lookups without a module start at the current resource handle and then go through the
 * registered modules in order, so tests change that handle or unregister modules and then check
 * which module answers. The fixture's teardown resets the handle and frees both modules, so chain
 * changes do not reach the next test.
 */
#include "platform/ui/res/ImageResources.h"
#include "platform/ui/res/ResourceTable.h"
#include "platform/ui/res/tests/ResFixture.h"

#include "platform/MessageBox.h"

#include <cstring>

namespace plat::res::test {

namespace {

// Looks an id up through the whole chain; a failed lookup turns into the text "<missing>", so an
// absent string and an empty one give different expectations.
std::string ChainString(UINT id) {
    CString text;
    return LoadStringInto(text, id) ? text.str() : std::string("<missing>");
}

} // namespace

TEST_F(ChainTest, ResourceHandleFirstThenModulesInRegistrationOrder) {
    // The program has no resources: the modules in the order they registered.
    EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandle(nullptr));
    // Main registered first, so its 15 answers before extra's; 300 exists only in extra, so the
    // search must still reach the second module.
    EXPECT_EQ(ChainString(15), "fifteen");
    EXPECT_EQ(ChainString(300), "only in extra");

    AfxSetResourceHandle(extra);
    EXPECT_EQ(AfxGetResourceHandle(), extra);
    // Once extra is the handle it is searched first, so its own 15 shadows main's.
    EXPECT_EQ(ChainString(15), "extra fifteen");
    EXPECT_EQ(ChainString(16), "sixteen"); // not in extra: the next module
    // Bitmap 137 exists only in main and 500 only in extra, so each is found in its own module
    // whatever the handle is.
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(137), RT_BITMAP), main);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(500), RT_BITMAP), extra);
    // Nobody has it: the resource handle.
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(999), RT_BITMAP), extra);
    // FindChainResource also reports the size of what it found through the size pointer.
    DWORD size = 0;
    EXPECT_NE(FindChainResource(MAKEINTRESOURCE(132), RT_DIALOG, &size), nullptr);
    EXPECT_GT(size, 0u);

    // A module that leaves the chain takes its resources along; the handle falls back.
    EXPECT_TRUE(UnregisterModule(extra));
    // Unregistering the module that is the current handle makes the handle fall back to the
    // program.
    EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandle(nullptr));
    EXPECT_EQ(ChainString(15), "fifteen");
    EXPECT_EQ(ChainString(300), "<missing>");
    // A second unregister finds nothing to remove and reports false.
    EXPECT_FALSE(UnregisterModule(extra));
}

TEST_F(ChainTest, SettingAnUnregisteredModuleRegistersIt) {
    ASSERT_TRUE(UnregisterModule(extra));
    // Setting an unregistered module as the handle puts it back into the chain, so its own strings
    // answer again.
    AfxSetResourceHandle(extra);
    EXPECT_TRUE(IsModuleRegistered(extra));
    EXPECT_EQ(ChainString(15), "extra fifteen");
}

TEST_F(ChainTest, MissingIdsFailWithTheirErrors) {
    SetLastError(0);
    // Main has dialogs but no 4000, a missing name; extra has no dialogs at all, a missing type;
    // the program has no table at all, missing data.
    EXPECT_EQ(FindResource(main, MAKEINTRESOURCE(4000), RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResource(extra, MAKEINTRESOURCE(132), RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_EQ(FindResource(GetModuleHandle(nullptr), MAKEINTRESOURCE(132), RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
    // Id 0, a bare "#" and a number above 65535 find nothing, and neither does a type main lacks.
    EXPECT_EQ(FindResource(main, MAKEINTRESOURCE(0), RT_DIALOG), nullptr);
    EXPECT_EQ(FindResource(main, "#", RT_BITMAP), nullptr);
    EXPECT_EQ(FindResource(main, "#99999", RT_BITMAP), nullptr);
    EXPECT_EQ(FindResource(main, MAKEINTRESOURCE(137), "PNG"), nullptr);
    // A null resource handle loads nothing and has size 0.
    EXPECT_EQ(LoadResource(main, nullptr), nullptr);
    EXPECT_EQ(SizeofResource(main, nullptr), 0u);

    // The buffer starts non-empty to show that a failed load still clears it; id 17 shares block 2
    // (ids 16 to 31) with id 16, so the block is found but its slot is empty.
    char buffer[16] = "untouched";
    EXPECT_EQ(LoadString(main, 17, buffer, sizeof buffer), 0); // a free slot of a block
    EXPECT_STREQ(buffer, "");
    // 9999 would lie in block 625 (9999 / 16 + 1), which main does not have.
    EXPECT_EQ(LoadString(main, 9999, buffer, sizeof buffer), 0); // no block at all
    // A null buffer receives nothing and the call returns 0.
    EXPECT_EQ(LoadString(main, 15, nullptr, 16), 0);
    CString text("old");
    // LoadStringInto empties the target on failure too, so "old" does not survive.
    EXPECT_FALSE(LoadStringInto(text, 17));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(FindChainResource(MAKEINTRESOURCE(4000), RT_MENU, nullptr), nullptr);
    // With a null module LoadBitmap searches the chain and, like FindChainResource, gives null
    // when no module has the id.
    EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(4000)), nullptr);
}

// A message box by prompt id shows the string of that id, with the id as its help context
// unless one is given; a prompt the chain lacks shows as its id.
TEST_F(ChainTest, MessageBoxByIdShowsTheStringFromTheChain) {
    // Clear drops earlier boxes and queued answers; Push queues the answer for the next box, so
    // the first box returns IDNO and the later ones, finding the queue empty, are expected to
    // return IDOK.
    plat::MessageBoxQueue::Clear();
    plat::MessageBoxQueue::Push(IDNO);
    EXPECT_EQ(AfxMessageBox(51670, MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox(15, MB_ICONEXCLAMATION, 7), IDOK);
    // 17 is in no module of the chain, so the box shows "#17".
    EXPECT_EQ(AfxMessageBox(17), IDOK);
    // The record is copied before Clear empties it.
    const auto shown = plat::MessageBoxQueue::Shown();
    plat::MessageBoxQueue::Clear();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "程序已经在运行。");
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(shown[0].helpId, 51670u);
    EXPECT_EQ(shown[1].text, "fifteen");
    EXPECT_EQ(shown[1].helpId, 7u);
    EXPECT_EQ(shown[2].text, "#17");
    EXPECT_EQ(shown[2].helpId, 17u);
}

TEST_F(ChainTest, FoundDataIsTheResource) {
    HRSRC found = FindResource(main, MAKEINTRESOURCE(137), RT_BITMAP);
    ASSERT_NE(found, nullptr);
    // LockResource on the loaded handle gives the raw resource bytes.
    const BYTE *dib = static_cast<const BYTE *>(LockResource(LoadResource(main, found)));
    ASSERT_NE(dib, nullptr);
    std::string bmp = ReadFile(std::string(RES_TEST_DATA) + "/logo.bmp");
    // A .bmp file starts with a 14-byte file header and the bitmap resource is the rest, so a
    // resource of n bytes matches the file from byte 14 on, n + 14 bytes in all.
    ASSERT_EQ(SizeofResource(main, found), bmp.size() - 14);
    EXPECT_EQ(std::memcmp(dib, bmp.data() + 14, bmp.size() - 14), 0);
}

TEST_F(ChainTest, ImagesAreMadeFromTheChain) {
    // A null module makes LoadBitmap take the bitmap from the chain; logo.bmp is 4 by 2 pixels.
    HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(137));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObject(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 2);
    DeleteObject(bitmap);

    // 500 exists only in extra, and LoadImage still finds it through the chain.
    HANDLE image = LoadImage(nullptr, MAKEINTRESOURCE(500), IMAGE_BITMAP, 0, 0, 0);
    EXPECT_NE(image, nullptr);
    DeleteObject(image);

    HICON icon = LoadIcon(main, MAKEINTRESOURCE(135));
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);
    // Cursor 12151 is compiled from hand.cur, whose hot spot is at (6, 0).
    HCURSOR cursor = LoadCursor(nullptr, MAKEINTRESOURCE(12151));
    ASSERT_NE(cursor, nullptr);
    ICONINFO iconInfo{};
    ASSERT_TRUE(GetIconInfo(cursor, &iconInfo));
    EXPECT_EQ(iconInfo.xHotspot, 6u);
    EXPECT_EQ(iconInfo.yHotspot, 0u);
    // Each bitmap GetIconInfo filled in is deleted; a null one is skipped.
    if (iconInfo.hbmColor) DeleteObject(iconInfo.hbmColor);
    if (iconInfo.hbmMask) DeleteObject(iconInfo.hbmMask);
    DestroyCursor(cursor);

    // The system's cursors (32649 the hand, 32512 the arrow), which no module holds: one shape
    // each, the same handle every time.
    HCURSOR hand = LoadCursor(nullptr, MAKEINTRESOURCE(32649));
    ASSERT_NE(hand, nullptr);
    // Loading the same system cursor twice returns the same handle, and another id a different
    // one.
    EXPECT_EQ(hand, LoadCursor(nullptr, MAKEINTRESOURCE(32649)));
    EXPECT_NE(hand, LoadCursor(nullptr, MAKEINTRESOURCE(32512)));
    // Asked of a module, only that module's own cursors.
    EXPECT_EQ(LoadCursor(main, MAKEINTRESOURCE(32649)), nullptr);
}

// Tables that are damaged in any way are refused whole, and nothing of them is used.
TEST_F(ChainTest, DamagedTablesAreRefused) {
    // Every case damages one field of the main module's real table, so any refusal comes from that
    // one field.
    const std::vector<BYTE> good = MainTable();
    ASSERT_GT(good.size(), sizeof(ZRES_HEADER) + sizeof(ZRES_ENTRY));
    // put writes a DWORD as it lies in memory at a byte offset of the table.
    auto put = [](std::vector<BYTE> &t, size_t at, DWORD v) { std::memcpy(t.data() + at, &v, 4); };
    // Entries follow the header directly; the cases treat header offset 8 as the entry count and
    // 12 as the total size, and entry offsets +4 as the id, +8 the name offset, +12 the data
    // offset and +16 the data size.
    const size_t entry0 = sizeof(ZRES_HEADER);
    struct Case {
        const char *what;
        std::function<void(std::vector<BYTE> &)> damage;
    } cases[] = {
        {"empty", [](std::vector<BYTE> &t) { t.clear(); }},
        {"header only", [](std::vector<BYTE> &t) { t.resize(15); }},
        {"cut short", [](std::vector<BYTE> &t) { t.resize(t.size() - 1); }},
        {"cut in the entries", [&](std::vector<BYTE> &t) { t.resize(entry0 + 30); }},
        {"magic", [&](std::vector<BYTE> &t) { t[0] ^= 0xFF; }},
        {"version", [&](std::vector<BYTE> &t) { t[4] = 9; }},
        {"size field", [&](std::vector<BYTE> &t) { put(t, 12, static_cast<DWORD>(t.size() + 4)); }},
        {"entry count", [&](std::vector<BYTE> &t) { put(t, 8, 0x10000000); }},
        {"data offset",
         [&](std::vector<BYTE> &t) { put(t, entry0 + 12, static_cast<DWORD>(t.size() + 1)); }},
        {"data size", [&](std::vector<BYTE> &t) { put(t, entry0 + 16, 0xFFFFFFF0); }},
        {"data in the header", [&](std::vector<BYTE> &t) { put(t, entry0 + 12, 4); }},
        {"name offset",
         [&](std::vector<BYTE> &t) { put(t, entry0 + 8, static_cast<DWORD>(t.size())); }},
        {"name without end",
         [&](std::vector<BYTE> &t) {
             // The name now starts 4 bytes before the end, and those 4 bytes become 'A', so no
             // terminating zero comes before the table ends.
             put(t, entry0 + 8, static_cast<DWORD>(t.size() - 4));
             std::memset(t.data() + t.size() - 4, 'A', 4);
         }},
        {"id 0", [&](std::vector<BYTE> &t) { put(t, entry0 + 4, 0); }},
    };
    // The table is handed to RegisterModule directly, so this handle only keys the chain and no
    // module has to be loaded under it.
    HMODULE fake = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x5000));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy of the good table.
        std::vector<BYTE> table = good;
        c.damage(table);
        // A copy of exactly the damaged size, so that any read beyond it is caught.
        std::unique_ptr<BYTE[]> exact(new BYTE[table.size() + 1]);
        std::memcpy(exact.get(), table.data(), table.size());
        // The error is cleared first, so ERROR_INVALID_DATA has to come from this refusal.
        SetLastError(0);
        EXPECT_FALSE(RegisterModule(fake, exact.get(), static_cast<DWORD>(table.size())));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
        // A refused table leaves no partial registration behind.
        EXPECT_FALSE(IsModuleRegistered(fake));
    }
    // The same handle accepts the undamaged table, showing that the refusals came from the damage;
    // 7 is the length of "fifteen".
    EXPECT_TRUE(RegisterModule(fake, good.data(), static_cast<DWORD>(good.size())));
    char buffer[16];
    EXPECT_EQ(LoadString(fake, 15, buffer, sizeof buffer), 7);
    EXPECT_TRUE(UnregisterModule(fake));
}

TEST(ResourceModules, ModuleWithoutATableIsRefused) {
    SetLastError(0);
    // The test program has no table to export, so registering it fails with ERROR_PROC_NOT_FOUND,
    // and a module file that does not exist gives null.
    EXPECT_FALSE(RegisterModule(GetModuleHandle(nullptr)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(LoadResourceModule("NoSuchModule.dll"), nullptr);
}

TEST(ResourceModules, ModuleFromAddressNamesTheLoadedModule) {
    HMODULE module = LoadLibrary(TestData("ResTestModule.dll").c_str());
    ASSERT_NE(module, nullptr);
    const void *entry = reinterpret_cast<const void *>(GetProcAddress(module, "ZiraResourceTable"));
    // The exported table function lies inside the loaded module, so its address maps back to that
    // module's handle; null maps to null.
    EXPECT_EQ(ModuleFromAddress(entry), module);
    EXPECT_EQ(ModuleFromAddress(nullptr), nullptr);
    FreeLibrary(module);
}

} // namespace plat::res::test

// The program's own table function; its address is used below to find the program's handle.
const BYTE *ResTestOwnResources(DWORD *size);

namespace plat::res::test {

// The program keeps its own resources inside itself and registers them under its handle: they
// are the default resource handle's, found first until another module is chosen.
TEST_F(ChainTest, ProgramOwnResourcesComeFirstByDefault) {
    DWORD size = 0;
    const BYTE *table = ResTestOwnResources(&size);
    // The function lies in the test program itself, so ModuleFromAddress gives the program's
    // handle, which the next line confirms.
    HMODULE program = ModuleFromAddress(reinterpret_cast<const void *>(&ResTestOwnResources));
    ASSERT_EQ(program, GetModuleHandle(nullptr));
    // Registered under the program handle, the default resource handle, so its strings now come
    // before main's.
    ASSERT_TRUE(RegisterModule(program, table, size));
    EXPECT_EQ(ChainString(15), "own fifteen");
    EXPECT_EQ(ChainString(400), "only in the program");
    char buffer[32];
    // 19 is the length of "only in the program"; a null module names the program here.
    EXPECT_EQ(LoadString(nullptr, 400, buffer, sizeof buffer), 19); // NULL: the program
    AfxSetResourceHandle(main);
    EXPECT_EQ(ChainString(15), "fifteen");
    // With main as the handle, 15 comes from main, but 400 exists only in the program, which is
    // still further along the chain.
    EXPECT_EQ(ChainString(400), "only in the program");
    // Null names the program again, so this removes the table registered above.
    EXPECT_TRUE(UnregisterModule(nullptr));
}

} // namespace plat::res::test
