// A server that drops the connection in the middle of something the client
// is still reading (a tag, its end marker, an ANSI escape, a telnet command)
// leaves the client usable: after "connect <port>" the new connection's text
// shows in the default colours, whole, and its tags act.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "text_pane.h"

namespace {

const int wait_ms = 10000;

TEST(ReconnectFault, ConnectionCutMidTagMidEscapeOrMidTelnetLeavesTheClientUsable)
{
    struct {
        const char *name;
        std::string cut;  // the last bytes before the server closes
    } cases[] = {
        {"mid_tag_payload", ";s login;Half"},
        {"mid_tag_name", ";s log"},
        {"mid_end_marker", ";s login;Whole;e lo"},
        {"mid_escape", "text \x1b[1"},
        {"bold_colour_left_on", "\x1b[1m\x1b[31mred and bold"},
        {"mid_telnet", std::string("\xff\xfd", 2)},
        {"mid_separator", ";"},
    };
    vesk_test_server server;
    ASSERT_TRUE(server.start());
    vesk_test_client client;
    ASSERT_TRUE(client.start(server.port()));
    ASSERT_TRUE(client.find_window()) << client.log();
    const std::string port = std::to_string(server.port());

    int conn = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.wait_for_connection_count(conn + 1, wait_ms)) << client.log();
        ASSERT_TRUE(server.wait_for_line_count(conn, 1, wait_ms)); // the hello line
        ASSERT_TRUE(server.send(conn, c.cut));
        ASSERT_TRUE(server.close_connection(conn));
        ASSERT_TRUE(wait_for_text_block(client, {text_pattern("Connection closed by foreign host.", 'N')}, wait_ms))
            << client.log();

        ASSERT_TRUE(client.type_line("connect " + port));
        ++conn;
        ASSERT_TRUE(server.wait_for_connection_count(conn + 1, wait_ms)) << client.log();
        ASSERT_TRUE(server.wait_for_line_count(conn, 1, wait_ms));
        const std::string name = std::string("Tester") + char('a' + conn);
        ASSERT_TRUE(server.send(conn, "\nafter the cut " + std::to_string(conn) + "\n"));
        ASSERT_TRUE(server.send_tag(conn, "login", name));
        EXPECT_TRUE(client.wait_for_title("Morvane - Player " + name, wait_ms)) << client.title();
        // The line feed that opens the new connection's text is not taken
        // as the end of an escape the old connection broke off: the newest
        // "Connecting..." is followed by a blank line, then the text. (Text
        // patterns match by ink class, not by letter, so the block must be the
        // newest one, at the bottom of the text.)
        const std::string after = text_pattern("after the cut " + std::to_string(conn), 'N');
        text_position block, last;
        vesk_test_image image;
        EXPECT_TRUE(wait_for_text_block(client, {text_pattern("Connecting...", 'N'), "", after}, wait_ms, &block,
                                        &image, e2e_shot_path(std::string("reconnect_") + c.name)))
            << client.log();
        ASSERT_TRUE(find_text_block(image, {after}, &last));
        // (Matches may sit a few pixels off a cell's top; a lost line is 17.)
        EXPECT_NEAR(block.y + 2 * text_cell_height, last.y, text_cell_height / 2)
            << "the text after the cut lost its first line feed";
        // Typing still reaches the server.
        ASSERT_TRUE(client.type_line("look"));
        EXPECT_TRUE(server.wait_for_line_equal(conn, "look", wait_ms));
    }
    EXPECT_TRUE(client.running());
}

} // namespace
