// The popup button bar on the real client's screen: the server's
// "popup_buttons flash" makes the bar's button blink (its border white and
// black by turns) and stop after 3.2 seconds, raised again; then the player
// opens its window with the right mouse button and closes it with the left,
// and the server hears both.
//
// The default button theme is yellow: a bar button is a 39 x 39 square with
// the face (96, 96, 96), raised (light 192 above and left, dark 48 below and
// right); while its window is open and the pointer is over it, the face is
// (32, 32, 32) inside a border of (192, 192, 0); while it is closed and the
// pointer is over it, (64, 64, 64) inside the same border colour.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

const int wait_ms = 10000;
const int side = 39;
const long FACE = 0x606060, LIGHT = 0xC0C0C0, DARK = 0x303030, OPEN_HOVER_FACE = 0x202020,
           OPEN_HOVER_EDGE = 0xC0C000, HOVER_FACE = 0x404040, HOVER_EDGE = 0xC0C000;

// The outer ring of the side x side square at (x, y), without its corners,
// when it is all one colour; else -1.
long ring_colour(const vesk_test_image &image, int x, int y)
{
    const long c = image.at(x + 1, y);
    if (c < 0)
        return -1;
    for (int i = 1; i < side - 1; i++)
        if (image.at(x + i, y) != c || image.at(x + i, y + side - 1) != c || image.at(x, y + i) != c ||
            image.at(x + side - 1, y + i) != c)
            return -1;
    return c;
}

// The square whose ring is white or black around the bar button's face, in
// the lower part of the picture (the bars are at the bottom).
bool find_flashing_button(const vesk_test_image &image, int *bx, int *by, long *ring)
{
    for (int y = image.height / 2; y + side <= image.height; y++)
        for (int x = 0; x + side <= image.width; x++) {
            if (image.at(x + side / 2, y + 3) != FACE)
                continue;
            const long c = ring_colour(image, x, y);
            if (c == 0xFFFFFF || c == 0x000000) {
                *bx = x;
                *by = y;
                *ring = c;
                return true;
            }
        }
    return false;
}

TEST(PopupBarEndToEnd, FlashBlinksThenAnyButtonOpensAndCloses)
{
    vesk_test_session s;
    ASSERT_TRUE(s.start("Flasher")) << s.client.log();
    ASSERT_TRUE(s.server.send_tag(0, "window_create", "who\nWho is online\n40 10\nwho\n"));
    ASSERT_TRUE(s.server.send_tag(0, "config", "popup_buttons flash"));

    // The button blinks: both colours of the ring are seen at one place.
    vesk_test_image image;
    int bx = -1, by = -1;
    long first = -1;
    ASSERT_TRUE(wait_until([&] { return s.client.window_image(&image) && find_flashing_button(image, &bx, &by, &first); },
                           wait_ms, 20))
        << s.client.log();
    image.save_png(e2e_shot_path("popup_bar_flash_" + std::string(first ? "white" : "black")));
    // From here on in window coordinates: an opened popup window may cover
    // the menu bar, and the pictures then start at another row.
    by += image.top;
    auto at = [&](int x, int y) { return image.at(x, y - image.top); };
    auto ring = [&] { return ring_colour(image, bx, by - image.top); };
    long second = -1;
    ASSERT_TRUE(wait_until([&] {
        if (!s.client.window_image(&image))
            return false;
        second = ring();
        return (second == 0xFFFFFF || second == 0x000000) && second != first;
    }, 3000, 20));
    image.save_png(e2e_shot_path("popup_bar_flash_" + std::string(second ? "white" : "black")));

    // After 16 steps of 200 ms it stops, raised: light above, dark below.
    ASSERT_TRUE(wait_until([&] {
        return s.client.window_image(&image) && at(bx + side / 2, by) == LIGHT &&
               at(bx + side / 2, by + side - 1) == DARK && at(bx + side / 2, by + 3) == FACE;
    }, wait_ms, 100));
    image.save_png(e2e_shot_path("popup_bar_after_flash"));

    // The right button opens the window: the server is told, then gets the
    // refresh command; under the pointer the button shows its open look.
    const int cx = bx + side / 2, cy = by + side / 2;
    size_t from = s.server.lines(0).size();
    ASSERT_TRUE(s.client.click(cx, cy, 3));
    size_t line = 0;
    ASSERT_TRUE(s.server.wait_for_line(0, equals("qorinwindow open who"), wait_ms, nullptr, from, &line))
        << testing::PrintToString(s.server.lines(0));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "who", wait_ms, line + 1));
    const bool open_look = wait_until([&] {
        return s.client.window_image(&image) && at(bx + side / 2, by + 3) == OPEN_HOVER_FACE &&
               at(bx + side / 2, by) == OPEN_HOVER_EDGE;
    }, wait_ms, 100);
    image.save_png(e2e_shot_path("popup_bar_open"));
    ASSERT_TRUE(open_look) << std::hex << at(bx + side / 2, by + 3) << " " << at(bx + side / 2, by);

    // The left button closes it; under the pointer the button is raised
    // again with its hover face (64, 64, 64) inside a (192, 192, 0) border.
    // (The pointer leaves first: a move to where it already is never ends.)
    ASSERT_EQ(run_command({"xdotool", "mousemove", "--window", s.client.window(), "--sync", "5", "300"},
                          {"DISPLAY=" + s.client.display()}, 5000),
              0);
    from = s.server.lines(0).size();
    ASSERT_TRUE(s.client.click(cx, cy, 1));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "qorinwindow close who", wait_ms, from));
    const bool closed_look = wait_until([&] {
        return s.client.window_image(&image) && at(bx + side / 2, by + 3) == HOVER_FACE &&
               at(bx + side / 2, by) == HOVER_EDGE;
    }, wait_ms, 100);
    image.save_png(e2e_shot_path("popup_bar_closed"));
    ASSERT_TRUE(closed_look) << std::hex << at(bx + side / 2, by + 3) << " " << at(bx + side / 2, by);
}

} // namespace
