/*
 * Implements the shared window-test helpers. PrepareProgram resets where profiles live, the
 * message-box queue, the count NewBoxes keeps and the file-name prompt. WithDialog stores the
 * steps and caption in file-level state, then starts a thread timer whose callback, RunStep, pops
 * one step per tick and applies it to the dialog ActiveDialog finds while open() runs its modal
 * loop. Because the queue and caption are shared globals, a nested WithDialog would overwrite the
 * outer one's steps.
 */
#include "editors/common/tests/EditorTestKit.h"

#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/display/Composition.h"
#include "platform/ui/display/SdlDisplay.h"
#include "platform/ui/docview/DocManager.h"
#include "platform/ui/docview/Document.h"
#include "platform/ui/docview/SingleDocTemplate.h"

#include <cstdlib>
#include <deque>

namespace editortest {

namespace {

// Steps still waiting for RunStep; WithDialog fills the queue and clears it once open() returns.
std::deque<std::function<void(HWND)>> g_steps;
const char *g_caption = nullptr;
// How many entries of the shown-box list NewBoxes has already handed out; PrepareProgram sets it
// back to 0 together with clearing the queue.
size_t g_boxesSeen = 0;

// A tick with no visible dialog does nothing, so the first step waits until open() has shown the
// dialog; once the queue is empty, the timer kills itself.
void CALLBACK RunStep(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = ActiveDialog(g_caption);
    if (!dialog) return;
    if (g_steps.empty()) {
        KillTimer(nullptr, id);
        return;
    }
    // The step is taken off the queue before it runs, so a tick that fires while the step is still
    // inside a message loop gets the next step, not this one again.
    auto step = std::move(g_steps.front());
    g_steps.pop_front();
    step(dialog);
}

// File-name prompt that always refuses, so a save without a name fails at once instead of waiting
// on a file dialog.
BOOL NoFileName(CString &, BOOL, LPCTSTR, LPCTSTR, LPCTSTR) {
    return FALSE;
}

} // namespace

void PrepareProgram(const std::string &configHome, const char *appName) {
    ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    plat::TheAppProfile().SetRegistryKey("Local AppWizard-Generated Applications");
    plat::TheAppProfile().SetApplicationName(appName);
    plat::MessageBoxQueue::Clear();
    g_boxesSeen = 0;
    plat::ui::SetFileNamePrompt(&NoFileName);
}

std::unique_ptr<CDocManager> MakeDocManager(UINT resourceId, CRuntimeClass *docClass,
                                            CRuntimeClass *frameClass, CRuntimeClass *viewClass) {
    auto manager = std::make_unique<CDocManager>();
    manager->LoadStdProfileSettings(4);
    manager->AddDocTemplate(new CSingleDocTemplate(resourceId, docClass, frameClass, viewClass));
    return manager;
}

void CloseDocuments(CDocManager &manager, CDocument *doc) {
    if (doc) doc->SetModifiedFlag(FALSE);
    manager.CloseAllDocuments(FALSE);
    plat::ui::test::PumpUntilIdle();
}

std::vector<std::string> NewBoxes() {
    std::vector<std::string> texts;
    const auto shown = plat::MessageBoxQueue::Shown();
    // Only the tail past g_boxesSeen is new: with 2 seen and 5 shown, entries 2 to 4 are returned
    // and the count becomes 5.
    for (size_t i = g_boxesSeen; i < shown.size(); ++i)
        texts.push_back(shown[i].text);
    g_boxesSeen = shown.size();
    return texts;
}

HWND ActiveDialog(const char *caption) {
    if (caption) {
        // "#32770" is the Win32 window class of dialog boxes.
        HWND dialog = FindWindow("#32770", caption);
        return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
    }
    HWND found = nullptr;
    // Every window after the first dialog is checked, and the last visible unowned dialog in that
    // order is kept.
    for (HWND w = FindWindow("#32770", nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char name[32] = {};
        GetClassName(w, name, sizeof name);
        if (std::string(name) == "#32770" && IsWindowVisible(w) && !GetParent(w)) found = w;
    }
    return found ? found : GetActiveWindow();
}

void WithDialog(std::vector<std::function<void(HWND)>> steps, const std::function<void()> &open,
                const char *caption) {
    g_steps.assign(steps.begin(), steps.end());
    g_caption = caption;
    // A window-less timer with a 1 ms period; open()'s modal loop dispatches its ticks to RunStep.
    UINT_PTR timer = SetTimer(nullptr, 0, 1, RunStep);
    open();
    KillTimer(nullptr, timer);
    g_steps.clear();
    g_caption = nullptr;
}

ScreenSession::ScreenSession() : m_server(std::chrono::seconds(20)) {
    // With no display name, the session stays unstarted and Started() reports false.
    if (m_server.Display().empty()) return;
    m_server.UseForDisplay();
    plat::ui::InstallComposition();
    m_started = plat::ui::StartDisplay();
}

ScreenSession::~ScreenSession() {
    if (m_started) plat::ui::StopDisplay();
}

uint32_t ShowOnScreen(HWND window) {
    ShowWindow(window, SW_HIDE);
    ShowWindow(window, SW_SHOW);
    plat::ui::test::PumpUntilIdle();
    return plat::ui::WaitForScreenWindow(window, 20000);
}

} // namespace editortest
