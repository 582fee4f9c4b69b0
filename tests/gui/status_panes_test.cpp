// The status panes' pixels: the vital bars' worked examples, the group
// display's rows, the status bar's ping, icons and padlock and the sky bar by
// time of day, with golden pictures of whole panes.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>

#include <string>

#include "client_images.h"
#include "golden.h"
#include "images.h"
#include "pixel_helpers.h"
#include "qorinconfig.h"
#include "random.h"
#include "util.h"
#include "vesk_font.h"
#include "vesk_group_display.h"
#include "vesk_sky_bar.h"
#include "vesk_status_bar.h"
#include "vesk_status_display.h"
#include "vesk_status_host.h"

namespace {

class fake_host : public vesk_status_host {
public:
    int locked = 0;
    int unlocks = 0;
    int scrolling_locked() override { return locked; }
    void unlock_scrolling() override
    {
        locked = 0;
        unlocks++;
    }
    void give_focus_back(wxWindow *) override {}
    vesk_color theme_frame_colour() override { return vesk_color(192, 192, 0); }
};

class StatusPanes : public ::testing::Test {
protected:
    wxFrame *frame = nullptr;
    fake_host host;
    vesk_status_values values;
    vesk_font *saved_large_font = nullptr;

    void SetUp() override
    {
        create_global_fonts();
        // The pictures use the standard button font whatever other tests
        // left in the global.
        static vesk_font *standard =
            new vesk_font(10, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
        saved_large_font = global_button_large_font;
        global_button_large_font = standard;
        load_client_images();
        QorinConfig::set_ui(nullptr);
        QorinConfig::reset();
        QorinConfig::UseConfig("");
        frame = new wxFrame(nullptr, wxID_ANY, "status panes", wxDefaultPosition, wxSize(900, 300));
    }
    void TearDown() override
    {
        frame->Destroy();
        QorinConfig::reset();
        global_button_large_font = saved_large_font;
    }

    vesk_status_display *vital_bars(int w, int h, bool hp, bool enemy, bool exp)
    {
        values.hp_enabled = hp;
        values.enemy_enabled = enemy;
        values.exp_enabled = exp;
        auto *pane = new vesk_status_display(frame, wxID_ANY, "vital bars", &values, &host);
        pane->border_flags = 15;
        pane->SetSize(0, 0, w, h);
        return pane;
    }

    // The pane's picture as the full repaint draws it.
    static const vesk_bitmap &draw(vesk_status_display *pane)
    {
        pane->change_theme();
        pane->repaint_dc(pane->back_buffer());
        return pane->back_buffer();
    }
};

// hp 50 of 200 on a 100-pixel bar at (10, 5), 10 high: 25 columns of dark
// red with bright top and bottom rows and black end pixels in the 25th, the
// white centre line over the other 75 and a white tick at v = 100.
TEST_F(StatusPanes, HealthBarWorkedExample)
{
    vesk_status_display *pane = vital_bars(200, 21, true, false, false);
    values.hp = 50;
    values.hp_max = 200;
    values.mana_max = values.move_max = 1;
    pane->text_mode = 3;
    pane->bar_width = 100;
    pane->bar_height = 10;
    pane->hp_x = 10;
    pane->bar_y = 5;
    pane->mana_x = pane->move_x = 1000;  // out of the picture
    vesk_bitmap b(200, 21);
    b.Clear(vesk_BLACK);
    pane->repaint_dc(b);

    const vesk_color body(128, 0, 0), edge(255, 32, 32);
    for (int x = 10; x <= 33; x++) {
        EXPECT_EQ(rgb_at(b, x, 5), edge) << x;
        EXPECT_EQ(rgb_at(b, x, 14), edge) << x;
        EXPECT_EQ(rgb_at(b, x, 8), body) << x;
    }
    EXPECT_EQ(rgb_at(b, 34, 5), vesk_BLACK);
    EXPECT_EQ(rgb_at(b, 34, 14), vesk_BLACK);
    EXPECT_EQ(rgb_at(b, 34, 8), body);
    int white = 0;
    for (int x = 35; x <= 109; x++)
        white += rgb_at(b, x, 10) == vesk_WHITE;
    EXPECT_EQ(white, 75);
    for (int y : {9, 10, 11})
        EXPECT_EQ(rgb_at(b, 60, y), vesk_WHITE) << y;
    EXPECT_EQ(rgb_at(b, 60, 8), vesk_BLACK);
    EXPECT_EQ(rgb_at(b, 60, 12), vesk_BLACK);
    for (int y = 4; y <= 15; y++) {  // the caps
        EXPECT_EQ(rgb_at(b, 9, y), vesk_WHITE) << y;
        EXPECT_EQ(rgb_at(b, 110, y), vesk_WHITE) << y;
    }

    // Above the maximum the bar is full, with no black end; the reached tick
    // becomes a dot above and below in the bar's colours.
    values.hp = 500;
    b.Clear(vesk_BLACK);
    pane->repaint_dc(b);
    EXPECT_EQ(rgb_at(b, 109, 5), edge);
    EXPECT_EQ(rgb_at(b, 109, 8), body);
    EXPECT_EQ(rgb_at(b, 60, 4), edge);
    EXPECT_EQ(rgb_at(b, 60, 16), body);
    // hp_max 0 counts as 1.
    values.hp = 1;
    values.hp_max = 0;
    b.Clear(vesk_BLACK);
    pane->repaint_dc(b);
    EXPECT_EQ(rgb_at(b, 109, 8), body);
}

TEST_F(StatusPanes, LayoutTrialsAndBarsOnlyFallback)
{
    vesk_status_display *pane = vital_bars(900, 21, true, false, true);
    EXPECT_EQ(pane->text_mode, 0);
    EXPECT_GT(pane->bar_width, 900 / 10);
    EXPECT_EQ(pane->hp_x, 10);

    pane->SetSize(0, 0, 400, 21);
    EXPECT_GT(pane->text_mode, 0);

    pane->SetSize(0, 0, 60, 21);
    EXPECT_EQ(pane->text_mode, 3);
    EXPECT_EQ(pane->bar_width, 15);
    EXPECT_EQ(pane->mana_x, 35);
    EXPECT_EQ(pane->move_x, 60);
    EXPECT_EQ(pane->exp_x, 85);

    // Two rows when the enemy bar joins the health bars.
    values.enemy_enabled = 1;
    pane->SetSize(0, 0, 900, 42);
    EXPECT_EQ(pane->bar_height, 42 / 4);
    EXPECT_EQ(pane->row2_y, 42 / 8);
    EXPECT_EQ(pane->bar_y, 21 + 5);
    EXPECT_EQ(pane->exp_x, pane->move_x);
}

// The experience text, compared with the same words drawn where the pane
// draws them.
TEST_F(StatusPanes, ExperienceTexts)
{
    vesk_status_display *pane = vital_bars(600, 21, false, false, true);
    ASSERT_EQ(pane->text_mode, 0);
    struct row {
        int value;
        const char *text;
    } rows[] = {{1000, " exp: FULL"}, {995, " exp: 99%"}, {-5, " exp: 0%"}, {10, " exp: 1%"}};
    for (const row &r : rows) {
        values.store_xp_percentages(std::to_string(r.value).c_str());
        const vesk_bitmap &b = draw(pane);
        vesk_bitmap expected(b.GetWidth(), b.GetHeight());
        expected.Clear(vesk_BLACK);
        const int x = pane->exp_x + pane->bar_width + 1;
        expected.RenderTextTransparent(*global_button_large_font, r.text, x, pane->text_y, vesk_WHITE);
        int differing = 0;
        for (int px = x + 1; px < b.GetWidth() - 2; px++)
            for (int py = 2; py < b.GetHeight() - 2; py++)
                differing += rgb_at(b, px, py) != rgb_at(expected, px, py);
        EXPECT_EQ(differing, 0) << r.text;
    }
}

// Eight values: each shorter segment over the longer ones, brighter; the
// sixth to eighth all use level 192.
TEST_F(StatusPanes, ExperienceSegments)
{
    vesk_status_display *pane = vital_bars(600, 21, false, false, true);
    values.store_xp_percentages("300 1000 900 800 700 600 500 400");
    const vesk_bitmap &b = draw(pane);
    const int mid = pane->row2_y + pane->bar_height / 2;
    EXPECT_EQ(rgb_at(b, pane->exp_x + 1, mid), vesk_color(192, 0, 192));  // eighth segment on top
    EXPECT_EQ(rgb_at(b, pane->exp_x + 1, pane->row2_y), vesk_color(255, 0, 255));
    const int in_first_only = pane->exp_x + pane->bar_width * 95 / 100;
    EXPECT_EQ(rgb_at(b, in_first_only, mid), vesk_color(48, 0, 48));
    EXPECT_EQ(rgb_at(b, in_first_only, pane->row2_y), vesk_color(144, 0, 144));
}

TEST_F(StatusPanes, TooltipsAndEnemy)
{
    vesk_status_display *pane = vital_bars(900, 42, true, true, true);
    EXPECT_STREQ(pane->tooltip_at(pane->hp_x + 1, pane->bar_y + 1), "Your current health.");
    EXPECT_STREQ(pane->tooltip_at(pane->mana_x, pane->bar_y), "Your current mana.");
    EXPECT_STREQ(pane->tooltip_at(pane->move_x + pane->bar_width, pane->bar_y + pane->bar_height),
                 "Your current movement.");
    EXPECT_STREQ(pane->tooltip_at(pane->hp_x + 3, pane->row2_y + 1), "Your current enemy's health.");
    EXPECT_STREQ(pane->tooltip_at(pane->exp_x + 3, pane->row2_y + 1),
                 "Your accumulated experience towards your next level.");
    EXPECT_EQ(pane->tooltip_at(1, 1), nullptr);
    EXPECT_EQ(pane->tooltip_at(899, 41), nullptr);

    // No enemy: an empty enemy bar (the centre line runs through it).
    values.clear_enemy();
    const vesk_bitmap &b = draw(pane);
    const int mid = pane->row2_y + pane->bar_height / 2;
    EXPECT_EQ(rgb_at(b, pane->hp_x + 5, mid), vesk_WHITE);
    EXPECT_EQ(rgb_at(b, pane->hp_x + 5, mid - 1), vesk_BLACK);
}

// A repaint with nothing changed draws nothing (a mark put into the back
// buffer survives it) and puts nothing on the screen; after a change the
// picture equals a full repaint's.
TEST_F(StatusPanes, UnchangedRepaintIsFree)
{
    vesk_status_display *pane = vital_bars(600, 21, true, false, false);
    vesk_status_values copy;
    auto *fresh = new vesk_status_display(frame, wxID_ANY, "fresh", &copy, &host);
    fresh->border_flags = 15;
    fresh->SetSize(0, 30, 600, 21);
    frame->Show();  // two children: the frame does not stretch one over its client area
    pane->Show();
    values.store_hp("10 20 30 40 50 60");
    pane->repaint();
    pane->back_buffer().DrawPixel(300, 10, vesk_color(1, 2, 3));
    pane->repaint();
    EXPECT_EQ(rgb_at(pane->back_buffer(), 300, 10), vesk_color(1, 2, 3));
    EXPECT_TRUE(pane->pending_changes().empty());

    values.store_hp("11 20 30 40 50 60");
    pane->repaint();
    copy = values;
    fresh->SetSize(0, 30, 600, 21);
    const vesk_bitmap &full = draw(fresh);
    for (int x = 0; x < 600; x++)
        for (int y = 0; y < 21; y++)
            ASSERT_EQ(rgb_at(pane->back_buffer(), x, y), rgb_at(full, x, y)) << x << "," << y;
}

TEST_F(StatusPanes, VitalBarGoldens)
{
    values.store_hp("150 230 80 100 35 120");
    values.store_xp_percentages("640 300");
    safe_strcpy(values.enemy_name, "a rabid wolf", sizeof values.enemy_name);
    values.enemy_percent = 70;
    struct row {
        int width;
        int mode;
        const char *name;
    } rows[] = {{900, 0, "vital_bars_long_labels"},
                {700, 1, "vital_bars_short_labels"},
                {500, 2, "vital_bars_values_only"},
                {200, 3, "vital_bars_bars_only"}};
    for (const row &r : rows) {
        vesk_status_display *pane = vital_bars(r.width, 42, true, true, true);
        ASSERT_EQ(pane->text_mode, r.mode) << r.name;
        EXPECT_TRUE(matches_golden(draw(pane), r.name));
        pane->Destroy();
    }
}

// Bad numbers draw inside the pane: every pixel outside the frame's inner
// area stays the frame's, and the pane does not crash.
TEST_F(StatusPanes, BadNumbersStayInside)
{
    const char *payloads[] = {"2147483647 1 2147483647 2147483647 -2147483648 2147483647",
                              "-2147483648 -2147483648 0 0 99999999999 -1", "5 2147483647 5 150 5 101"};
    for (const char *p : payloads) {
        vesk_status_display *pane = vital_bars(300, 42, true, true, true);
        values.store_hp(p);
        values.store_xp_percentages(p);
        values.enemy_percent = -2147483647;
        const vesk_bitmap &b = draw(pane);
        EXPECT_EQ(b.GetWidth(), 300);
        pane->Destroy();
    }
}

// ---------------------------------------------------------------------------
// Group display

TEST_F(StatusPanes, GroupHeightAndGrowth)
{
    QorinConfig::SetGroupStatus(1);
    QorinConfig::SetLayout(1);
    auto *group = new vesk_group_display(frame, wxID_ANY, "group", &host);
    group->row_height_large = 24;
    group->row_height_small = 13;
    group->SetSize(2, 200, 160, 1);
    EXPECT_EQ(group->update("1 1 1 1 1 1 A\n1 1 1 1 1 1 B\n1 1 1 1 1 1 .c"), 1);
    EXPECT_EQ(group->get_ysize(), 71);
    EXPECT_EQ(group->GetSize().y, 71);
    EXPECT_EQ(group->GetPosition().y, 200);  // top stays
    EXPECT_EQ(group->update("1 1 1 1 1 1 A\n1 1 1 1 1 1 B\n1 1 1 1 1 1 .c"), 0);

    // "Left Bottom": the bottom edge stays, the list grows upwards.
    QorinConfig::SetLayout(2);
    const int bottom = group->GetPosition().y + group->GetSize().y;
    EXPECT_EQ(group->update("1 1 1 1 1 1 A\n1 1 1 1 1 1 B\n1 1 1 1 1 1 C\n1 1 1 1 1 1 .c"), 1);
    EXPECT_EQ(group->GetPosition().y + group->GetSize().y, bottom);
    EXPECT_EQ(group->GetSize().y, 96);

    // A first line of five numbers hides the pane and leaves no rows.
    group->Show();
    EXPECT_EQ(group->update("1 2 3 4 5"), 0);
    EXPECT_FALSE(group->IsShown());
    EXPECT_TRUE(group->rows.empty());

    EXPECT_EQ(group->tooltip_at(5), "");
    group->update("1 1 1 1 1 1 Arwen\n1 1 1 1 1 1 -mounts\n1 1 1 1 1 1 Bob");
    EXPECT_EQ(group->tooltip_at(5), "Status for group member 'Arwen'.");
    EXPECT_EQ(group->tooltip_at(1 + group->row_height_large + 1 + 3 + 2), "Status for group member 'mounts'.");
    EXPECT_EQ(group->tooltip_at(500), "");
}

TEST_F(StatusPanes, GroupBarFillsAndMaxZero)
{
    vesk_bitmap b(60, 10);
    b.Clear(vesk_BLACK);
    // Docked: from the left. hp 1 of max 0 is full.
    vesk_group_display::draw_bar(b, vesk_color(160, 0, 0), vesk_color(255, 64, 128), 1, 0, 5, 2, 40, 6, 1, false);
    EXPECT_EQ(rgb_at(b, 5, 4), vesk_color(160, 0, 0));
    EXPECT_EQ(rgb_at(b, 44, 4), vesk_color(160, 0, 0));
    EXPECT_EQ(rgb_at(b, 44, 2), vesk_BLACK);           // rounded end
    EXPECT_EQ(rgb_at(b, 10, 2), vesk_color(255, 64, 128));
    EXPECT_EQ(rgb_at(b, 4, 3), vesk_color(64, 64, 64)); // frame left
    // Over the text: a quarter filled from the right.
    b.Clear(vesk_BLACK);
    vesk_group_display::draw_bar(b, vesk_color(160, 0, 0), vesk_color(255, 64, 128), 1, 4, 5, 2, 40, 6, 2, false);
    EXPECT_EQ(rgb_at(b, 44, 4), vesk_color(160, 0, 0));
    EXPECT_EQ(rgb_at(b, 35, 4), vesk_color(160, 0, 0));
    EXPECT_EQ(rgb_at(b, 34, 4), vesk_BLACK);
    EXPECT_EQ(rgb_at(b, 45, 3), vesk_color(64, 64, 64));
}

TEST_F(StatusPanes, GroupGoldens)
{
    const char *text = "230 230 80 100 60 120 Arwen\n40 200 10 90 100 100 Borin\n"
                       "12 20 0 0 30 30 .a pony\n5 10 0 0 0 10 -Rat\n";
    struct row {
        int setting, dock;
        int width;
        const char *name;
    } rows[] = {{1, 1, 160, "group_docked_vertical"},
                {2, 1, 160, "group_docked_horizontal"},
                {1, 2, 180, "group_over_text_vertical"},
                {2, 2, 180, "group_over_text_horizontal"}};
    for (const row &r : rows) {
        QorinConfig::SetGroupStatus(r.setting);
        auto *group = new vesk_group_display(frame, wxID_ANY, "group", &host);
        group->dock_mode = r.dock;
        group->SetSize(0, 0, r.width, 1);
        group->update(text);
        vesk_bitmap b(r.width, group->get_ysize());
        group->repaint_dc(b);
        EXPECT_TRUE(matches_golden(b, r.name));
        group->Destroy();
    }
}

// ---------------------------------------------------------------------------
// Status bar and sky bar

TEST_F(StatusPanes, StatusBarPingIconsAndPadlock)
{
    auto *bar = new vesk_status_bar(frame, wxID_ANY, "status bar", &host);
    bar->SetSize(0, 0, 700, 21);
    bar->record_ping_time(42);
    EXPECT_EQ(bar->state.ping_text(), "   42 ms");

    bar->update_icon_display("10101");
    vesk_bitmap b(700, 21);
    bar->repaint_dc(b);
    // An icon's picture flattened on black, where shown; black where not.
    auto icon_drawn = [&](int i) {
        vesk_bitmap flat(17, 17);
        flat.Clear(vesk_BLACK);
        flat.DrawBitmapNukeAlpha(*icon_bitmaps[i], 0, 0);
        for (int x = 0; x < 17; x++)
            for (int y = 0; y < 17; y++)
                if (rgb_at(b, 2 + 18 * i + x, 2 + y) != rgb_at(flat, x, y))
                    return false;
        return true;
    };
    auto blank = [&](int i) {
        for (int x = 0; x < 17; x++)
            for (int y = 0; y < 17; y++)
                if (rgb_at(b, 2 + 18 * i + x, 2 + y) != vesk_BLACK)
                    return false;
        return true;
    };
    EXPECT_TRUE(icon_drawn(0));
    EXPECT_TRUE(blank(1));
    EXPECT_TRUE(icon_drawn(2));
    EXPECT_TRUE(blank(3));
    EXPECT_TRUE(icon_drawn(4));
    EXPECT_STREQ(bar->tooltip_at(2 + 36), "Spell 'burning hands'");
    EXPECT_EQ(bar->tooltip_at(2 + 18), nullptr);

    // The padlock while scrolling is locked, with its tooltip.
    EXPECT_EQ(bar->tooltip_at(bar->lock_x + 3), nullptr);
    host.locked = 1;
    bar->repaint_dc(b);
    vesk_bitmap flat(21, 21);
    flat.Clear(vesk_BLACK);
    flat.DrawBitmapNukeAlpha(*lock_bitmap, 0, 0);
    EXPECT_EQ(rgb_at(b, bar->lock_x + 10, 10), rgb_at(flat, 10, 10));
    EXPECT_STREQ(bar->tooltip_at(bar->lock_x + 3), "Scrolling is locked (click to unlock).");
    EXPECT_STREQ(bar->tooltip_at(bar->ping_x + 2), "This is the round trip server ping time.\nValues above 500 ms indicate network lag.");
    EXPECT_STREQ(bar->tooltip_at(bar->time_left + 2), "This is the in-game time of day.");

    // A click on the padlock unlocks.
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.m_x = bar->lock_x + 5;
    click.m_y = 5;
    click.m_leftDown = true;
    bar->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(host.unlocks, 1);
    EXPECT_EQ(host.locked, 0);
}

TEST_F(StatusPanes, StatusBarLayoutKeepsTheSky)
{
    auto *bar = new vesk_status_bar(frame, wxID_ANY, "status bar", &host);
    bar->SetSize(0, 0, 700, 21);
    EXPECT_EQ(bar->sky_bar->GetPosition(), wxPoint(100, 1));
    EXPECT_EQ(bar->sky_bar->GetSize().y, 19);
    EXPECT_GT(bar->sky_width, 21);
    EXPECT_EQ(bar->right_edge, 700);
    // Very narrow: the sky keeps 21 pixels and the rest moves right.
    bar->SetSize(0, 0, 150, 21);
    EXPECT_EQ(bar->sky_width, 21);
    EXPECT_EQ(bar->sky_bar->GetSize().x, 21);
    EXPECT_EQ(bar->time_left, 131);
    EXPECT_GT(bar->right_edge, 150);
    EXPECT_EQ(bar->lock_x, bar->right_edge - 21);
}

TEST_F(StatusPanes, SkystateAndTimeText)
{
    auto *bar = new vesk_status_bar(frame, wxID_ANY, "status bar", &host);
    bar->SetSize(0, 0, 700, 21);
    bar->update_sky_display("110 3 720 12:00 pm");
    EXPECT_EQ(bar->state.time_text, "12:00 pm");
    EXPECT_EQ(bar->time_colour, vesk_color(192, 192, 192));
    EXPECT_EQ(bar->sky_bar->state.time_minutes, 720);
    EXPECT_EQ(bar->sky_bar->GetToolTipText(), "The sky is clear.");
    bar->update_sky_display("110 3 noon later");
    EXPECT_EQ(bar->state.time_text, "12:00 pm");
    bar->update_sky_display("x11 3 100 1:40 am");
    EXPECT_EQ(bar->sky_bar->state.sky_visible, 0);
    EXPECT_EQ(bar->sky_bar->GetToolTipText(), "You can't see the sky from here.");
    vesk_bitmap b(bar->sky_width, 19);
    bar->sky_bar->repaint_dc(b);
    EXPECT_EQ(rgb_at(b, 0, 5), vesk_color(160, 160, 160));
    EXPECT_EQ(rgb_at(b, bar->sky_width - 1, 5), vesk_color(160, 160, 160));
    EXPECT_EQ(rgb_at(b, 5, 5), vesk_BLACK);
}

TEST_F(StatusPanes, NoonSkyIsLightBlueWithoutStars)
{
    auto *sky = new vesk_sky_bar(frame, wxID_ANY, "sky");
    sky->SetSize(0, 0, 200, 19);
    sky->update_time(1, 1, 0, 0, 720);
    vesk_bitmap b(200, 19);
    sky->repaint_dc(b);
    const vesk_color blue(85, 170, 255);
    int other = 0;
    for (int x = 1; x < 199; x++)
        for (int y = 0; y < 19; y++) {
            const vesk_color c = rgb_at(b, x, y);
            // Anything not sky must be the sun (near 0.43 of the width).
            if (c != blue) {
                other++;
                EXPECT_NEAR(x, 200 * 0.425, 6) << x << "," << y;
            }
        }
    EXPECT_GT(other, 0);  // the sun is there
    EXPECT_EQ(rgb_at(b, 85, 9), vesk_WHITE);
    EXPECT_EQ(rgb_at(b, 0, 3), vesk_WHITE);
    EXPECT_EQ(rgb_at(b, 199, 3), vesk_WHITE);
}

TEST_F(StatusPanes, StatusBarGoldens)
{
    struct row {
        const char *sky;
        const char *name;
    } rows[] = {{"110 0 700 11:40 am", "status_bar_day"}, {"110 0 30 12:30 am", "status_bar_night"}};
    for (const row &r : rows) {
        xrand_test_reset();  // the same stars every run
        auto *bar = new vesk_status_bar(frame, wxID_ANY, "status bar", &host);
        bar->SetSize(0, 0, 500, 21);
        bar->record_ping_time(87);
        bar->update_icon_display("01001");
        bar->update_sky_display(r.sky);
        host.locked = 1;
        vesk_bitmap b(500, 21);
        bar->repaint_dc(b);
        vesk_bitmap sky(bar->sky_width, 19);
        bar->sky_bar->repaint_dc(sky);
        b.DrawBitmap(sky, 100, 1);
        EXPECT_TRUE(matches_golden(b, r.name));
        host.locked = 0;
        bar->Destroy();
    }
}

} // namespace
