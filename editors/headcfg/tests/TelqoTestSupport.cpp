/*
 * Builds the TELQO editor for each window test the way the program builds it: a prepared program
 * folder, registered resources and a document manager with the document, frame and view template.
 * A new document is opened and its first view and frame are taken. TearDown closes the documents,
 * drops the manager and clears queued message boxes. The helpers drive controls with real messages
 * and typed input, and Picture saves a window as a PNG.
 */
#include "editors/headcfg/tests/TelqoTestSupport.h"

#include "editors/headcfg/TELQOApp.h"
#include "editors/headcfg/res/resource.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/display/Composition.h"

#include <cstdlib>
#include <filesystem>

namespace telqotest {

void EditorTest::SetUp() {
    editortest::PrepareProgram(folder.Path(), "TELQO");
    ASSERT_TRUE(telqo::RegisterResources());
    manager = editortest::MakeDocManager(IDR_MAINFRAME, RUNTIME_CLASS(CTELQODoc),
                                         RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CTELQOView));
    doc = static_cast<CTELQODoc *>(manager->OnFileNew());
    ASSERT_NE(doc, nullptr);
    POSITION first = doc->GetFirstViewPosition();
    // The first view must be a CTELQOView; anything else leaves view null and fails the assertion.
    view = first ? dynamic_cast<CTELQOView *>(doc->GetNextView(first)) : nullptr;
    ASSERT_NE(view, nullptr);
    frame = view->GetParentFrame();
    // A fixed frame size gives every test and picture the same layout.
    frame->MoveWindow(0, 0, 1180, 820);
    frame->ShowWindow(SW_SHOW);
    plat::ui::test::PumpUntilIdle();
}

void EditorTest::TearDown() {
    // The manager is null when SetUp stopped before creating it, and then there is nothing to
    // close.
    if (manager) editortest::CloseDocuments(*manager, doc);
    manager.reset();
    // Clearing the queue keeps one test's message boxes out of the next test's Boxes().
    plat::MessageBoxQueue::Clear();
}

void EditorTest::TypeInto(HWND parent, int id, const char *text) {
    HWND edit = GetDlgItem(parent, id);
    ASSERT_NE(edit, nullptr) << id;
    // The control is focused and its whole text selected, so the keystrokes go to it and replace
    // the old text.
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
    plat::ui::test::TypeText(text);
}

std::string EditorTest::TextOf(HWND parent, int id) {
    char text[256] = {};
    GetDlgItemText(parent, id, text, sizeof text);
    return text;
}

void EditorTest::Choose(HWND parent, int id, int index) {
    HWND list = GetDlgItem(parent, id);
    SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is sent to the parent as an
    // operator's choice would send it.
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    plat::ui::test::PumpUntilIdle();
}

void EditorTest::Picture(HWND window, const std::string &name) {
    const char *wanted = std::getenv("TELQO_PNG_DIR");
    // An empty TELQO_PNG_DIR counts as unset.
    const std::string path =
        wanted && *wanted ? std::string(wanted) + "/" + name + ".png" : folder / (name + ".png");
    ASSERT_TRUE(plat::ui::SaveWindowAsPng(window, path.c_str())) << name;
    // A file under 1000 bytes is taken as a failed or empty picture.
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << name;
}

} // namespace telqotest
