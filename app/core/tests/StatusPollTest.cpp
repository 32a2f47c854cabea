// The status poll's watchdog and the status texts of the main window.
#include "app/core/AppStrings.h"
#include "app/core/StatusPoll.h"
#include "app/res/MainRes.h"

#include <gtest/gtest.h>

using zira::PrintWatchdog;

// Four disagreeing cycles in a row post exactly once; agreement or a post restarts the count; an
// application busy with an engine message holds the post back to a later cycle.
TEST(PrintWatchdog, PostsOnceAfterFourDisagreeingCycles) {
    struct Cycle {
        int status;
        bool printing, paused, inEvent;
        int lastError;
        bool post;
        WPARAM code;
        LPARAM value;
    };
    const Cycle idleWhilePrinting[] = {
        {0, true, false, false, 0, false, 0, 0},
        {0, true, false, false, 0, false, 0, 0},
        {0, true, false, false, 0, false, 0, 0},
        {0, true, false, false, 0, true, 0, 0},
        // A fifth idle cycle starts a new count.
        {0, true, false, false, 0, false, 0, 0},
        {0, true, false, false, 0, false, 0, 0},
        {0, true, false, false, 0, false, 0, 0},
        // In the engine's handler: held back, then posted when it is out (a failure: code 3).
        {0, true, false, true, 7, false, 0, 0},
        {0, true, false, false, 7, true, 3, 0},
        // Agreement resets.
        {0, true, false, false, 0, false, 0, 0},
        {0, false, false, false, 0, false, 0, 0},
        {0, true, false, false, 0, false, 0, 0},
        {0, true, false, false, 0, false, 0, 0},
        {0, true, false, false, 0, false, 0, 0},
        {0, true, false, false, 0, true, 0, 0},
        // A printing status between idle ones is an agreement: a stale idle status at the start
        // or end of each of several jobs never adds up to a post.
        {0, true, false, false, 0, false, 0, 0},
        {0, true, false, false, 0, false, 0, 0},
        {1, true, false, false, 0, false, 0, 0},
        {0, true, false, false, 0, false, 0, 0},
        {0, true, false, false, 0, false, 0, 0},
        {1, true, false, false, 0, false, 0, 0},
        {0, true, false, false, 0, false, 0, 0},
        {0, true, false, false, 0, false, 0, 0},
        {0, true, false, false, 0, false, 0, 0},
        {0, true, false, false, 0, true, 0, 0},
        // Paused behind the application's back: code 0 with 2; a known pause counts nothing.
        {2, true, false, false, 0, false, 0, 0},
        {2, true, true, false, 0, false, 0, 0},
        {2, true, false, false, 0, false, 0, 0},
        {2, true, false, false, 0, false, 0, 0},
        {2, true, false, false, 0, false, 0, 0},
        {2, true, false, false, 0, true, 0, 2},
        // Printing is an agreement: it resets.
        {2, true, false, false, 0, false, 0, 0},
        {1, true, false, false, 0, false, 0, 0},
        {2, true, false, false, 0, false, 0, 0},
    };
    PrintWatchdog dog;
    int i = 0;
    for (const Cycle &c : idleWhilePrinting) {
        const PrintWatchdog::Post p =
            dog.Step(c.status, c.printing, c.paused, c.inEvent, c.lastError);
        EXPECT_EQ(c.post, p.post) << "cycle " << i;
        if (c.post) {
            EXPECT_EQ(c.code, p.code) << "cycle " << i;
            EXPECT_EQ(c.value, p.value) << "cycle " << i;
        }
        ++i;
    }
    EXPECT_EQ(1, dog.Count());
}

// An alarm of the input word alternates with an empty text from one poll to the next while it
// lasts; bits 2 and 3 alarm when clear, bit 4 when set.
TEST(StatusTexts, InputAlarmsAlternateWhileTheyLast) {
    const CString two = zira::LoadAppString(IDS_ALARM_INPUT2, "Input 2 alarm") + "    ";
    const CString four = zira::LoadAppString(IDS_ALARM_INPUT4, "Input 4 alarm");
    UINT32 previous = 0x0C;           // quiet: bits 2 and 3 set, bit 4 clear
    const UINT32 input = 0x08 | 0x10; // bit 2 clear and bit 4 set
    std::vector<CString> texts;
    for (int poll = 0; poll < 4; ++poll) {
        const zira::InputAlarm a = zira::EvaluateInputAlarm(input, previous);
        EXPECT_EQ(!a.text.IsEmpty(), a.alarm);
        texts.push_back(a.text);
        previous = a.keep;
    }
    EXPECT_EQ(two + four, texts[0]);
    EXPECT_EQ(CString(), texts[1]);
    EXPECT_EQ(two + four, texts[2]);
    EXPECT_EQ(CString(), texts[3]);
    // Quiet inputs give nothing.
    EXPECT_FALSE(zira::EvaluateInputAlarm(0x0C, 0x0C).alarm);
    EXPECT_FALSE(zira::EvaluateInputAlarm(0x0C, 0x00).alarm);
}

TEST(StatusTexts, PositionFormats) {
    EXPECT_STREQ("00001234        ", zira::XPositionText(80000000 - 1234));
    EXPECT_STREQ("-0000010        ", zira::XPositionText(80000010));
    // One inch of media (600 dots in 1/48 dot) at 600 dpi: 254 tenths of a millimetre.
    EXPECT_STREQ("00254        ", zira::YPositionText(48 * 600, 600.0f));
    // The tenths truncate toward zero before the conversion: 47/48 dot gives 9 (of a tenth dot).
    EXPECT_STREQ("00000        ", zira::YPositionText(47, 600.0f));
    EXPECT_STREQ("-0254        ", zira::YPositionText(-48 * 600, 600.0f));
}
