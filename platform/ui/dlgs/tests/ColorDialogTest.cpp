#include "platform/ui/dlgs/ColorDialog.h"

#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/display/Composition.h"
#include "platform/ui/dlgs/tests/ModalSteps.h"

#include <gtest/gtest.h>

namespace {

using namespace plat::ui::test;

// Replaces the text of a value field as an operator would: click, select all, type.
dlgtest::Step TypeValue(int id, const char *text) {
    return [id, text = std::string(text)](HWND d) {
        ASSERT_TRUE(Click(d, id));
        SendDlgItemMessage(d, id, EM_SETSEL, 0, -1);
        PressKey(VK_DELETE);
        TypeText(text.c_str());
    };
}

dlgtest::Step Press(int id) {
    return [id](HWND d) { ASSERT_TRUE(Click(d, id)); };
}

struct Values {
    int red = -1, green = -1, blue = -1;
};

dlgtest::Step ReadValues(Values &out) {
    return [&out](HWND d) {
        out.red = static_cast<int>(GetDlgItemInt(d, COLOR_RED, nullptr, FALSE));
        out.green = static_cast<int>(GetDlgItemInt(d, COLOR_GREEN, nullptr, FALSE));
        out.blue = static_cast<int>(GetDlgItemInt(d, COLOR_BLUE, nullptr, FALSE));
    };
}

// The colour the swatch shows, at its centre (0x00RRGGBB turned into a COLORREF).
dlgtest::Step ReadSwatch(COLORREF &out) {
    return [&out](HWND d) {
        PumpUntilIdle();
        plat::ui::PictureCopy picture;
        ASSERT_TRUE(plat::ui::CopyPicture(d, 0, &picture));
        RECT dialog, swatch;
        GetWindowRect(d, &dialog);
        GetWindowRect(GetDlgItem(d, COLOR_CURRENT), &swatch);
        const int x = (swatch.left + swatch.right) / 2 - dialog.left;
        const int y = (swatch.top + swatch.bottom) / 2 - dialog.top;
        ASSERT_TRUE(x >= 0 && x < picture.width && y >= 0 && y < picture.height);
        const uint32_t pixel = picture.pixels[static_cast<size_t>(y) * picture.width + x];
        out = RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    };
}

class ColorDialogTest : public ::testing::Test {
protected:
    void SetUp() override { plat::MessageBoxQueue::Clear(); }
    void TearDown() override { plat::MessageBoxQueue::Clear(); }
    dlgtest::ModalSteps m_steps;
};

TEST_F(ColorDialogTest, TypedValuesComeBackAndShowInTheSwatch) {
    CColorDialog dialog(RGB(1, 2, 3), CC_FULLOPEN);
    COLORREF swatch = 0;
    m_steps.Add(TypeValue(COLOR_RED, "200"));
    m_steps.Add(TypeValue(COLOR_GREEN, "100"));
    m_steps.Add(TypeValue(COLOR_BLUE, "50"));
    m_steps.Add(ReadSwatch(swatch));
    m_steps.Add(Press(IDOK));
    ASSERT_EQ(m_steps.Run(dialog), IDOK);
    EXPECT_EQ(swatch, RGB(200, 100, 50));
    EXPECT_EQ(dialog.GetColor(), RGB(200, 100, 50));
    EXPECT_EQ(dialog.m_cc.rgbResult, RGB(200, 100, 50));
    EXPECT_TRUE(plat::MessageBoxQueue::Shown().empty());
}

TEST_F(ColorDialogTest, AClickedCellFillsTheValuesAndComesBack) {
    const int cell = 21;
    const COLORREF blue = CColorDialog::BasicColor(cell);
    CColorDialog dialog;
    Values values;
    COLORREF swatch = 0;
    m_steps.Add(Press(COLOR_BASIC_FIRST + cell));
    m_steps.Add(ReadValues(values));
    m_steps.Add(ReadSwatch(swatch));
    m_steps.Add(Press(IDOK));
    ASSERT_EQ(m_steps.Run(dialog), IDOK);
    EXPECT_EQ(values.red, GetRValue(blue));
    EXPECT_EQ(values.green, GetGValue(blue));
    EXPECT_EQ(values.blue, GetBValue(blue));
    EXPECT_EQ(swatch, blue);
    EXPECT_EQ(dialog.GetColor(), blue);
}

TEST_F(ColorDialogTest, StartsAtTheInitialColourAndCancelKeepsIt) {
    const COLORREF initial = RGB(10, 20, 30);
    CColorDialog dialog(initial);
    EXPECT_TRUE(dialog.m_cc.Flags & CC_RGBINIT);
    Values values;
    m_steps.Add(ReadValues(values));
    m_steps.Add(Press(COLOR_BASIC_FIRST + 3));
    m_steps.Add(TypeValue(COLOR_GREEN, "99"));
    m_steps.Add(Press(IDCANCEL));
    ASSERT_EQ(m_steps.Run(dialog), IDCANCEL);
    EXPECT_EQ(values.red, 10);
    EXPECT_EQ(values.green, 20);
    EXPECT_EQ(values.blue, 30);
    EXPECT_EQ(dialog.GetColor(), initial);

    // Black is the starting colour of a dialog given none.
    CColorDialog black;
    EXPECT_FALSE(black.m_cc.Flags & CC_RGBINIT);
    m_steps.Add(ReadValues(values));
    m_steps.Add(Press(IDOK));
    ASSERT_EQ(m_steps.Run(black), IDOK);
    EXPECT_EQ(values.red + values.green + values.blue, 0);
    EXPECT_EQ(black.GetColor(), RGB(0, 0, 0));
}

TEST_F(ColorDialogTest, ValuesOutOfRangeOrNotNumbersAreRefusedOnOk) {
    struct Case {
        const char *typed;
        const char *told;
    };
    const Case bad[] = {
        {"256", "Please enter an integer between 0 and 255."},
        {"-1", "Please enter an integer between 0 and 255."},
        {"x7", "Please enter an integer."},
        {"", "Please enter an integer."},
    };
    CColorDialog dialog(RGB(5, 5, 5));
    std::vector<bool> focusBack;
    for (const Case &c : bad) {
        m_steps.Add(TypeValue(COLOR_GREEN, c.typed));
        m_steps.Add(Press(IDOK));
        m_steps.Add([&focusBack](HWND d) {
            focusBack.push_back(GetFocus() == GetDlgItem(d, COLOR_GREEN));
        });
    }
    m_steps.Add(TypeValue(COLOR_GREEN, "255"));
    m_steps.Add(Press(IDOK));
    ASSERT_EQ(m_steps.Run(dialog), IDOK);
    auto shown = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(shown.size(), std::size(bad));
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].text, bad[i].told) << bad[i].typed;
        EXPECT_TRUE(focusBack[i]) << bad[i].typed;
    }
    EXPECT_EQ(dialog.GetColor(), RGB(5, 255, 5));
}

} // namespace
