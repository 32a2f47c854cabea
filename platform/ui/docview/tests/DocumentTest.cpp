#include "platform/ui/docview/Document.h"

#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using plat::test::TempFolder;

// A small record document: a number, a ratio and a name.
class RecordDoc : public CDocument {
public:
    UINT m_count = 0;
    float m_ratio = 0;
    CString m_name;
    // Makes storing fail after the first value (a disk that fills up).
    bool m_failWhileStoring = false;

    void Serialize(CArchive &ar) override {
        if (ar.IsStoring()) {
            ar << m_count;
            if (m_failWhileStoring)
                throw new CFileException(CFileException::diskFull, 112,
                                         ar.GetFile()->GetFilePath());
            ar << m_ratio << m_name;
        } else {
            ar >> m_count >> m_ratio >> m_name;
        }
    }
    void DeleteContents() override {
        m_count = 0;
        m_ratio = 0;
        m_name.Empty();
    }
};

CString g_promptAnswer;
int g_prompts = 0;

BOOL AnswerPrompt(CString &fileName, BOOL, LPCTSTR, LPCTSTR, LPCTSTR) {
    ++g_prompts;
    if (g_promptAnswer.IsEmpty()) return FALSE;
    fileName = g_promptAnswer;
    return TRUE;
}

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::MessageBoxQueue::Clear();
        plat::ui::SetFileNamePrompt(&AnswerPrompt);
        g_promptAnswer.Empty();
        g_prompts = 0;
    }
    void TearDown() override {
        plat::ui::SetFileNamePrompt(nullptr);
        plat::MessageBoxQueue::Clear();
    }
    TempFolder m_dir;
};

TEST_F(DocumentTest, SavedDocumentReopensWithItsValuesPathAndTitle) {
    RecordDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_count = 3;
    doc.m_ratio = 0.65f;
    doc.m_name = "喷头配置";
    doc.SetModifiedFlag();
    std::string path = m_dir / "heads.pcm";
    ASSERT_TRUE(doc.DoSave(path.c_str()));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), path.c_str());
    EXPECT_EQ(doc.GetTitle(), "heads.pcm");

    RecordDoc back;
    back.m_bAutoDelete = FALSE;
    ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
    EXPECT_FALSE(back.IsModified());
    EXPECT_EQ(back.m_count, 3u);
    EXPECT_FLOAT_EQ(back.m_ratio, 0.65f);
    EXPECT_EQ(back.m_name, "喷头配置");
    EXPECT_TRUE(plat::MessageBoxQueue::Shown().empty());
}

TEST_F(DocumentTest, SaveChangesQuestionFollowsTheOperatorsAnswer) {
    struct Case {
        const char *what;
        int answer;
        bool hasPath;
        bool promptAnswers;
        BOOL result;
        bool written;
    };
    const Case cases[] = {
        {"cancel keeps the document open", IDCANCEL, true, false, FALSE, false},
        {"no drops the changes", IDNO, true, false, TRUE, false},
        {"yes saves to the path", IDYES, true, false, TRUE, true},
        {"yes without a path asks for a name", IDYES, false, true, TRUE, true},
        {"yes, then the name question cancelled", IDYES, false, false, FALSE, false},
    };
    for (const Case &c : cases) {
        TempFolder dir;
        RecordDoc doc;
        doc.m_bAutoDelete = FALSE;
        doc.SetTitle("Untitled");
        std::string target = dir / (c.hasPath ? "doc.bin" : "chosen.bin");
        if (c.hasPath) doc.SetPathName(target.c_str(), FALSE);
        g_promptAnswer = c.promptAnswers ? target.c_str() : "";
        doc.m_count = 5;
        doc.SetModifiedFlag();
        plat::MessageBoxQueue::Clear();
        plat::MessageBoxQueue::Push(c.answer);
        EXPECT_EQ(doc.SaveModified(), c.result) << c.what;
        auto shown = plat::MessageBoxQueue::Shown();
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
        EXPECT_NE(shown[0].text.find(c.hasPath ? "doc.bin" : "Untitled"), std::string::npos)
            << shown[0].text;
        EXPECT_EQ(PathFileExists(target.c_str()) != FALSE, c.written) << c.what;
        EXPECT_EQ(doc.IsModified(), c.written ? FALSE : TRUE) << c.what;
        if (c.promptAnswers) {
            EXPECT_EQ(doc.GetPathName(), target.c_str()) << c.what;
        }
    }
    RecordDoc clean;
    clean.m_bAutoDelete = FALSE;
    plat::MessageBoxQueue::Clear();
    EXPECT_TRUE(clean.SaveModified());
    EXPECT_TRUE(plat::MessageBoxQueue::Shown().empty()) << "an unmodified document asks nothing";
}

TEST_F(DocumentTest, FailedSaveLeavesTheOldFileAndNoTemporaryFiles) {
    std::string path = m_dir / "keep.bin";
    RecordDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_count = 1;
    doc.m_name = "old";
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    const std::string before = TempFolder::Read(path);

    doc.m_count = 2;
    doc.m_failWhileStoring = true;
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.DoSave(path.c_str()));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(TempFolder::Read(path), before);
    ASSERT_EQ(plat::MessageBoxQueue::Shown().size(), 1u);
    EXPECT_NE(plat::MessageBoxQueue::Shown()[0].text.find("disk is full"), std::string::npos);
    size_t files = 0;
    for (auto &entry : std::filesystem::directory_iterator(m_dir.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);

    // A read-only file is not replaced behind the operator's back.
    doc.m_failWhileStoring = false;
    ASSERT_TRUE(SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
    EXPECT_EQ(TempFolder::Read(path), before);
}

TEST_F(DocumentTest, OpenFailuresAreReportedAndReturnFalse) {
    RecordDoc doc;
    doc.m_bAutoDelete = FALSE;
    EXPECT_FALSE(doc.OnOpenDocument((m_dir / "missing.bin").c_str()));
    std::string shortFile = m_dir.Write("short.bin", std::string("\x03\0\0\0\0\0", 6));
    doc.m_count = 9;
    EXPECT_FALSE(doc.OnOpenDocument(shortFile.c_str()));
    EXPECT_EQ(doc.m_count, 0u) << "a failed load leaves the contents deleted, not half-read";
    auto shown = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].text.find("was not found"), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[1].text.find("ended before"), std::string::npos) << shown[1].text;

    // An empty file is an empty document.
    std::string empty = m_dir.Write("empty.bin", "");
    EXPECT_TRUE(doc.OnOpenDocument(empty.c_str()));
}

} // namespace
