/*
 * Tests modal and modeless dialogs built from an in-memory template rather than a resource.
 * FormTemplate describes ten controls, CFormDlg binds its members to them through data exchange
 * and validation, and CTestApp records the thread messages and commands that reach the
 * application. Each DialogTest fixture makes a visible main window, sets it as the app's main
 * window and prepares the form as a modal dialog owned by it; TearDown undoes this and empties the
 * message-box queue. Tests drive a running dialog through whenShown, which OnInitDialog posts so
 * that it runs inside the modal loop.
 */
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/WinApp.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

using plat::ui::DialogItem;
using plat::ui::DialogTemplate;
namespace kit = plat::ui::test;

// m_radio is the checked button's position in the group that starts at kRadio0, so its initial 2
// checks kRadio2, as the first test asserts.
constexpr int kEditInt = 1001, kEditReal = 1002, kEditText = 1003, kCheck = 1004, kRadio0 = 1005,
              kRadio1 = 1006, kRadio2 = 1007, kCombo = 1008;
constexpr UINT kThreadNote = 0xC90;

DialogTemplate FormTemplate() {
    DialogTemplate t;
    t.caption = "Form";
    t.cx = 200;
    t.cy = 150;
    // add captures t by reference and appends one item; every item is a visible child with the
    // given style bits added, x 10, 80 by 12, and empty text unless given.
    auto add = [&](const char *cls, int id, DWORD style, short y, const char *text = "") {
        DialogItem item;
        item.className = cls;
        item.id = id;
        item.text = text;
        item.style = WS_CHILD | WS_VISIBLE | style;
        item.x = 10;
        item.y = y;
        item.cx = 80;
        item.cy = 12;
        t.items.push_back(item);
    };
    add("Edit", kEditInt, WS_TABSTOP, 5);
    add("Edit", kEditReal, WS_TABSTOP, 20);
    add("Edit", kEditText, WS_TABSTOP, 35);
    add("Button", kCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 50, "check");
    // WS_GROUP here starts the radio group and WS_GROUP on the combo ends it, so arrow keys cycle
    // through exactly the three radio buttons.
    add("Button", kRadio0, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 65, "a");
    add("Button", kRadio1, BS_AUTORADIOBUTTON, 80, "b");
    add("Button", kRadio2, BS_AUTORADIOBUTTON, 95, "c");
    add("ComboBox", kCombo, CBS_DROPDOWNLIST | WS_GROUP | WS_TABSTOP, 110);
    add("Button", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 130, "OK");
    add("Button", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 130, "Cancel");
    return t;
}

class CFormDlg : public CDialog {
public:
    int m_count = 5;
    float m_ratio = 1.5f;
    CString m_name = "abc";
    int m_check = 1;
    int m_radio = 2;
    int m_combo = 1;
    int initCalls = 0;
    CWnd m_okButton;
    bool ownerWasDisabled = false;
    std::function<void(CFormDlg &)> whenShown;

    // The combo is filled before the base call because its data exchange selects index m_combo, 1,
    // which must already exist.
    BOOL OnInitDialog() override {
        ++initCalls;
        for (const char *item : {"zero", "one", "two"})
            SendDlgItemMessage(kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        CDialog::OnInitDialog();
        // The tests expect true for a modal run: the owner is already disabled while the dialog
        // initializes.
        if (CWnd *owner = AfxGetMainWnd()) ownerWasDisabled = !owner->IsWindowEnabled();
        // Posted only when set, since OnShown calls whenShown without a null check; posting defers
        // it until the modal loop is pumping.
        if (whenShown) PostMessage(WM_USER + 5);
        return TRUE;
    }
    // Each DDV follows the DDX it checks; when one fails while saving, the dialog stays open with
    // focus on that control, as BadInputIsToldAndKeepsTheDialogOpen asserts. Saving needs m_count
    // in 0..10 and m_name of at most 8 characters.
    void DoDataExchange(CDataExchange *dx) override {
        DDX_Text(dx, kEditInt, m_count);
        DDV_MinMaxInt(dx, m_count, 0, 10);
        DDX_Text(dx, kEditReal, m_ratio);
        DDX_Text(dx, kEditText, m_name);
        DDV_MaxChars(dx, m_name, 8);
        DDX_Check(dx, kCheck, m_check);
        DDX_Radio(dx, kRadio0, m_radio);
        DDX_CBIndex(dx, kCombo, m_combo);
        // Binds the OK button to m_okButton; the modeless test checks that the handle maps to this
        // member and that it lets go when the dialog is destroyed.
        DDX_Control(dx, IDOK, m_okButton);
    }
    afx_msg LRESULT OnShown(WPARAM, LPARAM) {
        whenShown(*this);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFormDlg, CDialog)
ON_MESSAGE(WM_USER + 5, OnShown)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("DialogTest") {}
    // One pair per kThreadNote received, holding its wParam and lParam in order of arrival.
    std::vector<std::pair<WPARAM, LPARAM>> notes;
    int helpAsked = 0;
    afx_msg void OnNote(WPARAM w, LPARAM l) { notes.emplace_back(w, l); }
    afx_msg void OnHelpAsked() { ++helpAsked; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_THREAD_MESSAGE(kThreadNote, OnNote)
ON_COMMAND(ID_HELP, OnHelpAsked)
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test {
protected:
    // The queue is cleared first so tests counting shown message boxes see only their own;
    // InitModalIndirect creates no window yet.
    void SetUp() override {
        plat::MessageBoxQueue::Clear();
        ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600),
                                  nullptr, 0));
        app.m_pMainWnd = &main;
        form.InitModalIndirect(&formTemplate, &main);
    }
    // The app stops pointing at the main window before it is destroyed, and the pump lets pending
    // messages from the destruction run.
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        kit::PumpUntilIdle();
        plat::MessageBoxQueue::Clear();
    }
    CTestApp app;
    CWnd main;
    // Declared before form, so the template exists when SetUp passes its address and lives as long
    // as the form.
    DialogTemplate formTemplate = FormTemplate();
    CFormDlg form;
};

// Traced: "7" passes the 0..10 check, "2.25" is read as a float, the click clears the check box
// that started at 1, clicking kRadio0 moves the group from 2 to 0, focusing the text edit selects
// "abc" so typing "de" replaces it, and Enter presses the default OK button, which saves.
TEST_F(DialogTest, EnterRunsOnOkAndReadsTheControlsBack) {
    form.whenShown = [](CFormDlg &dlg) {
        EXPECT_EQ(dlg.GetDlgItemInt(kEditInt), 5u); // OnInitDialog wrote the members out
        EXPECT_EQ(dlg.IsDlgButtonChecked(kRadio2), 1u);
        dlg.SetDlgItemText(kEditInt, "7");
        dlg.SetDlgItemText(kEditReal, "2.25");
        kit::Click(dlg.m_hWnd, kCheck);  // unchecks
        kit::Click(dlg.m_hWnd, kRadio0); // the group follows
        dlg.GetDlgItem(kEditText)->SetFocus();
        kit::TypeText("de");
        dlg.SendDlgItemMessage(kCombo, CB_SETCURSEL, 2);
        kit::PressKey(VK_RETURN);
    };
    EXPECT_EQ(form.DoModal(), IDOK);
    EXPECT_TRUE(form.ownerWasDisabled);
    EXPECT_TRUE(main.IsWindowEnabled());
    // After DoModal returns, the form no longer holds a window handle.
    EXPECT_EQ(form.m_hWnd, nullptr);
    EXPECT_EQ(form.m_count, 7);
    EXPECT_FLOAT_EQ(form.m_ratio, 2.25f);
    EXPECT_EQ(form.m_name, CString("de")); // focus selected all, typing replaced it
    EXPECT_EQ(form.m_check, 0);
    EXPECT_EQ(form.m_radio, 0);
    EXPECT_EQ(form.m_combo, 2);
}

// Down from kRadio2 wraps to kRadio0 and checks it; Up wraps back to kRadio2 and Left moves on to
// kRadio1, so m_radio is 1 when Enter saves.
TEST_F(DialogTest, ArrowsMoveWithinARadioGroupAndCheckTheButtonTheyReach) {
    form.whenShown = [](CFormDlg &dlg) {
        dlg.GetDlgItem(kRadio2)->SetFocus();
        kit::PressKey(VK_DOWN); // past the group's end: back to its first button
        EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(kRadio0)->m_hWnd);
        EXPECT_EQ(dlg.IsDlgButtonChecked(kRadio0), 1u);
        EXPECT_EQ(dlg.IsDlgButtonChecked(kRadio2), 0u);
        kit::PressKey(VK_UP); // and before its start to its last
        kit::PressKey(VK_LEFT);
        EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(kRadio1)->m_hWnd);
        // An edit keeps its arrows.
        dlg.GetDlgItem(kEditText)->SetFocus();
        kit::PressKey(VK_DOWN);
        EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(kEditText)->m_hWnd);
        kit::PressKey(VK_RETURN);
    };
    EXPECT_EQ(form.DoModal(), IDOK);
    EXPECT_EQ(form.m_radio, 1);
}

TEST_F(DialogTest, TabIntoARadioGroupLandsOnTheCheckedButton) {
    form.whenShown = [](CFormDlg &dlg) {
        auto focus = [&dlg](int id) { return ::GetFocus() == dlg.GetDlgItem(id)->m_hWnd; };
        // The group's tab stop is its first button, but the checked third one takes the focus,
        // from either side; Tab leaves the group from any of its buttons.
        dlg.GetDlgItem(kCheck)->SetFocus();
        // Tab from kCheck enters the group at kRadio2 because it is checked, not at kRadio0, the
        // group's tab stop.
        kit::PressKey(VK_TAB);
        EXPECT_TRUE(focus(kRadio2));
        kit::PressKey(VK_TAB);
        EXPECT_TRUE(focus(kCombo));
        kit::PressKey(VK_TAB, true);
        EXPECT_TRUE(focus(kRadio2));
        kit::PressKey(VK_TAB, true);
        EXPECT_TRUE(focus(kCheck));
        // With none checked, the first button.
        for (int id : {kRadio0, kRadio1, kRadio2})
            dlg.CheckDlgButton(id, BST_UNCHECKED);
        kit::PressKey(VK_TAB);
        EXPECT_TRUE(focus(kRadio0));
        kit::PressKey(VK_ESCAPE);
    };
    EXPECT_EQ(form.DoModal(), IDCANCEL);
}

// "9" is within 0..10 but is never read back, because Escape ends the dialog with IDCANCEL without
// saving, so m_count keeps 5.
TEST_F(DialogTest, EscapeCancelsWithoutReadingTheControls) {
    form.whenShown = [](CFormDlg &dlg) {
        dlg.SetDlgItemText(kEditInt, "9");
        kit::PressKey(VK_ESCAPE);
    };
    EXPECT_EQ(form.DoModal(), IDCANCEL);
    EXPECT_EQ(form.m_count, 5);
}

TEST_F(DialogTest, BadInputIsToldAndKeepsTheDialogOpen) {
    struct Case {
        int id;
        const char *text;
        const char *message;
    };
    // "11" is an integer but above the 0..10 bound, and "far too long" is 12 characters against
    // the limit of 8.
    const Case cases[] = {
        {kEditInt, "12x", "Please enter an integer."},
        {kEditInt, "11", "Please enter an integer between 0 and 10."},
        {kEditReal, "1.5.2", "Please enter a number."},
        {kEditText, "far too long", "Please enter no more than 8 characters."},
    };
    // Each case takes a fresh dialog and an empty message-box queue, so exactly one message, from
    // the first OK, is expected per case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        plat::MessageBoxQueue::Clear();
        CFormDlg dlg;
        dlg.InitModalIndirect(&formTemplate, &main);
        dlg.whenShown = [&c](CFormDlg &d) {
            d.SendDlgItemMessage(c.id, EM_LIMITTEXT, 100);
            d.SetDlgItemText(c.id, c.text);
            kit::Click(d.m_hWnd, IDOK);
            EXPECT_TRUE(IsWindow(d.m_hWnd)); // still open
            EXPECT_EQ(GetFocus(), ::GetDlgItem(d.m_hWnd, c.id));
            // A valid value for the control in question, so the second OK saves and closes with
            // IDOK.
            d.SetDlgItemText(c.id, c.id == kEditText ? "ok" : "3");
            kit::Click(d.m_hWnd, IDOK);
        };
        EXPECT_EQ(dlg.DoModal(), IDOK);
        auto shown = plat::MessageBoxQueue::Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.message);
    }
}

// The inner dialog is owned by the outer one, which it disables while it runs and enables again
// when it ends. The join means the thread message is queued before Cancel is posted, so the inner
// loop must hand it to the application's map; app.notes then holds exactly one note, (3, 4).
TEST_F(DialogTest, ThreadMessagesReachTheApplicationInsideANestedModalLoop) {
    DialogTemplate innerTemplate;
    innerTemplate.caption = "Inner";
    innerTemplate.cx = 50;
    innerTemplate.cy = 30;
    form.whenShown = [&](CFormDlg &outer) {
        CFormDlg inner;
        inner.InitModalIndirect(&innerTemplate, &outer);
        inner.whenShown = [&](CFormDlg &dlg) {
            // Posted from another thread; the inner modal loop hands it to the application's
            // map before it sees the Cancel queued behind it.
            std::thread([] {
                PostThreadMessage(AfxGetApp()->m_nThreadID, kThreadNote, 3, 4);
            }).join();
            EXPECT_FALSE(outer.IsWindowEnabled()); // the outer dialog is the owner now
            dlg.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
        };
        EXPECT_EQ(inner.DoModal(), IDCANCEL);
        EXPECT_TRUE(outer.IsWindowEnabled());
        // The inner loop has ended, so this ends the outer dialog's loop with IDOK.
        outer.EndDialog(IDOK);
    };
    EXPECT_EQ(form.DoModal(), IDOK);
    ASSERT_EQ(app.notes.size(), 1u);
    EXPECT_EQ(app.notes[0], (std::pair<WPARAM, LPARAM>{3, 4}));
}

TEST_F(DialogTest, ModelessDialogRunsInTheThreadsLoop) {
    // CreateIndirect runs OnInitDialog right away, once; whenShown is unset, so nothing is posted.
    ASSERT_TRUE(form.CreateIndirect(&formTemplate, &main));
    EXPECT_EQ(form.initCalls, 1);
    form.ShowWindow(SW_SHOW);
    EXPECT_TRUE(main.IsWindowEnabled()); // modeless: the owner stays usable
    EXPECT_EQ(form.GetDlgItemInt(kEditInt), 5u);
    EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(form.m_hWnd, IDOK)), &form.m_okButton);
    form.SetDlgItemText(kEditInt, "8");
    // Reads "8" back into m_count; it passes the 0..10 check, so UpdateData returns TRUE.
    EXPECT_TRUE(form.UpdateData(TRUE));
    EXPECT_EQ(form.m_count, 8);
    // A command the dialog has no handler for goes on to the application.
    EXPECT_EQ(app.helpAsked, 0);
    form.SendMessage(WM_COMMAND, ID_HELP);
    EXPECT_EQ(app.helpAsked, 1);
    // Making the form active first means the destroy must hand activation back to its owner.
    form.SetActiveWindow();
    form.DestroyWindow();
    EXPECT_EQ(form.m_hWnd, nullptr);
    EXPECT_EQ(form.m_okButton.m_hWnd, nullptr); // let go of with its window
    EXPECT_EQ(GetActiveWindow(), main.m_hWnd);  // the owner takes over
}

TEST_F(DialogTest, ADialogThatCannotBeMadeReturnsMinusOne) {
    // No template can be found for this id, so DoModal returns -1 and must leave the owner
    // enabled.
    CDialog fromResource(4711u, &main); // no template loader installed
    EXPECT_EQ(fromResource.DoModal(), -1);
    EXPECT_TRUE(main.IsWindowEnabled());
    DialogTemplate broken = FormTemplate();
    // One control of an unknown class makes creating the dialog fail, again giving -1 with the
    // owner enabled.
    broken.items[0].className = "NoSuchClass";
    CDialog dlg;
    dlg.InitModalIndirect(&broken, &main);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_TRUE(main.IsWindowEnabled());
}

} // namespace
