// The language module as the application finds it: by name in the program folder, unscrambled,
// with the application's templates and texts.
#include "app/res/CoreRes.h"
#include "platform/Module.h"
#include "platform/Path.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/res/ResourceChain.h"
#include "platform/ui/res/ScrambledModule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LanguageModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The way the application names it: its folder and a backslash.
        m_module =
            plat::res::LoadScrambledModule((plat::ProgramFolder() + "\\Orvatel.dll").c_str());
        ASSERT_NE(m_module, nullptr);
    }
    void TearDown() override {
        if (m_module) plat::res::FreeResourceModule(m_module);
    }
    HMODULE m_module = nullptr;
};

TEST_F(LanguageModuleTest, LoadsByNameFromTheProgramFolder) {
    auto getLanguageId = reinterpret_cast<INT (*)()>(GetProcAddress(m_module, "GetLanguageID"));
    ASSERT_NE(getLanguageId, nullptr);
    EXPECT_EQ(getLanguageId(), 2);

    plat::ui::DialogTemplate dialog;
    EXPECT_TRUE(plat::ui::LoadChainDialogTemplate(IDD_MSGBOX, dialog));
    std::string text;
    ASSERT_TRUE(plat::res::LoadChainString(IDS_MSGBOX_YES, text));
    EXPECT_EQ(text, "是");
}

} // namespace
