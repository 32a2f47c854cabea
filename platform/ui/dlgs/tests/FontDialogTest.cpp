#include "platform/ui/dlgs/FontDialog.h"

#include "platform/MessageBox.h"
#include "platform/String.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/dlgs/tests/ModalSteps.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace plat::ui::test;

LOGFONT Font(const char *face, LONG height, LONG weight = FW_NORMAL) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    plat::CopyToFixedField(lf.lfFaceName, LF_FACESIZE, face);
    return lf;
}

std::string ItemText(HWND list, int index) {
    char text[256] = {};
    if (index < 0 || SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) >= 255)
        return "";
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// Clicks a face of the list, scrolled into view first.
dlgtest::Step ClickFace(const char *face) {
    return [face = std::string(face)](HWND d) {
        HWND list = GetDlgItem(d, lst1);
        const LRESULT index = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(face.c_str()));
        ASSERT_GE(index, 0) << face;
        SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        RECT r{};
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        ASSERT_TRUE(ClickAt(list, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    };
}

// Replaces the size field's text by typing.
dlgtest::Step TypeSize(const char *text) {
    return [text = std::string(text)](HWND d) {
        ASSERT_TRUE(Click(d, cmb3));
        SendDlgItemMessage(d, cmb3, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
        PressKey(VK_DELETE);
        TypeText(text.c_str());
    };
}

dlgtest::Step Press(int id) {
    return [id](HWND d) { ASSERT_TRUE(Click(d, id)); };
}

struct Shown {
    std::string face;
    std::string size;
    LOGFONT sample{};
};

dlgtest::Step ReadShown(Shown &out) {
    return [&out](HWND d) {
        HWND list = GetDlgItem(d, lst1);
        out.face = ItemText(list, static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0)));
        char size[32] = {};
        GetDlgItemText(d, cmb3, size, sizeof size);
        out.size = size;
        HFONT font = reinterpret_cast<HFONT>(SendDlgItemMessage(d, stc5, WM_GETFONT, 0, 0));
        out.sample = LOGFONT{};
        if (font) GetObject(font, sizeof out.sample, &out.sample);
    };
}

class FontDialogTest : public ::testing::Test {
protected:
    void SetUp() override { plat::MessageBoxQueue::Clear(); }
    void TearDown() override { plat::MessageBoxQueue::Clear(); }
    dlgtest::ModalSteps m_steps;
};

TEST_F(FontDialogTest, TheInitialFaceAndSizeArePreselected) {
    struct Case {
        const char *face;
        LONG height;
        const char *size;
    };
    const Case cases[] = {
        {"Liberation Serif", -16, "12"},
        {"liberation mono", -14, "10.5"}, // found whatever its case
        {"Arial", -16, "12"},             // not a family here: added to the list
        {"WenQuanYi Micro Hei", -96, "72"},
        {"Liberation Sans", INT32_MIN, "1638"}, // beyond every size: the largest
    };
    for (const Case &c : cases) {
        LOGFONT initial = Font(c.face, c.height);
        CFontDialog dialog(&initial);
        EXPECT_TRUE(dialog.m_cf.Flags & CF_INITTOLOGFONTSTRUCT);
        EXPECT_TRUE(dialog.m_cf.Flags & CF_SCREENFONTS);
        Shown shown;
        m_steps.Add(ReadShown(shown));
        m_steps.Add(Press(IDCANCEL));
        ASSERT_EQ(m_steps.Run(dialog), IDCANCEL) << c.face;
        EXPECT_EQ(plat::CompareNoCase(shown.face.c_str(), c.face), 0) << c.face;
        EXPECT_EQ(shown.size, c.size) << c.face;
        EXPECT_EQ(plat::CompareNoCase(shown.sample.lfFaceName, c.face), 0) << c.face;
        // Cancel leaves the font as it was given.
        EXPECT_EQ(dialog.GetFaceName(), c.face);
        EXPECT_EQ(dialog.m_lf.lfHeight, c.height);
        EXPECT_EQ(dialog.GetSize(), 0);
    }
}

TEST_F(FontDialogTest, AClickedFaceAndASizeFromTheListComeBack) {
    LOGFONT initial = Font("Liberation Sans", -16, FW_BOLD);
    CFontDialog dialog(&initial);
    Shown shown;
    m_steps.Add(ClickFace("Liberation Mono"));
    m_steps.Add([](HWND d) {
        ASSERT_TRUE(Click(d, cmb3));
        PressKey(VK_DOWN); // the size after 12 in the list
    });
    m_steps.Add(ReadShown(shown));
    m_steps.Add(Press(IDOK));
    ASSERT_EQ(m_steps.Run(dialog), IDOK);
    EXPECT_EQ(shown.size, "14");
    EXPECT_STREQ(shown.sample.lfFaceName, "Liberation Mono");
    EXPECT_EQ(shown.sample.lfHeight, -19);
    EXPECT_EQ(dialog.GetFaceName(), "Liberation Mono");
    EXPECT_EQ(dialog.GetSize(), 140);
    EXPECT_EQ(dialog.m_cf.iPointSize, 140);
    ASSERT_EQ(dialog.m_cf.lpLogFont, &dialog.m_lf);
    LOGFONT chosen{};
    dialog.GetCurrentFont(&chosen);
    EXPECT_STREQ(chosen.lfFaceName, "Liberation Mono");
    EXPECT_EQ(chosen.lfHeight, -19);
    EXPECT_EQ(chosen.lfWeight, FW_BOLD); // what the dialog does not choose stays
}

TEST_F(FontDialogTest, OkWantsAFaceAndASizeInRange) {
    const char *bad[] = {"", "0", "0.04", "1639", "12pt", "1.2.3"};
    CFontDialog dialog; // nothing given: no face, no size
    EXPECT_FALSE(dialog.m_cf.Flags & CF_INITTOLOGFONTSTRUCT);
    std::vector<bool> sizeFocused;
    m_steps.Add(Press(IDOK));
    m_steps.Add(ClickFace("Liberation Serif"));
    for (const char *size : bad) {
        m_steps.Add(TypeSize(size));
        m_steps.Add(Press(IDOK));
        m_steps.Add([&sizeFocused](HWND d) {
            HWND focus = GetFocus();
            sizeFocused.push_back(
                focus && (focus == GetDlgItem(d, cmb3) || GetParent(focus) == GetDlgItem(d, cmb3)));
        });
    }
    m_steps.Add(TypeSize("10.5"));
    m_steps.Add(Press(IDOK));
    ASSERT_EQ(m_steps.Run(dialog), IDOK);
    auto shown = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(shown.size(), 1 + std::size(bad));
    EXPECT_EQ(shown[0].text, "Choose a font from the list.");
    for (size_t i = 0; i < std::size(bad); ++i) {
        EXPECT_NE(shown[i + 1].text.find("size"), std::string::npos) << bad[i];
        EXPECT_TRUE(sizeFocused[i]) << bad[i];
    }
    EXPECT_EQ(dialog.GetFaceName(), "Liberation Serif");
    EXPECT_EQ(dialog.GetSize(), 105);
    EXPECT_EQ(dialog.m_lf.lfHeight, -14);
    EXPECT_EQ(dialog.m_lf.lfWeight, FW_NORMAL);
}

} // namespace
