#include "platform/ui/docview/Archive.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using plat::test::TempFolder;

// Stores through a write archive, then hands the file's bytes back.
template <class Fn> std::string Stored(const TempFolder &dir, Fn &&write, int buffer = 4096) {
    std::string path = dir / "stored.bin";
    CFile file;
    EXPECT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    CArchive ar(&file, CArchive::store, buffer);
    write(ar);
    ar.Close();
    file.Close();
    return TempFolder::Read(path);
}

TEST(Archive, ValuesAndTextsRoundTripInTheStoredLayout) {
    TempFolder dir;
    const CString shortText("墨水配置"), longText(std::string(300, 'x')),
        hugeText(std::string(70000, 'y'));
    const BYTE raw[5] = {1, 2, 3, 4, 5};
    std::string bytes = Stored(
        dir,
        [&](CArchive &ar) {
            EXPECT_TRUE(ar.IsStoring());
            ar << static_cast<UINT>(0x20160101) << static_cast<INT>(-7) << 720.0f << 2.5
               << static_cast<WORD>(0xBEEF) << static_cast<BYTE>(9) << shortText << longText
               << hugeText;
            ar.Write(raw, sizeof raw);
        },
        128);
    // Numbers little-endian; text lengths as a byte, 0xFF+word, 0xFF+0xFFFF+dword.
    ASSERT_GE(bytes.size(), 40u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x01\x16\x20", 4));
    const size_t textAt = 4 + 4 + 4 + 8 + 2 + 1;
    EXPECT_EQ(static_cast<BYTE>(bytes[textAt]), shortText.GetLength());
    const size_t longAt = textAt + 1 + shortText.GetLength();
    EXPECT_EQ(bytes.substr(longAt, 3), std::string("\xFF\x2C\x01", 3));
    const size_t hugeAt = longAt + 3 + 300;
    EXPECT_EQ(bytes.substr(hugeAt, 7), std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7));
    EXPECT_EQ(bytes.size(), hugeAt + 7 + 70000 + sizeof raw);

    CFile file;
    ASSERT_TRUE(file.Open((dir / "stored.bin").c_str(), CFile::modeRead));
    CArchive ar(&file, CArchive::load, 128);
    EXPECT_TRUE(ar.IsLoading());
    UINT magic;
    INT negative;
    float dpi;
    double ratio;
    WORD word;
    BYTE small;
    CString a, b, c;
    ar >> magic >> negative >> dpi >> ratio >> word >> small >> a >> b >> c;
    EXPECT_EQ(magic, 0x20160101u);
    EXPECT_EQ(negative, -7);
    EXPECT_EQ(dpi, 720.0f);
    EXPECT_EQ(ratio, 2.5);
    EXPECT_EQ(word, 0xBEEF);
    EXPECT_EQ(small, 9);
    EXPECT_EQ(a, shortText);
    EXPECT_EQ(b, longText);
    EXPECT_EQ(c, hugeText);
    BYTE back[8] = {};
    EXPECT_EQ(ar.Read(back, sizeof back), sizeof raw) << "a raw read stops at the end quietly";
    EXPECT_EQ(back[4], 5);
}

TEST(Archive, SixteenBitTextIsReadAsUtf8) {
    TempFolder dir;
    // 0xFF, 0xFFFE marker, then length 2 and the units of "墨a"; then an empty 16-bit text.
    std::string path =
        dir.Write("wide.bin", std::string("\xFF\xFE\xFF\x02\xA8\x58\x61\x00\xFF\xFE\xFF\x00", 12));
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    CArchive ar(&file, CArchive::load);
    CString text, empty("old");
    ar >> text >> empty;
    EXPECT_EQ(text, "墨a");
    EXPECT_EQ(empty, "");
}

TEST(Archive, ShortDataAndWrongDirectionThrowArchiveExceptions) {
    TempFolder dir;
    struct Case {
        const char *what;
        std::string content;
        bool readText;
    };
    const Case cases[] = {
        {"a word cut short", std::string("\x01\x02", 2), false},
        {"a text longer than the file",
         std::string("\x05"
                     "ab",
                     3),
         true},
        {"a damaged huge length",
         std::string("\xFF\xFF\xFF\xFE\xFF\xFF\xFF"
                     "abc",
                     10),
         true},
    };
    for (const Case &c : cases) {
        std::string path = dir.Write("short.bin", c.content);
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        int cause = -1;
        try {
            if (c.readText) {
                CString text;
                ar >> text;
            } else {
                UINT value;
                ar >> value;
            }
        } catch (CArchiveException *e) {
            cause = e->m_cause;
            EXPECT_EQ(e->m_strFileName, file.GetFilePath());
            e->Delete();
        }
        EXPECT_EQ(cause, CArchiveException::endOfFile) << c.what;
    }

    CFile file;
    ASSERT_TRUE(file.Open((dir / "w.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite));
    CArchive store(&file, CArchive::store);
    int cause = -1;
    try {
        UINT value;
        store >> value;
    } catch (CArchiveException *e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::writeOnly);
    store.Abort();
}

// The operator's message of an archive exception: the file, then the cause's text; a cause the
// archive does not know reads as the unspecified error, and the text is cut to the room given.
TEST(Archive, ExceptionMessagesNameTheFileAndTheCause) {
    struct Case {
        int cause;
        const char *file;
        UINT room;
        const char *message;
        BOOL told;
    };
    const Case cases[] = {
        {CArchiveException::endOfFile, "a.dat", 64, "a.dat: the file ended before its data", TRUE},
        {CArchiveException::badSchema, nullptr, 64, "the file holds an unsupported version", TRUE},
        {99, nullptr, 64, "an unspecified error occurred", TRUE},
        {-1, nullptr, 64, "an unspecified error occurred", TRUE},
        {CArchiveException::none, nullptr, 64, "no error", FALSE},
        {CArchiveException::endOfFile, "a.dat", 6, "a.dat", TRUE},
    };
    for (const Case &c : cases) {
        char text[64];
        UINT help = 7;
        EXPECT_EQ(CArchiveException(c.cause, c.file).GetErrorMessage(text, c.room, &help), c.told)
            << c.cause;
        EXPECT_STREQ(text, c.message);
        EXPECT_EQ(help, 0u);
    }
    char untouched[4] = "abc";
    EXPECT_FALSE(CArchiveException(CArchiveException::endOfFile).GetErrorMessage(untouched, 0));
    EXPECT_STREQ(untouched, "abc");
}

TEST(Archive, DestructorWritesWhatAnUnclosedStoringArchiveHolds) {
    TempFolder dir;
    std::string path = dir / "unclosed.bin";
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<UINT>(42);
    }
    {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar << static_cast<UINT>(43);
    }
    file.Close();
    EXPECT_EQ(TempFolder::Read(path), std::string("\x2A\0\0\0", 4));
}

} // namespace
