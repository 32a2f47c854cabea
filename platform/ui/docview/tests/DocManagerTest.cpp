#include "platform/ui/docview/DocManager.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, FirstFileNameOpensFlagsAreSkipped) {
    struct Case {
        std::vector<const char *> args;
        int command;
        const char *file;
    };
    const Case cases[] = {
        {{}, CCommandLineInfo::FileNew, ""},
        {{"/home/op/head.pcm"}, CCommandLineInfo::FileOpen, "/home/op/head.pcm"},
        {{"-x", "/Embedding", "ink.ifg", "other.ifg"}, CCommandLineInfo::FileOpen, "ink.ifg"},
        {{"/p"}, CCommandLineInfo::FileNew, ""},
    };
    for (const Case &c : cases) {
        CCommandLineInfo info;
        ParseCommandLine(info, static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(info.m_nShellCommand, c.command) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(info.m_strFileName, c.file);
    }
}

} // namespace
