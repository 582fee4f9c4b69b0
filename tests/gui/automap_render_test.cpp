// The automap as the player sees it: golden images of the rendered map and
// the map pane at cell size 11, and the panes' behaviour (repaints, clicks,
// sizes, the close box, the animation tick).

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "golden.h"
#include "pixel_helpers.h"
#include "qorinconfig.h"
#include "temp_home.h"
#include "vesk_automap_display.h"
#include "vesk_automap_drawing.h"
#include "vesk_automap_frame.h"
#include "vesk_font.h"

namespace {

// Every golden picture here is drawn at this cell size. A room is 2 * S = 22 pixels wide, which is
// also the length of a one-room slide.
const int S = 11;

// Replaces the whole cell, so a repeated call keeps nothing of the earlier contents. Rooms sit at
// odd coordinates, with 11, 11 in the middle of the 23 x 23 grid.
void room(vesk_automap_model &m, int x, int y, int terrain, int roads, int seed, int marks = 0)
{
    m.cell_ref(x, y) = {terrain, roads, seed, marks, 0};
}

// Boundaries lie on cells with an even coordinate: 10, 11 separates rooms 9, 11 and 11, 11, while
// 10, 10 is the corner between four rooms.
void set_boundary(vesk_automap_model &m, int x, int y, int v) { m.cell_ref(x, y).boundary = v; }

vesk_bitmap render(const vesk_automap_model &m)
{
    vesk_bitmap image(m.map_side(), m.map_side());
    draw_map(image, m);
    return image;
}

// The part of the map image around rooms (x0..x1, y0..y1) with one cell of
// margin, so a golden picture holds only what the case is about.
vesk_bitmap crop(const vesk_bitmap &image, int x0, int y0, int x1, int y1)
{
    // For the single room 11, 11 the cut starts at 11 * 10 = 110 on both axes and is 11 * 3 + 1 =
    // 34 pixels square. Drawing the image at the negative offset moves that point to 0, 0 and lets
    // the bitmap's edges clip the rest.
    const int px = S * (x0 - 1), py = S * (y0 - 1);
    vesk_bitmap out(S * (x1 - x0 + 3) + 1, S * (y1 - y0 + 3) + 1);
    out.Clear(vesk_BLACK);
    out.DrawBitmap(image, -px, -py);
    return out;
}

// A model with no diagonal passages: every corner holds 4 in both of its
// diagonal values, as the server sends where no diagonal way exists.
vesk_automap_model model()
{
    vesk_automap_model m;
    m.cell_size = S;
    for (int y = 0; y < 23; y += 2)
        for (int x = 0; x < 23; x += 2)
            m.cell_ref(x, y).boundary = 4 | (4 << 16);
    return m;
}

// The map pane at rest with the model's image.
vesk_bitmap pane(const vesk_automap_model &m, bool logged_in = true, bool inside = false, int hover = 0)
{
    vesk_bitmap image = render(m);
    vesk_bitmap out(m.pane_size(), m.pane_size());
    vesk_map_pane_state st;
    st.logged_in = logged_in;
    st.mouse_inside = inside;
    st.hover_sector = hover;
    draw_map_pane(out, m, image, st);
    return out;
}

class automap_golden : public ::testing::Test {
protected:
    // The fonts are global and outlive a single test, so they are created only when no earlier
    // test has done so.
    void SetUp() override
    {
        if (!global_font)
            create_global_fonts();
    }
};

} // namespace

TEST_F(automap_golden, OneRoomAlone)
{
    vesk_automap_model m = model();
    room(m, 11, 11, 2, 0, 5);
    EXPECT_TRUE(matches_golden(crop(render(m), 11, 11, 11, 11), "automap_one_room"));
}

TEST_F(automap_golden, TwoRoomsWithAWideRoadThenAWall)
{
    vesk_automap_model m = model();
    room(m, 9, 11, 5, 2, 3);
    room(m, 11, 11, 4, 2, 7);
    // The same two rooms are drawn twice: first with the boundary between them open, so the road
    // runs through, then with only that boundary changed to a wall.
    EXPECT_TRUE(matches_golden(crop(render(m), 9, 11, 11, 11), "automap_wide_road"));
    set_boundary(m, 10, 11, 4);
    EXPECT_TRUE(matches_golden(crop(render(m), 9, 11, 11, 11), "automap_wide_road_wall"));
}

TEST_F(automap_golden, DiagonalBandAndRoadSwapWithTheDiagonalValues)
{
    vesk_automap_model m = model();
    room(m, 9, 9, 8, 2, 3);
    room(m, 11, 11, 2, 2, 9);
    set_boundary(m, 10, 10, 0 | (4 << 16)); // NW-SE band, no road across it
    EXPECT_TRUE(matches_golden(crop(render(m), 9, 9, 11, 11), "automap_diagonal_band"));
    set_boundary(m, 10, 10, 4 | (0 << 16)); // wall joints and the wide NW-SE road
    EXPECT_TRUE(matches_golden(crop(render(m), 9, 9, 11, 11), "automap_diagonal_road"));
}

TEST_F(automap_golden, StarOverAChevron)
{
    vesk_automap_model m = model();
    // The marks are bits: 9 is 8 + 1 and 24 is 16 + 8. The shared 8 is the up chevron, which
    // leaves 1 for the star and 16 for the down chevron.
    room(m, 9, 11, 10, 0, 4, 9);  // star and up chevron: only the star
    room(m, 11, 11, 10, 0, 6, 24); // up and down chevrons
    EXPECT_TRUE(matches_golden(crop(render(m), 9, 11, 11, 11), "automap_star_chevron"));
}

TEST_F(automap_golden, PlayerMarkerOnTerrain3)
{
    vesk_automap_model m = model();
    room(m, 11, 11, 3, 0, 2);
    vesk_bitmap p = pane(m);
    const int b = m.pane_size() / 2;
    // The pane's centre is 201 / 2 = 100. The first probe is the top point of the outer diamond at
    // 100, 95, the second the right point of the inner one at 104, 100. Terrain 3 is pure green,
    // so its marker has red and blue full and green at zero.
    EXPECT_EQ(rgb_at(p, b, b - S / 2), vesk_color(255, 0, 255));
    EXPECT_EQ(rgb_at(p, b + S / 2 - 1, b), vesk_color(255, 0, 255));
    EXPECT_TRUE(matches_golden(p, "automap_player_marker"));
}

TEST_F(automap_golden, CompassOverAPresentAndAnAbsentExit)
{
    vesk_automap_model m = model();
    room(m, 11, 11, 1, 0, 2);
    // One bit per exit; the hover sector passed to pane() is a separate numbering, where 7 is
    // north and 3 is south.
    m.exit_mask = (1 << EXIT_NORTH) | (1 << EXIT_EAST);
    // Pointer over north (an exit): green outline, white label.
    vesk_bitmap north = pane(m, true, true, 7);
    // The probe is at y = 2, the outer edge of the north arrow; its mirror image for the south
    // arrow is at y = 198.
    EXPECT_EQ(rgb_at(north, 100, 100 - 82 - 16), vesk_color(0, 255, 0));
    EXPECT_TRUE(matches_golden(north, "automap_compass_exit"));
    // Pointer over south (no exit): red outline.
    vesk_bitmap south = pane(m, true, true, 3);
    EXPECT_EQ(rgb_at(south, 100, 100 + 82 + 16), vesk_color(255, 64, 64));
    EXPECT_TRUE(matches_golden(south, "automap_compass_no_exit"));
}

TEST_F(automap_golden, NotLoggedInPane)
{
    vesk_automap_model m = model();
    room(m, 11, 11, 3, 0, 2);
    const int P = m.pane_size();
    // The frame adds one pixel left, right and below, and 22 rows above for border and caption:
    // 201 + 2 = 203 wide, 22 + 201 + 1 = 224 high. The pane therefore goes to 1, 22.
    vesk_bitmap whole(P + 2, P + 23);
    vesk_automap_caption caption;
    caption.border = vesk_color(192, 192, 0);
    draw_automap_frame(whole, caption);
    whole.DrawBitmap(pane(m, false), 1, 22);
    // This point falls inside the centre room, so black shows that the map is withheld although
    // the model holds it.
    EXPECT_EQ(rgb_at(whole, 100, 120), vesk_BLACK);
    EXPECT_TRUE(matches_golden(whole, "automap_not_logged_in"));
}

TEST_F(automap_golden, FadeSquaresAndSlideOffset)
{
    vesk_automap_model m = model();
    room(m, 11, 11, 3, 0, 2);
    vesk_bitmap image = render(m);
    vesk_bitmap out(m.pane_size(), m.pane_size());
    vesk_map_pane_state st;
    st.logged_in = true;
    m.fade_step = 2;
    draw_map_pane(out, m, image, st);
    const int b = 100;
    EXPECT_EQ(rgb_at(out, b - 22, b - 22), vesk_WHITE);
    EXPECT_EQ(rgb_at(out, b + 23, b + 22), vesk_WHITE); // bottom edge one pixel longer
    EXPECT_EQ(rgb_at(out, b, b), vesk_BLACK);           // no map, no marker
    // The fade has to end first, because the map is not drawn during it.
    m.fade_step = 0;
    m.slide_y = 22; // the new map starts one room higher
    draw_map_pane(out, m, image, st);
    // At rest the room covers rows 90 to 111 of the pane. The probe at 108, 86 lies above that and
    // turns green only when the slide lifts the room by 22 rows, to 68 to 89.
    EXPECT_EQ(rgb_at(out, b + S / 2 + 3, b - 22 + S / 2 + 3), vesk_color(0, 255, 0));
}

TEST_F(automap_golden, RoomKeepsItsSpecklesFromOneMapToTheNext)
{
    vesk_automap_model a = model(), b = model();
    room(a, 11, 11, 2, 0, 5);
    room(b, 9, 11, 2, 0, 5); // the same room, one step further west on the next map
    vesk_bitmap ia = render(a), ib = render(b);
    int differing = 0;
    // Offsets 2 to 20 span the 2 * 11 - 3 = 19 rows and columns that can hold speckles. Both rooms
    // share terrain and seed and differ only in position, so a difference would mean that the
    // pattern depends on where the room is drawn.
    for (int y = 2; y < 2 * S - 1; ++y)
        for (int x = 2; x < 2 * S - 1; ++x)
            differing += rgb_at(ia, S * 11 - S / 2 + x, S * 11 - S / 2 + y) !=
                         rgb_at(ib, S * 9 - S / 2 + x, S * 11 - S / 2 + y);
    EXPECT_EQ(differing, 0);
}

// ---------------------------------------------------------------------------
// The panes

namespace {

// Stands in for the main window: it records the commands sent and counts the callbacks, and a test
// can log it out by clearing logged_in.
class fake_host : public vesk_automap_host {
public:
    int automap_logged_in() override { return logged_in; }
    void automap_command(const char *line) override { commands.push_back(line); }
    void automap_focus_back(wxWindow *) override { ++focus_backs; }
    void automap_closed() override { ++closed; }
    vesk_color automap_border_color() override { return vesk_color(192, 192, 0); }
    int logged_in = 1;
    std::vector<std::string> commands;
    int focus_backs = 0, closed = 0;
};

// Gives each test a fresh display in a real frame, with settings kept in a temporary home because
// resizing stores the size in the configuration.
class automap_panes : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!global_font)
            create_global_fonts();
        // The temporary home must be in place before the configuration is opened below, or the
        // tests would use the user's own settings.
        home.reset(new temp_home("automap_test"));
        QorinConfig::set_ui(nullptr);
        QorinConfig::reset();
        // The path is cleared after being freed, so neither a directory from an earlier test nor a
        // dangling pointer remains when the configuration is opened.
        free(global_config_directory_path);
        global_config_directory_path = nullptr;
        QorinConfig::UseConfig("");
        frame = new wxFrame(nullptr, wxID_ANY, "automap test", wxDefaultPosition, wxSize(400, 400));
        display = new vesk_automap_display(frame, "main automap", &host, 11);
        frame->Show();
        wxTheApp->Yield(true);
    }
    void TearDown() override
    {
        // Destroying a top-level window is deferred, so events are processed while the host, the
        // settings and the temporary home still exist. The home goes last.
        frame->Destroy();
        wxTheApp->Yield(true);
        QorinConfig::reset();
        home.reset();
    }
    // Coordinates are relative to the map pane. The event is handed straight to the handler, so
    // the real pointer plays no part.
    wxMouseEvent mouse(wxEventType type, int x, int y)
    {
        wxMouseEvent e(type);
        e.m_x = x;
        e.m_y = y;
        e.SetEventObject(display->renderer);
        return e;
    }

    std::unique_ptr<temp_home> home;
    fake_host host;
    wxFrame *frame = nullptr;
    vesk_automap_display *display = nullptr;
};

} // namespace

TEST_F(automap_panes, SizesFollowTheCellSize)
{
    struct {
        // The pane is 18 * size + 3, the display 2 wider and 23 higher: size 7 gives 129, then 131
        // x 152.
        int size, pane, w, h;
    } cases[] = {{7, 129, 131, 152}, {11, 201, 203, 224}, {15, 273, 275, 296}};
    for (const auto &c : cases) {
        display->set_size(c.size);
        EXPECT_EQ(display->renderer->GetSize(), wxSize(c.pane, c.pane));
        EXPECT_EQ(display->renderer->GetPosition(), wxPoint(1, 22));
        EXPECT_EQ(display->get_x_size(), c.w);
        EXPECT_EQ(display->get_y_size(), c.h);
        EXPECT_EQ(display->renderer->map_image().GetWidth(), c.size * 23 + 1);
        EXPECT_EQ(QorinConfig::GetAutomapSize(), c.size);
    }
    display->decr_size();
    EXPECT_EQ(display->cell_size(), 13);
    display->incr_size();
    EXPECT_EQ(display->cell_size(), 15);
}

TEST_F(automap_panes, ResizeDuringASlideKeepsTheOffsetAndRerenders)
{
    display->renderer->display_socket_data("D", 1);
    EXPECT_EQ(display->renderer->map.slide_x, 22);
    display->set_size(15);
    // The offset is kept in pixels, not rescaled to the new room width of 30; only the image is
    // rendered again.
    EXPECT_EQ(display->renderer->map.slide_x, 22);
    EXPECT_EQ(display->renderer->map_image().GetWidth(), 15 * 23 + 1);
}

TEST_F(automap_panes, AStillMapRepaintsNothing)
{
    vesk_automap_renderer *r = display->renderer;
    r->display_socket_data("A", 1);
    r->repaint();
    // The first repaint uses up the change made by the new map; the second finds nothing new, even
    // though the slide has not ended.
    r->repaint();
    EXPECT_TRUE(r->pending_changes().empty());
    // Ticks until the slide ends, then one idle tick ends the animation.
    for (int i = 0; i < 30; ++i)
        display->animation_callback(20);
    EXPECT_EQ(r->map.slide_y, 0);
    EXPECT_FALSE(r->map.active);
    // The ticks above are direct calls whose results are dropped, so a request to leave the list
    // has no effect here.
    EXPECT_TRUE(display->in_animation_list());
    r->repaint();
    EXPECT_TRUE(r->pending_changes().empty());
}

TEST_F(automap_panes, ClickOnACompassArrowWalks)
{
    vesk_automap_renderer *r = display->renderer;
    auto send = [&](wxEventType type, int x, int y) {
        wxMouseEvent e = mouse(type, x, y);
        r->mouse_event_handler(e);
    };
    send(wxEVT_ENTER_WINDOW, 100, 100);
    EXPECT_TRUE(r->pointer_inside());
    EXPECT_EQ(r->hover(), 0);
    send(wxEVT_LEFT_DOWN, 100, 100); // centre: nothing
    // These three points lie in the north arrow, the lower right corner and the southwest arrow.
    // Each press updates the hover sector as well as sending a command, so sector 4 is left from
    // the last one.
    send(wxEVT_LEFT_DOWN, 100, 20);
    send(wxEVT_LEFT_DOWN, 190, 190);
    send(wxEVT_LEFT_DOWN, 30, 170);
    EXPECT_EQ(host.commands, (std::vector<std::string>{"north", "down", "southwest"}));
    EXPECT_EQ(r->hover(), 4);
    // With the pointer on southwest, the north arrow is back to its plain grey outline.
    EXPECT_EQ(rgb_at(r->back_buffer(), 100, 100 - 82 - 16), vesk_color(96, 96, 96));
    send(wxEVT_LEAVE_WINDOW, 5, 100);
    EXPECT_FALSE(r->pointer_inside());
    host.logged_in = 0;
    send(wxEVT_LEFT_DOWN, 100, 20);
    // Still three commands: a press while logged out sends nothing.
    EXPECT_EQ(host.commands.size(), 3u);
}

TEST_F(automap_panes, CaptionAreaNameCombatAndFlashingBorder)
{
    display->set_area_name("Old Town");
    EXPECT_EQ(display->area_name(), "Old Town");
    EXPECT_EQ(rgb_at(display->back_buffer(), 0, 10), vesk_color(192, 192, 0));
    display->set_combat_mode("x");
    EXPECT_TRUE(display->combat_mode());
    // The exact pixels of the text depend on the font, so the caption rows are searched for any
    // pixel of about the combat colour.
    bool pinkish = false;
    for (int x = 0; x < display->get_x_size(); ++x)
        for (int y = 1; y < 21; ++y)
            pinkish |= rgb_at(display->back_buffer(), x, y).red > 200 && rgb_at(display->back_buffer(), x, y).blue > 100 &&
                       rgb_at(display->back_buffer(), x, y).green < 200;
    EXPECT_TRUE(pinkish);
    display->clear_combat_mode("");
    EXPECT_FALSE(display->combat_mode());
    display->set_area_name(std::string(9000, 'a').c_str());
    // Longer names are cut to 7999 characters, and a null name becomes the literal text "(null)"
    // instead of being dereferenced.
    EXPECT_EQ(display->area_name().size(), 7999u);
    display->set_area_name(nullptr);
    EXPECT_EQ(display->area_name(), "(null)");

    display->start_newbie_demo_mode_flashing();
    EXPECT_EQ(rgb_at(display->back_buffer(), 0, 10), vesk_BLACK); // count 16: even, black
    // Ten ticks of 20 ms make up the 200 ms; the eleventh draws the new count.
    for (int i = 0; i < 11; ++i) // the count drops after 200 ms and shows on the next tick
        display->animation_callback(20);
    EXPECT_EQ(rgb_at(display->back_buffer(), 0, 10), vesk_WHITE); // count 15
    // The pane stays in the animation list while the border flashes, and
    // asks to leave it on the tick after the last step was drawn.
    int ticks = 0;
    // The remaining 15 steps take about 15 * 10 = 150 ticks, so the limit of 200 is reached only
    // if the flashing fails to end.
    while (display->animation_callback(20) == 1 && ticks < 200)
        ++ticks;
    EXPECT_LT(ticks, 200);
    EXPECT_EQ(display->flash_count, 0);
    EXPECT_EQ(display->flash_shown, 0);
    EXPECT_EQ(rgb_at(display->back_buffer(), 0, 10), vesk_color(192, 192, 0));

    display->full_clear();
    EXPECT_EQ(display->area_name(), "");
}

TEST_F(automap_panes, WalkFailBumpsAndEasesBack)
{
    vesk_automap_renderer *r = display->renderer;
    int bumps = 0;
    // The hook replaces the map's own bump action with a counter, which shows that one failed walk
    // bumps once.
    r->map.wall_bump = [&] { ++bumps; };
    EXPECT_EQ(r->walk_fail("3"), 1);
    EXPECT_EQ(r->map.slide_x, -7);
    EXPECT_EQ(bumps, 1);
    // The ten ticks give the 7 pixel offset 200 ms to return to zero.
    for (int i = 0; i < 10; ++i)
        display->animation_callback(20);
    EXPECT_EQ(r->map.slide_x, 0);
}

TEST_F(automap_panes, FloatingFrameCloseBoxSwitchesTheAutomapOff)
{
    vesk_automap_frame *f = new vesk_automap_frame(frame, &host);
    EXPECT_EQ(f->GetTitle(), "Morvane Map");
    display->Reparent(f);
    f->SetClientSize(display->get_x_size(), display->get_y_size());
    f->Show();
    wxTheApp->Yield(true);
    // Close() returns false because the frame refuses to close; it tells the host instead and
    // stays alive for reuse.
    EXPECT_FALSE(f->Close());
    EXPECT_EQ(host.closed, 1);
    EXPECT_FALSE(f->IsBeingDeleted());
    // The display must leave the floating frame first, since destroying a window also destroys its
    // children and TearDown expects the display under the main frame.
    display->Reparent(frame);
    f->Destroy();
}
