// The tag protocol's parts that live in the settings: the voting table the
// "votemenu" tags fill, and the client status report read from the current
// configuration.
#include <gtest/gtest.h>

#include <string>

#include "buffer.h"
#include "main.h"
#include "qorinconfig.h"
#include "util.h"
#include "vote.h"

namespace {

// Voting entries live in the global voting_urls, so the table is emptied on both sides of each
// test; otherwise an entry stored by one test would satisfy or spoil the checks of the next.
class VoteTable : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        for (auto &v : voting_urls) {
            free_string(&v.name);
            free_string(&v.url);
        }
    }
    // A null name or address is shown as "-", so an unused slot reads "-|-" and cannot be confused
    // with a slot that holds empty strings.
    static std::string entry(int i)
    {
        return std::string(voting_urls[i].name ? voting_urls[i].name : "-") + "|" +
               (voting_urls[i].url ? voting_urls[i].url : "-");
    }
};

TEST_F(VoteTable, EntryOneReplacesTheListOthersAddToIt)
{
    // Slot 2 is filled first only so that the next call can be seen to empty it: entry(1) is "-|-"
    // afterwards. The tag counts from 1 and the table from 0.
    EXPECT_EQ(vote_menu_store("2", "Old\nhttp://old/"), 1);
    // The address ends at the first space, and the third line is dropped.
    EXPECT_EQ(vote_menu_store("1", "Site A\nhttp://a/vote extra\nmore"), 1);
    EXPECT_EQ(entry(0), "Site A|http://a/vote");
    EXPECT_EQ(entry(1), "-|-");
    // Only the line feed separates name and address, so a carriage return before it stays part of
    // the name.
    EXPECT_EQ(vote_menu_store("3", "Site C\r\nhttp://c/"), 1);
    EXPECT_EQ(entry(2), "Site C\r|http://c/");
    EXPECT_EQ(entry(0), "Site A|http://a/vote");
}

TEST_F(VoteTable, BadNumberOrNoSecondLineChangesNothing)
{
    // The table must not start empty here. Entry 1 replaces the list, so a refused "1" that
    // cleared before it checked its text would show up as a lost Site A.
    ASSERT_EQ(vote_menu_store("1", "Site A\nhttp://a/"), 1);
    // The first four rows fail on the number, the last two on the text: one has no line feed, the
    // other has nothing after it.
    const char *bad[][2] = {{"", "X\nhttp://x/"}, {"0", "X\nhttp://x/"}, {"9", "X\nhttp://x/"},
                            {"-1", "X\nhttp://x/"}, {"1", "X"},          {"1", "X\n"}};
    for (auto &b : bad) {
        EXPECT_EQ(vote_menu_store(b[0], b[1]), 0) << b[0] << " " << b[1];
        EXPECT_EQ(entry(0), "Site A|http://a/");
    }
}

// The settings of one current configuration, as a character's.
class StatusReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        QorinConfig::set_ui(nullptr);
        QorinConfig::reset();
        QorinConfig::UseConfig("Tester");
        ASSERT_NE(QorinConfig::current(), nullptr);
    }
    void TearDown() override { QorinConfig::reset(); }
    static std::string report()
    {
        Buffer line;
        build_status_report(line);
        return line.c_str();
    }
};

TEST_F(StatusReport, Defaults)
{
    EXPECT_EQ(report(), "qorinstatus 1101011111112110110  0 70  3");
}

TEST_F(StatusReport, EverySwitchOnVerticalGroupLeftBottomZmudTheme3)
{
    QorinConfig::SetCommandSeparator(1);
    QorinConfig::SetDirectionButton(1);
    QorinConfig::SetHintButton(1);
    QorinConfig::SetFkeyButton(1);
    QorinConfig::SetStatusBar(1);
    QorinConfig::SetSkyBar(1);
    QorinConfig::SetExpDisplay(1);
    QorinConfig::SetHpbarEnable(1);
    QorinConfig::SetEnemyHpbarEnable(1);
    QorinConfig::SetPopupDisplay(1);
    QorinConfig::SetGroupStatus(1);
    QorinConfig::SetLayout(2);
    QorinConfig::SetAutomapEnable(1);
    QorinConfig::SetAutomapDocked(1);
    QorinConfig::SetChannelWindow(1);
    QorinConfig::SetChannelDupe(1);
    QorinConfig::SetColorFlash(1);
    QorinConfig::SetFontColors(2);
    QorinConfig::SetButtonTheme(3);
    QorinConfig::SetBackgroundColor(70);
    QorinConfig::SetBackgroundStyle(3);
    EXPECT_EQ(report(), "qorinstatus 1111111111112111112  3 70  3");
}

TEST_F(StatusReport, EachDigitFollowsItsSetting)
{
    // Several settings appear more than once to pin values out of range: a group status of 7
    // reports 0, font colours of 4 or -1 report 9.
    struct row {
        void (*set)(int);
        int value;
        int position;  // 1-based digit
        char digit;
    } rows[] = {
        {QorinConfig::SetSystemAudio, 0, 1, '0'},
        {QorinConfig::SetCommandSeparator, 0, 2, '0'},
        {QorinConfig::SetDirectionButton, 1, 3, '1'},
        {QorinConfig::SetHintButton, 0, 4, '0'},
        {QorinConfig::SetFkeyButton, 1, 5, '1'},
        {QorinConfig::SetStatusBar, 0, 6, '0'},
        {QorinConfig::SetSkyBar, 0, 7, '0'},
        {QorinConfig::SetExpDisplay, 0, 8, '0'},
        {QorinConfig::SetHpbarEnable, 0, 9, '0'},
        {QorinConfig::SetEnemyHpbarEnable, 0, 10, '0'},
        {QorinConfig::SetPopupDisplay, 0, 11, '0'},
        {QorinConfig::SetGroupStatus, 2, 12, '2'},
        {QorinConfig::SetGroupStatus, 0, 12, '0'},
        {QorinConfig::SetGroupStatus, 7, 12, '0'},
        {QorinConfig::SetLayout, 1, 13, '1'},
        {QorinConfig::SetLayout, 0, 13, '0'},
        {QorinConfig::SetAutomapEnable, 0, 14, '0'},
        {QorinConfig::SetAutomapDocked, 0, 15, '0'},
        {QorinConfig::SetChannelWindow, 1, 16, '1'},
        {QorinConfig::SetChannelDupe, 0, 17, '0'},
        {QorinConfig::SetColorFlash, 0, 18, '0'},
        {QorinConfig::SetFontColors, 3, 19, '3'},
        {QorinConfig::SetFontColors, 4, 19, '9'},
        {QorinConfig::SetFontColors, -1, 19, '9'},
    };
    const std::string defaults = report();
    for (const row &r : rows) {
        // Each row starts from fresh defaults; without this the digits changed by earlier rows
        // would still differ from the expected line.
        SetUp();
        r.set(r.value);
        std::string expected = defaults;
        // "qorinstatus " takes indices 0 to 11, so digit 1 is at index 12, which is 11 + 1.
        expected[11 + r.position] = r.digit;
        EXPECT_EQ(report(), expected) << "digit " << r.position << " value " << r.value;
    }
}

TEST_F(StatusReport, NumbersAreRightAlignedInTwoColumns)
{
    QorinConfig::SetButtonTheme(90);
    QorinConfig::SetBackgroundColor(0);
    QorinConfig::SetBackgroundStyle(4);
    std::string r = report();
    // Three numbers, each a space and two columns, make the last nine characters.
    EXPECT_EQ(r.substr(r.size() - 9), " 90  0  4");
    QorinConfig::SetButtonTheme(123);
    r = report();
    // A three-digit number widens its field instead of being cut, so the tail is taken from the
    // front: 12 characters of prefix and 19 digits put it at index 31.
    EXPECT_EQ(r.substr(31), " 123  0  4");
}

} // namespace
