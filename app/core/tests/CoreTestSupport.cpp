/*
 * Defines the shared test helpers and registers one global environment that, before any test runs,
 * loads the language module from the program folder, puts its words into the file dialogs and
 * binds the user-interface thread, undoing all three after the last test. Helpers that act on
 * windows pump messages until idle before returning, so the caller sees the effects at once.
 * Pictures go either to the folder ZIRA_PNG names or to one scratch folder kept for the whole run.
 */
#include "app/core/tests/CoreTestSupport.h"

#include "app/core/FileDialogWords.h"
#include "app/core/UiThread.h"
#include "editors/common/tests/EditorTestKit.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/ui/Backend.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/dlgs/FileDialog.h"
#include "platform/ui/display/Composition.h"
#include "platform/ui/gdi/SurfaceDC.h"
#include "platform/ui/res/ResourceChain.h"
#include "platform/ui/res/ScrambledModule.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace coretest {

namespace {

// The language module as the program loads it, for every test of the program.
class LanguageModule : public ::testing::Environment {
public:
    void SetUp() override {
        m_module = plat::res::LoadScrambledModule((plat::ProgramFolder() + "/Orvatel.dll").c_str());
        // A failed assertion leaves SetUp at once, so without the module neither the dialog words
        // nor the thread binding are set.
        ASSERT_NE(m_module, nullptr) << "Orvatel.dll is not in the program folder";
        zira::UseFileDialogWordsOfLanguage();
        zira::BindUiThread();
    }
    // Undoes SetUp in reverse order; the module is freed only if it was loaded.
    void TearDown() override {
        zira::UnbindUiThread();
        plat::ui::SetFileDialogWords({});
        if (m_module) plat::res::FreeResourceModule(m_module);
    }

private:
    HMODULE m_module = nullptr;
};

// Runs during static initialisation, before any test, and gtest takes ownership of the
// environment; the variable itself is never read.
[[maybe_unused]] ::testing::Environment *const kLanguageModule =
    ::testing::AddGlobalTestEnvironment(new LanguageModule);

} // namespace

void MakeHost(CDialog &dialog, int width, int height) {
    plat::ui::DialogTemplate t;
    // DS_SETFONT makes the template's font name and size take effect; the template holds no
    // controls.
    t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
    t.fontName = "Tahoma";
    t.pointSize = 9;
    ASSERT_TRUE(dialog.CreateIndirect(&t));
    dialog.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    plat::ui::test::PumpUntilIdle();
}

void Mouse(HWND window, UINT message, POINT clientPoint) {
    // InjectMouse works in screen coordinates, so the client point is converted first.
    ClientToScreen(window, &clientPoint);
    plat::ui::InjectMouse(message, clientPoint);
    plat::ui::test::PumpUntilIdle();
}

void WithDialog(std::vector<std::function<void(HWND)>> steps, const std::function<void()> &open,
                const char *caption) {
    editortest::WithDialog(std::move(steps), open, caption);
}

namespace {

std::string PicturePath(const std::string &name) {
    // Made on the first call and kept until the program ends, so every picture of a run lands in
    // the same folder.
    static plat::test::TempFolder scratch;
    const char *wanted = std::getenv("ZIRA_PNG");
    // An empty ZIRA_PNG counts as unset.
    const std::filesystem::path folder = wanted && *wanted ? wanted : scratch.Path();
    std::error_code ignored;
    // Errors are ignored here; a folder that cannot be made shows up as a failed save in Picture.
    std::filesystem::create_directories(folder, ignored);
    return (folder / (name + ".png")).string();
}

} // namespace

void Picture(HWND window, const std::string &name) {
    const std::string path = PicturePath(name);
    ASSERT_TRUE(plat::ui::SaveWindowAsPng(window, path.c_str())) << name;
    // Anything of 500 bytes or less counts as no picture.
    EXPECT_GT(std::filesystem::file_size(path), 500u) << name;
}

void Picture(HBITMAP bitmap, const std::string &name) {
    const std::string path = PicturePath(name);
    ASSERT_TRUE(plat::SaveBitmapAsPng(bitmap, path.c_str())) << name;
    EXPECT_GT(std::filesystem::file_size(path), 500u) << name;
}

std::vector<std::string> ComboEntries(HWND dialog, int id) {
    std::vector<std::string> entries;
    const auto count = SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const auto length = SendDlgItemMessage(dialog, id, CB_GETLBTEXTLEN, WPARAM(i), 0);
        // One extra character holds the terminator; a negative length such as CB_ERR gives a
        // buffer of that one character.
        std::string text(size_t(std::max<LRESULT>(length, 0)) + 1, '\0');
        SendDlgItemMessage(dialog, id, CB_GETLBTEXT, WPARAM(i),
                           reinterpret_cast<LPARAM>(text.data()));
        // Trims at the first NUL so a text shorter than reported leaves no padding.
        text.resize(std::strlen(text.c_str()));
        entries.push_back(text);
    }
    return entries;
}

bool IsBareNumber(const std::string &text) {
    // An empty text passes too; "1.5" and " -3" pass, "1 mm" does not. The cast keeps isdigit
    // defined for bytes above 0x7F.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == ' ' || c == '.' || c == '-';
    });
}

} // namespace coretest
