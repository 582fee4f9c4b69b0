// The client-drawn buttons: image choice, pointer behaviour, label fitting,
// the function-key wrapping, the hint column's layout and the direction pad,
// and golden images of a button's five images in two themes.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "button_fixture.h"
#include "golden.h"
#include "pixel_helpers.h"
#include "vesk_button.h"
#include "vesk_button_host.h"
#include "vesk_command_button.h"
#include "vesk_direction_buttons.h"
#include "vesk_fkey_button.h"
#include "vesk_fkey_manager.h"
#include "vesk_font.h"
#include "vesk_hint_buttons.h"
#include "vesk_theme.h"

namespace {

class Buttons : public button_fixture {
protected:
    static void mouse(vesk_image_button *b, wxEventType type)
    {
        wxMouseEvent e(type);
        e.SetEventObject(b);
        b->mouse_event_handler(e);
    }
    // Posted click events reach their handlers.
    static void deliver() { wxTheApp->ProcessPendingEvents(); }

    // What the button shows now, rendered the way a repaint renders it.
    static vesk_bitmap shown(vesk_image_button *b)
    {
        vesk_bitmap out(b->back_buffer().GetWidth(), b->back_buffer().GetHeight());
        b->repaint_dc(out);
        return out;
    }
};

vesk_bitmap solid(int w, int h, const vesk_color &c)
{
    vesk_bitmap b(w, h);
    b.Clear(c);
    return b;
}

} // namespace

TEST_F(Buttons, ImageChoiceByStateAndHover)
{
    const vesk_color def(10, 0, 0), def_hover(20, 0, 0), clicked(30, 0, 0), clicked_hover(40, 0, 0),
        disabled(50, 0, 0);
    struct row {
        int state, hover, with_hover_images;
        vesk_color expected;
    } rows[] = {
        {0, 0, 1, def},     {0, 1, 1, def_hover},     {0, 1, 0, def},
        {1, 0, 1, clicked}, {1, 1, 1, clicked_hover}, {1, 1, 0, clicked},
        {2, 0, 1, disabled}, {2, 1, 1, disabled},
    };
    for (const row &r : rows) {
        auto *b = new vesk_image_button(frame, wxID_ANY, "image button");
        b->SetSize(0, 0, 6, 4);
        b->set_image_default(solid(6, 4, def));
        b->set_image_clicked(solid(6, 4, clicked));
        b->set_image_disabled(solid(6, 4, disabled));
        if (r.with_hover_images) {
            b->set_image_default_hover(solid(6, 4, def_hover));
            b->set_image_clicked_hover(solid(6, 4, clicked_hover));
        }
        b->set_button_state(r.state);
        if (r.hover)
            mouse(b, wxEVT_ENTER_WINDOW);
        EXPECT_EQ(rgb_at(shown(b), 3, 2), r.expected)
            << "state " << r.state << " hover " << r.hover << " hover images " << r.with_hover_images;
        b->Destroy();
    }
}

TEST_F(Buttons, PushButtonGoesDownOnPressAndUpOnReleaseOrLeave)
{
    auto *b = new vesk_button(frame, wxID_ANY, "Go");
    int posted = 0;
    b->Bind(wxEVT_BUTTON, [&](wxCommandEvent &) { ++posted; });
    mouse(b, wxEVT_ENTER_WINDOW);
    EXPECT_EQ(b->is_hover(), 1);
    mouse(b, wxEVT_LEFT_DOWN);
    EXPECT_EQ(b->get_button_state(), 1);
    mouse(b, wxEVT_LEFT_UP);
    EXPECT_EQ(b->get_button_state(), 0);
    mouse(b, wxEVT_LEFT_DCLICK);  // a quick second press
    EXPECT_EQ(b->get_button_state(), 1);
    mouse(b, wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(b->get_button_state(), 0);
    EXPECT_EQ(b->is_hover(), 0);
    mouse(b, wxEVT_RIGHT_DOWN);  // push buttons answer the left button only
    EXPECT_EQ(b->get_button_state(), 0);
    deliver();
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(clicks_heard, 2);
}

TEST_F(Buttons, ToggleButtonFlipsOnAnyPress)
{
    auto *b = new vesk_button(frame, wxID_ANY, "Map", 1);
    mouse(b, wxEVT_LEFT_DOWN);
    EXPECT_EQ(b->get_button_state(), 1);
    mouse(b, wxEVT_LEFT_UP);
    EXPECT_EQ(b->get_button_state(), 1);
    mouse(b, wxEVT_RIGHT_DOWN);
    EXPECT_EQ(b->get_button_state(), 0);
    mouse(b, wxEVT_MIDDLE_DOWN);
    mouse(b, wxEVT_LEAVE_WINDOW);  // leaving keeps a toggle button on
    EXPECT_EQ(b->get_button_state(), 1);
    EXPECT_EQ(clicks_heard, 3);
}

TEST_F(Buttons, DisabledButtonIgnoresThePointerAndShowsTheDisabledImage)
{
    auto *b = new vesk_command_button(frame, wxID_ANY, "Look", "look");
    b->SetSize(0, 0, 60, 26);
    b->set_enabled(0);
    mouse(b, wxEVT_ENTER_WINDOW);
    mouse(b, wxEVT_LEFT_DOWN);
    mouse(b, wxEVT_LEFT_UP);
    deliver();
    EXPECT_EQ(b->get_button_state(), 2);
    EXPECT_EQ(b->is_hover(), 0);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(clicks_heard, 0);
    EXPECT_EQ(rgb_at(shown(b), 30, 3), theme_color(THEME_DISABLED_FACE));
}

TEST_F(Buttons, CommandButtonSendsItsCommandAsTypedThenHandsTheFocusBack)
{
    auto *b = new vesk_command_button(frame, wxID_ANY, "Look", "look");
    b->SetSize(0, 0, 60, 26);
    b->set_enabled(1);
    mouse(b, wxEVT_LEFT_DOWN);
    deliver();
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0], "look|1");
    EXPECT_EQ(host.done, 1);
    // Disabled between the press and the delivery of its click: nothing is sent.
    mouse(b, wxEVT_LEFT_UP);
    mouse(b, wxEVT_LEFT_DOWN);
    b->clear();
    deliver();
    EXPECT_EQ(host.sent.size(), 1u);
}

TEST_F(Buttons, ShadingRaisedAndSunken)
{
    // A 6 x 5 face of (100, 40, 0): light = ((3c + 96) / 2 capped), dark = c / 2.
    const vesk_color face(100, 40, 0), light(198, 108, 48), dark(50, 20, 0);
    const std::vector<std::pair<vesk_color, char>> legend = {{face, '.'}, {light, 'L'}, {dark, 'D'}};
    struct row {
        int style;
        std::vector<std::string> expected;
    } rows[] = {
        {0, {"......", "......", "......", "......", "......"}},
        {1, {".LLLLL", "LLLLLD", "LL..DD", "LLDDDD", "LDDDDD"}},
        {2, {".DDDDD", "DDDDDL", "DD..LL", "DDLLLL", "DLLLLL"}},
    };
    for (const row &r : rows) {
        vesk_bitmap b(6, 5);
        vesk_image_button::draw_button_background(b, face, vesk_BLACK, r.style);
        EXPECT_EQ(ascii_art(b, legend), r.expected) << "style " << r.style;
    }
}

// The large button font of the tests is DejaVu Sans Mono 10 pt: 8 pixels a
// character, so w - 2 pixels hold (w - 2) / 8 characters.
TEST_F(Buttons, MaxCharCount)
{
    const vesk_font &f = *global_button_large_font;
    int cw = 0;
    f.GetTextSize("M", &cw, nullptr);
    ASSERT_EQ(cw, 8);
    struct row {
        const char *text;
        int w;
        int expected;
    } rows[] = {
        {"", 97, 0},          {"N", 97, 1},         {"Look", 97, 4},
        {"Northwest", 34, 4}, {"Northwest", 33, 3}, {"Northwest", 9, 1},  // at least one
        {"Northwest", 1, 1},  {"Northwest", -5, 1},
    };
    for (const row &r : rows)
        EXPECT_EQ(vesk_image_button::get_max_char_count(f, r.text, r.w, 26), r.expected) << r.text << " in " << r.w;
    std::string long_text(1000, 'i');
    EXPECT_EQ(vesk_image_button::get_max_char_count(f, long_text.c_str(), 100000, 26), 254);
}

// A label wider than the button shows the characters that fit, centred: the
// same pixels as a button whose label is just those characters.
TEST_F(Buttons, LabelIsCutToWhatFits)
{
    auto *wide = new vesk_button(frame, wxID_ANY, "Northwest");
    auto *cut = new vesk_button(frame, wxID_ANY, "Nor");
    wide->SetSize(0, 0, 31, 31);
    cut->SetSize(0, 40, 31, 31);
    vesk_bitmap a = shown(wide), b = shown(cut);
    for (int y = 0; y < 31; y++)
        for (int x = 0; x < 31; x++)
            ASSERT_EQ(rgb_at(a, x, y), rgb_at(b, x, y)) << x << ", " << y;
    // The shading along the edges is untouched by the text.
    const vesk_color face = theme_color(THEME_HIGHLIGHT_FACE);
    const vesk_color dark(face.red / 2, face.green / 2, face.blue / 2);
    for (int y = 2; y < 29; y++) {
        EXPECT_EQ(rgb_at(a, 30, y), dark) << y;
        EXPECT_EQ(rgb_at(a, 29, y), dark) << y;
    }
}

// Wrapping of the server's text into the two lines of a 41 x 41 key (the
// F-key bar at its usual height of 46): 39 pixels hold 4 characters.
TEST_F(Buttons, FkeyWrapping)
{
    auto *b = new vesk_fkey_button(frame, wxID_ANY, 4);
    b->SetSize(0, 0, 41, 41);
    struct row {
        const char *text;
        const char *line1;
        const char *line2;
    } rows[] = {
        {"", "", ""},
        {"kick", "kick", ""},
        {"go n", "go n", ""},
        {"Fireball Lightning", "Fire", "Ligh"},   // a word wider than the key: cut; second word cut to fit
        {"cast heal", "cast", "heal"},
        {"up\tdown", "up", "down"},
        {"a b c d e", "a b", "c"},                // "c d e" cut to "c d ", whose last three places hold blanks
        {"go to a b", "go", "to"},                // "to a" loses its dangling one-letter fragment
        {"ab   cdefgh", "ab", "cdef"},            // blanks after the break skipped
        {"ab\ncd", "ab cd", ""},                  // a newline has no width: it all fits
        {"hello", "hell", ""},                    // one word, nothing after it
    };
    for (const row &r : rows) {
        b->setup(r.text, nullptr, 1);
        EXPECT_EQ(b->get_line1(), r.line1) << "\"" << r.text << "\"";
        EXPECT_EQ(b->get_line2(), r.line2) << "\"" << r.text << "\"";
    }
    // Wider keys re-wrap on resize.
    b->setup("cast heal", nullptr, 1);
    b->SetSize(0, 0, 100, 41);
    EXPECT_EQ(b->get_line1(), "cast heal");
    EXPECT_EQ(b->get_line2(), "");
}

TEST_F(Buttons, FkeySendsItsKeyTagOnlyWhileLoggedIn)
{
    vesk_fkey_manager bar(frame);
    bar.SetSize(0, 0, vesk_fkey_manager::calc_min_xsize(46), 46);
    EXPECT_EQ(bar.button(7)->GetRect(), wxRect(3 + 7 * 44, 3, 41, 41));
    bar.setup_button("bf4", "\n\nkick\nsecond line ignored");
    EXPECT_STREQ(bar.button(3)->get_command(), "kick");
    // Disabled until the bar is enabled at login.
    mouse(bar.button(3), wxEVT_LEFT_DOWN);
    deliver();
    EXPECT_TRUE(host.sent.empty());
    bar.enable_buttons(1);
    for (int i = 0; i < 8; i++) {
        mouse(bar.button(i), wxEVT_LEFT_DOWN);
        mouse(bar.button(i), wxEVT_LEFT_UP);
    }
    deliver();
    host.logged_in = 0;
    mouse(bar.button(0), wxEVT_LEFT_DOWN);
    deliver();
    const std::vector<std::string> expected = {"f01|0", "f02|0", "f03|0", "f04|0",
                                               "f05|0", "f06|0", "f07|0", "f08|0"};
    EXPECT_EQ(host.sent, expected);
    EXPECT_EQ(host.done, 9);
}

// Buttons 1, 2 and 4 enabled, 3 not: a gap of 16 before each run, 33 a button.
TEST_F(Buttons, HintColumnLayout)
{
    vesk_hint_buttons bar(frame);
    bar.SetSize(200, 100, 97, 400);
    bar.setup_button("b1", "Look\nlook");
    bar.setup_button("b2", "Score\nscore");
    bar.setup_button("b4", "Inventory\ninventory");
    EXPECT_EQ(bar.button(0)->GetRect(), wxRect(200, 116, 97, 26));
    EXPECT_EQ(bar.button(1)->GetRect(), wxRect(200, 149, 97, 26));
    EXPECT_EQ(bar.button(3)->GetRect(), wxRect(200, 198, 97, 26));
    EXPECT_TRUE(bar.button(3)->IsShown());
    EXPECT_FALSE(bar.button(2)->IsShown());
    EXPECT_STREQ(bar.button(3)->get_command(), "inventory");
    EXPECT_STREQ(bar.button(3)->get_name(), "Inventory");

    // 0, 13 and a name whose digits end in "t" change nothing.
    bar.setup_button("b0", "Zero\nzero");
    bar.setup_button("b13", "Thirteen\nthirteen");
    bar.setup_button("b3t", "Three\nthree");
    EXPECT_FALSE(bar.button(2)->IsShown());
    EXPECT_EQ(bar.button(0)->GetRect(), wxRect(200, 116, 97, 26));

    // Button 2 without a command is emptied and its gap closes: 4 follows a
    // run of two disabled buttons.
    bar.setup_button("b2", "Score");
    EXPECT_FALSE(bar.button(1)->IsShown());
    EXPECT_EQ(bar.button(1)->get_button_state(), 2);
    EXPECT_EQ(bar.button(1)->is_highlighted(), 0);
    EXPECT_EQ(bar.button(3)->GetRect(), wxRect(200, 165, 97, 26));

    // Clicking a hint sends its command as typed.
    mouse(bar.button(3), wxEVT_LEFT_DOWN);
    deliver();
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0], "inventory|1");

    bar.clear();
    for (int i = 0; i < 12; i++)
        EXPECT_FALSE(bar.button(i)->IsShown()) << i;
    bar.enable_disconnected_buttons();
    EXPECT_STREQ(bar.button(0)->get_command(), "connect");
    EXPECT_STREQ(bar.button(11)->get_command(), "quit");
    EXPECT_EQ(bar.button(0)->GetRect(), wxRect(200, 116, 97, 26));
    EXPECT_EQ(bar.button(11)->GetRect(), wxRect(200, 165, 97, 26));
}

TEST_F(Buttons, DirectionPadHighlightsTheExits)
{
    vesk_direction_buttons pad(frame);
    pad.SetSize(10, 20, 97, 130);
    pad.initial_setup();
    pad.Show(1);
    EXPECT_EQ(pad.button(3)->GetRect(), wxRect(43, 53, 31, 31));  // north
    EXPECT_EQ(pad.button(0)->GetRect(), wxRect(10, 20, 48, 31));  // down
    for (int i = 0; i < 11; i++)
        EXPECT_EQ(pad.button(i)->get_button_state(), 2) << i;
    pad.enable();
    pad.enable(0);
    for (int i = 0; i < 11; i++)
        EXPECT_EQ(pad.button(i)->is_highlighted(), i == 6 ? 1 : 0) << pad.button(i)->get_name();
    EXPECT_EQ(rgb_at(shown(pad.button(6)), 15, 3), theme_color(THEME_HIGHLIGHT_FACE));
    EXPECT_EQ(rgb_at(shown(pad.button(3)), 15, 3), theme_color(THEME_NORMAL_FACE));
    pad.enable(1 | 512);  // north and down
    EXPECT_EQ(pad.button(3)->is_highlighted(), 1);
    EXPECT_EQ(pad.button(0)->is_highlighted(), 1);
    EXPECT_EQ(pad.button(1)->is_highlighted(), 0);
    mouse(pad.button(3), wxEVT_LEFT_DOWN);
    deliver();
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0], "north|1");
    pad.disable();
    EXPECT_EQ(pad.button(3)->get_button_state(), 2);
}

// Server input the bars must survive: numbers out of range, empty and
// over-long texts, labels far wider than the buttons.
TEST_F(Buttons, BadButtonTagsNeverBreakTheBars)
{
    vesk_hint_buttons hints(frame);
    hints.SetSize(0, 0, 97, 500);
    vesk_fkey_manager keys(frame);
    keys.SetSize(0, 500, vesk_fkey_manager::calc_min_xsize(46), 46);
    keys.enable_buttons(1);
    const std::string huge(20000, 'W');
    const std::string huge_words = [] {
        std::string s;
        for (int i = 0; i < 3000; i++)
            s += "word\t";
        return s;
    }();
    struct row {
        std::string tag, text;
    } rows[] = {
        {"b", "Label\ncmd"},         {"b-1", "Label\ncmd"},      {"b99999999999", "Label\ncmd"},
        {"b12", ""},                 {"b12", "\n"},              {"b12", "\ncommand only"},
        {"b5", huge + "\n" + huge},  {"b6", "x\n" + huge},       {"b7", huge_words + "\nlook"},
        {"bf", "kick"},              {"bf0", "kick"},            {"bf9", "kick"},
        {"bf-3", "kick"},            {"bf1", ""},                {"bf2", "\n\n\n"},
        {"bf3", huge},               {"bf4", huge_words},        {"bf5", "   "},
        {"bf6", "\t\t\tx"},          {"bf7", std::string(1, '\x01') + "\x7f\xff"},
    };
    for (const row &r : rows) {
        hints.setup_button(r.tag.c_str(), r.text.c_str());
        keys.setup_button(r.tag.c_str(), r.text.c_str());
    }
    EXPECT_EQ(hints.button(4)->get_button_state(), 0);
    EXPECT_EQ(strlen(hints.button(4)->get_name()), 400u);
    EXPECT_EQ(strlen(hints.button(4)->get_command()), 400u);
    // A command without a label still makes a (blank) button.
    EXPECT_EQ(hints.button(11)->get_button_state(), 0);
    EXPECT_STREQ(hints.button(11)->get_command(), "command only");
    EXPECT_EQ(strlen(keys.button(2)->get_command()), 400u);
    EXPECT_EQ(keys.button(0)->is_fkey_enabled(), 0);
    EXPECT_EQ(keys.button(1)->is_fkey_enabled(), 0);
    for (int i = 0; i < 8; i++) {
        EXPECT_LE(keys.button(i)->get_line1().size(), 4u) << i;
        EXPECT_LE(keys.button(i)->get_line2().size(), 4u) << i;
    }
    // Every button still renders at its own size with its edges shaded.
    for (int i = 0; i < 12; i++) {
        vesk_bitmap img = shown(hints.button(i));
        EXPECT_EQ(img.GetWidth(), 97);
        EXPECT_EQ(img.GetHeight(), 26);
    }
    vesk_bitmap wide = shown(hints.button(4));
    const vesk_color face = theme_color(THEME_HIGHLIGHT_FACE);
    EXPECT_EQ(rgb_at(wide, 96, 13), vesk_color(face.red / 2, face.green / 2, face.blue / 2));
}

// One button in each of its five images, side by side (default, default
// hover, clicked, clicked hover, disabled), in two themes; then the same for
// a function-key button with text.
TEST_F(Buttons, GoldenImagesInTwoThemes)
{
    struct theme_row {
        int code;
        const char *name;
    } themes[] = {{1, "blue"}, {2, "red"}};
    for (const theme_row &t : themes) {
        reset_theme(t.code, t.code);
        auto *b = new vesk_button(frame, wxID_ANY, "Look");
        b->SetSize(0, 0, 60, 26);
        auto *k = new vesk_fkey_button(frame, wxID_ANY, 3);
        k->SetSize(0, 30, 41, 41);
        k->setup("cast heal", nullptr, 1);
        vesk_bitmap strip(5 * 62, 26 + 43);
        strip.Clear(vesk_BLACK);
        auto show_all = [&](vesk_image_button *button, int y) {
            const int states[5][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}};
            for (int i = 0; i < 5; i++) {
                button->set_button_state(states[i][0]);
                if (states[i][1])
                    mouse(button, wxEVT_ENTER_WINDOW);
                strip.DrawBitmap(shown(button), i * 62, y);
                mouse(button, wxEVT_LEAVE_WINDOW);
            }
        };
        show_all(b, 0);
        show_all(k, 28);
        EXPECT_TRUE(matches_golden(strip, std::string("buttons_five_images_") + t.name));
        b->Destroy();
        k->Destroy();
    }
}

// The hint column's demonstration flashing: every button's border blinks,
// black on even counts and white on odd ones, 16 steps of 200 ms.
TEST_F(Buttons, HintColumnFlashes)
{
    vesk_hint_buttons bar(frame);
    bar.SetSize(0, 0, 97, 400);
    bar.setup_button("b1", "Look\nlook");
    vesk_command_button *b = bar.button(0);
    bar.start_newbie_demo_mode_flashing();
    EXPECT_EQ(b->flash_count, 16);
    EXPECT_EQ(rgb_at(shown(b), 10, 0), vesk_BLACK);
    b->animation_callback(200);
    EXPECT_EQ(b->flash_count, 15);
    EXPECT_EQ(rgb_at(shown(b), 10, 0), vesk_WHITE);
    while (b->animation_callback(200))
        ;
    EXPECT_EQ(b->flash_count, 0);
    const vesk_color face = theme_color(THEME_HIGHLIGHT_FACE);
    const vesk_color light(std::min((3 * face.red + 96) / 2, 255), std::min((3 * face.green + 96) / 2, 255),
                           std::min((3 * face.blue + 96) / 2, 255));
    EXPECT_EQ(rgb_at(shown(b), 10, 0), light);
    EXPECT_EQ(bar.button(11)->flash_count, 16);  // all twelve, shown or not
}
