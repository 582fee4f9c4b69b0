// The status panes inside the main window: the tags reach them, the layout
// places them, the settings and the Control-Shift keys show and hide them,
// the padlock follows the scroll lock, and a disconnect resets them.
#include <gtest/gtest.h>

#include <wx/image.h>

#include "client_images.h"
#include "images.h"
#include "main_window_fixture.h"
#include "pixel_helpers.h"
#include "vesk_group_display.h"
#include "vesk_lineedit.h"
#include "vesk_sky_bar.h"
#include "vesk_status_bar.h"
#include "vesk_status_display.h"

namespace {

class StatusWiring : public main_window_fixture {
protected:
    void SetUp() override
    {
        main_window_fixture::SetUp();
        load_client_images();
    }
    void log_in() { tag("login", "Tester"); }

    // A character typed with Control and Shift, as the toolkit delivers it.
    void control_shift(int code)
    {
        vesk_line_edit *edit = mw->input_window->get_line_edit();
        wxKeyEvent e(wxEVT_CHAR);
        e.m_keyCode = code;
        e.m_uniChar = code;
        e.m_controlDown = true;
        e.m_shiftDown = true;
        e.SetEventObject(edit);
        e.SetId(edit->GetId());
        edit->GetEventHandler()->ProcessEvent(e);
    }
};

TEST_F(StatusWiring, TagsReachThePanes)
{
    QorinConfig::SetGroupStatus(1);
    log_in();
    EXPECT_TRUE(mw->status_bar->IsShown());
    EXPECT_TRUE(mw->status_display->IsShown());

    tag("group", "10 20 30 40 50 60 Arwen\n5 10 0 0 7 9 Borin\n1 1 0 0 1 1 .horse\n");
    ASSERT_EQ(mw->group_display->rows.size(), 3u);
    EXPECT_TRUE(mw->group_display->IsShown());
    EXPECT_EQ(mw->group_display->GetSize().y, mw->group_display->get_ysize());

    tag("skystate", "110 4 720 12:00 pm");
    EXPECT_EQ(mw->status_bar->state.time_text, "12:00 pm");
    EXPECT_EQ(mw->status_bar->sky_bar->state.time_minutes, 720);
    tag("icons", "10101");
    EXPECT_EQ(mw->status_bar->state.icon_flags[2], 1);
    EXPECT_EQ(mw->status_bar->state.icon_flags[1], 0);
    tag("event", "qorinpong");
    EXPECT_EQ(mw->status_bar->state.ping_count, 1);
    EXPECT_EQ(mw->status_bar->state.ping_average, mw->last_ping_ms);

    tag("hp", "150 230 80 100 35 120");
    EXPECT_EQ(mw->status_display->values->hp, 150);

    // A disconnect empties and hides them.
    mw->socket_disconnect("gone");
    EXPECT_FALSE(mw->status_bar->IsShown());
    EXPECT_FALSE(mw->status_display->IsShown());
    EXPECT_FALSE(mw->group_display->IsShown());
    EXPECT_TRUE(mw->group_display->rows.empty());
    EXPECT_EQ(mw->status_bar->state.ping_count, 0);
    EXPECT_EQ(mw->status_bar->state.time_text, "");
}

TEST_F(StatusWiring, LayoutPlacesTheBars)
{
    QorinConfig::SetLayout(1);
    QorinConfig::SetGroupStatus(1);
    QorinConfig::SetStatusBar(1);
    QorinConfig::SetHpbarEnable(1);
    QorinConfig::SetEnemyHpbarEnable(1);
    // Only the group display in the left column, nothing on the right and
    // no button bars below: the status bar is then the bottom strip.
    QorinConfig::SetAutomapEnable(0);
    QorinConfig::SetDirectionButton(0);
    QorinConfig::SetHintButton(0);
    QorinConfig::SetFkeyButton(0);
    QorinConfig::SetPopupDisplay(0);
    log_in();
    const wxSize client = mw->GetClientSize();
    EXPECT_EQ(mw->status_bar->GetRect(), wxRect(164, client.y - 21, client.x - 164, 21));
    const wxRect input = mw->input_window->GetRect();
    EXPECT_EQ(input.GetBottom() + 1, client.y - 21);
    EXPECT_EQ(mw->status_display->GetRect(), wxRect(164, input.y - 42, client.x - 164, 42));
    EXPECT_EQ(mw->group_display->GetPosition(), wxPoint(2, 2));
    EXPECT_EQ(mw->group_display->GetSize().x, 160);

    // The enemy bar off: one row of 21.
    QorinConfig::SetEnemyHpbarEnable(0);
    EXPECT_EQ(mw->status_display->GetSize().y, 21);
    // Every vital bar off: hidden, and the text reaches the input line.
    QorinConfig::SetHpbarEnable(0);
    QorinConfig::SetExpDisplay(0);
    EXPECT_FALSE(mw->status_display->IsShown());
    EXPECT_EQ(mw->main_display->GetRect().GetBottom() + 1, mw->input_window->GetPosition().y);

    // Status bar and sky bar follow their settings.
    QorinConfig::SetSkyBar(0);
    EXPECT_FALSE(mw->status_bar->sky_bar->IsShown());
    QorinConfig::SetSkyBar(1);
    EXPECT_TRUE(mw->status_bar->sky_bar->IsShown());
    QorinConfig::SetStatusBar(0);
    EXPECT_FALSE(mw->status_bar->IsShown());
    EXPECT_EQ(mw->input_window->GetRect().GetBottom() + 1, client.y);
}

TEST_F(StatusWiring, ControlShiftKeysToggleThePanes)
{
    QorinConfig::SetGroupStatus(1);
    QorinConfig::SetHpbarEnable(1);
    QorinConfig::SetEnemyHpbarEnable(1);
    QorinConfig::SetExpDisplay(1);
    log_in();
    tag("group", "10 20 30 40 50 60 Arwen\n");
    ASSERT_TRUE(mw->group_display->IsShown());

    control_shift('@');  // Control-Shift-2: group display
    EXPECT_EQ(QorinConfig::GetGroupStatus(), 0);
    EXPECT_FALSE(mw->group_display->IsShown());
    control_shift('@');
    EXPECT_EQ(QorinConfig::GetGroupStatus(), 1);
    EXPECT_TRUE(mw->group_display->IsShown());

    control_shift('#');  // Control-Shift-3: health bars
    EXPECT_EQ(mw->status_values.hp_enabled, 0);
    EXPECT_EQ(mw->status_display->GetSize().y, 21);
    control_shift('$');  // Control-Shift-4: enemy bar
    EXPECT_EQ(mw->status_values.enemy_enabled, 0);
    control_shift('%');  // Control-Shift-5: experience
    EXPECT_EQ(mw->status_values.exp_enabled, 0);
    EXPECT_FALSE(mw->status_display->IsShown());
    control_shift('#');
    EXPECT_TRUE(mw->status_display->IsShown());
    EXPECT_EQ(mw->status_values.hp_enabled, 1);

    // The status report's digits follow: status bar, sky bar, exp, hp,
    // enemy, and the group display at 6..12.
    Buffer line;
    build_status_report(line);
    const std::string digits = std::string(line.c_str()).substr(12, 19);
    EXPECT_EQ(digits.substr(5, 5), std::string("11") + "0" + "1" + "0");
    EXPECT_EQ(digits[11], '1');
}

TEST_F(StatusWiring, PadlockFollowsTheScrollLockAndUnlocksOnClick)
{
    QorinConfig::SetStatusBar(1);
    log_in();
    vesk_status_bar *bar = mw->status_bar;
    ASSERT_TRUE(bar->IsShown());
    const int lx = bar->lock_x + 10;
    auto lit = [&] {
        int n = 0;
        for (int x = bar->lock_x; x < bar->lock_x + 19; x++)
            for (int y = 2; y < 19; y++)
                n += rgb_at(bar->back_buffer(), x, y) != vesk_BLACK;
        return n;
    };
    EXPECT_EQ(lit(), 0);
    mw->disable_scrolling();
    vesk_embedded_window::animation_update(20);
    EXPECT_GT(lit(), 50);
    EXPECT_STREQ(bar->tooltip_at(lx), "Scrolling is locked (click to unlock).");

    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.m_x = lx;
    click.m_y = 5;
    click.m_leftDown = true;
    bar->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(mw->scrolling_enabled());
    EXPECT_EQ(lit(), 0);
    EXPECT_EQ(bar->tooltip_at(lx), nullptr);
}

TEST_F(StatusWiring, ConfigFlashFlashesTheVitalBars)
{
    log_in();
    tag("config", "status_bar flash");
    EXPECT_EQ(QorinConfig::GetHpbarEnable(), 1);
    EXPECT_EQ(mw->status_display->flash_count, 16);
}

} // namespace
