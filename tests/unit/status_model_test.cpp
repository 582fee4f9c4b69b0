// The status panes' payloads without a window: "group" rows, "skystate",
// "icons", the ping ring, the sky colours by time and the bar fill, with a
// table of bad payloads none of which may give a value that draws outside a
// pane.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "vesk_group_rows.h"
#include "vesk_sky_state.h"
#include "vesk_status_bar_state.h"
#include "vesk_status_values.h"

namespace {

// A row as "hp/max mana/max move/max kind 'name'".
std::string describe(const hpbar_display_data &r)
{
    // The quotes make blanks and an empty name visible when a comparison fails.
    return std::to_string(r.hp) + "/" + std::to_string(r.hp_max) + " " + std::to_string(r.mana) + "/" +
           std::to_string(r.mana_max) + " " + std::to_string(r.move) + "/" + std::to_string(r.move_max) + " " +
           std::to_string(r.kind) + " '" + r.name + "'";
}

// Keeps the order of the parsed rows; a text without a valid first line gives an empty vector.
std::vector<std::string> describe_all(const char *text)
{
    std::vector<std::string> out;
    for (const hpbar_display_data &r : parse_group_text(text))
        out.push_back(describe(r));
    return out;
}

TEST(GroupRows, Grammar)
{
    // A line is six numbers, one separator and a label. A leading '.' makes kind 1 and '-' kind 2,
    // and the mark is dropped from the label; anything else is a member of kind 0. Parsing stops
    // at the first malformed line but keeps the rows before it.
    struct row {
        const char *name;
        const char *text;
        std::vector<std::string> rows;
    } rows[] = {
        {"member", "10 20 30 40 50 60 Arwen", {"10/20 30/40 50/60 0 'Arwen'"}},
        {"name keeps inner and one leading blank after the separator", "1 2 3 4 5 6  Big  Bob",
         {"1/2 3/4 5/6 0 ' Big  Bob'"}},
        {"tabs and extra blanks between numbers", "1\t 2  3 4 5 6 x", {"1/2 3/4 5/6 0 'x'"}},
        {"dot row", "1 2 3 4 5 6 .pets", {"1/2 3/4 5/6 1 'pets'"}},
        {"dash row", "1 2 3 4 5 6 -followers", {"1/2 3/4 5/6 2 'followers'"}},
        {"lone dash: empty label", "1 2 3 4 5 6 -", {"1/2 3/4 5/6 2 ''"}},
        {"lone dot before newline", "1 2 3 4 5 6 .\n", {"1/2 3/4 5/6 1 ''"}},
        {"ends after six numbers: member without name", "1 2 3 4 5 6", {"1/2 3/4 5/6 0 ''"}},
        {"carriage return ends a label", "1 2 3 4 5 6 -abc\r\n", {"1/2 3/4 5/6 2 'abc'"}},
        {"carriage return stays in a name", "1 2 3 4 5 6 Bob\r\n", {"1/2 3/4 5/6 0 'Bob\r'"}},
        {"signed numbers", "-5 +10 0 0 0 0 Hurt", {"-5/10 0/0 0/0 0 'Hurt'"}},
        {"two members and a dot row",
         "10 20 30 40 50 60 Arwen\n5 10 0 0 7 9 Borin\n1 1 0 0 1 1 .horse\n",
         {"10/20 30/40 50/60 0 'Arwen'", "5/10 0/0 7/9 0 'Borin'", "1/1 0/0 1/1 1 'horse'"}},
        {"second line malformed: only the first row",
         "1 2 3 4 5 6 A\n1 2 x 4 5 6 B\n1 2 3 4 5 6 C", {"1/2 3/4 5/6 0 'A'"}},
        {"first line has five numbers: no rows", "1 2 3 4 5\n1 2 3 4 5 6 B", {}},
        {"numbers do not run across lines", "1 2 3\n4 5 6 A", {}},
        {"empty text", "", {}},
    };
    for (const row &r : rows)
        EXPECT_EQ(describe_all(r.text), r.rows) << r.name;
}

TEST(GroupRows, HeightOfTheRows)
{
    // Two members and one "." row with the default heights 24 and 13.
    const auto rows = parse_group_text("1 1 1 1 1 1 A\n1 1 1 1 1 1 B\n1 1 1 1 1 1 .c");
    // Each row takes its height plus 1: two members give 2 * 25 = 50 and the dot row 13 + 1 = 14.
    // The base of 1 makes 65, and the 6 that comes with the dot row makes 71.
    EXPECT_EQ(group_rows_height(rows, 24, 13), 2 * 25 + 14 + 1 + 6);
    EXPECT_EQ(group_rows_height(rows, 24, 13), 71);
    EXPECT_EQ(group_rows_height(parse_group_text("1 1 1 1 1 1 A"), 24, 13), 26);
    // Even an empty list has the base height of 1, which is also why a single member gives 25 + 1
    // = 26.
    EXPECT_EQ(group_rows_height({}, 24, 13), 1);
}

TEST(GroupRows, LongNamesAreCut)
{
    // An over-long name is cut but the row is kept. The 9000 characters must stay above
    // GROUP_NAME_MAX for the test to mean anything.
    std::string text = "1 1 1 1 1 1 " + std::string(9000, 'n');
    auto rows = parse_group_text(text.c_str());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name.size(), (size_t)GROUP_NAME_MAX);
    // The '-' does not count towards the limit: the label still reaches the full GROUP_NAME_MAX
    // after the mark is removed.
    text = "1 1 1 1 1 1 -" + std::string(9000, 'n');
    rows = parse_group_text(text.c_str());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name.size(), (size_t)GROUP_NAME_MAX);
}

TEST(BarFill, Columns)
{
    // The fill is width * value / max, held within 0..width: 100 * 50 / 200 is 25. Multiplying
    // INT_MAX by 100 does not fit an int, so the huge rows guard the arithmetic as well as the
    // limits. A width of zero or less gives 0 columns.
    struct row {
        int width, value, max, fill;
    } rows[] = {
        {100, 50, 200, 25},
        {100, 300, 200, 100},            // above the maximum: full
        {100, 1, 0, 100},                // max 0 counts as 1
        {100, -5, 10, 0},                // negative: empty
        {100, INT_MAX, 1, 100},          // huge: full, no overflow
        {100, INT_MAX, INT_MAX, 100},
        {100, INT_MIN, 1, 0},
        {100, 5, INT_MIN, 100},          // negative max counts as 1
        {0, 5, 10, 0},
        {-3, 5, 10, 0},
    };
    for (const row &r : rows)
        EXPECT_EQ(bar_fill_columns(r.width, r.value, r.max), r.fill) << r.width << " " << r.value << " " << r.max;
}

std::string sky_result(const char *text, const std::string &old_time = "old")
{
    vesk_sky_state s;
    // An unlikely start value: it would appear in the result if the parser reported success
    // without setting the minutes.
    s.time_minutes = -77;
    std::string time = old_time;
    // The time text is printed on refusal too, so the rows can check that a rejected payload
    // leaves the caller's old text alone.
    if (!parse_skystate(text, &s, &time))
        return "ignored, time '" + time + "'";
    return std::to_string(s.outdoors) + std::to_string(s.sky_visible) + std::to_string(s.overcast) + " " +
           std::to_string(s.sky_value) + " " + std::to_string(s.time_minutes) + " '" + time + "'";
}

TEST(SkyState, Grammar)
{
    // The flags depend on each other from left to right. In "x11" the first is bad and all three
    // go off; in "1x1" the second is bad, so only outdoors stays. Bad flags do not reject the
    // payload, but a missing or non-numeric value or minutes does. Numbers too big for an int stop
    // at its limit, so 99999999999 becomes 2147483647.
    struct row {
        const char *name;
        const char *text;
        const char *result;
    } rows[] = {
        {"clear outdoors at noon", "110 5 720 12:00 pm", "110 5 720 '12:00 pm'"},
        {"overcast indoors", "011 0 100 1:40 am", "011 0 100 '1:40 am'"},
        {"sky not visible", "100 0 0 x", "100 0 0 'x'"},
        {"first flag not 0/1: all flags off", "x11 3 400 dawn", "000 3 400 'dawn'"},
        {"second flag not 0/1: sky flags off", "1x1 3 400 t", "100 3 400 't'"},
        {"one flag character only", "1 3 400 t", "100 3 400 't'"},
        {"ends after the third word: empty time", "111 1 2", "111 1 2 ''"},
        {"time text ends at the newline", "111 1 2 six pm\nmore", "111 1 2 'six pm'"},
        {"leading blanks", "  111 1 2 t", "111 1 2 't'"},
        {"minutes not a number: ignored", "111 1 noon t", "ignored, time 'old'"},
        {"value not a number: ignored", "111 x 2 t", "ignored, time 'old'"},
        {"only flags: ignored", "111", "ignored, time 'old'"},
        {"empty: ignored", "", "ignored, time 'old'"},
        {"negative and huge numbers are kept", "111 -9 99999999999 t", "111 -9 2147483647 't'"},
    };
    for (const row &r : rows)
        EXPECT_EQ(sky_result(r.text), r.result) << r.name;
    // Null is refused in the same way as empty text.
    EXPECT_EQ(sky_result(nullptr), "ignored, time 'old'");
}

TEST(SkyState, Tooltips)
{
    // Visibility is decided first: the first row has overcast set and still says the sky can't be
    // seen. Only then do overcast and outdoors pick one of the four other texts.
    struct row {
        int outdoors, visible, overcast;
        const char *tip;
    } rows[] = {
        {1, 0, 1, "You can't see the sky from here."},
        {1, 1, 1, "It is cloudy and overcast."},
        {0, 1, 1, "You can see the overcast sky from here."},
        {1, 1, 0, "The sky is clear."},
        {0, 1, 0, "You can see the clear sky from here."},
    };
    for (const row &r : rows) {
        vesk_sky_state s;
        s.outdoors = r.outdoors;
        s.sky_visible = r.visible;
        s.overcast = r.overcast;
        EXPECT_STREQ(sky_tooltip(s), r.tip);
    }
}

TEST(SkyState, ColoursByTime)
{
    // Dawn runs over minutes 360..434 with k = t - 360, dusk over 1125..1199 with k = 1200 - t.
    // The strength is c = 255 * k / 75 in whole numbers, so t = 397 gives k = 37 and c = 125. Red
    // is a third of c (41), green two thirds (83), blue is c, and the stars get 255 - 125 = 130. A
    // level of 208 scales the result: full day blue is then 208 and the night stars are 208.
    struct row {
        int t, level, r, g, b, stars;
    } rows[] = {
        {720, 255, 85, 170, 255, 0},      // noon: light blue, no stars
        {0, 255, 0, 0, 0, 255},           // midnight
        {1439, 208, 0, 0, 0, 208},
        {359, 255, 0, 0, 0, 255},
        {360, 255, 0, 0, 0, 255},         // dawn starts black
        {397, 255, 41, 83, 125, 130},     // k 37: c = 125
        {434, 255, 83, 167, 251, 4},
        {435, 208, 69, 138, 208, 0},
        {1124, 255, 85, 170, 255, 0},
        {1125, 255, 85, 170, 255, 0},     // dusk k 75 equals the day
        {1199, 255, 1, 2, 3, 252},        // k 1
        {1200, 255, 0, 0, 0, 255},
    };
    for (const row &r : rows) {
        vesk_sky_colours c = sky_colours_at(r.t, r.level);
        EXPECT_EQ(c.r, r.r) << r.t;
        EXPECT_EQ(c.g, r.g) << r.t;
        EXPECT_EQ(c.b, r.b) << r.t;
        EXPECT_EQ(c.star_level, r.stars) << r.t;
    }
    // The sunrise glow starts at 330 and climbs by 510 / 150 a minute to 255 at 405, then falls
    // again. At 479, 149 * 510 / 150 is 506 in whole numbers, which leaves 4. A result of -1 means
    // no glow, as distinct from a glow of 0.
    EXPECT_EQ(sunrise_glow(329), -1);
    EXPECT_EQ(sunrise_glow(330), 0);
    EXPECT_EQ(sunrise_glow(405), 255);
    EXPECT_EQ(sunrise_glow(479), 510 - 149 * 510 / 150);
    // The sunset glow is counted back from 1230: one minute before it is 510 / 180 = 2, and 90
    // minutes before it is 255.
    EXPECT_EQ(sunset_glow(1230), -1);
    EXPECT_EQ(sunset_glow(1229), 510 / 180);
    EXPECT_EQ(sunset_glow(1140), 255);
    EXPECT_EQ(sky_draw_minutes(1440), 0);
    EXPECT_EQ(sky_draw_minutes(-1), 1439);
    // In C++ the remainder takes the sign of the dividend: INT_MIN % 1440 is -128, and adding 1440
    // gives 1312. The second remainder is for exact multiples, where the sum would be 1440 itself.
    EXPECT_EQ(sky_draw_minutes(INT_MIN), ((INT_MIN % 1440) + 1440) % 1440);
}

TEST(StatusBarState, PingAverage)
{
    vesk_status_bar_state s;
    EXPECT_EQ(s.ping_text(), "");
    s.record_ping_time(42);
    // The mean is taken over the samples present: one sample of 42 gives 42, not a quarter of it.
    EXPECT_EQ(s.ping_average, 42);
    EXPECT_EQ(s.ping_text(), "   42 ms");
    s.reset();
    for (int ms : {100, 200, 300, 400, 500})
        s.record_ping_time(ms);
    // The ring holds four samples, so the fifth, 500, replaces the oldest, 100. The count stays at
    // 4 and the mean is 1400 / 4 = 350.
    EXPECT_EQ(s.ping_count, 4);
    EXPECT_EQ(s.ping_average, (500 + 200 + 300 + 400) / 4);
    EXPECT_EQ(s.ping_average, 350);
    // Huge samples do not overflow the mean.
    for (int i = 0; i < 4; i++)
        s.record_ping_time(INT_MAX);
    // Four samples of INT_MAX add up to 8589934588, so the sum needs a type wider than 32 bits.
    EXPECT_EQ(s.ping_average, INT_MAX);
}

TEST(StatusBarState, Icons)
{
    // Flags go by position, and only the character '1' sets one. In " 1111" the blank uses up the
    // first place, which gives 01111.
    struct row {
        const char *text;
        const char *flags;
    } rows[] = {
        {"10101", "10101"},
        {"1", "10000"},
        {"", "00000"},
        {nullptr, "00000"},
        {"11111111", "11111"},   // over-long: the rest is ignored
        {"0x1-1", "00101"},
        {"1\0" "111", "10000"},  // a NUL ends the text
        {" 1111", "01111"},
    };
    for (const row &r : rows) {
        vesk_status_bar_state s;
        // All five flags are set first, so a short, empty or null text has to clear the places it
        // does not reach. Without this, a flag that was merely left alone would look the same as
        // one that was cleared.
        s.update_icons("11111");
        s.update_icons(r.text);
        std::string flags;
        for (int f : s.icon_flags)
            flags += f ? '1' : '0';
        EXPECT_EQ(flags, r.flags) << (r.text ? r.text : "(null)");
    }
}

// Bad payloads for all four tags: none may crash, and every value they leave
// must draw inside a bar (fill 0..width) and a sky time of 0..1439.
TEST(StatusPayloads, BadInputTable)
{
    // Serves both as a number far beyond int and as text longer than the limits.
    const std::string long_text(20000, '9');
    // Each payload goes to every parser, whatever format it resembles. The checks below test
    // ranges, not exact values, so a new payload can be added without working out its result.
    const char *payloads[] = {
        "", " ", "\n", "-", "-1 -1 -1 -1 -1 -1", "99999999999999999999 1 1 1 1 1",
        "-99999999999999999999 -1 2147483647 -2147483648 0 0", "1 2", "a b c d e f g",
        "1 2 3 4 5 6 7 8 9 10 11 12", "\x01\x02\xff 1 2", "1\n2\n3\n4\n5\n6", long_text.c_str(),
        "0 0 0 0 0 0 -", "111 -2147483648 -2147483648", "111 2147483647 2147483647 " ,
    };
    for (const char *p : payloads) {
        // A fresh object for each payload, so no value from an earlier one can hide a bad result.
        vesk_status_values v;
        v.store_hp(p);
        // Width 1 is the tightest case: the fill can only be 0 or 1.
        for (int width : {1, 15, 100}) {
            for (auto [value, max] : {std::pair{v.hp, v.hp_max}, {v.mana, v.mana_max}, {v.move, v.move_max}}) {
                const int f = bar_fill_columns(width, value, max);
                EXPECT_GE(f, 0) << p;
                EXPECT_LE(f, width) << p;
            }
        }
        v.store_xp_percentages(p);
        for (int e : v.exp_values) {
            EXPECT_GE(bar_fill_columns(100, e, 1000), 0);
            EXPECT_LE(bar_fill_columns(100, e, 1000), 100);
        }

        // A payload whose first line does not parse gives no rows, and the body is then skipped.
        for (const hpbar_display_data &r : parse_group_text(p)) {
            EXPECT_LE(r.name.size(), (size_t)GROUP_NAME_MAX);
            EXPECT_LE(bar_fill_columns(40, r.hp, r.hp_max), 40);
            EXPECT_GE(bar_fill_columns(40, r.move, r.move_max), 0);
        }

        vesk_sky_state s;
        std::string time;
        // Accepted minutes can still be any int, so they are checked after sky_draw_minutes has
        // folded them: 2147483647 becomes 127 and -2147483648 becomes 1312.
        if (parse_skystate(p, &s, &time)) {
            EXPECT_GE(sky_draw_minutes(s.time_minutes), 0);
            EXPECT_LT(sky_draw_minutes(s.time_minutes), 1440);
            EXPECT_LE(time.size(), (size_t)SKY_TIME_TEXT_MAX);
        }

        vesk_status_bar_state b;
        b.update_icons(p);
        // A flag must be exactly 0 or 1, not some other value derived from the payload character.
        for (int f : b.icon_flags)
            EXPECT_TRUE(f == 0 || f == 1);
    }
}

} // namespace
