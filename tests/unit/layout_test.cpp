/*
 * Checks compute_layout by filling a vesk_layout_input with switches and sizes, calling it, and
 * comparing the returned rectangles with pixel values worked out by hand. The tests start from one
 * plain window and switch on the bars they are about. The expected numbers form a chain: the edge
 * one bar leaves is where its neighbour begins, so a change to one bar's size moves several
 * expectations. The last test drops exact values and checks only that sizes stay positive in a
 * window far too small.
 */
#include <gtest/gtest.h>

#include "vesk_layout.h"

// Sets no switches, so the tests depend on the struct's own defaults leaving the bars off.
static vesk_layout_input base_input()
{
    vesk_layout_input in;
    in.width = 984;
    in.height = 700;
    in.input_height = 24;
    return in;
}

// A failure is reported at a line in here, so the label has to say which rectangle was wrong.
static void expect_rect(const vesk_rect &r, int x, int y, int w, int h, const char *what)
{
    EXPECT_EQ(r.x, x) << what;
    EXPECT_EQ(r.y, y) << what;
    EXPECT_EQ(r.w, w) << what;
    EXPECT_EQ(r.h, h) << what;
}

TEST(Layout, EveryBarOffLeavesTextAndInputOnly)
{
    vesk_layout_result r = compute_layout(base_input());
    expect_rect(r.input, 0, 676, 984, 24, "input");
    expect_rect(r.main_display, 0, 0, 984, 676, "main display");
    EXPECT_FALSE(r.status_display_placed);
    EXPECT_FALSE(r.channel_shown);
    EXPECT_FALSE(r.status_bar_shown);
}

TEST(Layout, LeftTopWithAutomapDockedButOffAndGroupOn)
{
    vesk_layout_input in = base_input();
    in.layout = 1;
    in.automap_docked = true;
    in.automap_enabled = false;
    in.automap_width = 300;
    in.automap_height = 200;
    in.group_display = true;
    in.group_height = 80;
    vesk_layout_result r = compute_layout(in);
    // The group's 160 pixels plus a margin of 2 on either side give 164; the 300 of the disabled
    // automap does not count.
    EXPECT_EQ(r.left, 164);
    EXPECT_FALSE(r.automap_placed);
    expect_rect(r.group, 2, 2, 160, 80, "group");
    expect_rect(r.main_display, 164, 0, 984 - 164, 676, "main display");
}

TEST(Layout, LeftBottomWithAutomapAndBottomBars)
{
    vesk_layout_input in = base_input();
    in.layout = 2;
    in.automap_enabled = true;
    in.automap_width = 250;
    in.automap_height = 150;
    in.group_display = true;
    in.group_height = 60;
    in.fkey_bar = true;
    in.fkey_min_width = 400;
    in.popup_bar = true;
    vesk_layout_result r = compute_layout(in);
    // The map's top is 700 - 150 - 2 = 548. The group takes the map's width and ends at 478 + 60 =
    // 538, which leaves 10 pixels between them.
    expect_rect(r.automap, 2, 700 - 150 - 2, 250, 150, "automap");
    expect_rect(r.group, 2, 700 - 150 - 12 - 60, 250, 60, "group");
    EXPECT_EQ(r.left, 254);
    // The bottom bars are 46 high, so they start at 700 - 46 = 654. The fkey bar gets its minimum
    // of 400, and the popup bar takes the remaining 330.
    expect_rect(r.fkey_bar, 254, 654, 400, 46, "fkey bar");
    expect_rect(r.popup_bar, 654, 654, 984 - 654, 46, "popup bar");
    expect_rect(r.input, 254, 630, 984 - 254, 24, "input");
}

TEST(Layout, RightColumnStatusAndChannel)
{
    vesk_layout_input in = base_input();
    in.direction_pad = true;
    in.hint_bar = true;
    in.pad_min_width = 100;
    in.pad_min_height = 90;
    in.status_bar = true;
    in.hp_bars = true;
    in.enemy_bar = true;
    in.channel_window = true;
    in.channel_height_percent = 25;

    vesk_layout_result out = compute_layout(in);
    EXPECT_FALSE(out.channel_shown) << "channel window waits for the login";
    in.logged_in = true;
    vesk_layout_result r = compute_layout(in);
    // The pad's 100 and two margins of 2 leave 880 for the left part.
    const int R = 984 - 100 - 4;
    expect_rect(r.direction_pad, 984 - 102, 2, 100, 90, "pad");
    expect_rect(r.hint_bar, 984 - 102, 94, 100, 700 - 94, "hint bar");
    // Stacked from the bottom: 700 - 21 = 679, then 679 - 24 = 655, then 655 - 42 = 613. The
    // channel gets a quarter of that, cut from 153.25 to 153.
    expect_rect(r.status_bar, 0, 679, R, 21, "status bar");
    expect_rect(r.input, 0, 655, R, 24, "input");
    expect_rect(r.status_display, 0, 613, R, 42, "status display");
    ASSERT_TRUE(r.channel_shown);
    expect_rect(r.channel, 0, 0, R, 613 * 25 / 100, "channel");
    expect_rect(r.main_display, 0, 153, R, 613 - 153, "main display");

    // The 42 above was two rows of 21; without the enemy bar one row is left.
    in.enemy_bar = false;
    EXPECT_EQ(compute_layout(in).status_display.h, 21);
}

TEST(Layout, TinyWindowKeepsEverySizePositive)
{
    for (int layout = 0; layout <= 2; layout++) {
        vesk_layout_input in = base_input();
        in.width = 3;
        in.height = 2;
        in.layout = layout;
        in.direction_pad = in.hint_bar = in.fkey_bar = in.popup_bar = in.status_bar = true;
        in.group_display = in.hp_bars = in.enemy_bar = in.channel_window = in.logged_in = true;
        in.automap_enabled = true;
        in.automap_width = 200;
        in.automap_height = 200;
        in.pad_min_width = 100;
        in.pad_min_height = 100;
        vesk_layout_result r = compute_layout(in);
        EXPECT_GT(r.right, r.left) << layout;
        // Rectangles are read without asking whether they were placed, so one that was left out
        // must also be at least 1 by 1.
        for (const vesk_rect *q : {&r.direction_pad, &r.hint_bar, &r.automap, &r.group, &r.fkey_bar,
                                   &r.popup_bar, &r.status_bar, &r.input, &r.status_display, &r.channel,
                                   &r.main_display}) {
            EXPECT_GE(q->w, 1) << layout;
            EXPECT_GE(q->h, 1) << layout;
        }
    }
}
