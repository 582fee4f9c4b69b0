// Finding a word in the scrollback with the real client: a scripted server
// sends rows of 'o' whose length is their number, three of them followed by
// " rat"; Control-F, the word typed, Enter twice. Each step is checked on
// screen: the red frame of the locked view, the amber cells of the match on
// the row of the expected line, and the bar's "N of M" text, which must look
// the same whenever it says the same (Shift-Enter twice brings back the
// first picture of it) and differ when it does not. Escape closes the bar and
// the display follows again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "harness.h"
#include "text_pane.h"

namespace {

const int wait_ms = 15000;
const long amber = 0xFFB000;


// The line the highlight is on: the number of inked cells before the amber
// ones on the first row that has amber, or -1.
int highlighted_line(const vesk_test_image &im)
{
    for (int y = 2; y < im.height; y++)
        for (int x = 3; x < im.width && x < 700; x++)
            if (im.at(x, y) == amber) {
                int n = (x - 3) / text_cell_width;
                // The cells before it: 'o's then the space before "rat".
                int inked = 0;
                while (inked < n && text_cell_class(im, 3 + inked * text_cell_width, y) != ' ')
                    inked++;
                return inked;
            }
    return -1;
}

// The last row of the main display: the bottom of its left frame edge.
int display_bottom(const vesk_test_image &im)
{
    int y = 0;
    while (y + 1 < im.height && (im.at(0, y + 1) == 0xFF0000 || im.at(0, y + 1) == 0xFFFFFF))
        y++;
    return y;
}

// The status part of the bar under the display (right of its text field).
std::string status_pixels(const vesk_test_image &im)
{
    std::string out;
    int top = display_bottom(im) + 1;
    for (int y = top; y < top + 20 && y < im.height; y++)
        for (int x = 290; x < 400 && x < im.width; x++) {
            long c = im.at(x, y);
            out.append(reinterpret_cast<const char *>(&c), 3);
        }
    return out;
}

bool wait_for(vesk_test_client &client, const std::function<bool(const vesk_test_image &)> &pred,
              vesk_test_image *image, const std::string &png)
{
    bool seen = wait_until([&] { return main_text_image(client, image) && pred(*image); }, wait_ms, 50);
    image->save_png(e2e_shot_path(png));
    return seen;
}

} // namespace

TEST(FindE2E, ControlFWordEnterTwiceThenEscape)
{
    vesk_test_session s;
    ASSERT_TRUE(s.start("Finder")) << s.client.log();
    std::string text;
    for (int n = 1; n <= 60; n++)
        text += std::string(static_cast<size_t>(n), 'o') + ((n == 12 || n == 30 || n == 57) ? " rat" : "") + "\r\n";
    ASSERT_TRUE(s.server.send(0, text));
    vesk_test_image im;
    ASSERT_TRUE(wait_for(s.client, [](const vesk_test_image &p) {
        return main_text_following(p) && highlighted_line(p) == -1;
    }, &im, "find_0_before"));

    ASSERT_TRUE(s.client.key("ctrl+f"));
    ASSERT_TRUE(s.client.type_text("rat"));
    EXPECT_TRUE(wait_for(s.client, [](const vesk_test_image &p) { return main_text_locked(p) && highlighted_line(p) == 57; },
                         &im, "find_1_typed"))
        << "highlight on line " << highlighted_line(im);
    std::string first = status_pixels(im);

    ASSERT_TRUE(s.client.key("Return"));
    EXPECT_TRUE(wait_for(s.client, [](const vesk_test_image &p) { return main_text_locked(p) && highlighted_line(p) == 30; },
                         &im, "find_2_enter"))
        << "highlight on line " << highlighted_line(im);
    std::string second = status_pixels(im);

    ASSERT_TRUE(s.client.key("Return"));
    EXPECT_TRUE(wait_for(s.client, [](const vesk_test_image &p) { return main_text_locked(p) && highlighted_line(p) == 12; },
                         &im, "find_3_enter_again"))
        << "highlight on line " << highlighted_line(im);
    std::string third = status_pixels(im);
    EXPECT_NE(first, second) << "\"1 of 3\" and \"2 of 3\" look different";
    EXPECT_NE(second, third);

    ASSERT_TRUE(s.client.key("shift+Return"));
    ASSERT_TRUE(s.client.key("shift+Return"));
    EXPECT_TRUE(wait_for(s.client, [](const vesk_test_image &p) { return main_text_locked(p) && highlighted_line(p) == 57; },
                         &im, "find_4_back_to_the_newest"));
    EXPECT_EQ(status_pixels(im), first) << "\"1 of 3\" again";

    // New text while the bar holds the view: it stays on the match.
    ASSERT_TRUE(s.server.send(0, "oo rat\r\n"));
    ASSERT_TRUE(s.client.key("Escape"));
    EXPECT_TRUE(wait_for(s.client, [](const vesk_test_image &p) { return main_text_following(p) && highlighted_line(p) == -1; },
                         &im, "find_5_escape"));
    EXPECT_TRUE(s.typed_lines().empty()) << testing::PrintToString(s.typed_lines());
}
