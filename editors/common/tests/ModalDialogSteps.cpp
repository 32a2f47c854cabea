/*
 * Drives a modal dialog from a thread timer while the dialog's own modal loop runs. WithDialog
 * fills the shared step queue, starts a 1 ms timer and calls open(), whose message loop dispatches
 * the timer. On each tick RunStep applies one step to the dialog that ActiveDialog finds. The
 * queue is cleared and the timer killed once open() returns.
 */
#include "editors/common/tests/ModalDialogSteps.h"

#include <deque>
#include <string>

namespace editortest {

namespace {

std::deque<std::function<void(HWND)>> g_steps;

void CALLBACK RunStep(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = ActiveDialog();
    if (!dialog) return;
    if (g_steps.empty()) {
        KillTimer(nullptr, id);
        return;
    }
    auto step = std::move(g_steps.front());
    g_steps.pop_front();
    step(dialog);
}

} // namespace

HWND ActiveDialog() {
    HWND found = nullptr;
    // Walks the top-level windows from the first dialog-class window and keeps the last visible
    // one that has no parent.
    for (HWND w = FindWindow("#32770", nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char name[32] = {};
        GetClassName(w, name, sizeof name);
        if (std::string(name) == "#32770" && IsWindowVisible(w) && !GetParent(w)) found = w;
    }
    return found ? found : GetActiveWindow();
}

void WithDialog(std::vector<std::function<void(HWND)>> steps, const std::function<void()> &open) {
    g_steps.assign(steps.begin(), steps.end());
    UINT_PTR timer = SetTimer(nullptr, 0, 1, RunStep);
    open();
    KillTimer(nullptr, timer);
    g_steps.clear();
}

} // namespace editortest
