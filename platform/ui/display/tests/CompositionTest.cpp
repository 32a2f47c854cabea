// Composition of window trees into pictures, checked through PNG files read back.
#include "platform/ui/display/Composition.h"
#include "platform/ui/display/WindowRgn.h"

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/TestKit.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using plat::ui::test::PumpUntilIdle;

constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kBlue = RGB(0, 0, 220);

// A window that fills its client area with the colour in its user data at every WM_PAINT.
LRESULT CALLBACK SolidProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH brush =
            CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtr(hwnd, GWLP_USERDATA)));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

const char *SolidClass() {
    static const bool registered = [] {
        WNDCLASS cls{};
        cls.lpfnWndProc = SolidProc;
        cls.lpszClassName = "DisplayTestSolid";
        return RegisterClass(&cls) != 0;
    }();
    (void)registered;
    return "DisplayTestSolid";
}

struct Png {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    COLORREF At(int x, int y) const {
        const uint8_t *p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return RGB(p[0], p[1], p[2]);
    }
};

bool ReadPng(const fs::path &path, Png *out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
}

class Composition : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ui::InstallComposition();
        m_dir = fs::temp_directory_path() /
                ("display-test-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
            DestroyWindow(*it);
        PumpUntilIdle();
        fs::remove_all(m_dir);
    }

    HWND Make(HWND parent, COLORREF colour, RECT r, DWORD style = 0, const char *cls = nullptr) {
        DWORD base = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
        HWND hwnd =
            CreateWindowEx(0, cls ? cls : SolidClass(), "", base | style, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, parent, nullptr, nullptr, nullptr);
        SetWindowLongPtr(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
        if (!parent) m_windows.push_back(hwnd);
        return hwnd;
    }

    Png Save(HWND hwnd) {
        fs::path path = m_dir / "window.png";
        fs::remove(path);
        Png png;
        EXPECT_TRUE(plat::ui::SaveWindowAsPng(hwnd, path.c_str()));
        EXPECT_TRUE(ReadPng(path, &png));
        return png;
    }

    fs::path m_dir;
    std::vector<HWND> m_windows;
};

TEST_F(Composition, ChildrenDrawInsideTheirParentsOnly) {
    HWND top = Make(nullptr, kRed, RECT{300, 200, 400, 280});
    HWND panel = Make(top, kGreen, RECT{10, 10, 60, 50});
    Make(panel, kBlue, RECT{30, 20, 90, 80}); // reaches past the panel's right and bottom
    PumpUntilIdle();

    Png png = Save(top);
    ASSERT_EQ(png.width, 100);
    ASSERT_EQ(png.height, 80);
    EXPECT_EQ(png.At(2, 2), kRed);
    EXPECT_EQ(png.At(12, 12), kGreen);
    EXPECT_EQ(png.At(10 + 30 + 5, 10 + 20 + 5), kBlue);
    EXPECT_EQ(png.At(10 + 50 + 5, 10 + 25), kRed); // right of the panel, inside the child's rect
    EXPECT_EQ(png.At(10 + 35, 10 + 40 + 5), kRed); // below the panel

    // A child saved alone shows only its own place.
    Png child = Save(panel);
    ASSERT_EQ(child.width, 50);
    EXPECT_EQ(child.At(1, 1), kGreen);
    EXPECT_EQ(child.At(45, 35), kBlue);
}

TEST_F(Composition, ParentPaintsAroundChildrenItClips) {
    struct Case {
        DWORD style;
        COLORREF childAfterParentRepaint;
    };
    const Case cases[] = {{WS_CLIPCHILDREN, kBlue}, {0, kRed}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        HWND top = Make(nullptr, kRed, RECT{0, 0, 60, 60}, c.style);
        Make(top, kBlue, RECT{20, 20, 40, 40});
        PumpUntilIdle();
        // Only the parent repaints; the child's pending paint (if any) has not run yet.
        InvalidateRect(top, nullptr, TRUE);
        SendMessage(top, WM_PAINT, 0, 0);
        plat::ui::PictureCopy picture;
        ASSERT_TRUE(plat::ui::CopyPicture(top, 0, &picture));
        EXPECT_EQ(picture.pixels[30 * 60 + 30], (GetRValue(c.childAfterParentRepaint) << 16) |
                                                    (GetGValue(c.childAfterParentRepaint) << 8) |
                                                    GetBValue(c.childAfterParentRepaint));
        EXPECT_EQ(picture.pixels[5 * 60 + 5], 200u << 16);
        DestroyWindow(top);
        m_windows.pop_back();
    }
}

TEST_F(Composition, ClippedSiblingStaysUnderTheOneAbove) {
    HWND top = Make(nullptr, kRed, RECT{0, 0, 80, 40});
    HWND above = Make(top, kBlue, RECT{30, 0, 60, 40}, WS_CLIPSIBLINGS);
    HWND below = Make(top, kGreen, RECT{0, 0, 50, 40}, WS_CLIPSIBLINGS);
    SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    PumpUntilIdle();
    InvalidateRect(below, nullptr, TRUE);
    UpdateWindow(below); // paints after the sibling above it

    Png png = Save(top);
    EXPECT_EQ(png.At(10, 10), kGreen);
    EXPECT_EQ(png.At(40, 10), kBlue);
    EXPECT_EQ(png.At(70, 10), kRed);
}

TEST_F(Composition, WindowRegionCutsThePicture) {
    HWND top = Make(nullptr, kRed, RECT{0, 0, 40, 40});
    HRGN region = CreateRectRgn(0, 0, 40, 40);
    HRGN corner = CreateRectRgn(0, 0, 8, 8);
    CombineRgn(region, region, corner, RGN_DIFF);
    DeleteObject(corner);
    ASSERT_EQ(SetWindowRgn(top, region, TRUE), 1);
    HWND child = Make(top, kBlue, RECT{20, 20, 40, 40});
    SetWindowRgn(child, CreateEllipticRgn(0, 0, 20, 20), TRUE);
    PumpUntilIdle();

    Png png = Save(top);
    EXPECT_EQ(png.At(2, 2), RGB(0, 0, 0)); // the cut corner shows nothing
    EXPECT_EQ(png.At(8, 2), kRed);
    EXPECT_EQ(png.At(30, 30), kBlue);
    EXPECT_EQ(png.At(21, 21), kRed); // outside the child's ellipse

    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(top, copy), ERROR);
    EXPECT_FALSE(PtInRegion(copy, 3, 3));
    EXPECT_TRUE(PtInRegion(copy, 9, 3));
    SetWindowRgn(top, nullptr, TRUE);
    EXPECT_EQ(GetWindowRgn(top, copy), ERROR);
    DeleteObject(copy);
    PumpUntilIdle();
    EXPECT_EQ(Save(top).At(2, 2), kRed);
}

LRESULT CALLBACK ErasedOnlyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(Composition, EraseFillsWithTheClassBrush) {
    struct Case {
        const char *name;
        HBRUSH brush;
        COLORREF expected;
    };
    const Case cases[] = {
        {"DisplayTestErasedSolid", CreateSolidBrush(RGB(0, 128, 255)), RGB(0, 128, 255)},
        {"DisplayTestErasedSystem", reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
         GetSysColor(COLOR_WINDOW)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WNDCLASS cls{};
        cls.lpfnWndProc = ErasedOnlyProc;
        cls.lpszClassName = c.name;
        cls.hbrBackground = c.brush;
        ASSERT_NE(RegisterClass(&cls), 0);
        HWND top = Make(nullptr, 0, RECT{0, 0, 30, 20}, 0, c.name);
        PumpUntilIdle();
        Png png = Save(top);
        EXPECT_EQ(png.At(0, 0), c.expected);
        EXPECT_EQ(png.At(29, 19), c.expected);
    }
    DeleteObject(cases[0].brush);
}

// A window that draws a frame of its own in WM_NCPAINT, as skinned edits do.
LRESULT CALLBACK FramedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCPAINT) {
        HDC dc = GetWindowDC(hwnd);
        RECT r;
        GetClientRect(hwnd, &r); // the whole window: there is no non-client area
        HBRUSH brush = CreateSolidBrush(RGB(100, 100, 100));
        FrameRect(dc, &r, brush);
        DeleteObject(brush);
        ReleaseDC(hwnd, dc);
        return 0;
    }
    return SolidProc(hwnd, message, wParam, lParam);
}

TEST_F(Composition, FrameIsDrawnAfterTheClientArea) {
    WNDCLASS cls{};
    cls.lpfnWndProc = FramedProc;
    cls.lpszClassName = "DisplayTestFramed";
    ASSERT_NE(RegisterClass(&cls), 0);
    HWND top = Make(nullptr, kRed, RECT{0, 0, 60, 40});
    Make(top, kBlue, RECT{10, 10, 50, 30}, 0, "DisplayTestFramed");
    PumpUntilIdle();
    Png png = Save(top);
    EXPECT_EQ(png.At(10, 10), RGB(100, 100, 100));
    EXPECT_EQ(png.At(49, 29), RGB(100, 100, 100));
    EXPECT_EQ(png.At(11, 11), kBlue);
}

TEST_F(Composition, CaptionedWindowShowsItsCaptionAndFrameAroundTheClientArea) {
    HWND top = Make(nullptr, kRed, RECT{100, 100, 300, 220}, WS_CAPTION | WS_SYSMENU);
    SetWindowText(top, "Captioned");
    Make(top, kBlue, RECT{0, 0, 20, 20}); // at the client area's corner
    PumpUntilIdle();
    Png png = Save(top);
    ASSERT_EQ(png.width, 200); // the whole window, frame and caption included
    ASSERT_EQ(png.height, 120);
    const COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION);
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    EXPECT_EQ(png.At(0, 0), frame);          // the outline
    EXPECT_EQ(png.At(100, 2), caption);      // the caption band
    EXPECT_EQ(png.At(1, 60), caption);       // the side frame
    EXPECT_EQ(png.At(3 + 25, 26 + 5), kRed); // the client area, painted by the window
    EXPECT_EQ(png.At(3 + 1, 26 + 1), kBlue); // a child at the client's corner
    // The close button's glyph in the caption text's colour, nothing of the client over it.
    bool glyph = false;
    for (int y = 3; y < 26; ++y)
        for (int x = 200 - 3 - 28; x < 197; ++x)
            glyph = glyph || png.At(x, y) == GetSysColor(COLOR_CAPTIONTEXT);
    EXPECT_TRUE(glyph);
    // A client DC cannot reach the frame; a window DC can.
    HDC client = GetDC(top);
    RECT all{-10, -40, 300, 300};
    HBRUSH green = CreateSolidBrush(kGreen);
    FillRect(client, &all, green);
    ReleaseDC(top, client);
    png = Save(top);
    EXPECT_EQ(png.At(100, 2), caption);
    EXPECT_EQ(png.At(3 + 25, 26 + 5), kGreen);
    HDC whole = GetWindowDC(top);
    FillRect(whole, &all, green);
    ReleaseDC(top, whole);
    png = Save(top);
    EXPECT_EQ(png.At(100, 2), kGreen);
    DeleteObject(green);
}

HBRUSH dialogBrush = nullptr;

INT_PTR CALLBACK ColouredDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_CTLCOLORDLG) return reinterpret_cast<INT_PTR>(dialogBrush);
    return message == WM_INITDIALOG;
}

TEST_F(Composition, DialogErasesWithItsOwnColourOrTheFaceColour) {
    dialogBrush = CreateSolidBrush(RGB(10, 200, 30));
    plat::ui::DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.cx = 40;
    t.cy = 40;
    struct Case {
        DLGPROC proc;
        COLORREF expected;
    };
    const Case cases[] = {{ColouredDialogProc, RGB(10, 200, 30)},
                          {nullptr, GetSysColor(COLOR_BTNFACE)}};
    for (const Case &c : cases) {
        HWND dialog = CreateDialogIndirectParam(nullptr, &t, nullptr, c.proc, 0);
        ASSERT_NE(dialog, nullptr);
        m_windows.push_back(dialog);
        PumpUntilIdle();
        EXPECT_EQ(Save(dialog).At(3, 3), c.expected);
    }
    for (HWND w : m_windows)
        DestroyWindow(w);
    m_windows.clear();
    DeleteObject(dialogBrush);
}

TEST_F(Composition, DcOutlivesTheResizeOfItsWindow) {
    HWND top = Make(nullptr, kRed, RECT{0, 0, 50, 50});
    PumpUntilIdle();
    HDC held = GetDC(top);
    SetWindowPos(top, nullptr, 0, 0, 120, 90, SWP_NOMOVE | SWP_NOZORDER);
    PumpUntilIdle();
    RECT r{0, 0, 50, 50};
    FillRect(held, &r, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)); // into the old picture
    ReleaseDC(top, held);

    Png png = Save(top);
    EXPECT_EQ(png.width, 120);
    EXPECT_EQ(png.At(100, 80), kRed);
}

TEST_F(Composition, PicturesOfDestroyedWindowsAreFreed) {
    HWND first = Make(nullptr, kRed, RECT{0, 0, 10, 10});
    PumpUntilIdle();
    EXPECT_NE(plat::ui::PictureGeneration(first), 0u);
    DestroyWindow(first);
    m_windows.clear();
    Make(nullptr, kBlue, RECT{0, 0, 10, 10});
    PumpUntilIdle();
    EXPECT_EQ(plat::ui::PictureGeneration(first), 0u);
}

TEST_F(Composition, SavingFailsForHiddenWindowsAndBadPaths) {
    HWND top = Make(nullptr, kRed, RECT{0, 0, 10, 10});
    PumpUntilIdle();
    EXPECT_FALSE(plat::ui::SaveWindowAsPng(top, (m_dir / "no" / "such" / "x.png").c_str()));
    EXPECT_FALSE(plat::ui::SaveWindowAsPng(top, nullptr));
    ShowWindow(top, SW_HIDE);
    EXPECT_FALSE(plat::ui::SaveWindowAsPng(top, (m_dir / "hidden.png").c_str()));
    EXPECT_FALSE(
        plat::ui::SaveWindowAsPng(reinterpret_cast<HWND>(0x7777), (m_dir / "x.png").c_str()));
}

} // namespace
