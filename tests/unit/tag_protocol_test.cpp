// The tag vocabulary without a window: tag name matching, the payload parsers
// of "dirs", "hp", "enemyhp", "xpp" and "votemenu", and the client status
// report built from the settings.
#include <gtest/gtest.h>

#include <string>

#include "buffer.h"
#include "main.h"
#include "qorinconfig.h"
#include "util.h"
#include "vesk_status_display.h"
#include "vote.h"

namespace {

TEST(TagName, TableOrderAndNumberRules)
{
    struct row {
        const char *name;
        vesk_tag tag;
        int number;
    } rows[] = {
        {"login", TAG_LOGIN, 0},
        {"map", TAG_MAP, 0},
        {"walkfail", TAG_WALKFAIL, 0},
        {"dirs", TAG_DIRS, 0},
        {"areaname", TAG_AREANAME, 0},
        {"combat", TAG_COMBAT, 0},
        {"ncombat", TAG_NCOMBAT, 0},
        {"uuid", TAG_UUID, 0},
        {"enemyhp", TAG_ENEMYHP, 0},
        {"group", TAG_GROUP, 0},
        {"xpp", TAG_XPP, 0},
        {"event", TAG_EVENT, 0},
        {"hp", TAG_HP, 0},
        {"sound", TAG_SOUND, 0},
        {"bclear", TAG_BCLEAR, 0},
        {"window_create", TAG_WINDOW_CREATE, 0},
        {"append", TAG_APPEND, 0},
        {"unappend", TAG_UNAPPEND, 0},
        {"chdiv", TAG_CHDIV, 0},
        {"chudiv", TAG_CHUDIV, 0},
        {"divert", TAG_DIVERT, 0},
        {"undivert", TAG_UNDIVERT, 0},
        {"config", TAG_CONFIG, 0},
        {"skystate", TAG_SKYSTATE, 0},
        {"icons", TAG_ICONS, 0},
        // Whole names, case-sensitive: no prefixes, no other case.
        {"Login", TAG_UNKNOWN, 0},
        {"HP", TAG_UNKNOWN, 0},
        {"hpx", TAG_UNKNOWN, 0},
        {"logi", TAG_UNKNOWN, 0},
        {"", TAG_UNKNOWN, 0},
        {"nosuchtag", TAG_UNKNOWN, 0},
        // "votemenu" is a prefix; the number is checked by the voting table.
        {"votemenu3", TAG_VOTEMENU, 3},
        {"votemenu", TAG_VOTEMENU, 0},
        {"votemenu0", TAG_VOTEMENU, 0},
        {"votemenu9", TAG_VOTEMENU, 9},
        {"Votemenu3", TAG_UNKNOWN, 0},
        // Button tags: "bf" N goes to the F-key bar, "b" N to the hint bar;
        // number 0 (or none) is no button.
        {"b3", TAG_HINT_BUTTON, 3},
        {"b12", TAG_HINT_BUTTON, 12},
        {"bf5", TAG_FKEY_BUTTON, 5},
        {"b0", TAG_UNKNOWN, 0},
        {"bf0", TAG_UNKNOWN, 0},
        {"b", TAG_UNKNOWN, 0},
        {"bf", TAG_UNKNOWN, 0},
        {"bfx", TAG_UNKNOWN, 0},
        {"b-2", TAG_UNKNOWN, -2},
    };
    for (const row &r : rows) {
        int number = 77;
        EXPECT_EQ(match_tag_name(r.name, &number), r.tag) << r.name;
        EXPECT_EQ(number, r.number) << r.name;
    }
    EXPECT_EQ(match_tag_name(nullptr, nullptr), TAG_UNKNOWN);
}

TEST(Dirs, SwitchWordAndExitMask)
{
    struct row {
        const char *payload;
        int switch_to;
        int mask;
    } rows[] = {
        {"", -1, -1},
        {"on", 1, -1},
        {"off", 0, -1},
        {"OFF", 0, -1},
        {"online", -1, -1},
        {"on AA", 1, 0},
        {"off AB", 0, 1},           // north
        {"on A_", 1, 30},           // "_" = 95 = 30: north-east .. south
        {"x BA", -1, 1 << 5},       // south-west
        {"on `A", 1, 31 << 5},      // "`" = 96 = 31: south-west .. down
        {"on `` trailing", 1, 0x3ff},
        {"on Q", 1, -1},            // one character gives no exit set
        {"on Q\nA", 1, -1},
        {"  on  CD", 1, (2 << 5) | 3},
        // Out-of-range characters keep 5 bits: the set stays 10 bits wide.
        {"on !z", 1, (((33 - 65) & 31) << 5) | ((122 - 65) & 31)},
    };
    for (const row &r : rows) {
        int s = 9, m = 9;
        parse_dirs(r.payload, &s, &m);
        EXPECT_EQ(s, r.switch_to) << r.payload;
        EXPECT_EQ(m, r.mask) << r.payload;
        if (m != -1) {
            EXPECT_EQ(m & ~0x3ff, 0) << r.payload;
        }
    }
}

std::string vitals(const vesk_status_values &v)
{
    return std::to_string(v.hp) + "/" + std::to_string(v.hp_max) + " " + std::to_string(v.mana) + "/" +
           std::to_string(v.mana_max) + " " + std::to_string(v.move) + "/" + std::to_string(v.move_max);
}

TEST(StatusValues, StartsEmpty)
{
    vesk_status_values v;
    EXPECT_EQ(vitals(v), "-1/1 -1/1 -1/1");
    EXPECT_EQ(v.enemy_percent, -1);
    EXPECT_STREQ(v.enemy_name, "(no enemy)");
    for (int x : v.exp_values)
        EXPECT_EQ(x, 0);
}

TEST(StatusValues, HpStoresInOrderAndRepaintsOnlyOnCompleteChange)
{
    struct step {
        const char *payload;
        int repaint;
        const char *after;
    } steps[] = {
        {"100 200 30 40 50 60", 1, "100/200 30/40 50/60"},
        {"100 200 30 40 50 60", 0, "100/200 30/40 50/60"},   // unchanged
        {"90 200 30 40 50", 0, "90/200 30/40 50/60"},         // five: stored, no repaint
        {"90 200 30 40 50 60", 0, "90/200 30/40 50/60"},      // the five were already stored
        {"", 0, "90/200 30/40 50/60"},
        {"  \n", 0, "90/200 30/40 50/60"},
        {"1", 0, "1/200 30/40 50/60"},
        {"x 200 30 40 50 60", 1, "0/200 30/40 50/60"},        // a non-number reads as 0
        {"1\t2\n3 4 5 6 7", 1, "1/2 3/4 5/6"},
        {"-5 -1 0 0 0 0", 1, "-5/-1 0/0 0/0"},
    };
    vesk_status_values v;
    for (const step &s : steps) {
        EXPECT_EQ(v.store_hp(s.payload), s.repaint) << s.payload;
        EXPECT_EQ(vitals(v), s.after) << s.payload;
    }
}

TEST(StatusValues, EnemyHp)
{
    vesk_status_values v;
    EXPECT_EQ(v.store_enemy_hp("75"), vesk_status_values::ENEMY_PERCENT_ONLY);
    EXPECT_EQ(v.enemy_percent, 75);
    EXPECT_STREQ(v.enemy_name, "(no enemy)");

    EXPECT_EQ(v.store_enemy_hp("80 a large rat"), vesk_status_values::ENEMY_NAME_CHANGED);
    EXPECT_EQ(v.enemy_percent, 80);
    EXPECT_STREQ(v.enemy_name, "a large rat");
    EXPECT_EQ(v.store_enemy_hp("60 a large rat"), vesk_status_values::ENEMY_PERCENT_CHANGED);
    EXPECT_EQ(v.store_enemy_hp("60 a large rat"), vesk_status_values::ENEMY_UNCHANGED);
    EXPECT_EQ(v.store_enemy_hp("60   a goblin"), vesk_status_values::ENEMY_NAME_CHANGED);
    EXPECT_STREQ(v.enemy_name, "a goblin");

    v.clear_enemy();
    EXPECT_EQ(v.enemy_percent, -1);
    EXPECT_STREQ(v.enemy_name, "(no enemy)");

    // A name longer than the buffer is cut, and the same long name again is
    // no change.
    std::string name(12000, 'n');
    std::string payload = "50 " + name;
    EXPECT_EQ(v.store_enemy_hp(payload.c_str()), vesk_status_values::ENEMY_NAME_CHANGED);
    EXPECT_EQ(std::string(v.enemy_name), name.substr(0, VESK_ENEMY_NAME_SIZE - 1));
    EXPECT_EQ(v.store_enemy_hp(payload.c_str()), vesk_status_values::ENEMY_UNCHANGED);
}

std::string slots(const vesk_status_values &v)
{
    std::string s;
    for (int x : v.exp_values)
        s += (s.empty() ? "" : " ") + std::to_string(x);
    return s;
}

TEST(StatusValues, ExperienceSlotsZeroFillAndSort)
{
    struct step {
        const char *payload;
        int changed;
        const char *after;
    } steps[] = {
        {"", 0, "0 0 0 0 0 0 0 0"},
        {"100 900 500", 1, "900 500 100 0 0 0 0 0"},
        {"900 500 100", 0, "900 500 100 0 0 0 0 0"},
        // Compared slot by slot with the sorted values before: the same
        // numbers in another order differ.
        {"100 900 500", 1, "900 500 100 0 0 0 0 0"},
        {"1 2 3 4 5 6 7 8 9 10", 1, "8 7 6 5 4 3 2 1"},
        {"300", 1, "300 0 0 0 0 0 0 0"},
        {"x -5 1000", 1, "1000 0 0 0 0 0 0 -5"},
    };
    vesk_status_values v;
    for (const step &s : steps) {
        EXPECT_EQ(v.store_xp_percentages(s.payload), s.changed) << s.payload;
        EXPECT_EQ(slots(v), s.after) << s.payload;
    }
}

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
    static std::string entry(int i)
    {
        return std::string(voting_urls[i].name ? voting_urls[i].name : "-") + "|" +
               (voting_urls[i].url ? voting_urls[i].url : "-");
    }
};

TEST_F(VoteTable, EntryOneReplacesTheListOthersAddToIt)
{
    EXPECT_EQ(vote_menu_store("2", "Old\nhttp://old/"), 1);
    EXPECT_EQ(vote_menu_store("1", "Site A\nhttp://a/vote extra\nmore"), 1);
    EXPECT_EQ(entry(0), "Site A|http://a/vote");
    EXPECT_EQ(entry(1), "-|-");
    EXPECT_EQ(vote_menu_store("3", "Site C\r\nhttp://c/"), 1);
    EXPECT_EQ(entry(2), "Site C\r|http://c/");
    EXPECT_EQ(entry(0), "Site A|http://a/vote");
}

TEST_F(VoteTable, BadNumberOrNoSecondLineChangesNothing)
{
    ASSERT_EQ(vote_menu_store("1", "Site A\nhttp://a/"), 1);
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
        SetUp();
        r.set(r.value);
        std::string expected = defaults;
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
    EXPECT_EQ(r.substr(r.size() - 9), " 90  0  4");
    QorinConfig::SetButtonTheme(123);
    r = report();
    EXPECT_EQ(r.substr(31), " 123  0  4");
}

} // namespace
