#include "imgsrc/RdvFile.h"
#include "imgsrc/RipManager.h"
#include "imgsrc/tests/QeltFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace qelt::test;

namespace {

std::vector<tag_RIPCOLORTABLE> Tables(int count) {
    std::vector<tag_RIPCOLORTABLE> tables;
    for (int t = 0; t < count; ++t)
        tables.push_back(MakeTable({UINT32(t % 3), 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    return tables;
}

struct ItemDeleter {
    void operator()(tag_RIPITEM *item) const { CRipManager().DeleteItem(item); }
};
using ItemPtr = std::unique_ptr<tag_RIPITEM, ItemDeleter>;

ItemPtr Parse(const std::vector<BYTE> &bytes) {
    return ItemPtr(qelt::ParseRipDescription(bytes.data(), bytes.size()));
}

int TableCount(const tag_RIPITEM *item) {
    int n = 0;
    for (const tag_RIPCOLORTABLE *t = item->colorTable; t != nullptr; t = t->next)
        ++n;
    return n;
}

} // namespace

TEST(RipDescription, FortyByteTablesReadWithTheirChecksumAndLeaveUpperEntriesZero) {
    auto tables = Tables(2);
    const auto bytes = qelt::BuildRipDescription(
        RDV_MAGIC_TABLE40, MakeItem(8210, 48, "prt", "", 2), tables.data(), 2);
    ASSERT_EQ(bytes.size(), 4u + 680 + 80 + 4);
    UINT32 sum = 0;
    for (size_t i = 4; i < bytes.size() - 4; ++i)
        sum += bytes[i];
    UINT32 stored;
    std::memcpy(&stored, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(stored, sum);

    ItemPtr item = Parse(bytes);
    ASSERT_TRUE(item);
    ASSERT_EQ(TableCount(item.get()), 2);
    const tag_RIPCOLORTABLE *second = item->colorTable->next;
    EXPECT_EQ(second->key, 15u);
    EXPECT_EQ(second->planeOf[8], 7u);
    for (int k = 9; k < 15; ++k)
        EXPECT_EQ(second->planeOf[k], 0u) << k;
}

TEST(RipDescription, LinkBytesOfSeventyTwoByteTablesCountAsZero) {
    auto tables = Tables(2);
    auto bytes = qelt::BuildRipDescription(RDV_MAGIC_TABLE72, MakeItem(8210, 48, "prt", "", 2),
                                           tables.data(), 2);
    const size_t secondTable = 4 + 680 + 72;
    for (size_t i = 64; i < 72; ++i)
        bytes[secondTable + i] = 0xA5;
    ItemPtr item = Parse(bytes);
    ASSERT_TRUE(item); // the checksum ignores the link bytes
    EXPECT_EQ(item->colorTable->next->next, nullptr);

    // A writer that summed every stored byte does not match.
    UINT32 plain = 0;
    for (size_t i = 4; i < bytes.size() - 4; ++i)
        plain += bytes[i];
    std::memcpy(bytes.data() + bytes.size() - 4, &plain, 4);
    EXPECT_FALSE(Parse(bytes));
}

TEST(RipDescription, AtMostSixteenTablesAreRead) {
    auto tables = Tables(20);
    const tag_RIPITEM item = MakeItem(8210, 48, "prt", "", 20);
    // Count 20 with 16 stored tables and their checksum: accepted with 16 tables.
    ItemPtr sixteen = Parse(qelt::BuildRipDescription(RDV_MAGIC_TABLE72, item, tables.data(), 16));
    ASSERT_TRUE(sixteen);
    EXPECT_EQ(TableCount(sixteen.get()), 16);
    EXPECT_EQ(sixteen->colorTableCount, 16u);
    // All 20 stored: the word after the 16th table is not the checksum.
    EXPECT_FALSE(Parse(qelt::BuildRipDescription(RDV_MAGIC_TABLE72, item, tables.data(), 20)));
}

TEST(RipDescription, DamagedFilesAreRejected) {
    auto tables = Tables(2);
    const auto good = qelt::BuildRipDescription(RDV_MAGIC_TABLE72, MakeItem(8210, 48, "prt", "", 2),
                                                tables.data(), 2);
    ASSERT_TRUE(Parse(good));
    struct Case {
        const char *what;
        size_t keep;   // bytes kept from the start
        size_t flipAt; // byte changed (SIZE_MAX: none)
    };
    const Case cases[] = {
        {"foreign magic", good.size(), 0},
        {"empty", 0, SIZE_MAX},
        {"cut in the item", 300, SIZE_MAX},
        {"cut in a table", 4 + 680 + 100, SIZE_MAX},
        {"checksum missing", good.size() - 4, SIZE_MAX},
        {"checksum cut", good.size() - 1, SIZE_MAX},
        {"item byte changed", good.size(), 20},
        {"table byte changed", good.size(), 4 + 680 + 10},
    };
    for (const Case &c : cases) {
        std::vector<BYTE> bytes(good.begin(), good.begin() + c.keep);
        if (c.flipAt != SIZE_MAX) bytes[c.flipAt] ^= 0x40;
        EXPECT_FALSE(Parse(bytes)) << c.what;
    }
}

TEST(RipDescription, TextFieldsComeBackTerminated) {
    tag_RIPITEM raw = MakeItem(8210, 48, "prt");
    std::memset(raw.name, 'N', sizeof raw.name);
    std::memset(raw.extName, 'E', sizeof raw.extName);
    std::memset(raw.drvName, 'D', sizeof raw.drvName);
    std::memset(raw.rdvName, 'R', sizeof raw.rdvName);
    ItemPtr item = Parse(qelt::BuildRipDescription(RDV_MAGIC_TABLE72, raw, nullptr, 0));
    ASSERT_TRUE(item);
    EXPECT_EQ(std::strlen(item->name), sizeof item->name - 1);
    EXPECT_EQ(std::strlen(item->extName), sizeof item->extName - 1);
    EXPECT_EQ(std::strlen(item->drvName), sizeof item->drvName - 1);
    EXPECT_EQ(item->rdvName[0], '\0');
}

class RipRegistry : public ::testing::Test {
protected:
    ProgramFolder program;
    std::string rip = program.RipFolder();
    CRipManager registry;
};

TEST_F(RipRegistry, LoadsEveryGoodFileAndTheLaterOfTwoWins) {
    ASSERT_TRUE(WriteRdv(rip + "a_prt.rdv", MakeItem(8210, 48, "prt")));
    ASSERT_TRUE(WriteRdv(rip + "b_nosig.RDV", MakeItem(1579, 152, "tif"), {}, RDV_MAGIC_TABLE40));
    ASSERT_TRUE(
        WriteRdv(rip + "c_prt2.rdv", MakeItem(8210, 48, "adj", "", 1), {MakeTable({1, 0})}));
    ASSERT_TRUE(WriteFile(rip + "d_broken.rdv", {1, 2, 3}));
    ASSERT_TRUE(WriteRdv(rip + "e_other.txt", MakeItem(4711, 48, "xyz")));

    ASSERT_EQ(registry.EnumAllRiptype(rip.c_str()), 1);
    EXPECT_EQ(registry.GetRipItemCount(), 3);
    tag_RIPITEM *front = registry.GetRipItemByIndex(0);
    ASSERT_NE(front, nullptr);
    EXPECT_STREQ(front->rdvName, "c_prt2.rdv"); // loaded last, found first
    EXPECT_EQ(registry.GetRipItemBySignature(8210), front);
    EXPECT_EQ(registry.GetRipItemByIndex(3), nullptr);
    EXPECT_EQ(registry.GetRipItemByIndex(-1), nullptr);
    EXPECT_EQ(registry.IsExistSignautre(4711), 0);

    ASSERT_NE(registry.GetItemColorTable(8210u, 2u), nullptr);
    EXPECT_EQ(registry.GetItemColorTable(8210u, 2u)->planeOf[0], 1u);
    EXPECT_EQ(registry.GetItemColorTable(8210u, 3u), nullptr);
    EXPECT_EQ(registry.GetItemColorTable(nullptr, 2u), nullptr);
}

TEST_F(RipRegistry, DefaultFileGivesTheFallbackSignature) {
    ASSERT_TRUE(WriteRdv(rip + "prt.rdv", MakeItem(8210, 48, "prt")));
    ASSERT_TRUE(WriteRdv(rip + "nosig.rdv", MakeItem(1579, 152, "tif")));
    ASSERT_EQ(registry.EnumAllRiptype(rip.c_str()), 1);
    EXPECT_EQ(registry.GetRipItemBySignature(4711), nullptr);

    ASSERT_TRUE(WriteFile(rip + "default", Words({1579})));
    CRipManager withDefault;
    ASSERT_EQ(withDefault.EnumAllRiptype(rip.c_str()), 1);
    tag_RIPITEM *item = withDefault.GetRipItemBySignature(4711);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->signature, 1579u);
    EXPECT_EQ(withDefault.IsExistSignautre(4711), 0);
    EXPECT_EQ(withDefault.GetItemColorTable(4711u, 1u), nullptr);
}

TEST_F(RipRegistry, ExtensionLookupIgnoresCaseAndSeparatesPluginTypes) {
    ASSERT_TRUE(WriteRdv(rip + "1.rdv", MakeItem(8210, 48, "prt")));
    ASSERT_TRUE(WriteRdv(rip + "2.rdv", MakeItem(0x7154, 48, "prt", "QeltTestRip.dll")));
    ASSERT_EQ(registry.EnumAllRiptype(rip.c_str()), 1);
    tag_RIPITEM *plain = registry.GetRipItemNoDrvByExtName("PRT");
    tag_RIPITEM *plugin = registry.GetRipItemDrvByExtName("Prt");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plain->signature, 8210u);
    EXPECT_EQ(plugin->signature, 0x7154u);
    EXPECT_EQ(registry.GetRipItemNoDrvByExtName("pr"), nullptr);
    EXPECT_EQ(registry.GetRipItemDrvByExtName(nullptr), nullptr);
}

TEST_F(RipRegistry, FolderWithoutDescriptionsLoadsNothing) {
    EXPECT_EQ(registry.EnumAllRiptype(rip.c_str()), 0);
    EXPECT_EQ(registry.EnumAllRiptype((program / "missing/").c_str()), 0);
    EXPECT_EQ(registry.GetRipItemCount(), 0);
}

TEST_F(RipRegistry, InsertRspAddsAtTheFrontOrHandsTheItemToTheCaller) {
    ASSERT_TRUE(WriteRdv(rip + "prt.rdv", MakeItem(8210, 48, "prt")));
    ASSERT_TRUE(WriteRdv(program / "extra.rdv", MakeItem(8210, 48, "new")));
    ASSERT_EQ(registry.EnumAllRiptype(rip.c_str()), 1);

    tag_RIPITEM *owned = registry.InsertRsp((program / "extra.rdv").c_str(), 0);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(registry.GetRipItemCount(), 1);
    registry.DeleteItem(owned);

    tag_RIPITEM *added = registry.InsertRsp((program / "extra.rdv").c_str(), 1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(registry.GetRipItemCount(), 2);
    EXPECT_EQ(registry.GetRipItemBySignature(8210), added);
    EXPECT_EQ(registry.InsertRsp((program / "none.rdv").c_str(), 1), nullptr);
}
