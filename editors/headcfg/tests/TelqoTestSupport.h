// What the editor's window tests share: the editor made as the program makes it (document
// template, frame, form view) on the headless display, modal dialogs driven step by step, and
// pictures of windows for a person to look at.
#pragma once

#include "editors/common/tests/EditorTestKit.h"
#include "editors/headcfg/MainFrm.h"
#include "editors/headcfg/PHEditDlg.h"
#include "editors/headcfg/TELQODoc.h"
#include "editors/headcfg/TELQOView.h"
#include "testsupport/TempFolder.h"
#include "platform/ui/docview/DocManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace telqotest {

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CPHEditDlg *Page(int tab) const { return view->GetPage(tab); }
    // Types text into a control of a window (the whole text replaced).
    static void TypeInto(HWND parent, int id, const char *text);
    static std::string TextOf(HWND parent, int id);
    // Chooses a list entry as the operator would (selection and its notification).
    static void Choose(HWND parent, int id, int index);
    // The texts of the message boxes shown since the last call.
    static std::vector<std::string> Boxes() { return editortest::NewBoxes(); }
    // Writes the window as a PNG: into $TELQO_PNG_DIR when set (kept), else a temporary file that
    // is checked and removed.
    void Picture(HWND window, const std::string &name);

    plat::test::TempFolder folder;
    std::unique_ptr<CDocManager> manager;
    CTELQODoc *doc = nullptr;
    CTELQOView *view = nullptr;
    CFrameWnd *frame = nullptr;
};

using editortest::ActiveDialog;
using editortest::WithDialog;

} // namespace telqotest
