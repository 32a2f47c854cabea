#include "editors/wavetool/tests/VamuTestSupport.h"

#include "editors/wavetool/Resource.h"
#include "editors/wavetool/Tvake.h"
#include "platform/MessageBox.h"
#include "platform/Module.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/display/Composition.h"
#include "platform/ui/dlgs/FileDialog.h"
#include "testsupport/TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>

namespace vamutest {

namespace {

// One queued operator action: act runs on the first visible top-level window that accepts matches.
struct Step {
    std::function<bool(HWND)> accepts;
    std::function<void(HWND)> act;
};
// The queue and timer are process-wide, so only one ModalSteps works at a time; constructing
// another clears the earlier one's steps.
std::deque<Step> g_steps;
UINT_PTR g_timer = 0;

// Carries the predicate to Visit through the LPARAM of EnumWindows; found stays null until a
// window matches.
struct Search {
    const std::function<bool(HWND)> *accepts;
    HWND found;
};

// Returning FALSE stops the enumeration at the first match. Windows that are not yet visible are
// skipped.
BOOL CALLBACK Visit(HWND window, LPARAM param) {
    auto *search = reinterpret_cast<Search *>(param);
    if (IsWindowVisible(window) && (*search->accepts)(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Only the front step is tried, and only once its window exists; otherwise the next tick tries
// again. The step is moved out and popped before act runs, so act can add steps or open another
// modal window.
void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD) {
    if (g_steps.empty()) return;
    Search search{&g_steps.front().accepts, nullptr};
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return;
    Step step = std::move(g_steps.front());
    g_steps.pop_front();
    step.act(search.found);
}

// The file dialog is recognised by its edt1 edit and lst1 list control ids.
bool IsFileDialog(HWND window) {
    return GetDlgItem(window, edt1) != nullptr && GetDlgItem(window, lst1) != nullptr;
}

// The prompt is matched by exact caption; anything past 127 characters is cut off before the
// comparison.
bool IsPasswordPrompt(HWND window) {
    char caption[128] = {};
    GetWindowText(window, caption, sizeof caption);
    return std::string(caption) == "文件已加密，输入编辑密码：";
}

// Sends BN_CLICKED synchronously, with the button's handle, just as a real click on control id
// would.
void Press(HWND window, int id) {
    SendMessage(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

} // namespace

// Records whether the variable existed, so the destructor can unset it rather than set it empty.
Program::Program() {
    const char *home = std::getenv("XDG_CONFIG_HOME");
    m_hadConfigHome = home != nullptr;
    if (home) m_savedConfigHome = home;
    ::setenv("XDG_CONFIG_HOME", m_folder.Path().c_str(), 1);
    plat::MessageBoxQueue::Clear();
    m_app = std::make_unique<CVamuApp>();
    m_app->SetRegistryKey("BEXO");
    wavetool::RegisterVamuResources();
    wavetool::SetTvakeModuleName(plat::test::TestData("TvakeStandIn.dll"));
}

Program::~Program() {
    // Pending messages are handled while the application object still exists.
    plat::ui::test::PumpUntilIdle();
    m_app.reset();
    if (m_hadConfigHome)
        ::setenv("XDG_CONFIG_HOME", m_savedConfigHome.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    plat::MessageBoxQueue::Clear();
}

bool Dialog::Make() {
    if (!Create(IDD_CHART_DIALOG)) return false;
    ShowWindow(SW_SHOW);
    // Pumping lets the initialisation and paint messages finish before the test reads any control.
    plat::ui::test::PumpUntilIdle();
    return true;
}

std::string Dialog::Text(int id) const {
    CString text;
    GetDlgItemText(id, text);
    return text.GetString();
}

void Dialog::TypeInto(int id, const char *text) {
    CWnd *edit = GetDlgItem(id);
    ASSERT_NE(edit, nullptr) << id;
    edit->SetFocus();
    // Selects the whole text, so the typed text replaces the old value.
    edit->SendMessage(EM_SETSEL, 0, -1);
    plat::ui::test::TypeText(text);
}

void Dialog::Enter(int id, const char *text) {
    TypeInto(id, text);
    plat::ui::test::PressKey(VK_RETURN);
}

void Dialog::Type(int id, const char *text) {
    TypeInto(id, text);
    // Moving the focus to IDC_COLOUR makes the edit lose focus, so its leave-field handling runs.
    GetDlgItem(IDC_COLOUR)->SetFocus();
    plat::ui::test::PumpUntilIdle();
}

void Dialog::ClickTab(int tabsId, int index) {
    // Any id other than IDC_TABLE_TABS means the pulse tabs. SetCurSel sends no notification, so
    // TCN_SELCHANGE is sent by hand.
    CTabCtrl *tabs = tabsId == IDC_TABLE_TABS ? &m_tabTable : &m_tabPulse;
    tabs->SetCurSel(index);
    NMHDR header{tabs->m_hWnd, static_cast<UINT_PTR>(tabsId), TCN_SELCHANGE};
    SendMessage(WM_NOTIFY, static_cast<WPARAM>(tabsId), reinterpret_cast<LPARAM>(&header));
    plat::ui::test::PumpUntilIdle();
}

void Dialog::SelectColour(int listId, int index) {
    CComboBox &list = listId == IDC_COLOUR ? m_listColour : m_listTarget;
    list.SetCurSel(index);
    SendMessage(WM_COMMAND, MAKEWPARAM(listId, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(list.m_hWnd));
    plat::ui::test::PumpUntilIdle();
}

ModalSteps::ModalSteps() {
    g_steps.clear();
    // A thread timer with no window, so RunStep fires from any message loop on this thread.
    g_timer = SetTimer(nullptr, 0, 1, RunStep);
}

ModalSteps::~ModalSteps() {
    KillTimer(nullptr, g_timer);
    g_timer = 0;
    g_steps.clear();
}

void ModalSteps::Add(std::function<bool(HWND)> accepts, std::function<void(HWND)> act) {
    g_steps.push_back({std::move(accepts), std::move(act)});
}

void ModalSteps::ChooseFile(const std::string &path) {
    TypeAndOk(IsFileDialog, edt1, path);
}

void ModalSteps::CancelFileDialog() {
    Add(IsFileDialog, [](HWND d) { Press(d, IDCANCEL); });
}

void ModalSteps::TypePassword(const std::string &typed) {
    TypeAndOk(IsPasswordPrompt, IDC_PASSWORD, typed);
}

void ModalSteps::CancelPassword(const std::string &picture) {
    Add(IsPasswordPrompt, [picture](HWND d) {
        if (!picture.empty()) {
            // The picture is taken while the prompt is still open; an empty name skips it.
            EXPECT_FALSE(SavePicture(d, picture).empty());
        }
        Press(d, IDCANCEL);
    });
}

void ModalSteps::TypeAndOk(std::function<bool(HWND)> accepts, int editId, const std::string &text) {
    Add(std::move(accepts), [editId, text](HWND d) {
        SetDlgItemText(d, editId, text.c_str());
        Press(d, IDOK);
    });
}

bool ModalSteps::Done() const {
    return g_steps.empty();
}

std::string SavePicture(HWND window, const std::string &name) {
    const char *wanted = std::getenv("VAMU_PNG_DIR");
    // A non-empty VAMU_PNG_DIR wins over the built-in folder. Errors creating the folder are
    // ignored and only show up as an empty result.
    const std::filesystem::path folder = wanted && *wanted ? wanted : VAMU_PICTURE_DIR;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string path = (folder / name).string();
    return plat::ui::SaveWindowAsPng(window, path.c_str()) ? path : std::string();
}

// Cleared at construction so Calls reports only this test's calls.
TvakeRecord::TvakeRecord()
    : m_module(LoadLibrary(plat::test::TestData("TvakeStandIn.dll").c_str())) {
    Clear();
}

TvakeRecord::~TvakeRecord() {
    if (m_module) FreeLibrary(m_module);
}

std::vector<int> TvakeRecord::Calls() const {
    typedef int (*Read)(int *, int);
    auto read =
        m_module ? reinterpret_cast<Read>(GetProcAddress(m_module, "TvakeStandInCalls")) : nullptr;
    // {-1} tells "library or export not found" apart from an empty record.
    if (!read) return {-1};
    int values[64];
    const int count = read(values, 64);
    return std::vector<int>(values, values + std::min(count, 64));
}

void TvakeRecord::Clear() {
    typedef void (*ClearFn)();
    if (!m_module) return;
    if (auto clear = reinterpret_cast<ClearFn>(GetProcAddress(m_module, "TvakeStandInClear")))
        clear();
}

} // namespace vamutest
