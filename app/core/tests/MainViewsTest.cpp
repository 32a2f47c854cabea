// Two parts' view sets serving the main window at once: a call reaches the first set of the
// chain that takes it, what no set takes keeps the plain behaviour, and the calls every part
// needs reach every set.
#include "app/core/MainViews.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class FirstSet : public zira::MainViews {
public:
    explicit FirstSet(Log &log) : m_log(log) {}
    int HistoryCount() override { return 7; }
    int RunPrintPauseDialog(CWnd *, UINT32) override { return IDOK; }
    void SetAccessLevel(int level) override {
        m_log.push_back("first level " + std::to_string(level));
        MainViews::SetAccessLevel(level);
    }
    void DestroyAll() override {
        m_log.push_back("first destroyed");
        MainViews::DestroyAll();
    }

private:
    Log &m_log;
};

class SecondSet : public zira::MainViews {
public:
    explicit SecondSet(Log &log) : m_log(log) {}
    int HistoryCount() override { return 9; } // hidden by the first set's
    bool TaskIdResetAllowed(int) override { return false; }
    void SetAccessLevel(int level) override {
        m_log.push_back("second level " + std::to_string(level));
        MainViews::SetAccessLevel(level);
    }
    void DestroyAll() override {
        m_log.push_back("second destroyed");
        MainViews::DestroyAll();
    }

private:
    Log &m_log;
};

TEST(MainViewsChain, CallsReachTheFirstSetThatTakesThemAndSharedCallsReachEvery) {
    Log log;
    FirstSet first(log);
    SecondSet second(log);
    first.SetNext(&second);
    zira::SetMainViews(&first);
    zira::MainViews &views = zira::Views();
    EXPECT_EQ(7, views.HistoryCount());
    EXPECT_EQ(IDOK, views.RunPrintPauseDialog(nullptr, 0));
    EXPECT_FALSE(views.TaskIdResetAllowed(3)) << "the second set's answer";
    // Neither set takes these: the plain behaviour.
    EXPECT_EQ(2, views.RunAccessDialog(nullptr, 2));
    EXPECT_FALSE(views.MediaHeadPageVisible());
    EXPECT_EQ(0u, views.GetPrintSeconds()) << "the plain job list";
    views.SetAccessLevel(2);
    views.DestroyAll();
    EXPECT_EQ((Log{"first level 2", "second level 2", "first destroyed", "second destroyed"}), log);
    // Alone, the second set answers for itself.
    zira::SetMainViews(&second);
    EXPECT_EQ(9, zira::Views().HistoryCount());
    zira::SetMainViews(nullptr);
    EXPECT_EQ(0, zira::Views().HistoryCount());
    EXPECT_TRUE(zira::Views().TaskIdResetAllowed(1));
}

} // namespace
