#include "platform/MessageBox.h"

#include "platform/Lifelong.h"

#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>

namespace plat {

namespace {

struct BoxState {
    std::mutex lock;
    std::deque<int> answers;
    std::vector<MessageBoxRecord> shown;
    std::string appName; // AfxMessageBox's caption; empty: the program's file name
};

BoxState &State() {
    return Lifelong<BoxState>();
}

std::atomic<MessageBoxPresenter> presenter{nullptr};
std::atomic<PromptLoader> promptLoader{nullptr};

// The program's file name, the caption MFC gives its boxes.
std::string ProgramName() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return std::string();
    path[n] = '\0';
    std::string full(path);
    size_t slash = full.find_last_of('/');
    return slash == std::string::npos ? full : full.substr(slash + 1);
}

} // namespace

void MessageBoxQueue::Push(int answer) {
    BoxState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.answers.push_back(answer);
}

void MessageBoxQueue::Clear() {
    BoxState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.answers.clear();
    s.shown.clear();
}

std::vector<MessageBoxRecord> MessageBoxQueue::Shown() {
    BoxState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.shown;
}

int DefaultMessageBoxAnswer(UINT type) {
    static const int buttons[][3] = {
        {IDOK, 0, 0},                 // MB_OK
        {IDOK, IDCANCEL, 0},          // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE}, // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},      // MB_YESNOCANCEL
        {IDYES, IDNO, 0},             // MB_YESNO
        {IDRETRY, IDCANCEL, 0},       // MB_RETRYCANCEL
    };
    UINT kind = type & MB_TYPEMASK;
    if (kind >= sizeof(buttons) / sizeof(buttons[0])) kind = MB_OK;
    UINT index = (type & MB_DEFMASK) >> 8;
    // A default button the box does not have falls back to its first, as on screen.
    if (index > 2 || buttons[kind][index] == 0) index = 0;
    return buttons[kind][index];
}

void SetMessageBoxPresenter(MessageBoxPresenter newPresenter) {
    presenter = newPresenter;
}

void SetPromptLoader(PromptLoader loader) {
    promptLoader = loader;
}

void SetAppName(const char *name) {
    BoxState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.appName = name ? name : "";
}

} // namespace plat

namespace {

int ShowBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type, UINT helpId) {
    const char *shownText = text ? text : "";
    // The original platform captions a box without one "Error".
    const char *shownCaption = caption ? caption : "Error";
    int answer = 0;
    if (plat::MessageBoxPresenter show = plat::presenter.load())
        answer = show(owner, shownText, shownCaption, type);
    plat::BoxState &s = plat::State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (answer == 0 && !s.answers.empty()) {
        answer = s.answers.front();
        s.answers.pop_front();
    }
    if (answer == 0) answer = plat::DefaultMessageBoxAnswer(type);
    s.shown.push_back(plat::MessageBoxRecord{shownText, shownCaption, type, answer, helpId});
    return answer;
}

} // namespace

int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type) {
    return ShowBox(owner, text, caption, type, 0);
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT helpId) {
    static const std::string programName = plat::ProgramName();
    std::string caption;
    {
        plat::BoxState &s = plat::State();
        std::lock_guard<std::mutex> guard(s.lock);
        caption = s.appName.empty() ? programName : s.appName;
    }
    return ShowBox(NULL, text, caption.c_str(), type, helpId);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
    std::string text;
    plat::PromptLoader load = plat::promptLoader.load();
    if (!load || !load(promptId, text)) text = std::string("#").append(std::to_string(promptId));
    return AfxMessageBox(text.c_str(), type, helpId == static_cast<UINT>(-1) ? promptId : helpId);
}
