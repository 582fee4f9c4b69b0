// The automap inside the main window: the tags reach its panes, it takes its
// place in the layouts, docks and floats, and the connection's end clears it.

#include <gtest/gtest.h>

#include "main_window_fixture.h"
#include "pixel_helpers.h"
#include "vesk_automap_display.h"
#include "vesk_automap_frame.h"

namespace {

// Tests drive the window through server tags and read the state back through mw, so parsing and
// dispatch are exercised along with the map. Both shortcuts dereference mw->automap_display and
// need it to exist.
class AutomapMainWindow : public main_window_fixture {
protected:
    vesk_automap_display *display() { return mw->automap_display; }
    vesk_automap_renderer *renderer() { return mw->automap_display->renderer; }
    void login() { tag("login", "Arwen\n"); }
};

} // namespace

TEST_F(AutomapMainWindow, CreatedOnceWithItsNamesAndSizes)
{
    ASSERT_NE(display(), nullptr);
    EXPECT_EQ(global_automap_display, display());
    ASSERT_NE(global_automap_frame, nullptr);
    EXPECT_EQ(global_automap_frame->GetTitle(), "Morvane Map");
    EXPECT_EQ(display()->GetName(), "main automap");
    EXPECT_EQ(renderer()->GetName(), "main automap renderer");
    // At cell size 11 the map pane is 18 * 11 + 3 = 201 pixels square; the display adds 2 to the
    // width and 23 to the height, giving 203 x 224.
    EXPECT_EQ(display()->get_x_size(), 203);
    EXPECT_EQ(display()->get_y_size(), 224);
    EXPECT_EQ(mw->main_display->automap_link, display());
    EXPECT_TRUE(display()->in_animation_list());
}

TEST_F(AutomapMainWindow, TagsReachTheMap)
{
    login();
    tag("map", "D");
    // The first map starts a slide of one room, 2 * 11 = 22 pixels. The next map arrives before
    // any tick has run, so it has to wait in the queue.
    EXPECT_EQ(renderer()->map.slide_x, 22);
    tag("map", "A");
    EXPECT_EQ(renderer()->map.queued(), 1u);
    tag("areaname", "Old Town");
    EXPECT_EQ(display()->area_name(), "Old Town");
    tag("combat", "");
    EXPECT_TRUE(display()->combat_mode());
    tag("ncombat", "");
    EXPECT_FALSE(display()->combat_mode());
    tag("dirs", "on EA");
    EXPECT_EQ(renderer()->map.exit_mask, 128);
    // Switching the directions off leaves the last exit mask in place.
    tag("dirs", "off");
    EXPECT_EQ(renderer()->map.exit_mask, 128);
    // Both slides must finish before the failed walk, or its offset would mix with theirs. The cap
    // of 40 ticks makes a stuck animation fail the test instead of hanging it.
    for (int i = 0; i < 40 && renderer()->map.active; ++i)
        display()->animation_callback(20);
    EXPECT_EQ(renderer()->map.queued(), 0u);
    tag("walkfail", "3");
    EXPECT_EQ(renderer()->map.slide_x, -7);
}

TEST_F(AutomapMainWindow, LeftColumnInLayoutTwoAndFloating)
{
    // Without the group display, which would keep a left column of its own
    // once the automap floats.
    QorinConfig::SetGroupStatus(0);
    login();
    mw->resize();
    const wxSize client = mw->GetClientSize();
    EXPECT_EQ(display()->GetParent(), mw);
    // The docked map keeps 2 pixels from the left and bottom edges. The text starts after the
    // map's width plus 2 pixels on either side, at 207.
    EXPECT_EQ(display()->GetPosition(), wxPoint(2, client.y - 224 - 2));
    EXPECT_EQ(mw->main_display->GetPosition().x, 203 + 4);

    QorinConfig::SetAutomapDocked(0);
    mw->layout_change();
    // Floating moves the same display object into the frame, and the main text takes over the
    // freed column.
    EXPECT_EQ(display()->GetParent(), global_automap_frame);
    EXPECT_EQ(global_automap_frame->GetClientSize(), wxSize(203, 224));
    EXPECT_TRUE(global_automap_frame->IsShown());
    EXPECT_EQ(mw->main_display->GetPosition().x, 0);

    // The close box switches the automap off; switching it on shows the window again.
    EXPECT_FALSE(global_automap_frame->Close());
    EXPECT_EQ(QorinConfig::GetAutomapEnable(), 0);
    EXPECT_FALSE(global_automap_frame->IsShown());
    mw->set_automap_display_enable(1);
    EXPECT_TRUE(global_automap_frame->IsShown());

    QorinConfig::SetAutomapDocked(1);
    mw->layout_change();
    EXPECT_EQ(display()->GetParent(), mw);
    EXPECT_FALSE(global_automap_frame->IsShown());
}

TEST_F(AutomapMainWindow, SizeCommandsRelayOut)
{
    login();
    mw->set_automap_size(15);
    // 18 * 15 + 3 = 273 for the pane, plus 2, is 275. The smaller and larger commands move the
    // cell size in steps of 2.
    EXPECT_EQ(display()->get_x_size(), 275);
    EXPECT_EQ(mw->main_display->GetPosition().x, 275 + 4);
    mw->decr_automap_size();
    EXPECT_EQ(display()->cell_size(), 13);
    mw->incr_automap_size();
    EXPECT_EQ(display()->cell_size(), 15);
    EXPECT_EQ(QorinConfig::GetAutomapSize(), 15);
}

TEST_F(AutomapMainWindow, DisconnectClearsEverything)
{
    login();
    // Two maps leave one sliding and one queued, so the disconnect has to drop both kinds of
    // state.
    tag("map", "D");
    tag("map", "A");
    tag("areaname", "Old Town");
    tag("combat", "");
    mw->socket_disconnect("gone");
    EXPECT_EQ(renderer()->map.queued(), 0u);
    EXPECT_EQ(renderer()->map.slide_x, 0);
    EXPECT_EQ(display()->area_name(), "");
    EXPECT_FALSE(display()->combat_mode());
}

TEST_F(AutomapMainWindow, ServerConfigFlashesTheBorder)
{
    tag("config", "automap flash");
    EXPECT_EQ(QorinConfig::GetAutomapEnable(), 1);
    EXPECT_EQ(display()->flash_count, 16);
}
