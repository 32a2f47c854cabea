// What the waveform editor's tests share: a fresh profile and program state per test, the dialog
// made headless, operator steps for the modal dialogs it opens (file choice, password prompt), and
// pictures of windows written where a person can look at them.
#pragma once

#include "editors/wavetool/ChartDlg.h"
#include "editors/wavetool/VamuApp.h"
#include "testsupport/TempFolder.h"

#include <functional>
#include <memory>
#include <string>

namespace vamutest {

// The program's application object over a profile in a temporary folder, its resources in the
// chain, message boxes answered from a clean queue.
class Program {
public:
    Program();
    ~Program();
    const plat::test::TempFolder &Folder() const { return m_folder; }
    std::string Path(const std::string &name) const { return m_folder / name; }
    CVamuApp &App() { return *m_app; }

private:
    plat::test::TempFolder m_folder;
    std::string m_savedConfigHome;
    bool m_hadConfigHome = false;
    std::unique_ptr<CVamuApp> m_app;
};

// The editor's dialog, made modeless so that a test can drive it; Result() is what ended it
// (-1 while it runs).
class Dialog : public CChartDlg {
public:
    bool Make();
    int Result() const { return m_nModalResult; }
    // The text of a control.
    std::string Text(int id) const;
    // Types into one of the value edits as an operator would (focus, select all, type) and
    // presses Enter.
    void Enter(int id, const char *text);
    // Types into another field, then moves the focus on.
    void Type(int id, const char *text);
    void ClickTab(int tabsId, int index);
    void SelectColour(int listId, int index);

private:
    void TypeInto(int id, const char *text);
};

// Operator steps for the modal dialogs a command opens, run while their modal loops run: each
// step waits for its window (a visible top-level window the test accepts) and acts on it.
class ModalSteps {
public:
    ModalSteps();
    ~ModalSteps();
    void Add(std::function<bool(HWND)> accepts, std::function<void(HWND)> act);
    // The file dialog: types a path and presses OK, or cancels.
    void ChooseFile(const std::string &path);
    void CancelFileDialog();
    // The password prompt: types a number and presses OK, or cancels (saving its picture first
    // when a name is given).
    void TypePassword(const std::string &typed);
    void CancelPassword(const std::string &picture = {});
    bool Done() const;

private:
    void TypeAndOk(std::function<bool(HWND)> accepts, int editId, const std::string &text);
};

// Writes a window as a PNG into the tests' picture folder (under the build tree) and returns the
// file's path; empty when it could not be written.
std::string SavePicture(HWND window, const std::string &name);

// Calls recorded by the save notification stand-in since the last Clear.
class TvakeRecord {
public:
    TvakeRecord();
    ~TvakeRecord();
    std::vector<int> Calls() const;
    void Clear();

private:
    HMODULE m_module = nullptr;
};

} // namespace vamutest
