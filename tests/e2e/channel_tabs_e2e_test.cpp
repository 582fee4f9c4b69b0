// The channel window's tabs on the real client's screen: channel text makes
// the tabs "(all)" (active) and the channel's own (unread: red label); a left
// click on the unread tab makes it the active one, and "(all)" turns into an
// other tab (light grey label). The character's file switches the channel
// window on before the login.
//
// The default button theme is yellow: the active tab's face is (96, 96, 96)
// under a white frame, the others' (48, 48, 48) under a (128, 128, 128) one;
// each frame's top corners are black.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "harness.h"

namespace {

const int wait_ms = 10000;
const long ACTIVE_FACE = 0x606060, OTHER_FACE = 0x303030, ACTIVE_FRAME = 0xFFFFFF, OTHER_FRAME = 0x808080;

struct tab_spot {
    int x = -1, y = -1, w = 0;
};

// The tab whose frame is `frame` over the face `face`: a black corner, a run
// of the frame colour along the top, the frame's two left columns and the
// filled inner corner below it, then the face.
bool find_tab(const vesk_test_image &image, long frame, long face, tab_spot *out)
{
    for (int y = 0; y + 3 < image.height; y++)
        for (int x = 0; x + 40 < image.width; x++) {
            if (image.at(x, y) != 0 || image.at(x + 1, y) != frame || image.at(x + 2, y + 1) != frame ||
                image.at(x + 3, y + 1) != face || image.at(x, y + 1) != frame)
                continue;
            int run = 1;
            while (image.at(x + 1 + run, y) == frame)
                run++;
            if (run < 40 || image.at(x + 1 + run, y) != 0)
                continue;
            out->x = x;
            out->y = y;
            out->w = run + 2;
            return true;
        }
    return false;
}

// Label pixels inside the tab that pass `is` (glyph edges are blended into
// the face, so a label is found by its hue, not one exact colour).
int count_inside(const vesk_test_image &image, const tab_spot &t, bool (*is)(long))
{
    int n = 0;
    for (int y = t.y + 2; y < t.y + 20; y++)
        for (int x = t.x + 2; x < t.x + t.w - 2; x++)
            n += is(image.at(x, y));
    return n;
}
bool red(long c) { return ((c >> 16) & 255) >= 0xA0 && ((c >> 8) & 255) < 0x40 && (c & 255) < 0x40; }
bool light_grey(long c)
{
    return ((c >> 16) & 255) >= 0x90 && ((c >> 16) & 255) == ((c >> 8) & 255) && ((c >> 8) & 255) == (c & 255);
}

TEST(ChannelTabsEndToEnd, ALeftClickMakesTheUnreadTabActive)
{
    vesk_test_server server;
    vesk_test_client client;
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(client.start(server.port())) << client.log();
    ASSERT_TRUE(client.find_window()) << client.log();
    ASSERT_TRUE(server.wait_for_line(0, starts_with("_qorin "), wait_ms)) << client.log();
    const std::string dir = client.home() + "/.Morvane";
    mkdir(dir.c_str(), 0700);
    {
        std::ofstream f(dir + "/Chatter.cfg");
        f << "<single_config>\n    <name>Chatter</name>\n    <channel_window_enable>1</channel_window_enable>\n"
             "</single_config>\n";
        ASSERT_TRUE(f.good());
    }
    ASSERT_TRUE(server.send_tag(0, "login", "Chatter"));
    ASSERT_TRUE(server.wait_for_line(0, starts_with("qorinstatus "), wait_ms)) << client.log();
    ASSERT_TRUE(server.send(0, ";schdiv;gossip;echdiv;Bob gossips 'hi'\r\n;tchudiv;"));

    // "(all)" active at the left, "gossip" unread beside it.
    vesk_test_image image;
    tab_spot all, gossip;
    const bool both = wait_until([&] {
        return client.window_image(&image) && find_tab(image, ACTIVE_FRAME, ACTIVE_FACE, &all) &&
               find_tab(image, OTHER_FRAME, OTHER_FACE, &gossip);
    }, wait_ms, 100);
    image.save_png(e2e_shot_path("channel_tabs_unread"));
    ASSERT_TRUE(both) << client.log();
    EXPECT_EQ(gossip.y, all.y);
    EXPECT_EQ(gossip.x, all.x + all.w + 2);
    EXPECT_EQ(gossip.w, all.w);
    EXPECT_GT(count_inside(image, gossip, red), 0);
    EXPECT_EQ(count_inside(image, all, red), 0);

    // A left click on "gossip" (left of its small page button).
    ASSERT_TRUE(client.click(gossip.x + 20, image.top + gossip.y + 10, 1));
    tab_spot now_active, now_other;
    const bool switched = wait_until([&] {
        return client.window_image(&image) && find_tab(image, ACTIVE_FRAME, ACTIVE_FACE, &now_active) &&
               now_active.x == gossip.x && find_tab(image, OTHER_FRAME, OTHER_FACE, &now_other) &&
               now_other.x == all.x;
    }, wait_ms, 100);
    image.save_png(e2e_shot_path("channel_tabs_switched"));
    ASSERT_TRUE(switched);
    EXPECT_EQ(count_inside(image, now_active, red), 0);
    EXPECT_EQ(count_inside(image, now_other, red), 0);
    EXPECT_GT(count_inside(image, now_other, light_grey), 0);
    client.stop();
}

} // namespace
