/*
 * Builds the editor for each window test the way the program builds it, then offers helpers for
 * the tests. SetUp prepares the program folder, registers resources and makes a document manager
 * from the main frame's template. A new document then yields the frame, and the frame yields the
 * table and chart views that tests drive. TearDown closes the documents and empties the message
 * box queue. ClickCell clicks a cell through the table's own cell geometry. Picture writes a
 * window as a PNG file.
 */
#include "editors/inkcfg/tests/PelvorTestSupport.h"

#include "editors/inkcfg/PelvorApp.h"
#include "editors/inkcfg/res/resource.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/display/Composition.h"

#include <cstdlib>
#include <filesystem>

namespace pelvortest {

void EditorTest::SetUp() {
    editortest::PrepareProgram(folder.Path(), "Pelvor");
    ASSERT_TRUE(pelvor::RegisterResources());
    manager = editortest::MakeDocManager(IDR_MAINFRAME, RUNTIME_CLASS(CPelvorDoc),
                                         RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CLeftView));
    // OnFileNew builds the document, frame and views through the template, so the view pointers
    // exist only after this call succeeds.
    doc = static_cast<CPelvorDoc *>(manager->OnFileNew());
    ASSERT_NE(doc, nullptr);
    POSITION position = doc->GetFirstViewPosition();
    ASSERT_NE(position, nullptr);
    frame = dynamic_cast<CMainFrame *>(doc->GetNextView(position)->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    table = frame->GetTableView();
    chart = frame->GetChartView();
    ASSERT_TRUE(table && chart);
    frame->MoveWindow(0, 0, 1000, 700);
    frame->ShowWindow(SW_SHOW);
    // Sizing and showing the frame, then pumping messages, lets the views lay out before any test
    // reads cell rectangles or pane sizes.
    plat::ui::test::PumpUntilIdle();
}

void EditorTest::TearDown() {
    // manager is null when SetUp stopped at a failed assertion before MakeDocManager ran.
    if (manager) editortest::CloseDocuments(*manager, doc);
    manager.reset();
    // Empties the message box queue so boxes from this test never reach the next one.
    plat::MessageBoxQueue::Clear();
}

void EditorTest::ClickCell(int column, int row) {
    const CPoint at = table->CellRect(column, row).CenterPoint();
    ASSERT_TRUE(plat::ui::test::ClickAt(table->m_hWnd, at));
}

std::string EditorTest::TextOf(HWND window) {
    char text[256] = {};
    // Texts longer than 255 characters are cut off, and the zeroed buffer gives an empty string
    // when the call fails.
    GetWindowText(window, text, sizeof text);
    return text;
}

void EditorTest::Picture(HWND window, const std::string &name) {
    const char *wanted = std::getenv("PELVOR_PNG_DIR");
    // An empty PELVOR_PNG_DIR counts as unset.
    const std::filesystem::path folder = wanted && *wanted ? wanted : PELVOR_PICTURE_DIR;
    std::error_code ignored;
    // Errors are ignored here; a folder that cannot be made shows up as a failed save below.
    std::filesystem::create_directories(folder, ignored);
    const std::string path = (folder / (name + ".png")).string();
    ASSERT_TRUE(plat::ui::SaveWindowAsPng(window, path.c_str())) << name;
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << name;
}

} // namespace pelvortest
