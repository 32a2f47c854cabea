#include "app/core/FolderOfPath.h"

#include <gtest/gtest.h>

namespace {

TEST(FolderOfPathTest, KeepsThePathUpToItsLastBackslash) {
    struct Case {
        const char *path;
        const char *folder;
    } cases[] = {
        {"D:\\Jobs\\Poster\\poster.prn", "D:\\Jobs\\Poster\\"},
        {"D:\\poster.prn", "D:\\"},
        {"Medium\\", "Medium\\"},
        {"poster.prn", "poster.prn"},     // a bare name stays as it is
        {"\\poster.prn", "\\poster.prn"}, // a backslash only at the start
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFolderOfPath(c.path).str(), c.folder);
    }
    EXPECT_EQ(GetFolderOfPath(nullptr).str(), "");
}

} // namespace
