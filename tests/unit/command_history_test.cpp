// The input line's history model: storing, browsing, the two sets and echo-off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vesk_command_history.h"

namespace {

// The lines of the set in use, newest first.
std::vector<std::string> lines_of(const vesk_command_history &h)
{
    // line(1) is the newest and an empty slot gives null, so skipping nulls leaves just the stored
    // lines and the result's size is their count.
    std::vector<std::string> out;
    for (int n = 1; n <= vesk_command_history::slot_count; n++)
        if (const std::string *l = h.line(n))
            out.push_back(*l);
    return out;
}

// A stand-in for the text control: what the editor shows plus the model.
struct editor {
    vesk_command_history history;
    std::string text;

    // Replays one user action. The model never sees typing as it happens: "type:" only changes
    // text, and the next up or down passes that text in. When up or down returns false, show is
    // ignored and the text stays.
    void apply(const std::string &step)
    {
        std::string show;
        if (step == "up") {
            if (history.up(text, show))
                text = show;
        } else if (step == "down") {
            if (history.down(text, show))
                text = show;
        } else if (step.rfind("type:", 0) == 0) {
            text = step.substr(5);
        } else if (step.rfind("store:", 0) == 0) {
            history.store(step.substr(6));
            text.clear();
        } else if (step == "set1") {
            history.swap(1);
        } else if (step == "set0") {
            history.swap(0);
        } else if (step == "echo_off") {
            history.set_echo_off(true);
        } else if (step == "echo_on") {
            history.set_echo_off(false);
        } else {
            // A misspelt step fails the case instead of passing as one that does nothing.
            ADD_FAILURE() << "unknown step " << step;
        }
    }
};

struct store_case {
    const char *name;
    std::vector<std::string> stored;
    std::vector<std::string> expected; // newest first
};

TEST(CommandHistory, StoringRules)
{
    // Storing starts in set 0 of a new history, so each expected list ends in the "connect" it
    // begins with. Only the newest line is compared with the one stored: "a", "b", "a" keeps both
    // a's, while a second "look" straight after the first adds nothing.
    const store_case cases[] = {
        {"fresh set 0 holds connect", {}, {"connect"}},
        {"same line twice is stored once", {"look", "look"}, {"look", "connect"}},
        {"a repeat further back is stored again", {"a", "b", "a"}, {"a", "b", "a", "connect"}},
        {"comparison is case-sensitive", {"look", "Look"}, {"Look", "look", "connect"}},
        {"empty lines are not stored", {"look", ""}, {"look", "connect"}},
        {"connect on top is not doubled", {"connect"}, {"connect"}},
    };
    for (const store_case &c : cases) {
        SCOPED_TRACE(c.name);
        vesk_command_history h;
        for (const std::string &l : c.stored)
            h.store(l);
        EXPECT_EQ(lines_of(h), c.expected);
    }
}

TEST(CommandHistory, NinetyNinthLinePushesOutTheOldest)
{
    vesk_command_history h;
    h.swap(1);
    for (int i = 1; i <= 99; i++)
        h.store("line " + std::to_string(i));
    std::vector<std::string> lines = lines_of(h);
    ASSERT_EQ(lines.size(), 98u);
    EXPECT_EQ(lines.front(), "line 99");
    EXPECT_EQ(lines.back(), "line 2");
    EXPECT_EQ(h.line(99), nullptr);
}

struct browse_case {
    const char *name;
    std::vector<std::string> steps;
    std::vector<std::string> shown; // text after each step
};

TEST(CommandHistory, Browsing)
{
    // Going up from the typed text parks it in the edit buffer, then shows newest to oldest; going
    // down past the buffer gives a blank entry. In the first case "typed" gives way to "newer",
    // then "older", which a third up keeps; three downs give "newer", "typed" and "", and up
    // returns to "typed".
    const browse_case cases[] = {
        {"walk up and down through two lines, the typed text and the blank entry",
         {"set1", "store:older", "store:newer", "type:typed", "up", "up", "up", "down", "down", "down",
          "up"},
         {"", "", "", "typed", "newer", "older", "older", "newer", "typed", "", "typed"}},
        {"down while typing stashes the text behind a blank line; up brings it back",
         {"type:half", "down", "down", "up", "up"},
         {"half", "", "", "half", "connect"}},
        {"nothing to browse in an empty set", {"set1", "type:x", "up", "down"}, {"", "x", "x", ""}},
        {"an edited history line is not kept; the edit buffer is",
         {"set1", "store:a", "store:b", "type:mine", "up", "type:bX", "up", "down", "down"},
         {"", "", "", "mine", "b", "bX", "a", "b", "mine"}},
        {"storing ends browsing and empties the edit buffer",
         {"set1", "store:a", "store:b", "type:t", "up", "up", "store:c", "up", "down"},
         {"", "", "", "t", "b", "a", "", "c", ""}},
    };
    for (const browse_case &c : cases) {
        SCOPED_TRACE(c.name);
        // The loop indexes shown by step number, so a row with unequal lists has to stop here.
        ASSERT_EQ(c.steps.size(), c.shown.size());
        editor e;
        for (size_t i = 0; i < c.steps.size(); i++) {
            e.apply(c.steps[i]);
            EXPECT_EQ(e.text, c.shown[i]) << "after step " << i << " (" << c.steps[i] << ")";
        }
    }
}

TEST(CommandHistory, UpStopsAtTheOldestOfAFullSet)
{
    editor e;
    e.history.swap(1);
    for (int i = 1; i <= 98; i++)
        e.history.store("line " + std::to_string(i));
    for (int i = 0; i < 97; i++)
        e.apply("up");
    EXPECT_EQ(e.text, "line 2");
    e.apply("up");
    EXPECT_EQ(e.text, "line 1");
    // Index 1 is the edit buffer and stored line n is at n + 1, so the oldest of 98 lines is at
    // 99.
    EXPECT_EQ(e.history.browse_index(), 99);
    e.apply("up");
    EXPECT_EQ(e.text, "line 1");
    EXPECT_EQ(e.history.browse_index(), 99);
    e.apply("down");
    EXPECT_EQ(e.text, "line 2");
}

TEST(CommandHistory, TheTwoSetsKeepTheirLinesAcrossSwaps)
{
    vesk_command_history h;
    h.store("before login");
    EXPECT_EQ(h.set_in_use(), 0);
    h.swap(1);
    EXPECT_EQ(h.set_in_use(), 1);
    EXPECT_TRUE(lines_of(h).empty());
    h.store("kill rat");
    h.swap(1); // same set: nothing happens
    EXPECT_EQ(lines_of(h), std::vector<std::string>({"kill rat"}));
    // The newest line of set 0 is "before login", so the swap puts another "connect" above it.
    h.swap(0);
    // Back before login "connect" is offered first again.
    EXPECT_EQ(lines_of(h), std::vector<std::string>({"connect", "before login", "connect"}));
    h.swap(1);
    EXPECT_EQ(lines_of(h), std::vector<std::string>({"kill rat"}));
}

TEST(CommandHistory, SwapToSetZeroKeepsAConnectOfAnyCase)
{
    vesk_command_history h;
    // Stored above the first "connect" because storing minds case; the swap's check ignores case,
    // so no third line appears.
    h.store("CONNECT");
    h.swap(1);
    h.swap(0);
    EXPECT_EQ(lines_of(h), std::vector<std::string>({"CONNECT", "connect"}));
}

TEST(CommandHistory, SwapEndsBrowsing)
{
    // Deep in a long set 1, then back to a short set 0 whose newest line is
    // already "connect": the arrows must still work there.
    editor e;
    e.apply("set1");
    for (int i = 0; i < 10; i++)
        e.apply("store:l" + std::to_string(i));
    for (int i = 0; i < 8; i++)
        e.apply("up");
    ASSERT_EQ(e.history.browse_index(), 9);
    e.apply("set0");
    // Index 9 would lie beyond the one line of set 0, so the swap has to return to the edit
    // buffer.
    EXPECT_EQ(e.history.browse_index(), 1);
    e.apply("type:");
    e.apply("up");
    EXPECT_EQ(e.text, "connect");
}

TEST(CommandHistory, EchoOffStoresNothingAndKeepsTheBrowsePosition)
{
    editor e;
    e.apply("set1");
    e.apply("store:older");
    e.apply("store:newer");
    e.apply("up");
    e.apply("echo_off");
    e.history.store("secret");
    EXPECT_EQ(lines_of(e.history), std::vector<std::string>({"newer", "older"}));
    // Still 2, the newest line: a refused store does not end browsing as a stored one does.
    EXPECT_EQ(e.history.browse_index(), 2);
    e.apply("echo_on");
    e.history.store("seen");
    EXPECT_EQ(lines_of(e.history), std::vector<std::string>({"seen", "newer", "older"}));
}

TEST(CommandHistory, EchoOnForgetsAPasswordParkedInTheEditBuffer)
{
    editor e;
    e.apply("echo_off");
    e.apply("type:hunter2");
    e.apply("up"); // parks the typed text, shows "connect"
    EXPECT_EQ(e.history.edit_buffer(), "hunter2");
    // Turning echo on empties the edit buffer; otherwise the down below would bring the password
    // back to the screen.
    e.apply("echo_on");
    e.apply("down");
    EXPECT_EQ(e.text, "");
}

} // namespace
