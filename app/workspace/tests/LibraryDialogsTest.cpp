// The libraries' dialogs on libraries in a temporary folder: the layer-layout library and its
// grid, the media library, the measured media, the colour-coded list and the pump times; each
// also saved as a picture into the folder ZIRA_PNG names.
#include "app/core/MaterialInfoDlg.h"
#include "app/core/MediumTypeDlg.h"
#include "app/core/MediumlMan.h"
#include "app/core/MsgBoxDlg.h"
#include "app/core/PmCfgList.h"
#include "app/core/PrtLayOutlMan.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/res/PrintOptionsRes.h"
#include "app/workspace/FeatherTable.h"
#include "app/workspace/LayoutSetDlg.h"
#include "app/workspace/PumpTimeSetDlg.h"
#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/ctrl/mfc/ComboBox.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using plat::test::TempFolder;
using plat::ui::test::PumpUntilIdle;

std::vector<std::string> ListTexts(HWND dialog, int id) {
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        SendDlgItemMessage(dialog, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        texts.emplace_back(text);
    }
    return texts;
}

int ListSelection(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCURSEL, 0, 0));
}

void SelectListItem(HWND dialog, int id, int index) {
    SendDlgItemMessage(dialog, id, LB_SETCURSEL, index, 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    PumpUntilIdle();
}

void Press(HWND dialog, int id) {
    ASSERT_TRUE(plat::ui::test::Click(dialog, id));
    PumpUntilIdle();
}

bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id));
}

// ---- The layer-layout grid ----

TEST(LayoutEditor, ValuesAreClampedAndReadBack) {
    // Each case pairs the count put into word 0 with the count read back. Counts below 1 rise to 1
    // and counts above 8 fall to 8, so both 0 and the largest UINT32 are clamped.
    struct {
        UINT32 count, kept;
    } cases[] = {{0, 1}, {1, 1}, {3, 3}, {8, 8}, {9, 8}, {0xFFFFFFFF, 8}};
    for (const auto &c : cases) {
        CLayoutEditor editor;
        // Words 1..8 hold one word per row. They must come back unchanged even when the count is
        // lower, as with count 0 or 1.
        const UINT32 in[9] = {c.count, 1, 2, 3, 4, 5, 6, 0x207, 0x307};
        editor.SetValues(in);
        UINT32 out[9] = {};
        editor.GetValues(out);
        EXPECT_EQ(out[0], c.kept) << c.count;
        EXPECT_EQ(0, std::memcmp(in + 1, out + 1, 8 * sizeof(UINT32))) << "every row word kept";
    }
    // A default editor reads back a count of 1 and a first row word of 7.
    CLayoutEditor fresh;
    UINT32 out[9] = {};
    fresh.GetValues(out);
    EXPECT_EQ(out[0], 1u);
    EXPECT_EQ(out[1], 7u) << "a new row: all three kinds, number 1";
    // SetImageCount clamps to the same 1..8 range as SetValues: 12 becomes 8 and -2 becomes 1.
    fresh.SetImageCount(12);
    EXPECT_EQ(fresh.ImageCount(), 8);
    fresh.SetImageCount(-2);
    EXPECT_EQ(fresh.ImageCount(), 1);
}

// Column (x - 40) / width and row (y - 25) / height, truncated toward zero; check columns 0..2
// of the used rows only.
TEST(LayoutEditor, ClickMapping) {
    // Traces with width 30 and height 20. For x 129, y 84: (89)/30 = 2 and (59)/20 = 2, giving row
    // 2, column 2. For x 11: -29/30 truncates to 0, so it still hits column 0. For x 9: -31/30 =
    // -1, a miss. For y 85: 60/20 = 3 equals the count, a miss. For y 6: -19/20 = 0, giving row 0.
    struct {
        int x, y, width, height, count;
        bool hit;
        int row, column;
    } cases[] = {
        {41, 26, 30, 20, 3, true, 0, 0},
        {11, 26, 30, 20, 3, true, 0, 0}, // within a cell width left of the first check cell
        {9, 26, 30, 20, 3, false, 0, 0}, // further left
        {40 + 89, 25 + 59, 30, 20, 3, true, 2, 2},
        {40 + 90, 26, 30, 20, 3, false, 0, 0}, // the number column
        {41, 25 + 60, 30, 20, 3, false, 0, 0}, // below the used rows
        {41, 6, 30, 20, 3, true, 0, 0},        // within a row height above the first row
        {41, 26, 0, 20, 3, false, 0, 0},       // a control too small for a grid
        {41, 26, 30, 0, 3, false, 0, 0},
    };
    for (const auto &c : cases) {
        int row = -1;
        int column = -1;
        // HitCheckCell is static and takes the cell sizes and count as arguments, so the mapping
        // is checked without creating a window.
        const bool hit =
            CLayoutEditor::HitCheckCell(c.x, c.y, c.width, c.height, c.count, row, column);
        EXPECT_EQ(hit, c.hit) << c.x << "," << c.y;
        // Row and column are compared only when both the case and the result are hits. On a miss
        // their values are not checked.
        if (c.hit && hit) {
            EXPECT_EQ(row, c.row) << c.x << "," << c.y;
            EXPECT_EQ(column, c.column) << c.x << "," << c.y;
        }
    }
}

// ---- The library dialogs ----

// A library dialog over a library of the temporary folder; the operator's questions are answered
// with `answer` and their text numbers recorded in `messages`.
template <class Dialog, class Library, UINT TemplateId>
class LibraryDialogTest : public ::testing::Test {
protected:
    // The dialog is destroyed only if its window was created. The pump lets the destroy messages
    // finish, and clearing the message box queue keeps one test's boxes out of the next.
    void TearDown() override {
        if (dialog.GetSafeHwnd()) dialog.DestroyWindow();
        PumpUntilIdle();
        plat::MessageBoxQueue::Clear();
    }
    // The dialog is created modeless from its template and shown. Pumping lets its initial filling
    // finish before d caches the handle. A failed Create stops here with d still null.
    void Open() {
        ASSERT_TRUE(dialog.Create(TemplateId, nullptr));
        dialog.ShowWindow(SW_SHOW);
        PumpUntilIdle();
        d = dialog.m_hWnd;
    }

    // ShowMessage is overridden so that no question or warning opens a box. Each text id is
    // appended to messages, and answer is returned; it is IDYES unless a test changes it.
    class Answered : public Dialog {
    public:
        using Dialog::Dialog;
        int ShowMessage(UINT textId, UINT) override {
            messages.push_back(textId);
            return answer;
        }
        std::vector<UINT> messages;
        int answer = IDYES;
    };

    // Members are built in declaration order and destroyed in reverse. The folder therefore exists
    // before the library, the library exists before the dialog that is given it, and both go
    // before the folder does.
    TempFolder dir;
    Library library;
    Answered dialog{nullptr, library};
    HWND d = nullptr;
};

// ---- The layer-layout library dialog ----

class LayoutDialogTest : public LibraryDialogTest<CLayoutSetDlg, CPrtLayOutlMan, IDD_LAYOUT_SET> {
protected:
    // Two layouts are written through a separate writer, then the fixture's library loads the
    // folder. Base has a count word of 2 and Two a count word of 3, which later checks use to tell
    // the files apart.
    void SetUp() override {
        plat::MessageBoxQueue::Clear();
        Add("Base", {2, 7, 1, 0, 0, 0, 0, 0, 0});
        Add("Two", {3, 7, 7, 7, 7, 7, 7, 7, 7});
        ASSERT_EQ(library.LoadAll(dir.Path().c_str()), 1);
    }
    // A fresh manager loads the folder and adds one layout to disk. The fixture's library sees the
    // layout only at its own LoadAll.
    void Add(const char *name, std::vector<UINT32> words) {
        CPrtLayOutlMan writer;
        writer.LoadAll(dir.Path().c_str());
        ASSERT_EQ(writer.Add(words.data(), name), 1);
    }
    // Reads one word of name.lay straight from disk, bypassing the dialog. A file that does not
    // load yields 0xDEAD, which none of the checks expect.
    UINT32 StoredWord(const char *name, int word) {
        auto layout = CPrtLayOutlMan::LoadLayFile((dir / (std::string(name) + ".lay")).c_str());
        return layout ? layout->words[word] : 0xDEADu;
    }
    // Folder names are sorted so comparisons do not depend on directory order. ASCII order puts
    // lowercase after uppercase, so "base.lay" sorts last.
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The list keeps library order and selects its first entry. The count box index is the count less
// one, so Base's count of 2 shows as index 1.
TEST_F(LayoutDialogTest, OpensOnTheFirstLayoutAndEditsTheGrid) {
    Open();
    EXPECT_EQ(ListTexts(d, IDC_LS_LIST), (std::vector<std::string>{"Base", "Two"}));
    EXPECT_EQ(ListSelection(d, IDC_LS_LIST), 0);
    EXPECT_EQ(SendDlgItemMessage(d, IDC_LS_COUNT, CB_GETCURSEL, 0, 0), 1);
    // A click in the second check cell of row 1 clears that row's kind 1; the list of row 2
    // sets its number 3.
    HWND grid = GetDlgItem(d, IDC_LS_EDITOR);
    RECT client;
    GetClientRect(grid, &client);
    // The cell size is derived as in the editor: check cells start at x 40 and y 25, with four
    // columns across and eight rows down. The click lands mid-cell in column 1 of row 0. This
    // clears bit 2 of row 0's word, turning 7 into 5.
    const int width = (client.right - 40) / 4;
    const int height = (client.bottom - 25) / 8;
    ASSERT_TRUE(plat::ui::test::ClickAt(grid, {40 + width + width / 2, 25 + height / 2}));
    PumpUntilIdle();
    // Each row's list is a child of the grid with id IDC_LAYOUT_ROW_LIST plus the row index. With
    // a count of 2, only rows 0 and 1 have a visible list.
    HWND rowList = GetDlgItem(grid, IDC_LAYOUT_ROW_LIST + 1);
    ASSERT_TRUE(rowList);
    // Passes when row 2's list is missing or hidden.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(grid, IDC_LAYOUT_ROW_LIST + 2)) &&
                 GetDlgItem(grid, IDC_LAYOUT_ROW_LIST + 2))
        << "rows beyond the count show no list";
    // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent to the grid by hand. Index 2
    // lands above bit 8 while row 1's kind bit 1 stays, giving 0x201.
    SendMessage(rowList, CB_SETCURSEL, 2, 0);
    SendMessage(grid, WM_COMMAND, MAKEWPARAM(IDC_LAYOUT_ROW_LIST + 1, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(rowList));
    UINT32 words[9];
    dialog.Editor().GetValues(words);
    EXPECT_EQ(words[1], 5u);
    EXPECT_EQ(words[2], 0x201u);
    coretest::Picture(d, "layout-dialog");
}

// Two is selected and the count set to 3 (index 2). The rows past the count keep their word 7 in
// the saved file, as word 8 shows.
TEST_F(LayoutDialogTest, SaveAddsOrReplacesAfterTheQuestion) {
    Open();
    // Count 3 over rows that were all 7: the words of rows 4..8 go into the file as they stand.
    SelectListItem(d, IDC_LS_LIST, 1);
    SendDlgItemMessage(d, IDC_LS_COUNT, CB_SETCURSEL, 2, 0);
    SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_LS_COUNT, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_LS_COUNT)));
    SetDlgItemText(d, IDC_LS_NAME, "Three");
    // A new name is appended to the list, becomes the selection and sets m_changed.
    Press(d, IDC_LS_SAVE);
    EXPECT_TRUE(dialog.m_changed);
    EXPECT_EQ(ListTexts(d, IDC_LS_LIST), (std::vector<std::string>{"Base", "Two", "Three"}));
    EXPECT_EQ(ListSelection(d, IDC_LS_LIST), 2);
    EXPECT_EQ(StoredWord("Three", 0), 3u);
    EXPECT_EQ(StoredWord("Three", 8), 7u);

    // Over "base" (another case): No keeps it, Yes replaces its words in its file alone.
    SetDlgItemText(d, IDC_LS_NAME, "base");
    dialog.answer = IDNO;
    Press(d, IDC_LS_SAVE);
    EXPECT_EQ(StoredWord("Base", 0), 2u);
    dialog.answer = IDYES;
    Press(d, IDC_LS_SAVE);
    // Each save over the existing name asks the same question exactly once; the answer only
    // decides what is written.
    EXPECT_EQ(dialog.messages, (std::vector<UINT>{51645, 51645}));
    EXPECT_EQ(Files(), (std::vector<std::string>{"Three.lay", "Two.lay", "base.lay"}));
    EXPECT_EQ(StoredWord("base", 0), 3u);
}

// The names tried are empty, leading-dot, containing a slash, 32 characters long, and containing a
// control byte. Save, Rename and Update each refuse with one message, and the folder and m_changed
// stay untouched.
TEST_F(LayoutDialogTest, NamesThatCannotBeFileNamesAreRefused) {
    Open();
    for (const std::string &name :
         std::vector<std::string>{"", ".hidden", "a/b", std::string(32, 'n'), "x\x01"}) {
        dialog.messages.clear();
        SetDlgItemText(d, IDC_LS_NAME, name.c_str());
        for (int button : {IDC_LS_SAVE, IDC_LS_RENAME, IDC_LS_UPDATE})
            Press(d, button);
        EXPECT_EQ(dialog.messages, (std::vector<UINT>{51637, 51637, 51637})) << name;
    }
    EXPECT_FALSE(dialog.m_changed);
    EXPECT_EQ(Files(), (std::vector<std::string>{"Base.lay", "Two.lay"}));
}

// A refused rename leaves the list showing the library's names; update renames when the name
// differs, else rewrites the words.
TEST_F(LayoutDialogTest, RenameAndUpdate) {
    // Base is selected. "TWO" clashes with Two regardless of case, so the rename fails through the
    // platform message box rather than ShowMessage, and the list is refilled from the library.
    Open();
    SetDlgItemText(d, IDC_LS_NAME, "TWO");
    Press(d, IDC_LS_RENAME);
    ASSERT_EQ(plat::MessageBoxQueue::Shown().size(), 1u);
    EXPECT_EQ(plat::MessageBoxQueue::Shown()[0].text, "Failed");
    EXPECT_EQ(ListTexts(d, IDC_LS_LIST), (std::vector<std::string>{"Base", "Two"}));
    EXPECT_FALSE(dialog.m_changed);

    // Update with a name differing from the selection renames the file and the list entry.
    SetDlgItemText(d, IDC_LS_NAME, "First");
    Press(d, IDC_LS_UPDATE);
    EXPECT_TRUE(dialog.m_changed);
    EXPECT_EQ(ListTexts(d, IDC_LS_LIST), (std::vector<std::string>{"First", "Two"}));
    EXPECT_EQ(Files(), (std::vector<std::string>{"First.lay", "Two.lay"}));
    // With the same name, Update rewrites the words in place. The new count of 5 reaches the file
    // without adding another.
    dialog.Editor().SetImageCount(5);
    SetDlgItemText(d, IDC_LS_NAME, "First");
    Press(d, IDC_LS_UPDATE);
    EXPECT_EQ(Files(), (std::vector<std::string>{"First.lay", "Two.lay"}));
    EXPECT_EQ(StoredWord("First", 0), 5u);
    SetDlgItemText(d, IDC_LS_NAME, "FIRST"); // the case alone: the file follows
    Press(d, IDC_LS_UPDATE);
    EXPECT_EQ(Files(), (std::vector<std::string>{"FIRST.lay", "Two.lay"}));
}

// Deleting Two selects Base, the entry above it. Deleting Base leaves no selection (-1) and
// disables every button that needs one. Both files are removed.
TEST_F(LayoutDialogTest, DeletingSelectsTheEntryAboveOrNone) {
    Open();
    SelectListItem(d, IDC_LS_LIST, 1);
    Press(d, IDC_LS_DELETE);
    EXPECT_EQ(ListTexts(d, IDC_LS_LIST), (std::vector<std::string>{"Base"}));
    EXPECT_EQ(ListSelection(d, IDC_LS_LIST), 0);
    Press(d, IDC_LS_DELETE);
    EXPECT_TRUE(ListTexts(d, IDC_LS_LIST).empty());
    EXPECT_EQ(ListSelection(d, IDC_LS_LIST), -1);
    for (int button : {IDC_LS_RENAME, IDC_LS_DELETE, IDC_LS_UPDATE})
        EXPECT_FALSE(Enabled(d, button)) << button;
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(dialog.m_changed);
}

// ---- The media library ----

class MediaDialogTest : public LibraryDialogTest<CMediumTypeDlg, CMediumlMan, IDD_MEDIUM_TYPE> {
protected:
    // Both media share stepFactor 1.5, headY 11 and bidir 22, so a later save shows which fields
    // it changed.
    void SetUp() override {
        plat::MessageBoxQueue::Clear();
        CMediumlMan writer;
        writer.LoadAll(dir.Path().c_str());
        for (const char *name : {"Paper", "Vinyl"}) {
            tag_Medium_Property record{};
            for (float &f : record.stepFactor)
                f = 1.5f;
            record.headY[0][0] = 11;
            record.bidir[0] = 22;
            ASSERT_EQ(writer.Add(&record, name), 1);
        }
        ASSERT_EQ(library.LoadAll(dir.Path().c_str()), 1);
    }
};

// Saving over a medium changes its media step values (+4..+107) and nothing else; "No" saves
// nothing; a new name adds the dialog's whole record.
TEST_F(MediaDialogTest, SaveOverKeepsAllButTheStepValues) {
    // Fields set before Open form the dialog's current record. Every field checked differs from
    // the stored one.
    for (float &f : dialog.m_medium.stepFactor)
        f = 2.25f;
    dialog.m_medium.stepWord = 5;
    dialog.m_medium.baseStepFactor = 0.5f;
    dialog.m_medium.headY[0][0] = 99;
    dialog.m_medium.bidir[0] = 98;
    Open();
    EXPECT_EQ(ListTexts(d, IDC_MT_LIST), (std::vector<std::string>{"Paper", "Vinyl"}));
    // Use starts disabled.
    EXPECT_FALSE(Enabled(d, IDC_MT_USE));
    // "PAPER" matches Paper regardless of case, so Save asks first. IDNO keeps the stored factor
    // of 1.5.
    SetDlgItemText(d, IDC_MT_NAME, "PAPER");
    dialog.answer = IDNO;
    Press(d, IDC_MT_SAVE);
    auto stored = CMediumlMan::LoadMatFile((dir / "Paper.mat").c_str());
    ASSERT_TRUE(stored);
    EXPECT_FLOAT_EQ(stored->stepFactor[3], 1.5f);
    dialog.answer = IDYES;
    // With IDYES only the step fields take the dialog's values. headY, bidir and the stored
    // spelling "Paper" stay as they were.
    Press(d, IDC_MT_SAVE);
    stored = CMediumlMan::LoadMatFile((dir / "Paper.mat").c_str());
    ASSERT_TRUE(stored);
    EXPECT_FLOAT_EQ(stored->stepFactor[3], 2.25f);
    EXPECT_EQ(stored->stepWord, 5);
    EXPECT_FLOAT_EQ(stored->baseStepFactor, 0.5f);
    EXPECT_EQ(stored->headY[0][0], 11);
    EXPECT_EQ(stored->bidir[0], 22);
    EXPECT_STREQ(stored->name, "Paper");
    EXPECT_EQ(dialog.messages, (std::vector<UINT>{51645, 51645}));

    // An unused name stores the dialog's whole record, headY 99 included, and appends it to the
    // list.
    SetDlgItemText(d, IDC_MT_NAME, "Canvas");
    Press(d, IDC_MT_SAVE);
    EXPECT_EQ(ListTexts(d, IDC_MT_LIST), (std::vector<std::string>{"Paper", "Vinyl", "Canvas"}));
    stored = CMediumlMan::LoadMatFile((dir / "Canvas.mat").c_str());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->headY[0][0], 99);
    coretest::Picture(d, "media-dialog");
}

TEST_F(MediaDialogTest, RenameDeleteAndNames) {
    Open();
    // Selecting an entry copies its name into the edit and enables Rename.
    SelectListItem(d, IDC_MT_LIST, 1);
    EXPECT_TRUE(Enabled(d, IDC_MT_RENAME));
    char typed[64] = {};
    GetDlgItemText(d, IDC_MT_NAME, typed, sizeof typed);
    EXPECT_STREQ(typed, "Vinyl");
    // The case alone: one file in the new spelling.
    SetDlgItemText(d, IDC_MT_NAME, "VINYL");
    Press(d, IDC_MT_RENAME);
    EXPECT_TRUE(std::filesystem::exists(dir / "VINYL.mat"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Vinyl.mat"));
    // A name another medium has is refused and the list shows the library's names.
    SetDlgItemText(d, IDC_MT_NAME, "paper");
    Press(d, IDC_MT_RENAME);
    EXPECT_EQ(ListTexts(d, IDC_MT_LIST), (std::vector<std::string>{"Paper", "VINYL"}));
    // Three bad names times two buttons gives the six identical refusals expected below.
    for (const char *bad : {"", ".x", "a/b"}) {
        SetDlgItemText(d, IDC_MT_NAME, bad);
        Press(d, IDC_MT_RENAME);
        Press(d, IDC_MT_SAVE);
    }
    EXPECT_EQ(dialog.messages, std::vector<UINT>(6, 51637));
    // Deleting the only entry above the other leaves no selection, so Rename and Use turn
    // disabled.
    SelectListItem(d, IDC_MT_LIST, 0);
    Press(d, IDC_MT_DELETE);
    EXPECT_EQ(ListSelection(d, IDC_MT_LIST), -1);
    EXPECT_FALSE(Enabled(d, IDC_MT_RENAME));
    EXPECT_FALSE(Enabled(d, IDC_MT_USE));
    EXPECT_FALSE(std::filesystem::exists(dir / "Paper.mat"));
}

// Selecting the second medium and pressing Use ends DoModal with IDYES and leaves m_selected at
// that index, 1.
TEST_F(MediaDialogTest, UseEndsWithYesAndTheIndex) {
    INT_PTR result = 0;
    coretest::WithDialog({[](HWND w) { SelectListItem(w, IDC_MT_LIST, 1); },
                          [](HWND w) { plat::ui::test::Click(w, IDC_MT_USE); }},
                         [&] { result = dialog.DoModal(); });
    EXPECT_EQ(result, IDYES);
    EXPECT_EQ(dialog.m_selected, 1);
}

// ---- The measured media ----

TEST(MaterialInfoDlg, OkOnlyWithAnOriginFrom0AndAWidthFrom1) {
    // Warnings are routed to the queued presenter so OnOK's refusals can be read from
    // MessageBoxQueue::Shown. The presenter is reset at the end. The cases require an origin of at
    // least 0 and a width of at least 1, so -0.1, 0.99 and 0 are refused.
    zira::SetMsgBoxPresenter(zira::QueuedMsgBox);
    struct {
        const char *origin, *width;
        bool accepted;
    } cases[] = {{"0", "1.0", true},
                 {"12.5", "300", true},
                 {"-0.1", "300", false},
                 {"5", "0.99", false},
                 {"5", "0", false}};
    for (const auto &c : cases) {
        plat::MessageBoxQueue::Clear();
        CMaterialInfoDlg dialog;
        ASSERT_TRUE(dialog.Create(IDD_MATERIAL_INFO, nullptr));
        EXPECT_FALSE(dialog.m_originChanged) << "filling the edits is no change";
        SetDlgItemText(dialog.m_hWnd, IDC_MI_ORIGIN, c.origin);
        SetDlgItemText(dialog.m_hWnd, IDC_MI_WIDTH, c.width);
        // Typing into either edit sets its change flag, while the thickness edit stays disabled.
        EXPECT_TRUE(dialog.m_originChanged);
        EXPECT_TRUE(dialog.m_widthChanged);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, IDC_MI_THICKNESS)));
        dialog.OnOK();
        const bool warned = !plat::MessageBoxQueue::Shown().empty();
        EXPECT_EQ(warned, !c.accepted) << c.origin << " " << c.width;
        if (c.accepted) {
            EXPECT_FLOAT_EQ(dialog.m_width, std::stof(c.width));
        }
        // Only the third case, the refused origin of -0.1, is also saved as a picture after its
        // warning.
        if (&c == cases + 2) {
            dialog.ShowWindow(SW_SHOW);
            PumpUntilIdle();
            coretest::Picture(dialog.m_hWnd, "material-dialog");
        }
        if (dialog.GetSafeHwnd()) dialog.DestroyWindow();
        PumpUntilIdle();
    }
    zira::SetMsgBoxPresenter(nullptr);
    plat::MessageBoxQueue::Clear();
}

// ---- The colour-coded list ----

TEST(PmCfgList, RowsTakeTheColourOfTheRowTheyName) {
    CDialog host;
    coretest::MakeHost(host, 300, 200);
    CPmCfgList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &host, 5));
    list.InsertColumn(0, "Ink", LVCFMT_LEFT, 200);
    // Row mirrors the item data the list reads: a colour word, then colourRow at kColourRowOffset.
    // The static_assert keeps this struct in step with that offset.
    struct Row {
        UINT32 colour;
        BYTE pad[20];
        INT32 colourRow;
    };
    static_assert(offsetof(Row, colourRow) == CPmCfgList::kColourRowOffset);
    // Rows 0 and 1 name row 0, row 2 names row 1, row 3 names row 7 (no such data) and row 4 names
    // -1. Row 5 gets no item data.
    Row rows[] = {{0x0000FF, {}, 0}, {0x800000, {}, 0}, {0, {}, 1}, {0, {}, 7}, {0, {}, -1}};
    for (int i = 0; i < 6; ++i) {
        list.InsertItem(i, "row");
        if (i < 5) list.SetItemData(i, reinterpret_cast<DWORD_PTR>(&rows[i]));
    }
    // The text reads on the row's colour: black on red, white on dark blue.
    struct {
        int row;
        COLORREF back, text;
    } cases[] = {{0, 0x0000FF, 0}, {1, 0x0000FF, 0}, {2, 0x800000, 0xFFFFFF},
                 {3, 0xFFFFFF, 0}, {4, 0xFFFFFF, 0}, {5, 0xFFFFFF, 0}};
    for (const auto &c : cases) {
        // Both outputs start at 1, so a call that left them untouched fails every case.
        COLORREF back = 1;
        COLORREF text = 1;
        list.RowColours(c.row, back, text);
        EXPECT_EQ(back, c.back) << c.row;
        EXPECT_EQ(text, c.text) << c.row;
    }
    PumpUntilIdle();
    coretest::Picture(host.m_hWnd, "usage-colour-list");
    list.DestroyWindow();
    host.DestroyWindow();
}

// ---- The feather table ----

// One entry per line in file order, code page 936 read as UTF-8; a damaged line is skipped.
TEST(FeatherTable, LinesBecomeEntries) {
    const std::string gbk = "\xD3\xF0\xBB\xAF"; // "羽化" in code page 936
    struct {
        std::string bytes;
        std::vector<std::string> entries;
    } cases[] = {
        {"Soft\r\nHard\n", {"Soft", "Hard"}},
        {"A\n\nB", {"A", "B"}},
        {gbk + " 2\n", {"羽化 2"}},
        {"羽化 3\n", {"羽化 3"}},
        {"ok\nbin\x01ary\nlast", {"ok", "last"}},
        {std::string(300, 'x') + "\nshort", {"short"}},
        {"", {}},
    };
    // Expected behaviour: CR and LF are stripped, blank lines are dropped, and a line with a
    // control byte or 300 characters is dropped alone. Empty input yields no entries.
    for (const auto &c : cases)
        EXPECT_EQ(zira::ReadFeatherTable(c.bytes), c.entries) << c.bytes;
    // A failed load clears the entries that were there and returns false.
    std::vector<std::string> entries{"stale"};
    EXPECT_FALSE(zira::LoadFeatherTable("/nonexistent/ExtPassTbl.ini", entries));
    EXPECT_TRUE(entries.empty());
}

// ---- The pump times ----

TEST(PumpTimeSetDlg, HandsItsFourValuesBackOnOk) {
    // m_paramB starts at 1.0. Values set before DoModal come back unchanged on OK, and only the
    // typed B takes the new 45.5.
    CPumpTimeSetDlg dialog;
    EXPECT_FLOAT_EQ(dialog.m_paramB, 1.0f);
    dialog.m_pageA = 2.5f;
    dialog.m_paramA = 30.0f;
    INT_PTR result = 0;
    coretest::WithDialog({[](HWND w) { coretest::Picture(w, "pump-time-dialog"); },
                          [](HWND w) { SetDlgItemText(w, IDC_PT_PARAM_B, "45.5"); },
                          [](HWND w) { plat::ui::test::Click(w, IDOK); }},
                         [&] { result = dialog.DoModal(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_FLOAT_EQ(dialog.m_pageA, 2.5f);
    EXPECT_FLOAT_EQ(dialog.m_paramA, 30.0f);
    EXPECT_FLOAT_EQ(dialog.m_paramB, 45.5f);
}

} // namespace
