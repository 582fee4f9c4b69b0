// The button bars against the whole client: hint buttons, the direction pad
// and the F-key bar send their commands when clicked, disabled buttons send
// nothing, and after the connection closes only "Connect" and "Quit" act.
//
// Positions in the default layout with the pad and the F-key bar switched on
// by the server, in client-area coordinates (below the menu bar): the right
// column starts 99 pixels from the client area's right edge, the pad at y 2
// (north at +33, +33), the hint column below it at y 134 with a gap of 16
// before each run of buttons (33 a button), the F-key bar at the bottom
// under the text column (key i at 3 + 44 i from the column's left edge, 43
// above the bottom edge). Other panes, such as the automap, may take a
// column at the left.
// The default button theme is yellow: faces (96, 96, 96) when highlighted,
// (48, 48, 48) when not, (32, 32, 32) when disabled, (64, 64, 64) for a
// highlighted button under the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

const long HIGHLIGHTED = 0x606060, HIGHLIGHTED_HOVER = 0x404040, NOT_HIGHLIGHTED = 0x303030,
           DISABLED = 0x202020;

class ButtonsE2E : public ::testing::Test {
protected:
    vesk_test_server server;
    vesk_test_client client;
    int wx = 0, wy = 0, width = 0, height = 0;
    int top = 0;   // rows of the window above the client area (the menu bar)
    int left = -1; // the text column's left edge in the client area

    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(client.start(server.port())) << client.log();
        ASSERT_TRUE(client.find_window()) << client.log();
        ASSERT_TRUE(server.wait_for_line(0, starts_with("_qorin "), 10000)) << client.log();
        ASSERT_TRUE(client.geometry(&wx, &wy, &width, &height));
        // The text pane's frame (white, red while locked) marks where the
        // text column starts on the client area's top row.
        vesk_test_image image;
        ASSERT_TRUE(wait_until(
            [&] {
                if (!client.window_image(&image))
                    return false;
                for (int x = 0; x < image.width; x++)
                    if (image.at(x, 0) == 0xFFFFFF || image.at(x, 0) == 0xFF0000) {
                        left = x;
                        return true;
                    }
                return false;
            },
            10000, 100))
            << client.log();
        top = image.top;
    }
    void TearDown() override { client.stop(); }

    void log_in_with_all_bars()
    {
        ASSERT_TRUE(server.send_tag(0, "login", "Tester"));
        ASSERT_TRUE(server.wait_for_line(0, starts_with("qorinstatus "), 5000)) << client.log();
        ASSERT_TRUE(server.send_tag(0, "config", "direction_buttons enable"));
        ASSERT_TRUE(server.send_tag(0, "config", "fkey_buttons enable"));
        ASSERT_TRUE(server.send_tag(0, "config", "hint_buttons enable"));
    }

    // Lines the client sent from line `from` on, without its status reports and pings.
    std::vector<std::string> sent_since(size_t from)
    {
        std::vector<std::string> out;
        std::vector<std::string> all = server.lines(0);
        for (size_t i = from; i < all.size(); i++)
            if (all[i].compare(0, 12, "qorinstatus ") != 0 && all[i] != "qorinping")
                out.push_back(all[i]);
        return out;
    }

    // Button corners in client-area coordinates.
    int column_x() const { return width - 99; }
    int hint_y(int slot_offset) const { return 134 + slot_offset; }
    int fkey_x(int i) const { return left + 3 + i * 44; }
    int fkey_y() const { return height - top - 43; }

    // Waits until the face of the button whose top-left corner is (x, y)
    // shows `color` (a spot inside the shading, above the label and right of
    // an F-key's number).
    bool wait_face(int x, int y, long color, int timeout_ms = 5000)
    {
        return wait_until([&] { return client.pixel(wx + x + 24, wy + top + y + 4) == color; }, timeout_ms, 50);
    }
    void click_button(int x, int y, int w, int h) { ASSERT_TRUE(client.click(x + w / 2, top + y + h / 2)); }
};

} // namespace

TEST_F(ButtonsE2E, HintPadAndKeysSendTheirCommands)
{
    log_in_with_all_bars();
    ASSERT_TRUE(server.send_tag(0, "b1", "Look\nlook"));
    ASSERT_TRUE(server.send_tag(0, "b2", "Score\nscore"));
    ASSERT_TRUE(server.send_tag(0, "b4", "Inventory\ninventory"));
    ASSERT_TRUE(server.send_tag(0, "bf1", "look"));
    ASSERT_TRUE(server.send_tag(0, "bf4", "Fireball Lightning"));
    ASSERT_TRUE(server.send_tag(0, "dirs", "on AB"));  // north only

    const int north_x = column_x() + 33, north_y = 2 + 33;
    const bool north_shown = wait_face(north_x, north_y, HIGHLIGHTED);
    ASSERT_TRUE(client.window_screenshot(e2e_shot_path("buttons_filled")));
    ASSERT_TRUE(north_shown) << client.log();
    EXPECT_TRUE(wait_face(column_x(), 2, NOT_HIGHLIGHTED));  // "Dn": no exit down
    ASSERT_TRUE(wait_face(column_x(), hint_y(16), HIGHLIGHTED));
    const bool key_shown = wait_face(fkey_x(3), fkey_y(), HIGHLIGHTED);
    ASSERT_TRUE(client.window_screenshot(e2e_shot_path("buttons_filled")));
    ASSERT_TRUE(key_shown);

    const size_t from = server.lines(0).size();
    click_button(column_x(), hint_y(16), 97, 26);              // b1 "Look"
    click_button(column_x(), hint_y(16 + 33 + 33 + 16), 97, 26);  // b4 after the gap of b3
    click_button(north_x, north_y, 31, 31);
    for (int i = 0; i < 8; i++)
        click_button(fkey_x(i), fkey_y(), 41, 41);
    const std::vector<std::string> expected = {"look", "inventory", "north", "f01", "f02", "f03",
                                               "f04", "f05", "f06", "f07", "f08"};
    EXPECT_TRUE(wait_until([&] { return sent_since(from).size() >= expected.size(); }, 10000, 20));
    EXPECT_EQ(sent_since(from), expected);
}

TEST_F(ButtonsE2E, DisabledButtonsSendNothingAndDisconnectedOnlyConnectAndQuitAct)
{
    log_in_with_all_bars();
    ASSERT_TRUE(server.send_tag(0, "b1", "Look\nlook"));
    ASSERT_TRUE(server.send_tag(0, "dirs", "off AB"));
    const int north_x = column_x() + 33, north_y = 2 + 33;
    ASSERT_TRUE(wait_face(north_x, north_y, DISABLED)) << client.log();
    ASSERT_TRUE(wait_face(column_x(), hint_y(16), HIGHLIGHTED));

    size_t from = server.lines(0).size();
    click_button(north_x, north_y, 31, 31);
    // The hint button is cleared; its place (now the frame's background) is
    // clicked again.
    ASSERT_TRUE(server.send_tag(0, "b1", "Look"));
    ASSERT_TRUE(wait_until([&] { return client.pixel(wx + column_x() + 24, wy + top + hint_y(16) + 4) != HIGHLIGHTED; },
                           5000, 50));
    click_button(column_x(), hint_y(16), 97, 26);
    // A line typed afterwards is the first thing the server gets.
    ASSERT_TRUE(client.type_line("marker"));
    ASSERT_TRUE(server.wait_for_line_equal(0, "marker", 5000, from));
    EXPECT_EQ(sent_since(from), std::vector<std::string>{"marker"});

    // The connection closes: "Connect" at the top of the column and "Quit"
    // after a gap; the pad and the keys are disabled.
    // The pointer still rests where "Connect" appears: its hover face.
    ASSERT_TRUE(server.close_connection(0));
    ASSERT_TRUE(wait_face(column_x(), hint_y(16), HIGHLIGHTED_HOVER)) << client.log();
    const int quit_y = hint_y(16 + 33 + 16);
    ASSERT_TRUE(wait_face(column_x(), quit_y, HIGHLIGHTED));
    EXPECT_TRUE(wait_face(fkey_x(0), fkey_y(), DISABLED));
    EXPECT_TRUE(wait_face(north_x, north_y, DISABLED));
    ASSERT_TRUE(client.window_screenshot(e2e_shot_path("buttons_disconnected")));

    click_button(north_x, north_y, 31, 31);
    click_button(fkey_x(0), fkey_y(), 41, 41);
    EXPECT_EQ(server.connection_count(), 1);
    click_button(column_x(), hint_y(16), 97, 26);  // "Connect"
    ASSERT_TRUE(server.wait_for_connection_count(2, 10000)) << client.log();
    ASSERT_TRUE(server.wait_for_line(1, starts_with("_qorin "), 10000));
    // Connected again, not logged in: the column is emptied while connecting
    // and nothing was sent for the pad or the keys.
    ASSERT_TRUE(server.close_connection(1));
    ASSERT_TRUE(wait_face(column_x(), quit_y, HIGHLIGHTED)) << client.log();
    click_button(column_x(), quit_y, 97, 26);  // "Quit"
    int status = -1;
    EXPECT_TRUE(client.wait_for_exit(10000, &status)) << client.log();
    EXPECT_EQ(status, 0);
}
