// What the editor programs' window tests share: a clean program state per test (profile in a
// temporary folder, message boxes answered from an empty queue, no file dialog), the message
// boxes shown, the steps an operator takes in a modal dialog, and a real screen (Xvfb) for the
// smoke tests of the windows.
#pragma once

#include "platform/ui/TestKit.h"
#include "platform/ui/WinUser.h"
#include "testsupport/ui/XvfbServer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDocManager;
class CDocument;
struct CRuntimeClass;

namespace editortest {

// Profiles under configHome for the program appName (with the standard registry key), message
// boxes cleared, and a save without a name refused instead of waiting on a file dialog.
void PrepareProgram(const std::string &configHome, const char *appName);
// A document manager as the editor programs make theirs: the recent-file list of four entries and
// the program's single document template (its resource id, document, frame and view classes).
std::unique_ptr<CDocManager> MakeDocManager(UINT resourceId, CRuntimeClass *docClass,
                                            CRuntimeClass *frameClass, CRuntimeClass *viewClass);
// Closes the manager's documents without a question (the document's edits dropped) and lets the
// windows go.
void CloseDocuments(CDocManager &manager, CDocument *doc);
// The texts of the message boxes shown since the last call (or since PrepareProgram).
std::vector<std::string> NewBoxes();

// Runs open() (which shows a modal dialog) while steps act on the dialog one timer tick each;
// the last step should close it. With a caption the steps act on the visible dialog of that
// caption, also one owned by another window (a file dialog over a main window).
void WithDialog(std::vector<std::function<void(HWND)>> steps, const std::function<void()> &open,
                const char *caption = nullptr);
// The visible dialog of that caption; without one, the visible top-level dialog, else the active
// window.
HWND ActiveDialog(const char *caption = nullptr);

// Handles the calling thread's messages until done() holds or the deadline passes; done().
using plat::ui::test::PumpUntil;

// A fresh Xvfb screen used by the display for the life of the object.
class ScreenSession {
public:
    ScreenSession();
    ~ScreenSession();
    // Xvfb runs and the display started on it.
    bool Started() const { return m_started; }

private:
    plat::ui::test::XvfbServer m_server;
    bool m_started = false;
};

// A top-level window made before the screen's display started, brought to the screen (hidden and
// shown again): its screen window, or 0 when it does not appear within 20 s.
uint32_t ShowOnScreen(HWND window);

} // namespace editortest
