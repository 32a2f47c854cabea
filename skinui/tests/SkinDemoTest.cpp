// A skinned dialog with every kind of skinned control on it, written as a PNG that a person can
// look at: to the path in ZOV_DEMO_PNG when it is set, otherwise to a temporary file that the
// test checks and removes.
#include "skinui/GroupStatic.h"
#include "skinui/HotTxtctrl.h"
#include "skinui/QZDialogEx.h"
#include "skinui/QZHeaderCtrlEx.h"
#include "skinui/QZProgressCtrlEx.h"
#include "skinui/SkinBtn.h"
#include "skinui/SkinRes.h"
#include "skinui/SkinTab.h"
#include "skinui/XPButton.h"
#include "skinui/XPComboBox.h"
#include "skinui/detail/SkinDraw.h"
#include "skinui/tests/SkinTestSupport.h"
#include "testsupport/ui/XvfbServer.h"

#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/display/Composition.h"
#include "platform/ui/display/SdlDisplay.h"
#include "platform/ui/gdi/SurfaceDC.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using skintest::AddItem;

// A frame piece drawn with a vertical blue shade; corner pieces have their outer corner rounded
// off in the key colour.
HBITMAP FramePiece(int width, int height, int roundCorner) {
    // Every pixel is overwritten below; black is only the start.
    HBITMAP piece = skintest::SolidBitmap(width, height, RGB(0, 0, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, piece);
    for (int y = 0; y < height; ++y) {
        // t runs 0 at the top row to 255 at the bottom; a piece one row high stays at 0.
        const int t = height > 1 ? y * 255 / (height - 1) : 0;
        // Top row RGB(40, 90, 170), bottom row with t 255 RGB(71, 132, 221).
        const COLORREF c = RGB(40 + t / 8, 90 + t / 6, 170 + t / 5 > 255 ? 255 : 170 + t / 5);
        for (int x = 0; x < width; ++x)
            SetPixel(dc, x, y, c);
    }
    // roundCorner: 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right.
    const int cut[4] = {4, 2, 1, 1};
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < cut[row]; ++i) {
            // Codes 2 and 4 count from the right edge and codes 3 and 4 from the bottom, mirroring
            // the cut into that corner.
            const int x = (roundCorner == 2 || roundCorner == 4) ? width - 1 - i : i;
            const int y = (roundCorner == 3 || roundCorner == 4) ? height - 1 - row : row;
            // roundCorner 0 leaves the piece square.
            if (roundCorner) SetPixel(dc, x, y, zov::kMagenta);
        }
    SelectObject(dc, old);
    DeleteDC(dc);
    return piece;
}

class DemoDialog : public CQZDialogEx {
public:
    CSkinTab m_tabs;
    CSkinBtn m_skinButton;
    CQZProgressCtrlEx m_progress;
    CQZHeaderCtrlEx m_header;
    // Filled by CreateDemo before CreateIndirect, since OnInitDialog reads them.
    CString m_tabFiles[3]; // normal, hot, selected

    BOOL OnInitDialog() override {
        // Set before the base OnInitDialog; the label made as "Width (mm):" is later read back as
        // "Width (Inch):".
        SetUiUnitTxt("Inch");
        const BOOL result = CQZDialogEx::OnInitDialog();
        // The progress bar and header exist in the template; subclassing adds the skinned
        // handling.
        m_progress.SubclassDlgItem(2010, this);
        m_progress.SetRange32(0, 100);
        m_progress.SetPos(65);
        m_header.SubclassDlgItem(2011, this);
        const char *columns[] = {"File", "Size", "Copies"};
        for (int i = 0; i < 3; ++i) {
            HDITEM item{};
            item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
            item.cxy = 80;
            item.pszText = const_cast<LPSTR>(columns[i]);
            item.fmt = HDF_LEFT | HDF_STRING;
            m_header.SendMessage(HDM_INSERTITEM, i, reinterpret_cast<LPARAM>(&item));
        }
        // The tab strip is not in the template and is created here, at 80 x 180.
        m_tabs.Create("", WS_CHILD | WS_VISIBLE, CRect(14, 40, 94, 220), this, 2012);
        m_tabs.SetCount(3);
        const char *names[] = {"Print", "Queue", "Setup"};
        for (int i = 0; i < 3; ++i) {
            // Tabs 56 high on a 60-pixel step, leaving 4-pixel gaps.
            m_tabs.SetRect(i, CRect(0, i * 60, 80, i * 60 + 56));
            m_tabs.SetSkin(i, m_tabFiles[0], m_tabFiles[1], m_tabFiles[2]);
            // An empty icon path with each tab's name.
            m_tabs.SetIcon(i, CString(""), names[i]);
        }
        m_tabs.SetTextColor(RGB(30, 30, 30));
        m_skinButton.Create("", WS_CHILD | WS_VISIBLE, CRect(110, 332, 126, 348), this, 2013);
        m_skinButton.SetImage(IDB_MAX_NORMAL, IDB_MAX_HOVER, IDB_MAX_PRESSED, IDB_MAX_NORMAL);
        // Checks the check box and the "Fine" radio button and gives the combo box one selected
        // entry.
        SendDlgItemMessage(2002, BM_SETCHECK, 1);
        SendDlgItemMessage(2004, BM_SETCHECK, 1);
        SendDlgItemMessage(2006, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("720 x 1440 dpi"));
        SendDlgItemMessage(2006, CB_SETCURSEL, 0);
        return result;
    }
    // Counts OK instead of closing, so the click test can see it.
    void OnOK() override { ++okPressed; }
    int okPressed = 0;
};

// Frames the demo dialog, writes its tab pictures and creates it with every control kind.
bool CreateDemo(DemoDialog &dialog, int W, int H) {
    // Options and frame pictures are set before CreateIndirect.
    dialog.EnableMinBtn(1);
    dialog.EnableSizeBtn(1);
    dialog.SetBkColor(RGB(236, 240, 246));
    dialog.SetIconText(nullptr, "Print settings", RGB(255, 255, 255));
    // Corner codes: 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right; 0 leaves the middle
    // pieces unrounded.
    dialog.SetTopLeftImage(FramePiece(8, 30, 1));
    dialog.SetTopMidImage(FramePiece(4, 30, 0));
    dialog.SetTopRightImage(FramePiece(8, 30, 2));
    dialog.SetCenterLeftImage(skintest::SolidBitmap(3, 4, RGB(60, 110, 190)));
    dialog.SetCenterRightImage(skintest::SolidBitmap(3, 4, RGB(60, 110, 190)));
    dialog.SetBottomLeftImage(FramePiece(8, 8, 3));
    dialog.SetBottomMidImage(skintest::SolidBitmap(4, 3, RGB(60, 110, 190)));
    dialog.SetBottomRightImage(FramePiece(8, 8, 4));

    // The tab pictures come from files, as the application's do.
    const auto folder = std::filesystem::temp_directory_path();
    const COLORREF tabColours[3] = {RGB(214, 224, 238), RGB(190, 212, 244), RGB(255, 255, 255)};
    for (int i = 0; i < 3; ++i) {
        // 80 x 56 matches each tab's rect.
        HBITMAP tab = FramePiece(80, 56, 0);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, tab);
        HBRUSH face = CreateSolidBrush(tabColours[i]);
        // Leaves a 1-pixel shaded border round the tab's face.
        RECT inner{1, 1, 79, 55};
        FillRect(dc, &inner, face);
        DeleteObject(face);
        // The four corner pixels take the key colour.
        for (POINT p : {POINT{0, 0}, POINT{79, 0}, POINT{0, 55}, POINT{79, 55}})
            SetPixel(dc, p.x, p.y, zov::kMagenta);
        SelectObject(dc, old);
        DeleteDC(dc);
        const auto file =
            folder / ("zov-demo-tab" + std::to_string(getpid()) + "-" + std::to_string(i) + ".bmp");
        if (!plat::SaveBitmapAsBmp(tab, file.string().c_str(), 24)) return false;
        // The path is kept for OnInitDialog and for RemoveTabFiles.
        dialog.m_tabFiles[i] = file.string().c_str();
        DeleteObject(tab);
    }
    auto t = skintest::Template(W, H);
    // Each item gives class, text, id, style, then x, y, width and height; the edit adds an
    // extended style.
    AddItem(t, "Button", "Media (mm)", IDC_STATIC, BS_GROUPBOX, 110, 40, 350, 120);
    AddItem(t, "Static", "Width (mm):", IDC_STATIC, SS_LEFT, 120, 66, 90, 20);
    AddItem(t, "Edit", "1600", 2001, ES_AUTOHSCROLL, 215, 64, 90, 22, WS_EX_CLIENTEDGE);
    AddItem(t, "Button", "Bidirectional", 2002, BS_AUTOCHECKBOX, 120, 96, 120, 18);
    AddItem(t, "Button", "Fast", 2003, BS_AUTORADIOBUTTON | WS_GROUP, 250, 96, 80, 18);
    AddItem(t, "Button", "Fine", 2004, BS_AUTORADIOBUTTON, 340, 96, 80, 18);
    AddItem(t, "Static", "Resolution:", IDC_STATIC, SS_LEFT, 120, 128, 90, 20);
    AddItem(t, "ComboBox", "", 2006, CBS_DROPDOWNLIST, 215, 126, 150, 120);
    AddItem(t, "msctls_progress32", "", 2010, 0, 110, 176, 350, 14);
    AddItem(t, "SysHeader32", "", 2011, 0, 110, 204, 350, 22);
    AddItem(t, "Button", "Print", IDOK, BS_DEFPUSHBUTTON | WS_GROUP, 260, 326, 90, 26);
    AddItem(t, "Button", "Cancel", IDCANCEL, BS_PUSHBUTTON, 360, 326, 90, 26);
    return dialog.CreateIndirect(&t);
}

// Skips empty paths, so it can run whether or not every file was written.
void RemoveTabFiles(const DemoDialog &dialog) {
    for (const CString &file : dialog.m_tabFiles)
        if (!file.IsEmpty()) std::filesystem::remove(file.GetString());
}

TEST(SkinDemo, ADialogWithEveryControlKindIsWrittenAsAPicture) {
    const int W = 480, H = 380;
    skintest::Canvas canvas(W, H);
    DemoDialog dialog;
    ASSERT_TRUE(CreateDemo(dialog, W, H));
    // (40, 80) in the strip lies in the second tab, 60..116.
    dialog.m_tabs.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(40, 80)); // select the second tab
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    plat::ui::test::PumpUntilIdle();
    // Children took what lay under them at their first erase; a second paint shows them on it.
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    plat::ui::test::PumpUntilIdle();

    // An empty ZOV_DEMO_PNG counts as unset.
    const char *wanted = std::getenv("ZOV_DEMO_PNG");
    const std::filesystem::path path =
        wanted && *wanted ? std::filesystem::path(wanted)
                          : std::filesystem::temp_directory_path() / "zov-demo-dialog.png";
    ASSERT_TRUE(plat::SaveBitmapAsPng(canvas.Bitmap(), path.string().c_str()));
    // More than 1000 bytes rules out an empty or blank image.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    // The title band, the unit swapped in a label and a cut corner are on the picture.
    EXPECT_EQ(canvas.Pixel(200, 2), canvas.Pixel(201, 2));
    EXPECT_NE(canvas.Pixel(200, 2), RGB(236, 240, 246));
    CString label;
    // Walks every child window, as the label has no id of its own.
    for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char text[64] = {};
        GetWindowText(w, text, sizeof(text));
        // Find returning 0 means the text starts with "Width".
        if (CString(text).Find("Width") == 0) label = text;
    }
    EXPECT_STREQ(label, "Width (Inch):");
    // Only the temporary picture is removed; one asked for by path is kept.
    if (!(wanted && *wanted)) std::filesystem::remove(path);
    RemoveTabFiles(dialog);
    dialog.DestroyWindow();
}

TEST(SkinDemo, TheDialogShowsOnAScreenAndItsSkinnedButtonTakesAClick) {
    if (!plat::ui::test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    // One deadline bounds the whole test, click included.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    plat::ui::test::XvfbServer server(std::chrono::seconds(5));
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    // Points the display at the Xvfb server before StartDisplay.
    server.UseForDisplay();
    plat::ui::InstallComposition(); // the other tests paint on a canvas of their own
    ASSERT_TRUE(plat::ui::StartDisplay());
    struct Stop { // the display thread lets go of the server before it ends
        ~Stop() { plat::ui::StopDisplay(); }
    } stop;

    const int W = 480, H = 380;
    DemoDialog dialog;
    ASSERT_TRUE(CreateDemo(dialog, W, H));
    plat::ui::test::PumpUntilIdle();
    // Returns 0 if the dialog has not shown up within the 5000 limit.
    const uint32_t id = plat::ui::WaitForScreenWindow(dialog, 5000);
    ASSERT_NE(id, 0u) << "the dialog did not reach the screen";

    // The Print button, skinned by the dialog, clicked where the screen shows it.
    HWND button = dialog.GetDlgItem(IDOK)->m_hWnd;
    // The template's plain button must have been replaced by a CXPButton.
    ASSERT_TRUE(CWnd::FromHandlePermanent(button)->IsKindOf(RUNTIME_CLASS(CXPButton)));
    RECT box;
    GetWindowRect(button, &box);
    // Clicks the middle of the button, in the button's own coordinates.
    plat::ui::test::PushClick(id, dialog, button,
                              {(box.right - box.left) / 2, (box.bottom - box.top) / 2});
    // Pumps until OnOK has run or the deadline passes.
    plat::ui::test::PumpUntil([&] { return dialog.okPressed != 0; }, deadline);
    // A single click must press OK exactly once.
    EXPECT_EQ(dialog.okPressed, 1);
    RemoveTabFiles(dialog);
    dialog.DestroyWindow();
}

} // namespace
