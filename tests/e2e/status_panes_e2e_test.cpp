// The status panes in the running client: the vital bars, the group display
// and the status bar with its sky appear when the server's tags arrive; the
// Control-Shift keys switch them and the status report says so; the padlock
// shows while the text is scrolled back and a click on it unlocks.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

bool is_sky_noon(long c) { return c == 0x55AAFF; }

// Gold of the padlock: bright red and green, little blue. (The flame icon
// at the other end of the bar is gold too, so only the right end counts.)
bool is_gold(long c)
{
    const int r = (int)(c >> 16) & 255, g = (int)(c >> 8) & 255, b = (int)c & 255;
    return r > 150 && g > 100 && b < 90 && r - b > 100;
}

struct strip_count {
    int count = 0;
    long sum_x = 0;
};

// Pixels satisfying pred in the bottom 21 rows of the window, from x0 on.
template <typename Pred>
strip_count bottom_strip(const vesk_test_image &img, Pred pred, int x0 = 0)
{
    strip_count s;
    for (int y = img.height - 21; y < img.height; y++)
        for (int x = x0; x < img.width; x++)
            if (pred(img.at(x, y))) {
                s.count++;
                s.sum_x += x;
            }
    return s;
}

TEST(StatusPanesE2E, PanesFollowTagsKeysAndTheScrollLock)
{
    vesk_test_server server;
    vesk_test_client client;
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(client.start(server.port())) << client.log();
    ASSERT_TRUE(client.find_window()) << client.log();
    ASSERT_TRUE(server.wait_for_line(0, starts_with("_qorin "), 10000)) << client.log();

    ASSERT_TRUE(server.send_tag(0, "login", "Tester"));
    std::string report;
    ASSERT_TRUE(server.wait_for_line(0, starts_with("qorinstatus "), 3000, &report)) << client.log();
    // The button bars off, so that the status bar is the window's bottom
    // strip and reaches its right edge; the report shows them off (digits 3,
    // 4 and 5: direction, hint and F-key buttons; digit 11: popup buttons).
    size_t from = server.lines(0).size();
    ASSERT_TRUE(server.send(0, ";sconfig;direction_buttons disable;econfig;;sconfig;hint_buttons disable;econfig;"
                               ";sconfig;fkey_buttons disable;econfig;;sconfig;popup_buttons disable;econfig;"));
    ASSERT_TRUE(server.wait_for_line(
        0,
        [](const std::string &l) {
            return l.rfind("qorinstatus ", 0) == 0 && l.size() > 23 && l.compare(14, 3, "000") == 0 && l[22] == '0';
        },
        3000, &report, from))
        << client.log();
    std::string text;
    for (int i = 0; i < 60; i++)
        text += "line " + std::to_string(i) + " of some text to scroll back through\r\n";
    ASSERT_TRUE(server.send(0, text));
    ASSERT_TRUE(server.send_tag(0, "hp", "150 230 80 100 35 120"));
    ASSERT_TRUE(server.send_tag(0, "enemyhp", "70 a rabid wolf"));
    ASSERT_TRUE(server.send_tag(0, "xpp", "640 300"));
    ASSERT_TRUE(server.send_tag(0, "group", "230 230 80 100 60 120 Tester\n40 200 10 90 100 100 Borin\n"
                                            "12 20 0 0 30 30 .a pony\n5 10 0 0 0 10 -a rat\n"));
    ASSERT_TRUE(server.send_tag(0, "skystate", "110 0 720 12:00 pm"));
    ASSERT_TRUE(server.send_tag(0, "icons", "10101"));
    ASSERT_TRUE(server.send_tag(0, "event", "qorinpong"));

    // The noon sky in the status bar at the bottom.
    vesk_test_image image;
    ASSERT_TRUE(wait_until(
        [&] { return client.window_image(&image) && bottom_strip(image, is_sky_noon).count > 200; }, 5000, 50))
        << client.log();
    ASSERT_TRUE(client.window_image(&image, e2e_shot_path("status_panes")));
    // The vital bars' health colour above the input line, the group's
    // member health colour in the left column.
    int health = 0, group_health = 0;
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++) {
            health += image.at(x, y) == 0x800000;
            group_health += image.at(x, y) == 0xA00000;
        }
    EXPECT_GT(health, 50);
    EXPECT_GT(group_health, 50);
    EXPECT_EQ(bottom_strip(image, is_gold, image.width - 60).count, 0);

    // Control-Shift-3 switches the health bars off: the report says so.
    from = server.lines(0).size();
    ASSERT_TRUE(client.key("ctrl+shift+3"));
    ASSERT_TRUE(server.wait_for_line(0, starts_with("qorinstatus "), 3000, &report, from));
    EXPECT_EQ(report.substr(12 + 8, 1), "0") << report;  // digit 9: hpbar_enable
    ASSERT_TRUE(wait_until(
        [&] {
            if (!client.window_image(&image))
                return false;
            for (int y = 0; y < image.height; y++)
                for (int x = 0; x < image.width; x++)
                    if (image.at(x, y) == 0x800000)
                        return false;
            return true;
        },
        3000, 50));
    // Control-Shift-2 switches the group display off.
    from = server.lines(0).size();
    ASSERT_TRUE(client.key("ctrl+shift+2"));
    ASSERT_TRUE(server.wait_for_line(0, starts_with("qorinstatus "), 3000, &report, from));
    EXPECT_EQ(report.substr(12 + 11, 1), "0") << report;  // digit 12: group display

    // Scrolling back locks the text: the padlock appears; a click on it unlocks.
    ASSERT_TRUE(client.key("Prior"));
    strip_count gold;
    ASSERT_TRUE(wait_until(
        [&] { return client.window_image(&image) && (gold = bottom_strip(image, is_gold, image.width - 60)).count > 20; }, 3000, 50));
    ASSERT_TRUE(client.window_image(&image, e2e_shot_path("status_panes_locked")));
    const int lock_x = (int)(gold.sum_x / gold.count);
    // Clicks are in window coordinates, which start above the menu bar; the
    // picture starts below it.
    int wx = 0, wy = 0, ww = 0, wh = 0;
    ASSERT_TRUE(client.geometry(&wx, &wy, &ww, &wh));
    const int menu_bar = wh - image.height;
    ASSERT_GE(menu_bar, 0);
    ASSERT_TRUE(client.click(lock_x, menu_bar + image.height - 10));
    EXPECT_TRUE(wait_until(
        [&] { return client.window_image(&image) && bottom_strip(image, is_gold, image.width - 60).count == 0; }, 3000, 50));
    client.stop();
}

} // namespace
