// Idle ticks of the main window with every pane on: once nothing animates no
// pane is in the animation list, so a tick calls no pane at all; whatever
// starts an animation (a map's slide or fade, a refused move, a border
// flash, a colour flash) brings its pane back, the pane draws each step and
// leaves again when it ends. The padlock follows the scroll lock at once,
// without any tick.

#include <gtest/gtest.h>

#include <wx/image.h>

#include <functional>
#include <string>

#include "client_images.h"
#include "images.h"
#include "main_window_fixture.h"
#include "pixel_helpers.h"
#include "vesk_automap_display.h"
#include "vesk_lineedit.h"
#include "vesk_status_bar.h"
#include "vesk_status_display.h"

namespace {

// A whole "map" message with every room and no walls: slide code, the four
// boundary sections, the room section, then the fade trailer.
std::string still_map(char slide, char trailer)
{
    std::string m(1, slide);
    for (int line = 0; line < 12 + 11 + 12 + 12; ++line)
        m += "@\n";
    for (int line = 0; line < 11; ++line) {
        for (int room = 0; room < 11; ++room)
            m += "C@B@";  // terrain 3, room seed 2
        m += "\n";
    }
    m += trailer;
    return m;
}

// The pane's back buffer as RGB bytes.
std::string pixels(vesk_embedded_window *pane)
{
    wxImage image = pane->back_buffer().ConvertToImage();
    return std::string(reinterpret_cast<const char *>(image.GetData()),
                       static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3);
}

class IdleTicks : public main_window_fixture {
protected:
    void SetUp() override
    {
        main_window_fixture::SetUp();
        load_client_images();
        QorinConfig::SetStatusBar(1);
        QorinConfig::SetSkyBar(1);
        QorinConfig::SetGroupStatus(1);
        QorinConfig::SetHpbarEnable(1);
        QorinConfig::SetExpDisplay(1);
        QorinConfig::SetEnemyHpbarEnable(1);
        QorinConfig::SetAutomapEnable(1);
        QorinConfig::SetColorFlash(1);
        tag("login", "Tester");
        mw->set_automap_display_enable(1);
        mw->layout_change();
        tag("hp", "100 120 50 60 70 80");
        tag("skystate", "110 4 720 12:00 pm");
        tag("map", still_map('B', '@'));
        feed("Some text.\r\n");
    }

    // Ticks of 20 ms until no pane animates: how many it took, -1 when the
    // list was still not empty after `limit`.
    static int ticks_until_idle(int limit)
    {
        for (int n = 0; n <= limit; ++n) {
            if (vesk_embedded_window::animation_list_empty())
                return n;
            vesk_embedded_window::animation_update(20);
        }
        return -1;
    }
};

} // namespace

TEST_F(IdleTicks, NoPaneStaysInTheListOnceNothingAnimates)
{
    vesk_automap_display *map = mw->automap_display;
    ASSERT_TRUE(map->in_animation_list());  // the slide of the map above
    EXPECT_GT(ticks_until_idle(500), 0);
    EXPECT_EQ(map->renderer->map.slide_x, 0);
    EXPECT_FALSE(mw->status_bar->in_animation_list());
    // More ticks change nothing.
    for (int i = 0; i < 10; ++i)
        vesk_embedded_window::animation_update(20);
    EXPECT_TRUE(vesk_embedded_window::animation_list_empty());
}

// Each row starts one animation from idle: its pane joins the list, changes
// its pixels on some tick, and leaves the list when the animation is over.
// A border flash ends with the picture it started from.
TEST_F(IdleTicks, AnimationsBringTheirPaneBackUntilTheyEnd)
{
    struct row {
        const char *name;
        std::function<void()> start;
        std::function<vesk_embedded_window *()> pane;
        bool same_picture_after;
    } rows[] = {
        {"map slide", [&] { tag("map", still_map('D', '@')); }, [&] { return mw->automap_display->renderer; }, false},
        {"map fade", [&] { tag("map", still_map('X', 'A')); }, [&] { return mw->automap_display->renderer; }, true},
        {"refused move", [&] { tag("walkfail", "3"); }, [&] { return mw->automap_display->renderer; }, true},
        {"automap flash", [&] { tag("config", "automap flash"); }, [&] { return mw->automap_display; }, true},
        {"vital bars flash", [&] { tag("config", "status_bar flash"); }, [&] { return mw->status_display; }, true},
        {"input flash", [&] { tag("config", "input_window flash"); }, [&] { return mw->input_window; }, true},
        {"main text flash", [&] { tag("config", "main_window flash"); }, [&] { return mw->main_display; }, true},
        {"colour flash", [&] { tag("event", "colorflash 000000 ff0000 10 000000 10"); },
         [&] { return mw->main_display->get_textctrl(); }, true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_GE(ticks_until_idle(500), 0);
        vesk_embedded_window *pane = r.pane();
        pane->repaint();
        const std::string before = pixels(pane);
        r.start();
        EXPECT_FALSE(vesk_embedded_window::animation_list_empty());
        bool changed = pixels(pane) != before;
        int ticks = 0;
        while (!vesk_embedded_window::animation_list_empty() && ticks < 500) {
            vesk_embedded_window::animation_update(20);
            ++ticks;
            changed = changed || pixels(pane) != before;
        }
        EXPECT_TRUE(vesk_embedded_window::animation_list_empty()) << "after " << ticks << " ticks";
        EXPECT_GT(ticks, 0);
        EXPECT_TRUE(changed);
        if (r.same_picture_after) {
            EXPECT_TRUE(pixels(pane) == before);
        }
    }
}

// Locking and unlocking the main text (scrolling back and down to the end,
// the lock commands) shows and hides the padlock with no tick in between, and the
// status bar never joins the animation list for it. A lock that changed while
// the bar was hidden shows when the bar is shown again.
TEST_F(IdleTicks, PadlockFollowsTheScrollLockWithoutTicks)
{
    for (int i = 0; i < 80; ++i)
        feed("Line " + std::to_string(i) + "\r\n");
    ASSERT_GE(ticks_until_idle(500), 0);
    vesk_status_bar *bar = mw->status_bar;
    ASSERT_TRUE(bar->IsShown());
    auto padlock = [&] {
        int n = 0;
        for (int x = bar->lock_x; x < bar->lock_x + 19; x++)
            for (int y = 2; y < 19; y++)
                n += rgb_at(bar->back_buffer(), x, y) != vesk_BLACK;
        return n > 50;
    };
    EXPECT_FALSE(padlock());
    mw->scroll_up();
    EXPECT_TRUE(padlock());
    mw->scroll_down(1000);  // back at the bottom: unlocked
    EXPECT_FALSE(padlock());
    mw->disable_scrolling();
    EXPECT_TRUE(padlock());
    mw->enable_scrolling();
    EXPECT_FALSE(padlock());
    mw->disable_scrolling();
    EXPECT_TRUE(padlock());
    EXPECT_TRUE(vesk_embedded_window::animation_list_empty());

    mw->show_status_bar(0);
    mw->enable_scrolling();
    mw->show_status_bar(1);
    EXPECT_FALSE(padlock());
    mw->show_status_bar(0);
    mw->disable_scrolling();
    mw->show_status_bar(1);
    EXPECT_TRUE(padlock());
}
