// The tag vocabulary without a window: tag name matching, the payload parsers
// of "login", "dirs", "config", "hp", "enemyhp" and "xpp", and the client
// status report's line.
#include <gtest/gtest.h>

#include <string>

#include "buffer.h"
#include "vesk_status_values.h"
#include "vesk_tag_protocol.h"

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

// "config" TARGET ACTION: both words case-folded; no second word, no effect.
TEST(ConfigWord, TargetAndAction)
{
    const struct {
        const char *payload;
        vesk_config_target target;
        vesk_config_action action;
    } rows[] = {
        {"automap enable", CONFIG_AUTOMAP, CONFIG_ENABLE},
        {"AutoMap DISABLE", CONFIG_AUTOMAP, CONFIG_DISABLE},
        {"hint_buttons flash", CONFIG_HINT_BUTTONS, CONFIG_FLASH},
        {"fkey_buttons enable", CONFIG_FKEY_BUTTONS, CONFIG_ENABLE},
        {"status_bar disable", CONFIG_STATUS_BAR, CONFIG_DISABLE},
        {"popup_buttons enable", CONFIG_POPUP_BUTTONS, CONFIG_ENABLE},
        {"direction_buttons\tflash", CONFIG_DIRECTION_BUTTONS, CONFIG_FLASH},
        {"exp_bar enable extra words", CONFIG_EXP_BAR, CONFIG_ENABLE},
        {"main_window flash", CONFIG_MAIN_WINDOW, CONFIG_FLASH},
        {"input_window flash", CONFIG_INPUT_WINDOW, CONFIG_FLASH},
        {"automap toggle", CONFIG_AUTOMAP, CONFIG_NO_ACTION},
        {"automap enabled", CONFIG_AUTOMAP, CONFIG_NO_ACTION},
        {"automapx enable", CONFIG_UNKNOWN, CONFIG_ENABLE},
        {"automap", CONFIG_UNKNOWN, CONFIG_NO_ACTION},
        {"automap   ", CONFIG_UNKNOWN, CONFIG_NO_ACTION},
        {"", CONFIG_UNKNOWN, CONFIG_NO_ACTION},
        {nullptr, CONFIG_UNKNOWN, CONFIG_NO_ACTION},
    };
    for (const auto &r : rows) {
        const vesk_config_word w = parse_config_word(r.payload);
        EXPECT_EQ(w.target, r.target) << (r.payload ? r.payload : "(null)");
        EXPECT_EQ(w.action, r.action) << (r.payload ? r.payload : "(null)");
    }
}

// "login" NAME: up to the first line feed, cut to the buffer.
TEST(LoginName, UpToTheFirstLineFeedAndCut)
{
    char name[8];
    EXPECT_EQ(parse_login_name("Aldo\nrest", name, sizeof name), 4);
    EXPECT_STREQ(name, "Aldo");
    EXPECT_EQ(parse_login_name("Bartholomew", name, sizeof name), 7);
    EXPECT_STREQ(name, "Barthol");
    EXPECT_EQ(parse_login_name("\nAldo", name, sizeof name), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(parse_login_name("", name, sizeof name), 0);
    EXPECT_EQ(parse_login_name(nullptr, name, sizeof name), 0);
    EXPECT_EQ(parse_login_name("Aldo", nullptr, 8), 0);
}

// The report's digits from the settings as stored: switches are 0 or 1 for
// any value, group and layout keep 1 and 2 only, colours above 3 or below 0
// give 9, and the numbers are right-aligned in two columns.
TEST(StatusReportFormat, DigitsAndNumbers)
{
    vesk_status_report_settings s = {};
    Buffer line;
    format_status_report(s, line);
    EXPECT_STREQ(line.c_str(), "qorinstatus 0000000000000000000  0  0  0");
    s = {5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 3, 90, 70, 123};
    format_status_report(s, line);
    EXPECT_STREQ(line.c_str(), "qorinstatus 1111111111121111113 90 70 123");
    s.group_status = 3;
    s.layout = -1;
    s.font_colors = 4;
    format_status_report(s, line);
    EXPECT_STREQ(line.c_str(), "qorinstatus 1111111111100111119 90 70 123");
    s.font_colors = -1;
    format_status_report(s, line);
    EXPECT_STREQ(line.c_str(), "qorinstatus 1111111111100111119 90 70 123");
}

} // namespace
