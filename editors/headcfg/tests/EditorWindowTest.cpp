// The editor's window driven as an operator would: the header form's rules, records added,
// renamed and deleted, edits that mark the document, saving and reopening, damaged and foreign
// files, the import of the older layouts.
#include "editors/headcfg/tests/TelqoTestSupport.h"

#include "editors/common/TELQOager.h"
#include "editors/headcfg/res/resource.h"
#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/ctrl/mfc/CmdUI.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace telqotest {

namespace {

namespace kit = plat::ui::test;

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

UINT32 WordAt(const std::string &bytes, size_t at) {
    UINT32 v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// A ".pcm" file of `records` records, written by the manager.
std::string WritePcm(const std::string &path, int records) {
    CTELQOager m;
    for (int i = 0; i < records; ++i) {
        tag_PrintHeadOpt *r = m.AddConfig(("Head-" + std::to_string(i)).c_str());
        r->colorCount = 4;
        r->headDpi = 600;
    }
    m.GetHeader()->headType = 10;
    EXPECT_TRUE(m.SaveFile(path.c_str()));
    return path;
}

using EditorWindow = EditorTest;

TEST_F(EditorWindow, NewDocumentShowsTheDefaultHeader) {
    EXPECT_EQ(view->GetPageCount(), 0);
    EXPECT_EQ(TextOf(view->m_hWnd, IDC_CTRLGROUPS_LABEL), "Control Groups[8]:");
    EXPECT_EQ(TextOf(view->m_hWnd, IDC_ENCODERDPI), "720");
    EXPECT_EQ(TextOf(view->m_hWnd, IDC_CALDPI), "720");
    EXPECT_FALSE(doc->IsModified());
    // Delete and rename have nothing to act on.
    CCmdUI state;
    struct Probe : CCmdUI {
        BOOL on = TRUE;
        void Enable(BOOL e) override { on = e; }
    } probe;
    probe.m_nID = ID_DELETE_CONFIG;
    frame->OnCmdMsg(ID_DELETE_CONFIG, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    EXPECT_FALSE(probe.on);
}

TEST_F(EditorWindow, ControlGroupsFollowTheBoardsAndHeadType) {
    HWND form = view->m_hWnd;
    Choose(form, IDC_HEADTYPE, 10);
    Choose(form, IDC_PRINTERCARD, 5);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(form, IDC_DRIVERCARD)));
    TypeInto(form, IDC_CTRLGROUPS, "2");
    Choose(form, IDC_DRIVERCARD, 10);
    EXPECT_EQ(TextOf(form, IDC_CTRLGROUPS_LABEL), "Control Groups[288]:");
    // A printer board without driver boards sets the driver list to "None" and disables it.
    Choose(form, IDC_PRINTERCARD, 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(form, IDC_DRIVERCARD)));
    EXPECT_EQ(SendDlgItemMessage(form, IDC_DRIVERCARD, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(TextOf(form, IDC_CTRLGROUPS_LABEL), "Control Groups[64]:");
    EXPECT_TRUE(doc->IsModified()); // every edit of the form counts
}

TEST_F(EditorWindow, RecordsAreAddedRenamedAndDeleted) {
    // The name dialog proposes "Config-<tabs>".
    std::vector<std::string> proposed;
    for (int i = 0; i < 3; ++i)
        WithDialog({[&](HWND d) {
                       proposed.push_back(TextOf(d, IDC_CFGNAME));
                       SendMessage(d, WM_COMMAND, IDOK, 0);
                   }},
                   [&] { view->OnNewConfig(); });
    EXPECT_EQ(proposed, (std::vector<std::string>{"Config-0", "Config-1", "Config-2"}));
    ASSERT_EQ(view->GetPageCount(), 3);
    EXPECT_EQ(doc->GetManager().GetHeader()->recordCount, 3u);
    EXPECT_TRUE(doc->IsModified());

    // A 30-character name keeps its first 23.
    view->m_tab.SetCurSel(1);
    view->RenameConfig("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    EXPECT_STREQ(Page(1)->GetRecord()->name, "ABCDEFGHIJKLMNOPQRSTUVW");

    // Deleting the first of three shows the new first; deleting the only one leaves no page.
    tag_PrintHeadOpt *second = Page(1)->GetRecord();
    view->m_tab.SetCurSel(0);
    view->OnDeleteConfig();
    ASSERT_EQ(view->GetPageCount(), 2);
    EXPECT_EQ(view->m_tab.GetCurSel(), 0);
    EXPECT_EQ(view->GetShownPage()->GetRecord(), second);
    view->OnDeleteConfig();
    view->OnDeleteConfig();
    EXPECT_EQ(view->GetPageCount(), 0);
    EXPECT_EQ(view->GetShownPage(), nullptr);
    EXPECT_EQ(doc->GetManager().GetHeader()->recordCount, 0u);
}

TEST_F(EditorWindow, EditsAreSavedAndReadBackEqual) {
    view->NewConfig("Front");
    view->NewConfig("Back");
    CPHEditDlg *page = Page(0);
    view->m_tab.SetCurSel(0);
    view->OnTabChanged(nullptr, nullptr);
    doc->SetModifiedFlag(FALSE);
    TypeInto(page->m_hWnd, IDC_COLORS, "4");
    EXPECT_TRUE(doc->IsModified());
    TypeInto(page->m_hWnd, IDC_HEADDPI, "600");
    TypeInto(page->m_hWnd, IDC_PASSCOUNT0, "7");
    kit::Click(page->m_hWnd, IDC_PASSCHECK0);
    TypeInto(page->m_hWnd, IDC_PASSCOMMENT0, "fast pass comment text");
    TypeInto(view->m_hWnd, IDC_COMMENT, "carriage A with a long comment");
    kit::Click(view->m_hWnd, IDC_OPT6); // home on the right
    TypeInto(view->m_hWnd, IDC_TANK2, "5");

    const std::string path = folder / "head.pcm";
    ASSERT_TRUE(doc->DoSave(path.c_str()));
    EXPECT_FALSE(doc->IsModified());
    const std::string bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 4u + 200 + 2 * 45128 + 4);
    EXPECT_EQ(WordAt(bytes, 4), 0x20190101u); // version
    EXPECT_EQ(WordAt(bytes, 4 + 40), 0u);     // selected record
    EXPECT_EQ(WordAt(bytes, 4 + 144) & 0x40, 0x40u);
    EXPECT_EQ(WordAt(bytes, 4 + 84), 5u);
    EXPECT_EQ(std::string(bytes.data() + 4 + 48), "carriage A with");
    const size_t r0 = 204;
    EXPECT_EQ(WordAt(bytes, r0 + 196), 4u);
    EXPECT_EQ(WordAt(bytes, r0 + 100), (7u << 8) | 1u);
    EXPECT_EQ(WordAt(bytes, r0 + 212), 0u);
    EXPECT_EQ(std::string(bytes.data() + r0 + 44264), "fast pass comme");

    // Reopened, the file gives the same values, and saving again writes the same bytes.
    manager->OnFileNew();
    manager->OpenDocumentFile(path.c_str());
    plat::ui::test::PumpUntilIdle();
    ASSERT_EQ(view->GetPageCount(), 2);
    EXPECT_EQ(TextOf(Page(0)->m_hWnd, IDC_COLORS), "4");
    EXPECT_EQ(TextOf(Page(0)->m_hWnd, IDC_PASSCOUNT0), "7");
    EXPECT_EQ(TextOf(view->m_hWnd, IDC_COMMENT), "carriage A with");
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(doc->DoSave(path.c_str()));
    EXPECT_EQ(ReadAll(path), bytes);
}

TEST_F(EditorWindow, PassCountsBeyondTheFieldAreRefused) {
    view->NewConfig("A");
    const std::string path = folder / "refused.pcm";
    TypeInto(Page(0)->m_hWnd, IDC_PASSCOUNT0 + 3, "300");
    Boxes();
    EXPECT_FALSE(doc->DoSave(path.c_str()));
    EXPECT_EQ(Boxes().size(), 1u); // the framework's range message
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(doc->GetManager().GetConfig(0)->passRow[3], 4u << 8); // never 300 & 255 = 44
}

TEST_F(EditorWindow, SavingAddsPcmToOtherNames) {
    view->NewConfig("A");
    Boxes();
    const std::string phm = folder / "head.phm";
    ASSERT_TRUE(doc->DoSave(phm.c_str()));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"File extern name will change to pcm"}));
    EXPECT_TRUE(std::filesystem::exists(phm + ".pcm"));
    EXPECT_FALSE(std::filesystem::exists(phm));
    EXPECT_EQ(doc->GetPathName(), CString((phm + ".pcm").c_str()));
    EXPECT_EQ(CTELQODoc::SavePathFor("/cfg/head"), CString("/cfg/head.pcm"));
    EXPECT_EQ(CTELQODoc::SavePathFor("a.pc"), CString("a.pc.pcm"));

    const std::string upper = folder / "HEAD.PCM";
    ASSERT_TRUE(doc->DoSave(upper.c_str()));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(std::filesystem::exists(upper));
}

TEST_F(EditorWindow, ADocumentWithoutItsFormSavesNothing) {
    // The form holds what the header and records become: without it nothing is stored to write.
    CTELQODoc lone;
    lone.GetManager().AddConfig("A");
    const std::string path = folder / "lone.pcm";
    EXPECT_FALSE(lone.DoSave(path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(EditorWindow, DamagedFileIsShownAndSavedOnlyWhenTheOperatorAgrees) {
    const std::string path = WritePcm(folder / "damaged.pcm", 2);
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(204 + 45096); // the first record's name
        f.put('X');
    }
    Boxes();
    ASSERT_NE(manager->OpenDocumentFile(path.c_str()), nullptr);
    kit::PumpUntilIdle();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"未知的文件格式"}));
    ASSERT_EQ(view->GetPageCount(), 2);
    EXPECT_STREQ(Page(0)->GetRecord()->name, "Xead-0"); // the flipped byte shows
    const std::string before = ReadAll(path);

    kit::AnswerMessageBoxes({IDNO});
    EXPECT_FALSE(doc->DoSave(path.c_str()));
    EXPECT_EQ(ReadAll(path), before);
    kit::AnswerMessageBoxes({IDYES});
    EXPECT_TRUE(doc->DoSave(path.c_str()));
    CTELQOager check;
    EXPECT_EQ(check.LoadFile(path.c_str()), 1); // whole again
}

TEST_F(EditorWindow, AFileOfAnotherKindLeavesTheDocumentAsItWas) {
    view->NewConfig("Kept");
    doc->SetModifiedFlag(FALSE);
    const std::string path = folder.Write("notes.pcm", "this is not a head configuration");
    Boxes();
    manager->OpenDocumentFile(path.c_str());
    kit::PumpUntilIdle();
    const auto boxes = Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], "未知的文件格式");
    EXPECT_NE(doc->GetPathName(), CString(path.c_str()));
    ASSERT_EQ(view->GetPageCount(), 1);
    EXPECT_STREQ(Page(0)->GetRecord()->name, "Kept");
}

TEST_F(EditorWindow, UnsavedEditsAskBeforeNewAndNewKeepsTheRecords) {
    view->NewConfig("Mine");
    ASSERT_TRUE(doc->IsModified());
    kit::AnswerMessageBoxes({IDCANCEL});
    manager->OnFileNew();
    EXPECT_TRUE(doc->IsModified());
    kit::AnswerMessageBoxes({IDNO});
    manager->OnFileNew();
    kit::PumpUntilIdle();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
    ASSERT_EQ(view->GetPageCount(), 1); // a new document keeps the records held
    EXPECT_STREQ(Page(0)->GetRecord()->name, "Mine");
    // Ctrl+N is that framework command, not a new record.
    doc->SetModifiedFlag(FALSE);
    view->SetFocus();
    kit::PressKey('N', false, true);
    kit::PumpUntilIdle();
    EXPECT_EQ(view->GetPageCount(), 1);
}

TEST_F(EditorWindow, OlderLayoutsAreImportedAsANewDocument) {
    // A ".cfg" file of one record: its first word is not checked.
    std::string header(164, '\0'), record(4168, '\0');
    const float dpi = 720.0f;
    std::memcpy(header.data(), &dpi, 4);
    header[28] = 1;
    std::memcpy(record.data() + 4136, "Old", 3);
    UINT32 sum = 0;
    for (unsigned char c : header + record)
        sum += c;
    std::string file(4, '\x55');
    file += header + record;
    file.append(reinterpret_cast<const char *>(&sum), 4);
    const std::string cfg = folder.Write("old.cfg", file);

    Boxes();
    EXPECT_TRUE(doc->ImportFile(cfg.c_str()));
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(view->GetPageCount(), 1);
    EXPECT_STREQ(Page(0)->GetRecord()->name, "Old");
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
    EXPECT_FALSE(doc->IsModified());

    // A ".phm" file must start with its own magic.
    const std::string phm = folder.Write("old.phm", std::string(4, '\x01') + header + record);
    EXPECT_FALSE(doc->ImportFile(phm.c_str()));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"文件格式错误"}));
    EXPECT_EQ(view->GetPageCount(), 1); // the views show what is still held
}

} // namespace

} // namespace telqotest
