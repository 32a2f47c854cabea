// Drives a modal dialog from inside its own message loop: the steps run one per timer tick on
// the dialog's thread, as an operator would act, each given the open dialog.
#pragma once

#include "platform/MessageBox.h"
#include "platform/ui/StandardControls.h"
#include "platform/ui/WinUser.h"

#include <deque>
#include <functional>

namespace dlgtest {

using Step = std::function<void(HWND dialog)>;

class ModalSteps {
public:
    void Add(Step step) { Steps().push_back(std::move(step)); }

    // Runs the dialog with the steps added so far; what DoModal returns.
    template <class Dialog> INT_PTR Run(Dialog &dialog) {
        UINT_PTR timer = SetTimer(nullptr, 0, 1, &ModalSteps::Tick);
        INT_PTR result = dialog.DoModal();
        KillTimer(nullptr, timer);
        Steps().clear();
        return result;
    }

private:
    static std::deque<Step> &Steps() {
        static std::deque<Step> steps;
        return steps;
    }

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        static bool running = false; // a step that pumps must not start the next one inside it
        HWND dialog = FindWindow("#32770", nullptr);
        if (running || !dialog) return;
        running = true;
        if (Steps().empty()) {
            // Steps that leave the dialog open end in Cancel rather than in a hang.
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            running = false;
            return;
        }
        Step step = std::move(Steps().front());
        Steps().pop_front();
        step(dialog);
        running = false;
    }
};

} // namespace dlgtest
