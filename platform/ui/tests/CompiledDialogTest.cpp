// A dialog made by resource id from a compiled resource script: found through the resource
// chain, its controls found by id, a value typed, OK pressed and read back by data exchange.
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/res/ResourceChain.h"

#include "platform/MessageBox.h"
#include "testsupport/TestData.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace kit = plat::ui::test;

// The dialog is looked up by template id 120 through the resource chain, and its controls only by
// these numbers, so they must match the compiled template in the loaded module.
constexpr UINT kFormId = 120;
constexpr int kCount = 1001, kName = 1003, kCheck = 1004;

class CCompiledFormDlg : public CDialog {
public:
    CCompiledFormDlg(CWnd *parent) : CDialog(kFormId, parent) {}
    int m_count = 3;
    CString m_name = "abc";
    int m_check = 0;
    std::function<void(CCompiledFormDlg &)> whenShown;
    CString caption;

    // The base call runs data exchange into the controls, so the count edit already shows 3 when
    // whenShown runs. The posted WM_USER + 7 is handled only once the modal loop is pumping, so
    // typed keys and clicks reach a dialog that is already shown.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        GetWindowText(caption);
        PostMessage(WM_USER + 7);
        return TRUE;
    }
    void DoDataExchange(CDataExchange *dx) override {
        DDX_Text(dx, kCount, m_count);
        DDX_Text(dx, kName, m_name);
        DDX_Check(dx, kCheck, m_check);
    }
    // A null whenShown makes this handler do nothing.
    afx_msg LRESULT OnShown(WPARAM, LPARAM) {
        if (whenShown) whenShown(*this);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCompiledFormDlg, CDialog)
ON_MESSAGE(WM_USER + 7, OnShown)
END_MESSAGE_MAP()

class CCompiledApp : public CWinApp {
public:
    CCompiledApp() : CWinApp("CompiledDialogTest") {}
};

// The module is loaded before DoModal so id 120 resolves. Traced: "42" typed into the focused
// count edit gives m_count 42, one click checks the box that started at 0, m_name keeps "abc"
// because its edit got no input, and Enter ends the dialog with IDOK.
TEST(CompiledDialog, IsFoundByIdDrivenAndReadBack) {
    HMODULE module =
        plat::res::LoadResourceModule(plat::test::TestData("UiTestDialogs.dll").c_str());
    ASSERT_NE(module, nullptr);
    CCompiledApp app;
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480),
                              nullptr, 0));
    app.m_pMainWnd = &main;

    CCompiledFormDlg form(&main);
    form.whenShown = [](CCompiledFormDlg &dlg) {
        EXPECT_EQ(dlg.GetDlgItemInt(kCount), 3u); // written out from the member
        ASSERT_NE(dlg.GetDlgItem(kName), nullptr);
        dlg.GetDlgItem(kCount)->SetFocus();
        kit::TypeText("42");
        kit::Click(dlg.m_hWnd, kCheck);
        kit::PressKey(VK_RETURN);
    };
    EXPECT_EQ(form.DoModal(), IDOK);
    EXPECT_EQ(form.caption, CString("Compiled form"));
    EXPECT_EQ(form.m_count, 42);
    EXPECT_EQ(form.m_name, CString("abc"));
    EXPECT_EQ(form.m_check, 1);

    // The main window is unhooked from the app, destroyed and its messages pumped before the
    // module is freed.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
    kit::PumpUntilIdle();
    plat::res::FreeResourceModule(module);
}

// No module is loaded in this test, so id 4242 has no template and DoModal returns -1.
TEST(CompiledDialog, AnIdNoModuleHasCannotBeMade) {
    CCompiledApp app;
    CDialog missing(4242);
    EXPECT_EQ(missing.DoModal(), -1);
}

} // namespace
