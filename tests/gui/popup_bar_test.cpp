// The popup button bar on a real main window: what its buttons look like
// (the standard toggle button's images in the button theme), what any mouse
// button does to them, and the border flashing that the server's
// "popup_buttons flash" starts, as the panes' bitmaps show it.
#include <gtest/gtest.h>

#include <wx/app.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "pixel_helpers.h"
#include "vesk_button_host.h"
#include "vesk_font.h"
#include "vesk_popup_button.h"
#include "vesk_popup_manager.h"
#include "vesk_popup_window.h"
#include "vesk_theme.h"

#include "main_window_fixture.h"

namespace {

class PopupBar : public main_window_fixture {
protected:
    std::function<void()> saved_click_sound;
    int clicks_heard = 0;

    void SetUp() override
    {
        main_window_fixture::SetUp();
        tag("login", "Tester");
        global_socket_fd = 1000;  // any descriptor: lines are only queued here
        socket_clear_all_queues();
        pm = mw->popup_manager;
        saved_click_sound = vesk_button_click_sound;
        vesk_button_click_sound = [this] { ++clicks_heard; };
    }
    void TearDown() override
    {
        vesk_button_click_sound = saved_click_sound;
        global_socket_fd = -1;
        switch_button_theme(0);
        main_window_fixture::TearDown();
    }

    void create(const std::string &name, const std::string &options = "")
    {
        tag("window_create", name + "\nTitle of " + name + "\n40 20\nrefresh " + name + "\n" + options);
    }
    std::string take_outgoing()
    {
        std::string s = outgoing();
        socket_clear_all_queues();
        return s;
    }
    vesk_popup_button *button(const std::string &name)
    {
        for (const auto *list : {&pm->bar_buttons(), &pm->menu_only_buttons()})
            for (vesk_popup_button *b : *list)
                if (b->get_label() == name)
                    return b;
        return nullptr;
    }
    // A pointer event as the toolkit delivers it; a click it posts is
    // handled before this returns.
    static void mouse(wxWindow *w, wxEventType type)
    {
        wxMouseEvent e(type);
        e.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(e);
        wxTheApp->ProcessPendingEvents();
    }
    // What the button shows now, rendered the way a repaint renders it.
    static vesk_bitmap shown(vesk_image_button *b)
    {
        vesk_bitmap out(b->back_buffer().GetWidth(), b->back_buffer().GetHeight());
        b->repaint_dc(out);
        return out;
    }
    // Ticks of the main window's 20 ms timer, for the animated panes.
    static void ticks(int n)
    {
        for (int i = 0; i < n; i++)
            vesk_embedded_window::animation_update(20);
    }

    vesk_popup_manager *pm = nullptr;
};

vesk_color lighter(const vesk_color &c)
{
    return vesk_color(std::min((3 * c.red + 96) / 2, 255), std::min((3 * c.green + 96) / 2, 255),
                      std::min((3 * c.blue + 96) / 2, 255));
}
vesk_color darker(const vesk_color &c) { return vesk_color(c.red / 2, c.green / 2, c.blue / 2); }

// "popup_buttons flash" switches the bar on and every bar button's border
// blinks: black on even counts, white on odd ones, one step each 200 ms of
// the main timer, 16 steps; then the buttons leave the animation list and
// show their own edge again. Menu-only buttons are never shown and do not
// flash. What the repaints put in each button's back buffer is what the
// player sees.
TEST_F(PopupBar, FlashFromTheServerBlinksEveryBarButton)
{
    QorinConfig::SetPopupDisplay(0);
    create("who");
    create("legend", "menuonly");
    create("score");
    tag("config", "popup_buttons flash");
    EXPECT_EQ(QorinConfig::GetPopupDisplay(), 1);
    ASSERT_EQ(pm->bar_buttons().size(), 2u);
    EXPECT_EQ(button("legend")->flash_count, 0);
    EXPECT_FALSE(button("legend")->in_animation_list());

    for (vesk_popup_button *b : pm->bar_buttons()) {
        ASSERT_TRUE(b->IsShown()) << b->get_label();
        EXPECT_EQ(b->flash_count, 16) << b->get_label();
        EXPECT_TRUE(b->in_animation_list()) << b->get_label();
    }
    vesk_popup_button *who = button("who");
    const int w = who->back_buffer().GetWidth(), h = who->back_buffer().GetHeight();
    ASSERT_GT(w, 4);
    auto edge = [&](const vesk_bitmap &b) {
        // The thin border: top, bottom, left and right edge, corners black.
        std::vector<vesk_color> out = {rgb_at(b, w / 2, 0), rgb_at(b, w / 2, h - 1), rgb_at(b, 0, h / 2),
                                       rgb_at(b, w - 1, h / 2)};
        return out;
    };
    const std::vector<vesk_color> black(4, vesk_BLACK), white(4, vesk_WHITE);
    EXPECT_EQ(edge(who->back_buffer()), black);
    EXPECT_EQ(rgb_at(who->back_buffer(), 0, 0), vesk_BLACK);

    // Nine ticks are 180 ms: no step yet. The tenth makes one.
    ticks(9);
    EXPECT_EQ(who->flash_count, 16);
    ticks(1);
    EXPECT_EQ(who->flash_count, 15);
    EXPECT_EQ(edge(who->back_buffer()), white);
    EXPECT_EQ(edge(button("score")->back_buffer()), white);

    // The remaining steps alternate until the count is out, in 3.2 s.
    int steps = 1, max_ticks = 16 * 10 + 20;
    while (who->in_animation_list() && max_ticks-- > 0) {
        const int before = who->flash_count;
        ticks(1);
        if (who->flash_count != before) {
            ++steps;
            if (who->flash_count > 0) {
                EXPECT_EQ(edge(who->back_buffer()), (who->flash_count & 1) ? white : black) << who->flash_count;
            }
        }
    }
    EXPECT_EQ(steps, 16);
    EXPECT_FALSE(who->in_animation_list());
    EXPECT_FALSE(button("score")->in_animation_list());
    EXPECT_EQ(who->flash_count, 0);
    // The button's own raised edge is back: light above, dark below.
    const vesk_color face = theme_color(THEME_HIGHLIGHT_FACE);
    EXPECT_EQ(rgb_at(who->back_buffer(), w / 2, 0), lighter(face));
    EXPECT_EQ(rgb_at(who->back_buffer(), w / 2, h - 1), darker(face));
    EXPECT_EQ(rgb_at(who->back_buffer(), 0, 0), face);

    // Flashing again restarts the count; "enable" alone does not flash.
    tag("config", "popup_buttons enable");
    EXPECT_EQ(who->flash_count, 0);
    tag("config", "popup_buttons flash");
    EXPECT_EQ(who->flash_count, 16);
}

// A bar button is the standard toggle button: the label in the large button
// font centred on a shaded face, each image from its row of the button
// table (raised while up, sunken while its window is open, a thin border in
// the edge colour under the pointer), in whatever theme is current.
TEST_F(PopupBar, ButtonImagesFollowTheButtonTable)
{
    QorinConfig::SetPopupDisplay(1);
    create("who");
    vesk_popup_button *b = button("who");
    ASSERT_TRUE(b);
    // The bar is 46 high: squares of 46 - 7.
    ASSERT_EQ(b->GetSize(), wxSize(39, 39));
    const int w = 39, h = 39;
    EXPECT_EQ(b->get_toggle_mode(), 1);
    const struct {
        int state, hover, face, style, border, text;
    } rows[] = {
        {0, 0, 3, 1, -1, 4},  {0, 1, 6, 1, 5, 7},    {1, 0, 18, 2, -1, 19},
        {1, 1, 21, 2, 20, 22}, {2, 0, 24, 1, -1, 25}, {2, 1, 24, 1, -1, 25},
    };
    for (int code : {0, 1, 80}) {
        switch_button_theme(code);
        pm->change_theme();
        for (const auto &r : rows) {
            b->set_button_state(r.state);
            mouse(b, r.hover ? wxEVT_ENTER_WINDOW : wxEVT_LEAVE_WINDOW);
            const std::string where = "theme " + std::to_string(code) + " state " + std::to_string(r.state) +
                                      (r.hover ? " hover" : "");
            const vesk_bitmap got = shown(b);
            const vesk_color face = theme_color(r.face), text = theme_color(r.text);
            const vesk_color top_left = r.style == 1 ? lighter(face) : darker(face);
            const vesk_color bottom_right = r.style == 1 ? darker(face) : lighter(face);
            // Inside the shading: the face and the centred label.
            vesk_bitmap want(w, h);
            want.Clear(face);
            int tw = 0, th = 0;
            global_button_large_font->GetTextSize("who", &tw, &th);
            want.RenderTextTransparent(*global_button_large_font, "who", w / 2 - tw / 2, h / 2 - th / 2, text);
            for (int y = 2; y < h - 2; y++)
                for (int x = 2; x < w - 2; x++)
                    ASSERT_EQ(rgb_at(got, x, y), rgb_at(want, x, y)) << where << " at " << x << "," << y;
            // The shading's inner lines.
            EXPECT_EQ(rgb_at(got, w / 2, 1), top_left) << where;
            EXPECT_EQ(rgb_at(got, 1, h / 2), top_left) << where;
            EXPECT_EQ(rgb_at(got, w / 2, h - 2), bottom_right) << where;
            EXPECT_EQ(rgb_at(got, w - 2, h / 2), bottom_right) << where;
            // The outer lines: the border when the row has one, else shading.
            const vesk_color border = theme_color(r.border);
            EXPECT_EQ(rgb_at(got, w / 2, 0), r.border >= 0 ? border : top_left) << where;
            EXPECT_EQ(rgb_at(got, 0, h / 2), r.border >= 0 ? border : top_left) << where;
            EXPECT_EQ(rgb_at(got, w / 2, h - 1), r.border >= 0 ? border : bottom_right) << where;
            EXPECT_EQ(rgb_at(got, w - 1, h / 2), r.border >= 0 ? border : bottom_right) << where;
            EXPECT_EQ(rgb_at(got, 0, 0), r.border >= 0 ? vesk_BLACK : face) << where;
        }
    }
}

// Any mouse button pressed on a bar button flips it with the click sound and
// opens or closes its window, telling the server; the button's state follows
// the window. A release changes nothing.
TEST_F(PopupBar, AnyMouseButtonTogglesTheWindowWithAClick)
{
    QorinConfig::SetPopupDisplay(1);
    create("who");
    vesk_popup_button *b = button("who");
    vesk_popup_window *window = pm->find_window("who");
    const struct {
        wxEventType press;
        bool open;
    } rows[] = {{wxEVT_LEFT_DOWN, true},   {wxEVT_RIGHT_DOWN, false},  {wxEVT_MIDDLE_DOWN, true},
                {wxEVT_LEFT_DCLICK, false}, {wxEVT_RIGHT_DCLICK, true}, {wxEVT_MIDDLE_DCLICK, false}};
    int clicks = 0;
    for (const auto &r : rows) {
        mouse(b, r.press);
        mouse(b, wxEVT_LEFT_UP);
        EXPECT_EQ(clicks_heard, ++clicks);
        EXPECT_EQ(window->IsShown(), r.open);
        EXPECT_EQ(b->get_button_state(), r.open ? 1 : 0);
        EXPECT_EQ(take_outgoing(), r.open ? "qorinwindow open who\nrefresh who\n" : "qorinwindow close who\n");
    }
    // Under the pointer the open button shows its clicked-hover image (a
    // border in colour 20), the closed one its default-hover image (colour 5).
    mouse(b, wxEVT_ENTER_WINDOW);
    EXPECT_EQ(rgb_at(shown(b), 19, 0), theme_color(THEME_HIGHLIGHT_HOVER_EDGE));
    mouse(b, wxEVT_LEFT_DOWN);
    EXPECT_EQ(rgb_at(shown(b), 19, 0), theme_color(THEME_TOGGLED_HOVER_EDGE));
    mouse(b, wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(rgb_at(shown(b), 19, 0), darker(theme_color(THEME_TOGGLED_FACE)));
    // Closing the window with its close box sets the button up again.
    window->Close();
    EXPECT_EQ(b->get_button_state(), 0);
}

// A label byte of 128 or above shows as "." (the glyphs cover 32..126), the
// same on every client-drawn button.
TEST_F(PopupBar, HighBytesInALabelShowAsDots)
{
    QorinConfig::SetPopupDisplay(1);
    create("a\xe9z");
    create("a.z");
    vesk_popup_button *high = button("a\xe9z"), *dot = button("a.z");
    ASSERT_TRUE(high && dot);
    const vesk_bitmap a = shown(high), b = shown(dot);
    for (int y = 0; y < 39; y++)
        for (int x = 0; x < 39; x++)
            ASSERT_EQ(rgb_at(a, x, y), rgb_at(b, x, y)) << x << "," << y;
}

} // namespace
