// What the ink configuration editor's window tests share: the editor made as the program makes it
// (document template, frame, splitter with the table and the chart) on the headless display,
// clicks into the table, the message boxes shown, and pictures of windows for a person to look at.
#pragma once

#include "editors/common/tests/EditorTestKit.h"
#include "editors/inkcfg/LeftView.h"
#include "editors/inkcfg/MainFrm.h"
#include "editors/inkcfg/PelvorDoc.h"
#include "editors/inkcfg/PelvorView.h"
#include "testsupport/TempFolder.h"
#include "platform/ui/docview/DocManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pelvortest {

using editortest::WithDialog;

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    InkConfigRecord &Record() { return doc->Record(); }
    // Clicks the middle of a table cell: column/row kNone for the headers.
    void ClickCell(int column, int row);
    // The texts of the message boxes shown since the last call.
    static std::vector<std::string> Boxes() { return editortest::NewBoxes(); }
    static std::string TextOf(HWND window);
    // Writes the window as a PNG into $PELVOR_PNG_DIR when set, else into the tests' picture
    // folder under the build tree.
    static void Picture(HWND window, const std::string &name);

    plat::test::TempFolder folder;
    std::unique_ptr<CDocManager> manager;
    CPelvorDoc *doc = nullptr;
    CMainFrame *frame = nullptr;
    CLeftView *table = nullptr;
    CPelvorView *chart = nullptr;
};

} // namespace pelvortest
